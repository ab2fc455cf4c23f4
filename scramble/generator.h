#ifndef SCRAMBLER_SCRAMBLE_GENERATOR_H_
#define SCRAMBLER_SCRAMBLE_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <utility>

namespace scrambler {

// The run's one source of randomness: a linear congruential step per draw.
// Reader and writer draw from it in the order in which they run, so the
// output depends on the seed and the input alone.
class generator {
 public:
  // The state is `s` sign-extended to 64 bits. With `off` (-seed 0) nothing
  // is shuffled; next() still draws.
  generator(int s, bool off) : state_(static_cast<uint64_t>(static_cast<int64_t>(s))), off_(off) {}

  // One step; returns (state >> 16) modulo `upper_bound` (at least 1).
  size_t next(size_t upper_bound) {
    state_ = (state_ * multiplier + increment) & mask;
    return static_cast<size_t>(state_ >> 16) % upper_bound;
  }

  // Fisher-Yates shuffle of items[0 .. n) from the end; draws n - 1 numbers,
  // none for fewer than two items or when scrambling is off.
  template <typename T>
  void shuffle(T* items, size_t n) {
    if (off_ || n < 2) return;
    for (size_t i = n - 1; i > 0; --i) std::swap(items[i], items[next(i + 1)]);
  }

  bool off() const { return off_; }
  uint64_t state() const { return state_; }

 private:
  static constexpr uint64_t multiplier = 0x5DEECE66DULL;
  static constexpr uint64_t increment = 11;
  // Every bit but bit 49: the state keeps its upper bits, unlike drand48.
  static constexpr uint64_t mask = 0xFFFDFFFFFFFFFFFFULL;

  uint64_t state_;
  bool off_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_GENERATOR_H_
