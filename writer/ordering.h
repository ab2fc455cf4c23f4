#ifndef SCRAMBLER_WRITER_ORDERING_H_
#define SCRAMBLER_WRITER_ORDERING_H_

#include "scramble/run_state.h"
#include "writer/printer.h"

namespace scrambler {

// With -sort, stable-sorts the commands into the canonical order. A command
// without a place in that order (push, pop, set-option, ...) keeps its
// place, and the commands on either side of it are sorted separately.
void sort_command_list(run_state& run);

// Extends the permutation of generated names x1 .. x(name_idx - 1) to every
// number now in use. Numbers already placed keep their image, so a name
// reads the same in every piece. With -seed 0 (and no seed besides) every
// name is its own image.
void extend_name_permutation(run_state& run);

// Writes one piece to standard output: sorts, shuffles the stretches of
// declare-fun and of assert commands, extends the name permutation and
// writes every command's line. The command list and the trees are empty
// afterwards. Commands kept as trees are written by `lines`.
void print_scrambled(run_state& run, printer& lines);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_ORDERING_H_
