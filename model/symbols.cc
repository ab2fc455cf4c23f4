#include "model/symbols.h"

#include <algorithm>
#include <climits>

#include "model/fail.h"

namespace scrambler {

namespace {

uint64_t read64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

using symbol_hash::k0;
using symbol_hash::k1;
using symbol_hash::k2;
using symbol_hash::mix;

constexpr uint64_t long_key = uint64_t{1} << 63;

// Keeps the first `n` bytes of a little-endian word (n < 8).
uint64_t low_bytes(uint64_t word, size_t n) { return n >= 8 ? word : word & ((uint64_t{1} << (8 * n)) - 1); }

// After wyhash, on the zero-padded first 16 bytes of a text and the rest.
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

// Whether a text is its own key: up to 8 bytes, none of them NUL, so that
// its zero-padded bytes tell its length too.
bool is_own_key(size_t n, uint64_t low) {
  if (n == 0 || n > 8) return false;
  uint64_t filled = n == 8 ? low : low | ~((uint64_t{1} << (8 * n)) - 1);
  return ((filled - 0x0101010101010101ULL) & ~filled & 0x8080808080808080ULL) == 0;
}

// A slot's key: such a text's bytes, so that equal keys mean equal texts;
// for any other text the low 55 bits of its hash above a zero byte (a
// text's first byte is not zero), to be confirmed. Never 0. Either way the
// hash can be had from the key again, and the table grows without reading
// the entries.
uint64_t key_of(bool own_key, uint64_t low, uint64_t hash) {
  return own_key ? low : long_key | ((hash << 8) & ~long_key);
}

uint64_t hash_from_key(uint64_t key) {
  if (key & long_key) return (key & ~long_key) >> 8;
  return symbol_hash::of_own_key(key);
}

uint64_t hash_of_key(std::string_view text, bool own_key, uint64_t low, uint64_t high) {
  if (own_key) return symbol_hash::of_own_key(low);
  // Only the bits a key keeps, so that hash_from_key gives the same.
  return hash_of(text, low, high) & ((uint64_t{1} << 55) - 1);
}

uint32_t generated_number_of(std::string_view text) {
  if (text.size() > 2 && text.front() == '|' && text.back() == '|') text = text.substr(1, text.size() - 2);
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
  return std::all_of(text.begin(), text.end(), [](char b) {
    auto c = static_cast<unsigned char>(b);
    return c >= 0x20 && c != 0x7F && c != '\\' && c != '\'';
  });
}

}  // namespace

symbol_pool::symbol_pool() {
  slots_.assign_zeroed(1024);
  mask_ = slots_.size() - 1;
  for (std::string_view text : word_texts) intern(text);
}

symbol_id symbol_pool::intern(std::string_view text) {
  char head[16] = {};
  std::memcpy(head, text.data(), text.size() < 16 ? text.size() : 16);
  return lookup(text, read64(head), read64(head + 8), true).id;
}

symbol_pool::found symbol_pool::intern_padded(std::string_view text) {
  size_t n = text.size();
  uint64_t low = low_bytes(read64(text.data()), n);
  uint64_t high = n <= 8 ? 0 : low_bytes(read64(text.data() + 8), n - 8);
  return lookup(text, low, high, true);
}

symbol_id symbol_pool::find(std::string_view text) const {
  char head[16] = {};
  std::memcpy(head, text.data(), text.size() < 16 ? text.size() : 16);
  return const_cast<symbol_pool*>(this)->lookup(text, read64(head), read64(head + 8), false).id;
}

bool symbol_pool::matches(symbol_id id, std::string_view text, uint64_t low, uint64_t high) const {
  const entry& e = entries_[id];
  if (e.length != text.size() || read64(e.head) != low) return false;
  if (text.size() <= entry_text) return read64(e.head + 8) == high;
  return std::memcmp(texts_.data() + read64(e.head + 8), text.data(), text.size()) == 0;
}

symbol_pool::found symbol_pool::lookup(std::string_view text, uint64_t low, uint64_t high, bool insert) {
  bool own_key = is_own_key(text.size(), low);
  uint64_t hash = hash_of_key(text, own_key, low, high);
  uint64_t key = key_of(own_key, low, hash);
  size_t at = hash & mask_;
  for (;; at = (at + 1) & mask_) {
    const slot& s = slots_[at];
    if (s.key == 0) break;
    if (s.key == key && (own_key || matches(s.id, text, low, high))) return {s.id, s.binding};
  }
  if (!insert) return {no_symbol, no_symbol};
  if (entries_.size() >= first_use_id || text.size() >= free_entry) out_of_memory();
  symbol_id id;
  if (free_ids_.empty()) {
    id = static_cast<symbol_id>(entries_.size());
    entries_.extend(1);
  } else {
    id = free_ids_.back();
    free_ids_.pop_back();
  }
  entry& e = entries_[id];
  std::memcpy(e.head, &low, 8);
  if (text.size() <= entry_text) {
    std::memcpy(e.head + 8, &high, 8);
  } else {
    uint64_t offset = texts_.size();
    std::memcpy(e.head + 8, &offset, 8);
    texts_.append(text.data(), text.size());
  }
  e.binding = id;
  e.length = static_cast<uint32_t>(text.size());
  e.generated = generated_number_of(text) & 0x7FFFFFFF;
  e.plain = is_plain(text);
  e.partner = id;
  slots_[at] = {key, id, id};
  if (++held_ * 10 > slots_.size() * 7) grow_table();
  return {id, id};
}

void symbol_pool::place(symbol_id id) {
  const entry& e = entries_[id];
  uint64_t low = read64(e.head);
  uint64_t hash = hash_of_entry(id);
  uint64_t key = key_of(is_own_key(e.length, low), low, hash);
  size_t at = hash & mask_;
  while (slots_[at].key != 0) at = (at + 1) & mask_;
  slots_[at] = {key, id, e.binding};
}

void symbol_pool::forget_all_but(const std::vector<bool>& keep) {
  big_vector<char> texts;
  held_ = 0;
  for (symbol_id id = 0; id < entries_.size(); ++id) {
    entry& e = entries_[id];
    if (e.length == free_entry) continue;
    if (id >= word::count && !keep[id]) {
      e.length = free_entry;
      free_ids_.push_back(id);
      continue;
    }
    ++held_;
    if (e.partner >= word::count && !keep[e.partner]) e.partner = id;  // its other spelling goes
    if (e.length > entry_text) {
      uint64_t offset = texts.size();
      texts.append(texts_.data() + read64(e.head + 8), e.length);
      std::memcpy(e.head + 8, &offset, 8);
    }
  }
  std::swap(texts, texts_);
  size_t size = 1024;
  while (size * 7 < held_ * 10 * 2) size *= 2;  // filled to 35% at most
  slots_.assign_zeroed(size);
  mask_ = size - 1;
  for (symbol_id id = 0; id < entries_.size(); ++id) {
    if (entries_[id].length != free_entry) place(id);
  }
}

uint64_t symbol_pool::hash_of_entry(symbol_id id) const {
  std::string_view t = text(id);
  uint64_t low = read64(entries_[id].head);
  uint64_t high = t.size() <= entry_text ? read64(entries_[id].head + 8) : read64(t.data() + 8);
  return hash_of_key(t, is_own_key(t.size(), low), low, high);
}

void symbol_pool::set_binding(symbol_id id, symbol_id to) {
  entry& e = entries_[id];
  if (e.binding == to) return;
  e.binding = to;
  for (size_t at = hash_of_entry(id) & mask_;; at = (at + 1) & mask_) {
    if (slots_[at].id == id && slots_[at].key != 0) {
      slots_[at].binding = to;
      return;
    }
  }
}

void symbol_pool::link_quoted(symbol_id quoted, symbol_id plain) {
  entries_[quoted].partner = plain;
  entries_[plain].partner = quoted;
  set_binding(quoted, quoted_binding(entries_[plain].binding, plain, quoted));
}

void symbol_pool::grow_table() {
  big_vector<slot> old;
  std::swap(old, slots_);
  slots_.assign_zeroed(old.size() * 2);
  mask_ = slots_.size() - 1;
  for (const slot& s : old) {
    if (s.key == 0) continue;
    size_t at = hash_from_key(s.key) & mask_;
    while (slots_[at].key != 0) at = (at + 1) & mask_;
    slots_[at] = s;
  }
}

}  // namespace scrambler
