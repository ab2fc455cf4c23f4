#ifndef SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
#define SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_

#include <cstddef>

#include "model/node.h"
#include "scramble/run_state.h"

namespace scrambler {

// Position among `n`'s children of the first ":named" attribute, looking
// from the second child on and passing over position `skip`; 0 when `n` is
// not a "!" node or carries no such attribute.
size_t named_annot_position(const tree_store& trees, const node& n, size_t skip = 0);

// The value of the first annotation name under `root` in depth-first order
// (later children first, an annotation before the term it annotates), or
// null when there is none.
const node* get_named_annot(const tree_store& trees, const node& root);

// The name an annotation value stands for: its symbol, or for a literal its
// text, interned; word::none (the empty name) for a list.
symbol_id annot_name(run_state& run, const node& value);

// The generated name for the annotation name `value`: its binding, else
// the next name "y" followed by name_idx, which then counts up, bound to it
// (a number whose name the script declares is passed over).
symbol_id replace_annot_name(run_state& run, const node& value);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
