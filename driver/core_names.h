#ifndef SCRAMBLER_DRIVER_CORE_NAMES_H_
#define SCRAMBLER_DRIVER_CORE_NAMES_H_

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/node.h"
#include "model/output.h"
#include "scramble/run_state.h"

namespace scrambler {

// Hashes std::string and anything viewable as one, so lookups by a text
// need no temporary string.
struct string_hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, string_hash, std::equal_to<>>;

// Reads an unsat-core answer: the word "unsat", then "(" after white space
// only, then names up to a word ending in ")" or the end of the file. In a
// name, a part between bars may hold blanks and parentheses. Adds
// the names to `names` and writes ";; parsed N names: ..." (sorted, a
// line break in a name shown as a blank) to `summary`. Returns false, having done neither, if the text has another
// form.
bool parse_names(std::istream& src, StringSet& names, output& summary);

// Opens `core_file` and parses it into `names`; on failure writes "ERROR
// in parsing core names from " and the file name to `summary` and returns
// false.
bool load_core_names(const std::string& core_file, StringSet& names, output& summary);

// Whether the core filter keeps the command whose tree is `root`: every
// command but an assertion whose name is not in `to_keep` (an assertion
// without a name stays).
bool keeps_command(run_state& run, node_index root, const StringSet& to_keep);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_CORE_NAMES_H_
