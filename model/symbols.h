#ifndef SCRAMBLER_MODEL_SYMBOLS_H_
#define SCRAMBLER_MODEL_SYMBOLS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/big_vector.h"
#include "model/words.h"

namespace scrambler {

// Hash of a text, for the pool's table and anyone keying on texts.
uint64_t hash_text(const char* text, size_t length);

// Every symbol and keyword text the run has met, each held once and named
// by its id; the known words sit at their fixed ids. Ids stay valid for
// the whole run.
class symbol_pool {
 public:
  static constexpr symbol_id no_symbol = ~symbol_id{0};

  symbol_pool();

  // The id of `text`, interned now if it is new.
  symbol_id intern(std::string_view text) {
    uint32_t tag = static_cast<uint32_t>(hash_text(text.data(), text.size()));
    for (size_t slot = tag & mask_;; slot = (slot + 1) & mask_) {
      uint32_t held = slots_[slot];
      if (held == 0) return insert(text, tag, slot);
      const entry& e = entries_[held - 1];
      if (e.tag == tag && e.length == text.size() &&
          std::memcmp(texts_.data() + e.offset, text.data(), text.size()) == 0) {
        return held - 1;
      }
    }
  }
  // The id of `text`, or no_symbol when it was never interned.
  symbol_id find(std::string_view text) const;

  std::string_view text(symbol_id id) const {
    const entry& e = entries_[id];
    return std::string_view(texts_.data() + e.offset, e.length);
  }
  // n when the text is "x" followed by n in decimal (no leading zero,
  // 0 < n <= INT_MAX), the form of a generated name; 0 otherwise.
  uint32_t generated_number(symbol_id id) const { return entries_[id].generated; }
  // True when no byte of the text needs an escape inside a quoted atom.
  bool plain(symbol_id id) const { return entries_[id].plain; }
  size_t size() const { return entries_.size(); }

 private:
  struct entry {
    uint64_t offset;  // of the text in texts_
    uint32_t length;
    uint32_t tag;  // low bits of the hash, which also place it in slots_
    uint32_t generated;
    bool plain;
  };

  symbol_id insert(std::string_view text, uint32_t tag, size_t slot);
  void grow_table();

  big_vector<entry> entries_;
  big_vector<char> texts_;
  big_vector<uint32_t> slots_;  // id + 1, or 0 for a free slot
  size_t mask_ = 0;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_SYMBOLS_H_
