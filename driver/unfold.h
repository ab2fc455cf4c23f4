#ifndef SCRAMBLER_DRIVER_UNFOLD_H_
#define SCRAMBLER_DRIVER_UNFOLD_H_

#include "driver/core_names.h"
#include "scramble/run_state.h"
#include "writer/printer.h"

namespace scrambler {

// Writes one script per check-sat of the command list before its first
// exit (nothing from exit on is written or counted): the file
// PATTERN.NN.smt2 (NN the query number, zero-padded to the width of the
// number of queries) holds every command still in scope at that check-sat,
// in input order, and the check-sat itself, without push, pop or other
// check-sat commands, nor the get- commands that ask about an earlier
// query; of the :status infos only the last one read before it (scopes do
// not drop it, reset does). Only the queries from -unfold_start to
// -unfold_end (1-based, -1 for no bound) are written. With -core each file
// is cut by its query's answer in `core` (or by the one answer for all).
// Progress lines go to standard output; a file that cannot be written ends
// the run with its error. One walk over the commands serves all queries.
// Commands kept as trees are written by `lines`. Returns the number of
// queries and of the files written.
struct unfolded {
  size_t queries;
  size_t written;
};
unfolded print_unfolded(run_state& run, printer& lines, core_filter& core);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_UNFOLD_H_
