#ifndef SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
#define SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_

#include <cstddef>
#include <string>

namespace scrambler {

struct node;

// "y" followed by `n` in decimal.
std::string make_annot_name(int n);

// Position among `n`'s children of the first ":named" attribute that has a
// value, looking from the second child on and passing over position `skip`;
// 0 when `n` is not a "!" node or carries no such attribute.
size_t named_annot_position(const node* n, size_t skip = 0);

// The generated name for annotation name `t`: its binding in `names`, else
// the next "y" name, which takes a number from name_idx and is bound to `t`.
std::string replace_annot_name(const std::string& t);

// The first annotation name under `root` in depth-first order (later
// children first, an annotation before the term it annotates), or "".
std::string get_named_annot(const node* root);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_ANNOTATIONS_H_
