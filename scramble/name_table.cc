#include "scramble/name_table.h"

#include <string>

#include "model/fail.h"

namespace scrambler {

name_table::name_table(const symbol_pool& pool, output& pending) : pool_(pool), pending_(pending) {}

name_table::slot& name_table::slot_of(symbol_id id) {
  while (slots_.size() <= id) {
    symbol_id next = static_cast<symbol_id>(slots_.size());
    slots_.push_back({next, false, 0});
  }
  return slots_[id];
}

void name_table::bind(symbol_id id, symbol_id target) {
  slot& s = slot_of(id);
  s.binding = target;
  s.bound = true;
}

void name_table::declare(symbol_id id) {
  if (scopes_.empty()) {
    if (bound(id)) {
      fail(pending_, std::string("ERROR duplicate name declaration at top-level: ").append(pool_.text(id)));
    }
    bind(id, id);
    return;
  }
  if (scopes_.back().count > 1) {
    scopes_.back().count--;
    scopes_.push_back({1, scopes_.back().saved_name_idx, ++serials_, undo_.size()});
  }
  scope_run& top = scopes_.back();
  slot& s = slot_of(id);
  if (s.scope == top.serial) {
    fail(pending_, std::string("ERROR duplicate name declaration: ").append(pool_.text(id)));
  }
  undo_.push_back({id, s});
  s = {id, true, top.serial};
}

void name_table::push(uint64_t count) {
  if (count == 0) return;
  if (!scopes_.empty() && scopes_.back().undo_from == undo_.size() &&
      scopes_.back().saved_name_idx == name_idx) {
    scopes_.back().count += count;
  } else {
    scopes_.push_back({count, name_idx, ++serials_, undo_.size()});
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
    for (size_t i = undo_.size(); i-- > top.undo_from;) slots_[undo_[i].id] = undo_[i].before;
    undo_.truncate(top.undo_from);
    scopes_.pop_back();
  }
}

uint64_t name_table::open_scopes() const {
  uint64_t total = 0;
  for (const scope_run& run : scopes_) total += run.count;
  return total;
}

}  // namespace scrambler
