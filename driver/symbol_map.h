#ifndef SCRAMBLER_DRIVER_SYMBOL_MAP_H_
#define SCRAMBLER_DRIVER_SYMBOL_MAP_H_

#include <string>

#include "model/output.h"
#include "scramble/run_state.h"

namespace scrambler {

// Writes the generated names of the run and what each stands for to
// `path`: one line per name, the generated name, a tab and the original as
// SMT-LIB symbol text, sorted by generated name. The file is written under
// its name with ".tmp" added and takes its name once complete; a failure
// removes it and ends the run with "ERROR cannot write symbol map FILE:
// REASON".
void write_symbol_map(run_state& run, const std::string& path);

// Ends the run with write_symbol_map's message when the map could not be
// written at `path`: its ".tmp" cannot be created, or `path` is a folder.
// Leaves nothing behind.
void check_symbol_map(const std::string& path, output& out);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_SYMBOL_MAP_H_
