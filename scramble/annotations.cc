#include "scramble/annotations.h"

#include <string>
#include <vector>

namespace scrambler {

size_t named_annot_position(const tree_store& trees, const node& n, size_t skip) {
  if (!n.is(word::bang)) return 0;
  for (size_t k = 1; k < n.children(); ++k) {
    const node& attribute = trees[n.first + k];
    if (k != skip && attribute.is(word::named_keyword) && attribute.children() != 0) return k;
  }
  return 0;
}

const node* get_named_annot(const tree_store& trees, const node& root) {
  // Trees share no nodes, so every node is reached once and needs no mark.
  std::vector<node_index> pending;
  const node* n = &root;
  for (;;) {
    if (!n->is(word::bang)) {
      for (uint32_t k = 0; k < n->children(); ++k) pending.push_back(n->first + k);
    } else {
      if (n->children() != 0) pending.push_back(n->first);
      if (size_t k = named_annot_position(trees, *n); k != 0) return &trees[trees[n->first + k].first];
    }
    if (pending.empty()) return nullptr;
    n = &trees[pending.back()];
    pending.pop_back();
  }
}

symbol_id annot_name(run_state& run, const node& value) {
  if (value.literal) return run.pool.intern(run.trees.literal_text(value));
  return value.symbol;
}

symbol_id replace_annot_name(run_state& run, const node& value) {
  symbol_id name = annot_name(run, value);
  if (run.names.bound(name)) return run.names.get(name);
  // A text the script declares is no new name: its number is passed over.
  symbol_id replacement;
  do {
    replacement = run.pool.intern(std::string("y").append(std::to_string(run.names.name_idx)));
    run.names.name_idx++;
  } while (run.names.bound(replacement) && run.names.get(replacement) == replacement);
  run.names.bind(name, replacement);
  if (value.literal) run.names.literal_bound = true;
  return replacement;
}

}  // namespace scrambler
