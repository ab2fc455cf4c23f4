#ifndef SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
#define SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_

#include <cstddef>
#include <cstdint>

#include "model/node.h"
#include "scramble/run_state.h"

namespace scrambler {

// Position among `n`'s children of the first ":named" attribute, looking
// from the second child on and passing over position `skip`; 0 when `n` is
// not a "!" node or carries no such attribute.
size_t named_annot_position(const tree_store& trees, const node& n, size_t skip = 0);

// Calls f(k, value) for each ":named" attribute of the "!" node `bang` that
// has a value, in order: its position among the children and the index of
// the value.
template <typename F>
void for_each_named_annot(const tree_store& trees, const node& bang, F f) {
  for (uint32_t k = 1; k < bang.children(); ++k) {
    const node& attribute = trees[bang.first + k];
    if (attribute.is(word::named_keyword) && attribute.children() != 0) f(k, attribute.first);
  }
}

// The value of the first annotation name under `root` in depth-first order
// (later children first, an annotation before the term it annotates), or
// null when there is none.
const node* get_named_annot(const tree_store& trees, const node& root);

// The value of the :named attribute of the top term of the assertion
// `root`, looking through nested annotations (the outer first): the name a
// solver lists in an unsat core. Null when the top term carries none.
const node* top_named_annot(const tree_store& trees, const node& root);

// The name an annotation value stands for, as it was read: its symbol, or
// for a literal its text, interned; word::none (the empty name) for a list.
symbol_id annot_name(run_state& run, const node& value);

// The generated name for the annotation name `value`: the one its
// definition has, else the next name "y" followed by name_idx, which then
// counts up. A number is passed over when it was given before in the run,
// when a command declared its text while the name was in force (up to
// now), or when a binder around a use of the name binds its text.
symbol_id replace_annot_name(run_state& run, const node& value);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
