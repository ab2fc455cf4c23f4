#include "scramble/symbol_table.h"

#include <cassert>
#include <vector>

#include "model/fail.h"

namespace scrambler {

NameMap names;
NameMap permuted_names;
int name_idx = 1;

namespace {

// `count` consecutive scopes opened with the same name_idx. Only a run of
// one scope ever holds declarations: declaring into a longer run first splits
// its innermost scope off.
struct scope_run {
  uint64_t count;
  int saved_name_idx;
  NameMap undo;  // symbol -> binding before its declaration here ("" = none)
};

std::vector<scope_run> scopes;

// One bit per hash of every text ever bound in `names` to another text. A
// declaration binds a symbol to itself, so for a text whose bit is clear
// every binding it ever had is the text itself, and get_name needs no lookup:
// only annotation names the writer has replaced set bits.
constexpr size_t filter_bits = size_t{1} << 20;
std::vector<bool> ever_renamed(filter_bits);

size_t filter_slot(std::string_view text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h & (filter_bits - 1);
}

void undo_declarations(const NameMap& undo) {
  for (const auto& [symbol, saved] : undo) {
    if (saved.empty()) {
      names.erase(symbol);
    } else {
      bind_name(symbol, saved);
    }
  }
}

}  // namespace

std::string get_name(std::string_view n) {
  if (!ever_renamed[filter_slot(n)]) return std::string(n);
  auto it = names.find(n);
  return it != names.end() ? it->second : std::string(n);
}

void bind_name(std::string_view symbol, std::string_view binding) {
  if (binding != symbol) ever_renamed[filter_slot(symbol)] = true;
  auto it = names.find(symbol);
  if (it == names.end()) {
    names.emplace(symbol, binding);
  } else {
    it->second = binding;
  }
}

void set_new_name(std::string_view n) {
  if (scopes.empty()) {
    if (names.contains(n)) {
      fail(stderr, std::string("ERROR duplicate name declaration at top-level: ").append(n));
    }
    bind_name(n, n);
    return;
  }
  if (scopes.back().count > 1) {
    scopes.back().count--;
    scopes.push_back({1, scopes.back().saved_name_idx, {}});
  }
  NameMap& undo = scopes.back().undo;
  if (undo.contains(n)) fail(stderr, std::string("ERROR duplicate name declaration: ").append(n));
  auto it = names.find(n);
  undo.emplace(n, it == names.end() ? std::string() : it->second);
  bind_name(n, n);
}

void push_namespaces(uint64_t count) {
  if (count == 0) return;
  if (!scopes.empty() && scopes.back().undo.empty() && scopes.back().saved_name_idx == name_idx) {
    scopes.back().count += count;
  } else {
    scopes.push_back({count, name_idx, {}});
  }
}

void push_namespace() { push_namespaces(1); }

void pop_namespaces(uint64_t count) {
  while (count > 0) {
    if (scopes.empty()) fail(stderr, "ERROR pop command over an empty stack");
    scope_run& top = scopes.back();
    name_idx = top.saved_name_idx;
    if (count < top.count) {
      assert(top.undo.empty());
      top.count -= count;
      return;
    }
    count -= top.count;
    undo_declarations(top.undo);
    scopes.pop_back();
  }
}

void pop_namespace() { pop_namespaces(1); }

uint64_t open_scope_count() {
  uint64_t total = 0;
  for (const scope_run& run : scopes) total += run.count;
  return total;
}

std::string make_name(int n) { return std::string("x").append(std::to_string(n)); }

void reset_symbol_table() {
  names.clear();
  ever_renamed.assign(filter_bits, false);
  permuted_names.clear();
  scopes.clear();
  name_idx = 1;
}

}  // namespace scrambler
