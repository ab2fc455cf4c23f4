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

uint64_t read32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint64_t mix(uint64_t a, uint64_t b) {
  __uint128_t product = static_cast<__uint128_t>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t k0 = 0xa0761d6478bd642fULL;
constexpr uint64_t k1 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t k2 = 0x8ebc6af09c88c6e3ULL;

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

// After wyhash: short texts are read with overlapping loads rather than
// past their end, so any text may be hashed where it lies.
uint64_t hash_text(const char* p, size_t n) {
  uint64_t a;
  uint64_t b;
  uint64_t seed = k0 ^ n;
  if (n <= 16) {
    if (n >= 4) {
      size_t quarter = (n >> 3) << 2;
      a = (read32(p) << 32) | read32(p + quarter);
      b = (read32(p + n - 4) << 32) | read32(p + n - 4 - quarter);
    } else if (n > 0) {
      a = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
          (static_cast<uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8) |
          static_cast<unsigned char>(p[n - 1]);
      b = 0;
    } else {
      a = b = 0;
    }
  } else {
    size_t i = n;
    while (i > 16) {
      seed = mix(read64(p) ^ k1, read64(p + 8) ^ seed);
      p += 16;
      i -= 16;
    }
    a = read64(p + i - 16);
    b = read64(p + i - 8);
  }
  return mix(k1 ^ n, mix(a ^ k1, b ^ seed ^ k2));
}

symbol_pool::symbol_pool() {
  slots_.extend(1024);
  std::memset(slots_.data(), 0, slots_.size() * sizeof(uint32_t));
  mask_ = slots_.size() - 1;
  for (std::string_view text : word_texts) intern(text);
}

symbol_id symbol_pool::find(std::string_view text) const {
  uint32_t tag = static_cast<uint32_t>(hash_text(text.data(), text.size()));
  for (size_t slot = tag & mask_;; slot = (slot + 1) & mask_) {
    uint32_t held = slots_[slot];
    if (held == 0) return no_symbol;
    const entry& e = entries_[held - 1];
    if (e.tag == tag && e.length == text.size() &&
        std::memcmp(texts_.data() + e.offset, text.data(), text.size()) == 0) {
      return held - 1;
    }
  }
}

symbol_id symbol_pool::insert(std::string_view text, uint32_t tag, size_t slot) {
  if (entries_.size() >= UINT32_MAX - 1 || text.size() > UINT32_MAX) out_of_memory();
  symbol_id id = static_cast<symbol_id>(entries_.size());
  entries_.push_back({texts_.size(), static_cast<uint32_t>(text.size()), tag,
                      generated_number_of(text), is_plain(text)});
  texts_.append(text.data(), text.size());
  slots_[slot] = id + 1;
  if (entries_.size() * 2 > slots_.size()) grow_table();
  return id;
}

void symbol_pool::grow_table() {
  size_t size = slots_.size() * 2;
  slots_.release();
  slots_.extend(size);
  std::memset(slots_.data(), 0, size * sizeof(uint32_t));
  mask_ = size - 1;
  for (symbol_id id = 0; id < entries_.size(); ++id) {
    size_t slot = entries_[id].tag & mask_;
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = id + 1;
  }
}

}  // namespace scrambler
