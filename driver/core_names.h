#ifndef SCRAMBLER_DRIVER_CORE_NAMES_H_
#define SCRAMBLER_DRIVER_CORE_NAMES_H_

#include <istream>
#include <string>

#include "scramble/symbol_table.h"

namespace scrambler {

// Reads an unsat-core answer: the word "unsat", then "(" after white space
// only, then names up to a word ending in ")" or the end of the file. Adds
// the names to `out` and writes ";; parsed N names: ..." (sorted) to
// standard output. Returns false, having done neither, if the text has
// another form.
bool parse_names(std::istream& src, StringSet& out);

// Opens `core_file` and parses it into `out`; on failure writes "ERROR in
// parsing core names from " and the file name to standard output and
// returns false.
bool load_core_names(const std::string& core_file, StringSet& out);

// Removes from `commands` every assertion whose name is not in `to_keep`;
// unnamed assertions and all other commands stay, in their order.
void filter_named(const StringSet& to_keep);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_CORE_NAMES_H_
