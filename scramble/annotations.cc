#include "scramble/annotations.h"

#include <vector>

#include "model/node.h"
#include "scramble/symbol_table.h"

namespace scrambler {

std::string make_annot_name(int n) { return std::string("y").append(std::to_string(n)); }

size_t named_annot_position(const node* n, size_t skip) {
  if (n->symbol != "!") return 0;
  for (size_t k = 1; k < n->children.size(); ++k) {
    const node* attribute = n->children[k];
    if (k != skip && attribute->symbol == ":named" && !attribute->children.empty()) return k;
  }
  return 0;
}

std::string replace_annot_name(const std::string& t) {
  auto it = names.find(t);
  if (it != names.end()) return it->second;
  std::string replacement = make_annot_name(name_idx);
  name_idx++;
  bind_name(t, replacement);
  return replacement;
}

std::string get_named_annot(const node* root) {
  // Trees share no nodes, so every node is reached once and needs no mark.
  std::vector<const node*> pending{root};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    if (n->symbol != "!") {
      pending.insert(pending.end(), n->children.begin(), n->children.end());
      continue;
    }
    if (!n->children.empty()) pending.push_back(n->children[0]);
    size_t k = named_annot_position(n);
    if (k != 0) return n->children[k]->children[0]->symbol;
  }
  return std::string();
}

}  // namespace scrambler
