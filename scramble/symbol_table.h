#ifndef SCRAMBLER_SCRAMBLE_SYMBOL_TABLE_H_
#define SCRAMBLER_SCRAMBLE_SYMBOL_TABLE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/block_pool.h"

namespace scrambler {

// Hashes std::string and anything viewable as one, so lookups by a token's
// text need no temporary string.
struct string_hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using NameMap = std::unordered_map<std::string, std::string, string_hash, std::equal_to<>,
                                   pool_allocator<std::pair<const std::string, std::string>>>;
using StringSet = std::unordered_set<std::string, string_hash, std::equal_to<>>;

// Current binding of every declared symbol and of every annotation name the
// writer has replaced. Lives for the whole run.
extern NameMap names;
// Generated name to generated name, applied by the term printer.
extern NameMap permuted_names;
// The number the next generated name takes.
extern int name_idx;

// The binding of `n` in `names`, else `n` itself.
std::string get_name(std::string_view n);
// Binds `symbol` to `binding` in `names`. Every binding is made through here.
void bind_name(std::string_view symbol, std::string_view binding);
// Declares `n` in the innermost open scope (or at top level); a duplicate
// ends the run with its message on standard error.
void set_new_name(std::string_view n);

// Opens `count` scopes. Runs of scopes that hold no declaration are kept as
// one counted entry, so a large level count costs no more than a small one.
void push_namespaces(uint64_t count);
void push_namespace();
// Closes `count` scopes, undoing their declarations and restoring name_idx;
// closing more than are open ends the run with its message.
void pop_namespaces(uint64_t count);
void pop_namespace();
// Number of scopes open now.
uint64_t open_scope_count();

// "x" followed by `n` in decimal.
std::string make_name(int n);

// Empties the table and the scopes and sets name_idx back to 1 (tests only).
void reset_symbol_table();

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_SYMBOL_TABLE_H_
