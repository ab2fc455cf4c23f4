#include "scramble/generator.h"

#include <utility>

#include "driver/settings.h"

namespace scrambler {

uint64_t seed = 0;

namespace {
constexpr uint64_t multiplier = 0x5DEECE66DULL;
constexpr uint64_t increment = 11;
// Every bit but bit 49: the state keeps its upper bits, unlike drand48.
constexpr uint64_t mask = 0xFFFDFFFFFFFFFFFFULL;
}  // namespace

void set_seed(int s) { seed = static_cast<uint64_t>(static_cast<int64_t>(s)); }

size_t next_rand_int(size_t upper_bound) {
  seed = (seed * multiplier + increment) & mask;
  return static_cast<size_t>(seed >> 16) % upper_bound;
}

void shuffle_list(std::vector<node*>* v, size_t start, size_t end) {
  if (no_scramble || end - start < 2) return;
  for (size_t i = end - 1; i > start; --i) {
    size_t j = start + next_rand_int(i - start + 1);
    std::swap((*v)[i], (*v)[j]);
  }
}

void shuffle_list(std::vector<node*>* v) { shuffle_list(v, 0, v->size()); }

}  // namespace scrambler
