#include "scramble/name_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/fail.h"

namespace scrambler {

uint32_t name_table::annotation_number(std::string_view text) {
  if (text.size() < 2 || text.size() > 11 || text[0] != 'y' || text[1] < '1' || text[1] > '9') return 0;
  uint64_t n = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0;
}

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

symbol_id name_table::sort_key(symbol_id id) {
  return pool_.intern(std::string("\x01").append(pool_.text(pool_.canonical(id))));
}

void name_table::enter(symbol_id c, symbol_id target, bool top) {
  if (top) {
    uint32_t& mark = mark_of(c);
    if (!(mark & bound_bit)) bound_.push_back(c);
    mark = bound_bit;
    pool_.set_bindings(c, target);
    return;
  }
  if (undo_.size() >= UINT32_MAX) out_of_memory();
  ++scoped_bindings_made_;
  if (scopes_.back().count > 1) {
    scopes_.back().count--;
    scopes_.push_back({1, static_cast<uint32_t>(undo_.size()), scopes_.back().saved_name_idx});
  }
  if (scopes_.size() >= bound_bit) out_of_memory();
  uint32_t& mark = mark_of(c);
  undo_.push_back({c, pool_.binding(c), mark});
  mark = bound_bit | static_cast<uint32_t>(scopes_.size());
  pool_.set_bindings(c, target);
}

void name_table::disguise_symbols(uint64_t seed, bool keep_texts) {
  disguising_ = true;
  keep_texts_ = keep_texts;
  disguise_seed_ = seed;
  codes_.resize(1024);
}

namespace {

constexpr char code_digits[] = "abcdefghijklmnopqrstuvwxyz234567";
constexpr int code_length = 5;

std::string code_name(uint32_t code) {
  std::string name = "$";
  for (int k = 0; k < code_length; ++k) name += code_digits[(code >> (5 * k)) & 31];
  return name;
}

}  // namespace

bool name_table::take_code(uint32_t code, uint64_t print) {
  if ((codes_used_ + 1) * 2 > codes_.size()) {
    std::vector<code_slot> old(codes_.size() * 2);
    old.swap(codes_);
    codes_used_ = 0;
    for (const code_slot& slot : old) {
      if (slot.used) take_code(slot.code, slot.print);
    }
  }
  size_t mask = codes_.size() - 1;
  for (size_t at = symbol_hash::mix(code, symbol_hash::k1) & mask;; at = (at + 1) & mask) {
    code_slot& slot = codes_[at];
    if (!slot.used) {
      slot = {print, code, true};
      ++codes_used_;
      return true;
    }
    if (slot.code == code) return slot.print == print;
  }
}

symbol_id name_table::disguise(symbol_id id) {
  symbol_id c = pool_.canonical(id);
  if (c < disguise_of_.size() && disguise_of_[c] != 0) return disguise_of_[c];
  std::string_view text = pool_.text(c);
  if (!text.empty() && text[0] == '\x01') text.remove_prefix(1);  // a sort's key
  // A keyed hash of the text, 25 bits of it; another draw of it for a text
  // whose code another text has (some 150 in a script of 100,000 declared
  // names), so that only such a text's name depends on what came before
  // it. A 64-bit print of the text tells the texts apart.
  uint64_t print = symbol_hash::mix(disguise_seed_ ^ symbol_hash::k2, text.size() ^ symbol_hash::k0);
  for (size_t i = 0; i < text.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + i, std::min<size_t>(8, text.size() - i));
    print = symbol_hash::mix(print ^ word, symbol_hash::k2 ^ i);
  }
  uint32_t code = 0;
  for (uint64_t attempt = 0;; ++attempt) {
    uint64_t h = symbol_hash::mix(print ^ disguise_seed_, attempt ^ symbol_hash::k1);
    code = static_cast<uint32_t>(h & ((uint64_t{1} << (5 * code_length)) - 1));
    // Nor may it be a text the script has written, a :named name say,
    // which stays as it is.
    if (symbol_id seen = pool_.find(code_name(code)); seen != symbol_pool::no_symbol && original(seen) == seen) {
      continue;
    }
    if (take_code(code, print)) break;
  }
  if (keep_texts_) code_texts_.emplace_back(code, text);
  symbol_id g = pool_.intern(code_name(code));
  if (disguise_of_.size() <= c) disguise_of_.resize(static_cast<size_t>(c) + 1);
  if (original_of_.size() <= g) original_of_.resize(static_cast<size_t>(g) + 1);
  disguise_of_[c] = g;
  original_of_[g] = c;
  return g;
}

symbol_id name_table::original(symbol_id id) const {
  return id < original_of_.size() && original_of_[id] != 0 ? original_of_[id] : id;
}

