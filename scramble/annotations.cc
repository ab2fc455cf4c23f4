#include "scramble/annotations.h"

#include <algorithm>
#include <cstdint>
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

const node* top_named_annot(const tree_store& trees, const node& root) {
  if (root.children() == 0) return nullptr;
  for (const node* n = &trees[root.first]; n->is(word::bang) && n->children() != 0; n = &trees[n->first]) {
    if (size_t k = named_annot_position(trees, *n); k != 0) return &trees[trees[n->first + k].first];
  }
  return nullptr;
}

symbol_id annot_name(run_state& run, const node& value) {
  if (value.literal) return run.pool.intern(run.trees.literal_text(value));
  if (is_use(value.symbol)) return run.names.spelling(value.symbol);
  return run.names.original(value.symbol);
}

namespace {

// The next generated name that `k` (a definition, or -1) may take.
symbol_id next_annot_name(run_state& run, int64_t k, uint32_t& number) {
  name_table& names = run.names;
  const std::vector<uint32_t>* forbidden = k >= 0 ? names.forbidden(static_cast<uint32_t>(k)) : nullptr;
  for (;;) {
    uint32_t n = names.first_not_given(static_cast<uint32_t>(names.name_idx));
    names.name_idx = static_cast<int>(n) + 1;
    symbol_id replacement = run.pool.intern(std::string("y").append(std::to_string(n)));
    if (names.bound(replacement) && !is_use(names.get(replacement))) continue;  // a text the script declares
    if (names.generated_blocked(n, k >= 0 ? static_cast<uint32_t>(k) : UINT32_MAX)) continue;
    if (forbidden != nullptr && std::find(forbidden->begin(), forbidden->end(), n) != forbidden->end()) continue;
    number = n;
    return replacement;
  }
}

}  // namespace

symbol_id replace_annot_name(run_state& run, const node& value) {
  name_table& names = run.names;
  if (!value.literal && is_use(value.symbol)) {
    uint32_t k = definition_of(value.symbol);
    definition& d = names.def(k);
    if (d.replacement == word::none) {
      d.replacement = next_annot_name(run, k, d.number);
      names.give(d.number, k, run.pool.text(d.name));
    }
    return d.replacement;
  }
  symbol_id name = annot_name(run, value);
  if (names.bound(name)) return names.get(name);
  uint32_t number;
  symbol_id replacement = next_annot_name(run, -1, number);
  names.give(number, UINT32_MAX, run.pool.text(name));
  names.bind(name, replacement);
  return replacement;
}

}  // namespace scrambler
