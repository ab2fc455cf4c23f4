#ifndef SCRAMBLER_MODEL_SYMBOLS_H_
#define SCRAMBLER_MODEL_SYMBOLS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/big_vector.h"
#include "model/words.h"

namespace scrambler {

namespace symbol_hash {
// After wyhash: one 128-bit product folded.
inline uint64_t mix(uint64_t a, uint64_t b) {
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}
constexpr uint64_t k0 = 0xa0761d6478bd642fULL;
constexpr uint64_t k1 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t k2 = 0x8ebc6af09c88c6e3ULL;
// The hash of a text that is its own key (see key_of in symbols.cc).
inline uint64_t of_own_key(uint64_t key) { return mix(key ^ k1, k2); }
}  // namespace symbol_hash

// Every symbol and keyword text the run has met, each held once and named
// by its id; the known words sit at their fixed ids. Ids stay valid for the
// whole run. Beside its text each symbol has a binding, what it reads as:
// itself until the name table (scramble/name_table.h, which alone sets it)
// binds it to another symbol.
//
// A script uses its symbols in no particular order, and a large one has
// far more of them than the caches hold, so the table is laid out for one
// cache miss per lookup: a slot holds a key that for a text of up to eight
// bytes is the text itself, beside the id and the binding, so that finding
// such a symbol and its binding reads one slot and nothing else.
class symbol_pool {
 public:
  static constexpr symbol_id no_symbol = ~symbol_id{0};
  // text() of a text this long or shorter lies at the start of 16 readable
  // bytes, which may be copied whole.
  static constexpr size_t short_text = 16;

  struct found {
    symbol_id id;
    symbol_id binding;
  };

  symbol_pool();
  symbol_pool(const symbol_pool&) = delete;
  symbol_pool& operator=(const symbol_pool&) = delete;

  // The id of `text`, interned now if it is new.
  symbol_id intern(std::string_view text);
  // The same for a text followed in memory by at least 16 readable bytes
  // (a token in the scanner's buffer), with its binding.
  found intern_padded(std::string_view text);
  // The same for a run of symbol characters (no NUL byte among them): one
  // of up to 8 bytes, nearly every symbol of a script, is found here.
  found intern_run(const char* text, size_t n) {
    if (n <= 8) {
      uint64_t key;
      std::memcpy(&key, text, 8);
      if (n < 8) key &= (uint64_t{1} << (8 * n)) - 1;
      for (size_t at = symbol_hash::of_own_key(key) & mask_;; at = (at + 1) & mask_) {
        const slot& s = slots_[at];
        if (s.key == key) return {s.id, s.binding};
        if (s.key == 0) break;
      }
    }
    return intern_padded(std::string_view(text, n));
  }
  // Starts to fetch the slot where intern_run will first look for a run of
  // up to 8 symbol characters, for a lookup soon after. Inlined always: the
  // compiler takes a call of a function that only prefetches for one
  // without effect and drops it.
  [[gnu::always_inline]] void prefetch_run(const char* text, size_t n) const {
    if (n > 8) return;
    uint64_t key;
    std::memcpy(&key, text, 8);
    if (n < 8) key &= (uint64_t{1} << (8 * n)) - 1;
    __builtin_prefetch(slots_.data() + (symbol_hash::of_own_key(key) & mask_));
  }
  // Whether the slots take more room than a core's caches hold, so that a
  // lookup mostly waits for memory.
  bool outgrows_caches() const { return mask_ >= (size_t{1} << 18) - 1; }
  // The id of `text`, or no_symbol when it was never interned.
  symbol_id find(std::string_view text) const;

  std::string_view text(symbol_id id) const {
    const entry& e = entries_[id];
    if (e.length <= entry_text) return std::string_view(e.head, e.length);
    uint64_t offset;
    std::memcpy(&offset, e.head + 8, 8);
    return std::string_view(texts_.data() + offset, e.length);
  }
  symbol_id binding(symbol_id id) const { return entries_[id].binding; }
  void set_binding(symbol_id id, symbol_id to);
  // SMT-LIB reads |abc| as abc when abc is a simple symbol: the two are one
  // symbol, written each as it was read. link_quoted makes `quoted` the
  // other spelling of `plain`, with the binding that follows from plain's
  // (see quoted_binding). canonical() is the plain spelling of a linked
  // quoted symbol and every other symbol itself; partner() the other
  // spelling of a linked symbol, or the symbol itself.
  void link_quoted(symbol_id quoted, symbol_id plain);
  // Sets the binding of the plain spelling `plain` and of its quoted one.
  void set_bindings(symbol_id plain, symbol_id to) {
    symbol_id quoted = entries_[plain].partner;
    if (entries_[plain].binding != to) set_binding(plain, to);
    if (quoted != plain) set_binding(quoted, quoted_binding(to, plain, quoted));
  }
  symbol_id partner(symbol_id id) const { return entries_[id].partner; }
  symbol_id canonical(symbol_id id) const {
    symbol_id other = entries_[id].partner;
    return other != id && entries_[id].head[0] == '|' ? other : id;
  }
  // What the quoted spelling of `plain` reads as when plain reads as
  // `binding`: itself where plain reads as itself, the quoted form of a use
  // (odd id) where plain reads as a use, else the same.
  static symbol_id quoted_binding(symbol_id binding, symbol_id plain, symbol_id quoted) {
    if (binding == plain) return quoted;
    return binding >= first_use_id ? (binding | 1) : binding;
  }
  // n when the text is "x" followed by n in decimal (no leading zero,
  // 0 < n <= INT_MAX), the form of a generated name, or that between bars;
  // 0 otherwise.
  uint32_t generated_number(symbol_id id) const { return entries_[id].generated; }
  // True when no byte of the text needs an escape inside a quoted atom.
  bool plain(symbol_id id) const { return entries_[id].plain; }
  // Ids are below size(); held() of them name a text.
  size_t size() const { return entries_.size(); }
  size_t held() const { return held_; }
  // Forgets the symbols whose ids `keep` does not hold (it has size() bits;
  // the known words stay in any case), so that a long run of fresh names
  // does not grow the pool: their ids go to new texts. The other symbols
  // keep their ids, texts and bindings.
  void forget_all_but(const std::vector<bool>& keep);
  // Starts to fetch the entry of `id` into the cache, for a use soon after.
  void prefetch(symbol_id id) const { __builtin_prefetch(entries_.data() + id); }

 private:
  static constexpr size_t entry_text = short_text;

  struct slot {
    uint64_t key;  // see key_of; 0 for a free slot
    symbol_id id;
    symbol_id binding;  // a copy of the entry's, for the reader
  };
  struct entry {
    // A text of up to 16 bytes, zero-padded; of a longer one the first 8
    // bytes and the offset of the whole text in texts_.
    char head[entry_text];
    symbol_id binding;
    uint32_t length;
    uint32_t generated : 31;
    uint32_t plain : 1;
    symbol_id partner;  // see partner()
  };
  static_assert(sizeof(entry) == 32);

  static constexpr uint32_t free_entry = UINT32_MAX;  // the length of a forgotten entry

  found lookup(std::string_view text, uint64_t low, uint64_t high, bool insert);
  void place(symbol_id id);
  bool matches(symbol_id id, std::string_view text, uint64_t low, uint64_t high) const;
  uint64_t hash_of_entry(symbol_id id) const;
  void grow_table();

  big_vector<entry> entries_;
  big_vector<char> texts_;  // texts longer than entry_text
  big_vector<slot> slots_;
  size_t mask_ = 0;
  size_t held_ = 0;
  big_vector<symbol_id> free_ids_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_SYMBOLS_H_