std::vector<std::pair<std::string, std::string>> name_table::generated_names() const {
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& [code, text] : code_texts_) {
    std::string name = code_name(code);
    // A tester is-C of a disguised constructor C is written as is- and C's
    // disguise (z3 and cvc5 read is-C as (_ is C)): one the run wrote is
    // listed too, as solvers echo it in their answers.
    if (text[0] != '|' && pool_.find("is-" + name) != symbol_pool::no_symbol)
      names.emplace_back("is-" + name, "is-" + text);
    names.emplace_back(std::move(name), text);
  }
  for (const auto& [n, text] : given_names_) {
    std::string name(1, 'y');
    name.append(std::to_string(n));
    names.emplace_back(std::move(name), text);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void name_table::forget_unkept(const std::vector<bool>& keep) {
  for (symbol_id c = 0; c < disguise_of_.size(); ++c) {
    symbol_id g = disguise_of_[c];
    if (g != 0 && (!keep[c] || !keep[g])) {
      disguise_of_[c] = 0;
      if (g < original_of_.size()) original_of_[g] = 0;
    }
  }
}

void name_table::declare_in(symbol_id id, symbol_id shown, bool top) {
  symbol_id c = pool_.canonical(id);
  if (top) {
    if (bound(c)) {
      fail(pending_, std::string("ERROR duplicate name declaration at top-level: ").append(pool_.text(shown)));
    }
  } else if (c < marks_.size() && (marks_[c] & ~bound_bit) == scopes_.size() + (scopes_.back().count > 1)) {
    // A run of several scopes is split on a declaration, which then lands
    // one deeper than the runs counted now.
    fail(pending_, std::string("ERROR duplicate name declaration: ").append(pool_.text(shown)));
  }
  enter(c, disguising_ ? disguise(c) : c, top);
}

void name_table::declare(symbol_id id, symbol_id shown) { declare_in(id, shown, scopes_.empty()); }

void name_table::declare_command_name(symbol_id id, symbol_id shown) {
  bool top = scopes_.empty() || global_declarations;
  check_generated(pool_.canonical(id), top ? 0 : open_);
  declare_in(id, shown, top);
}

void name_table::check_generated(symbol_id c, uint64_t depth) {
  uint32_t n = annotation_number(pool_.text(c));
  if (n == 0) return;
  generated_declared_.push_back({n, depth});
  generated_in_force_[n]++;
  ++clock_;
  // A disguised declaration cannot meet a generated annotation name.
  if (!given(n) || disguising_) return;
  auto at = given_to_.find(n);
  if (at == given_to_.end()) return;
  if (!in_force(at->second) && !(defs_[at->second].flags & definition::reset_kept)) return;
  const char* why =
      in_force(at->second) ? ", which is still in force" : ", which some solvers keep over reset-assertions";
  fail(pending_, "ERROR " + std::string(pool_.text(c)) + " is declared after it was written for the :named name " +
                     std::string(pool_.text(defs_[at->second].name)) + why +
                     "; rerun without -scramble_named_annot true");
}

uint32_t name_table::define(symbol_id id) {
  symbol_id c = pool_.canonical(id);
  uint32_t k;
  if (free_defs_.empty()) {
    if (defs_.size() >= (first_use_id >> 1) - 1) out_of_memory();
    k = static_cast<uint32_t>(defs_.size());
    defs_.push_back({});
  } else {
    k = free_defs_.back();
    free_defs_.pop_back();
  }
  defs_[k] = {c, word::none, 0, 0, ++clock_};
  enter(c, use_id(k), scopes_.empty() || global_declarations);
  return k;
}

void name_table::end_binder_definitions() {
  while (!binder_defs_.empty() && binder_defs_.back().open > open_) {
    uint32_t k = binder_defs_.back().k;
    binder_defs_.pop_back();
    // Unless a scope of the definition's own binds it for good, the name
    // reads as the definition, with no record to undo, until the command
    // ends.
    if (symbol_id c = defs_[k].name; !bound(c)) pool_.set_bindings(c, use_id(k));
    binder_defs_ended_.push_back(k);
  }
}

void name_table::settle_binder_definitions() {
  for (const binder_definition& d : binder_defs_) binder_defs_ended_.push_back(d.k);
  binder_defs_.clear();
  for (uint32_t k : binder_defs_ended_) {
    symbol_id c = defs_[k].name;
    if (bound(c) || pool_.binding(c) != use_id(k)) continue;
    pool_.set_bindings(c, c);
    enter(c, use_id(k), scopes_.empty() || global_declarations);
  }
  binder_defs_ended_.clear();
}

void name_table::recycle_definitions() {
  for (uint32_t k : out_of_force_) {
    if (in_force(k) || (defs_[k].flags & definition::reset_kept))
      continue;  // defined again since (a reset keeps nothing, but be sure)
    if (defs_[k].number != 0) given_to_.erase(defs_[k].number);
    forbidden_.erase(k);
    defs_[k].name = word::none;
    free_defs_.push_back(k);
  }
  out_of_force_.clear();
}

bool name_table::generated_blocked(uint32_t n, uint32_t k) const {
  if (auto at = generated_in_force_.find(n); at != generated_in_force_.end() && at->second > 0) return true;
  auto ended = generated_ended_.find(n);
  return ended != generated_ended_.end() && k < defs_.size() && ended->second > defs_[k].made;
}

void name_table::end_generated_declarations(uint64_t above, bool all) {
  while (!generated_declared_.empty() && (all || generated_declared_.back().second > above)) {
    uint32_t n = generated_declared_.back().first;
    generated_declared_.pop_back();
    if (--generated_in_force_[n] == 0) {
      generated_in_force_.erase(n);
      generated_ended_[n] = ++clock_;
    }
  }
}

void name_table::give(uint32_t n, uint32_t k, std::string_view name) {
  if (given_.size() <= n) {
    given_.resize(static_cast<size_t>(n) + 1);
    after_given_.resize(static_cast<size_t>(n) + 1);
  }
  given_[n] = true;
  after_given_[n] = n + 1;
  if (k < defs_.size()) given_to_[n] = k;
  given_names_.emplace_back(n, name);
}

uint32_t name_table::first_not_given(uint32_t n) {
  uint32_t m = n;
  while (given(m)) m = after_given_[m];
  // Every number passed on the way leads to m from now on.
  while (n != m) {
    uint32_t next = after_given_[n];
    after_given_[n] = m;
    n = next;
  }
  return m;
}

const std::vector<uint32_t>* name_table::forbidden(uint32_t k) const {
  auto at = forbidden_.find(k);
  return at == forbidden_.end() ? nullptr : &at->second;
}

void name_table::push(uint64_t count) {
  if (count == 0) return;
  open_ += count;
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
      open_ -= count;
      if (!generated_declared_.empty()) end_generated_declarations(open_);
      if (!binder_defs_.empty()) end_binder_definitions();
      return;
    }
    count -= top.count;
    open_ -= top.count;
    for (size_t i = undo_.size(); i-- > top.undo_from;) {
      const undo_record& record = undo_[i];
      if (symbol_id now = pool_.binding(record.id); is_use(now)) out_of_force_.push_back(definition_of(now));
      marks_[record.id] = record.mark;
      pool_.set_bindings(record.id, record.binding);
    }
    undo_.truncate(top.undo_from);
    scopes_.pop_back();
    undo_.shrink_if_sparse();
    scopes_.shrink_if_sparse();
    if (!generated_declared_.empty()) end_generated_declarations(open_);
    if (!binder_defs_.empty()) end_binder_definitions();
  }
}

