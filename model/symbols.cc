#include "model/symbols.h"

#include <climits>

#include "model/fail.h"

namespace scrambler {

namespace {

uint64_t read64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint64_t mix(uint64_t a, uint64_t b) {
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t k0 = 0xa0761d6478bd642fULL;
constexpr uint64_t k1 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t k2 = 0x8ebc6af09c88c6e3ULL;

// Keeps the first `n` bytes of a little-endian word (n < 8).
uint64_t low_bytes(uint64_t word, size_t n) { return n >= 8 ? word : word & ((uint64_t{1} << (8 * n)) - 1); }

// After wyhash, on the zero-padded head of a text and, for a longer one,
// its remaining bytes.
uint64_t hash_of(std::string_view text, uint64_t low, uint64_t high) {
  uint64_t seed = k0 ^ text.size();
  if (text.size() > 16) {
    const char* p = text.data() + 16;
    size_t rest = text.size() - 16;
    while (rest >= 16) {
      seed = mix(read64(p) ^ k1, read64(p + 8) ^ seed);
      p += 16;
      rest -= 16;
    }
    // The last 8 bytes, read where they end (the text is longer than 16).
    if (rest > 0) seed = mix(read64(p + rest - 8) ^ k2, (rest > 8 ? read64(p) : 0) ^ seed);
  }
  return mix(low ^ k1, high ^ seed ^ k2);
}

uint32_t generated_number_of(std::string_view text) {
  if (text.size() < 2 || text.size() > 11 || text[0] != 'x' || text[1] < '1' || text[1] > '9') {
    return 0;
  }
  uint64_t n = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return n <= INT_MAX ? static_cast<uint32_t>(n) : 0;
}

bool is_plain(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '\'') return false;
  }
  return true;
}

}  // namespace

symbol_pool::symbol_pool() {
  slots_.extend(1024);
  std::memset(slots_.data(), 0, slots_.size() * sizeof(uint64_t));
  mask_ = slots_.size() - 1;
  for (std::string_view text : word_texts) intern(text);
}

symbol_id symbol_pool::intern(std::string_view text) {
  char head[short_text] = {};
  std::memcpy(head, text.data(), text.size() < short_text ? text.size() : short_text);
  return lookup(text, {read64(head), read64(head + 8)}, true);
}

symbol_id symbol_pool::intern_padded(std::string_view text) {
  size_t n = text.size();
  uint64_t low = low_bytes(read64(text.data()), n);
  uint64_t high = n <= 8 ? 0 : low_bytes(read64(text.data() + 8), n - 8);
  return lookup(text, {low, high}, true);
}

symbol_id symbol_pool::find(std::string_view text) const {
  char head[short_text] = {};
  std::memcpy(head, text.data(), text.size() < short_text ? text.size() : short_text);
  return const_cast<symbol_pool*>(this)->lookup(text, {read64(head), read64(head + 8)}, false);
}

bool symbol_pool::matches(const entry& e, std::string_view text, head_words head) const {
  if (e.length != text.size() || read64(e.head) != head.low) return false;
  if (text.size() <= short_text) return read64(e.head + 8) == head.high;
  return std::memcmp(texts_.data() + read64(e.head + 8), text.data(), text.size()) == 0;
}

symbol_id symbol_pool::lookup(std::string_view text, head_words head, bool insert) {
  uint64_t tag = hash_of(text, head.low, head.high) >> 32;
  for (size_t slot = tag & mask_;; slot = (slot + 1) & mask_) {
    uint64_t held = slots_[slot];
    if (held == 0) {
      if (!insert) return no_symbol;
      break;
    }
    if ((held >> 32) == tag) {
      symbol_id id = static_cast<symbol_id>(held) - 1;
      if (matches(entries_[id], text, head)) return id;
    }
  }
  if (entries_.size() >= UINT32_MAX - 1 || text.size() > UINT32_MAX) out_of_memory();
  symbol_id id = static_cast<symbol_id>(entries_.size());
  entry& e = *entries_.extend(1);
  std::memcpy(e.head, &head.low, 8);
  if (text.size() <= short_text) {
    std::memcpy(e.head + 8, &head.high, 8);
  } else {
    uint64_t offset = texts_.size();
    std::memcpy(e.head + 8, &offset, 8);
    texts_.append(text.data(), text.size());
  }
  e.binding = id;
  e.length = static_cast<uint32_t>(text.size());
  e.generated = generated_number_of(text) & 0x7FFFFFFF;
  e.plain = is_plain(text);
  e.unused = 0;
  size_t slot = tag & mask_;
  while (slots_[slot] != 0) slot = (slot + 1) & mask_;
  slots_[slot] = tag << 32 | (uint64_t{id} + 1);
  if (entries_.size() * 2 > slots_.size()) grow_table();
  return id;
}

void symbol_pool::grow_table() {
  big_vector<uint64_t> old;
  std::swap(old, slots_);
  slots_.extend(old.size() * 2);
  std::memset(slots_.data(), 0, slots_.size() * sizeof(uint64_t));
  mask_ = slots_.size() - 1;
  for (uint64_t held : old) {
    if (held == 0) continue;
    size_t slot = (held >> 32) & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = held;
  }
}

}  // namespace scrambler
