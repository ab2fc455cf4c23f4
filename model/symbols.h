#ifndef SCRAMBLER_MODEL_SYMBOLS_H_
#define SCRAMBLER_MODEL_SYMBOLS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/big_vector.h"
#include "model/words.h"

namespace scrambler {

// Every symbol and keyword text the run has met, each held once and named
// by its id; the known words sit at their fixed ids. Ids stay valid for the
// whole run.
//
// A script touches its symbols in no particular order, so the table is
// laid out for few cache misses: a slot holds the hash's tag beside the id,
// and an entry holds a text of up to 16 bytes itself and the symbol's
// binding, so that finding a short symbol reads one slot and one entry, and
// reading it through its binding and writing it the same entry.
class symbol_pool {
 public:
  static constexpr symbol_id no_symbol = ~symbol_id{0};
  static constexpr size_t short_text = 16;

  symbol_pool();
  symbol_pool(const symbol_pool&) = delete;
  symbol_pool& operator=(const symbol_pool&) = delete;

  // The id of `text`, interned now if it is new.
  symbol_id intern(std::string_view text);
  // The same for a text followed in memory by at least 16 readable bytes
  // (a token in the scanner's buffer), which spares a copy of a short text.
  symbol_id intern_padded(std::string_view text);
  // The id of `text`, or no_symbol when it was never interned.
  symbol_id find(std::string_view text) const;

  std::string_view text(symbol_id id) const {
    const entry& e = entries_[id];
    if (e.length <= short_text) return std::string_view(e.head, e.length);
    uint64_t offset;
    std::memcpy(&offset, e.head + 8, 8);
    return std::string_view(texts_.data() + offset, e.length);
  }
  // What the symbol reads as: itself until the name table binds it to
  // another symbol (see scramble/name_table.h, which alone sets it).
  symbol_id binding(symbol_id id) const { return entries_[id].binding; }
  void set_binding(symbol_id id, symbol_id to) { entries_[id].binding = to; }
  // n when the text is "x" followed by n in decimal (no leading zero,
  // 0 < n <= INT_MAX), the form of a generated name; 0 otherwise.
  uint32_t generated_number(symbol_id id) const { return entries_[id].generated; }
  // True when no byte of the text needs an escape inside a quoted atom.
  bool plain(symbol_id id) const { return entries_[id].plain; }
  size_t size() const { return entries_.size(); }

 private:
  // The first 16 bytes of a text, zero-padded, as two words.
  struct head_words {
    uint64_t low;
    uint64_t high;
  };
  struct entry {
    // A short text, zero-padded; of a longer one the first 8 bytes and the
    // offset of the whole text in texts_.
    char head[short_text];
    symbol_id binding;
    uint32_t length;
    uint32_t generated : 31;
    uint32_t plain : 1;
    uint32_t unused;
  };
  static_assert(sizeof(entry) == 32);

  symbol_id lookup(std::string_view text, head_words head, bool insert);
  bool matches(const entry& e, std::string_view text, head_words head) const;
  void grow_table();

  big_vector<entry> entries_;
  big_vector<char> texts_;      // texts longer than short_text
  big_vector<uint64_t> slots_;  // tag << 32 | (id + 1), or 0 for a free slot
  size_t mask_ = 0;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_SYMBOLS_H_