void name_table::keep_needed(std::vector<bool>& keep) const {
  auto keep_binding = [&](symbol_id b) {
    if (!is_use(b)) {
      keep[b] = true;
      return;
    }
    const definition& d = defs_[definition_of(b)];
    keep[d.name] = true;
    if (d.replacement != word::none) keep[d.replacement] = true;
  };
  for (symbol_id id = 0; id < marks_.size(); ++id) {
    if (marks_[id] == 0) continue;
    keep[id] = true;
    keep_binding(pool_.binding(id));
  }
  for (const undo_record& record : undo_) keep_binding(record.binding);
  // The testers of disguised constructors that generated_names() lists.
  for (const auto& [code, text] : code_texts_) {
    if (symbol_id tester = pool_.find("is-" + code_name(code)); tester != symbol_pool::no_symbol) keep[tester] = true;
  }
}

void name_table::forget_declarations(bool assertions_only) {
  // Some solvers keep every declaration and name over reset-assertions: a
  // generated name declared so far stays blocked, and one given to a name
  // in force stays given to it.
  if (assertions_only) {
    for (auto& declared : generated_declared_) declared.second = 0;
    // A definition in force binds its name at top level or in a scope.
    auto keep = [&](symbol_id id) {
      if (symbol_id now = pool_.binding(id); is_use(now)) defs_[definition_of(now)].flags |= definition::reset_kept;
    };
    for (symbol_id id : bound_) keep(id);
    for (size_t i = 0; i < undo_.size(); ++i) keep(undo_[i].id);
  }
  pop(open_);
  if (!assertions_only) end_generated_declarations(0, true);
  for (symbol_id id : bound_) {
    if (symbol_id now = pool_.binding(id); is_use(now)) out_of_force_.push_back(definition_of(now));
    marks_[id] = 0;
    pool_.set_bindings(id, id);
  }
  bound_.clear();
  bound_.release();
}

void name_table::written_unplaced(uint32_t n) {
  if (n < unplaced_bits) {
    if (unplaced_written_.size() <= n) unplaced_written_.resize(static_cast<size_t>(n) + 1);
    unplaced_written_[n] = true;
  } else {
    unplaced_written_large_[n] = true;
  }
}

std::vector<uint32_t> name_table::take_written_unplaced(uint32_t up_to) {
  std::vector<uint32_t> taken;
  for (uint32_t n = placed() + 1; n <= up_to && n != 0; ++n) {
    if (n < unplaced_bits) {
      if (n < unplaced_written_.size() && unplaced_written_[n]) {
        unplaced_written_[n] = false;
        taken.push_back(n);
      }
    } else if (unplaced_written_large_.erase(n) != 0) {
      taken.push_back(n);
    }
  }
  return taken;
}

}  // namespace scrambler
