#include "scramble/name_table.h"

#include <algorithm>
#include <string>

#include "model/fail.h"

namespace scrambler {

name_table::name_table(symbol_pool& pool, output& pending) : pool_(pool), pending_(pending) {}

uint32_t& name_table::mark_of(symbol_id id) {
  if (marks_.size() <= id) {
    size_t old = marks_.size();
    uint32_t* added = marks_.extend(static_cast<size_t>(id) + 1 - old);
    std::fill(added, marks_.end(), 0u);
  }
  return marks_[id];
}

void name_table::bind(symbol_id id, symbol_id target) {
  uint32_t& mark = mark_of(id);
  if (!(mark & bound_bit)) bound_.push_back(id);
  mark |= bound_bit;
  pool_.set_binding(id, target);
}

symbol_id name_table::sort_key(symbol_id id) { return pool_.intern(std::string("\x01").append(pool_.text(id))); }

void name_table::declare(symbol_id id, symbol_id shown) {
  if (scopes_.empty()) {
    if (bound(id)) {
      fail(pending_, std::string("ERROR duplicate name declaration at top-level: ").append(pool_.text(shown)));
    }
    bind(id, id);
    return;
  }
  if (undo_.size() >= UINT32_MAX) out_of_memory();
  if (scopes_.back().count > 1) {
    scopes_.back().count--;
    scopes_.push_back({1, static_cast<uint32_t>(undo_.size()), scopes_.back().saved_name_idx});
  }
  if (scopes_.size() >= bound_bit) out_of_memory();
  uint32_t depth = static_cast<uint32_t>(scopes_.size());
  uint32_t& mark = mark_of(id);
  if ((mark & ~bound_bit) == depth) {
    fail(pending_, std::string("ERROR duplicate name declaration: ").append(pool_.text(shown)));
  }
  undo_.push_back({id, pool_.binding(id), mark});
  mark = bound_bit | depth;
  pool_.set_binding(id, id);
}

void name_table::push(uint64_t count) {
  if (count == 0) return;
  if (!scopes_.empty() && scopes_.back().undo_from == undo_.size() && scopes_.back().saved_name_idx == name_idx) {
    scopes_.back().count += count;
  } else {
    scopes_.push_back({count, static_cast<uint32_t>(undo_.size()), name_idx});
  }
}

void name_table::pop(uint64_t count) {
  while (count > 0) {
    if (scopes_.empty()) fail(pending_, "ERROR pop command over an empty stack");
    scope_run& top = scopes_.back();
    name_idx = top.saved_name_idx;
    if (count < top.count) {
      top.count -= count;
      return;
    }
    count -= top.count;
    for (size_t i = undo_.size(); i-- > top.undo_from;) {
      marks_[undo_[i].id] = undo_[i].mark;
      pool_.set_binding(undo_[i].id, undo_[i].binding);
    }
    undo_.truncate(top.undo_from);
    scopes_.pop_back();
    undo_.shrink_if_sparse();
    scopes_.shrink_if_sparse();
  }
}

void name_table::keep_needed(std::vector<bool>& keep) const {
  for (symbol_id id = 0; id < marks_.size(); ++id) {
    if (marks_[id] == 0) continue;
    keep[id] = true;
    keep[pool_.binding(id)] = true;
  }
  for (const undo_record& record : undo_) keep[record.binding] = true;
}

void name_table::forget_declarations() {
  pop(open_scopes());
  for (symbol_id id : bound_) {
    marks_[id] = 0;
    pool_.set_binding(id, id);
  }
  bound_.clear();
  bound_.release();
}

uint64_t name_table::open_scopes() const {
  uint64_t total = 0;
  for (const scope_run& run : scopes_) total += run.count;
  return total;
}

}  // namespace scrambler
