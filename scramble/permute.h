#ifndef SCRAMBLER_SCRAMBLE_PERMUTE_H_
#define SCRAMBLER_SCRAMBLE_PERMUTE_H_

#include <vector>

namespace scrambler {

struct node;

// Whether the script is in a difference logic: -1 not known yet, 0 no, 1 yes.
extern int logic_dl;

// Fixes logic_dl from the first command the reader appends (called by add_node).
void settle_logic(const node* first_command);
// True once the script's first command has set QF_IDL, QF_RDL or QF_UFIDL.
bool logic_is_dl();

// Whether the arguments of operator node `n` (or of its head) may be permuted.
// Draws nothing.
bool is_commutative(const node* n);
// With scrambling on, draws one coin toss for every call; on 1 and an operator
// with a mirror image (< and >, bvult and bvugt, ...), stores a new leaf with
// the mirrored text in `*out_n` and returns true. `n` is left alone.
bool flip_antisymm(const node* n, node** out_n);

// Builds the application of `head` to `args` (deleted here), permuting the
// arguments of a commutative head or trying a flip otherwise.
node* build_application(node* head, std::vector<node*>* args);

// Resets the cached logic test (tests only).
void reset_logic();

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_PERMUTE_H_
