#ifndef SCRAMBLER_SCRAMBLE_PERMUTE_H_
#define SCRAMBLER_SCRAMBLE_PERMUTE_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// Pairs (i, j) of positions in a list being permuted where item i must stay
// before item j: j uses a :named name that i defines.
using order_pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// Permutes items[0 .. n) with the draws of generator::shuffle; when the
// permutation drawn would put some pair of `keep` (may be null) out of
// order, the items keep their order instead (the draws are made all the
// same).
void permute_keeping(run_state& run, node* items, size_t n, const order_pairs* keep);

// The scrambling of an application whose head has the symbol `op`
// (word::none for a head that is not a plain symbol) to args[0 .. n), done
// in place: a commutative operator has its arguments permuted (in a
// difference logic, those of a distinct that holds a term keep their
// order, the draws made all the same); any other costs one coin toss
// (while scrambling is on), and on 1 a relation with a mirror image is
// flipped: the mirror, read through the bindings, becomes the head and the
// arguments are reversed (a chain a < b < c reads back to front as c > b >
// a; a single argument stays as it is). An operator, or a mirror, whose
// text the script declares or binds is the script's own function: it is
// neither permuted nor mirrored into, and only the coin is tossed.
// Neither puts a pair of `keep` (may be null) out of order. Returns the
// head.
symbol_id scramble_application(run_state& run, symbol_id op, node* args, size_t n, const order_pairs* keep);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_PERMUTE_H_
