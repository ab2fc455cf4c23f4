#ifndef SCRAMBLER_DRIVER_SYMBOL_MAP_H_
#define SCRAMBLER_DRIVER_SYMBOL_MAP_H_

#include <string>

#include "scramble/run_state.h"

namespace scrambler {

// Writes the generated names of the run and what each stands for to
// `path`: one line per name, the generated name, a tab and the original as
// SMT-LIB symbol text, sorted by generated name. The file is written under
// its name with ".tmp" added and takes its name once complete; a failure
// removes it and ends the run with "ERROR cannot write symbol map FILE:
// REASON".
void write_symbol_map(run_state& run, const std::string& path);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_SYMBOL_MAP_H_
