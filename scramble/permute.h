#ifndef SCRAMBLER_SCRAMBLE_PERMUTE_H_
#define SCRAMBLER_SCRAMBLE_PERMUTE_H_

#include <cstddef>

#include "model/node.h"
#include "scramble/run_state.h"

namespace scrambler {

// Fixes the logic test from the first command of the run other than
// set-info, set-option, echo and get-option (get-info is never handed
// over): a difference logic when it is (set-logic QF_IDL), QF_RDL or
// QF_UFIDL. Does nothing once the test is fixed.
void settle_logic(run_state& run, const node& command);

// Whether the arguments of the operator `op` may be permuted. Draws nothing.
bool is_commutative(const run_state& run, symbol_id op);

// The scrambling of an application whose head has the symbol `op`
// (word::none for a head that is not a plain symbol) to args[0 .. n), done
// in place: a commutative operator has its arguments permuted; any other
// costs one coin toss (while scrambling is on), and on 1 a relation with a
// mirror image is flipped: the mirror, read through the bindings, becomes
// the head and the arguments are reversed (a chain a < b < c reads back to
// front as c > b > a; a single argument stays as it is). Returns the head.
symbol_id scramble_application(run_state& run, symbol_id op, node* args, size_t n);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_PERMUTE_H_
