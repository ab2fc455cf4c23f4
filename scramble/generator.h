#ifndef SCRAMBLER_SCRAMBLE_GENERATOR_H_
#define SCRAMBLER_SCRAMBLE_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scrambler {

struct node;

// Generator state, advanced by one linear congruential step per draw.
extern uint64_t seed;

// Sets the state to `s` sign-extended to 64 bits.
void set_seed(int s);
// One generator step; returns (state >> 16) modulo `upper_bound` (at least 1).
size_t next_rand_int(size_t upper_bound);
// Fisher-Yates shuffle of positions [start, end) from the end of the range;
// draws end - start - 1 numbers, none for fewer than two elements or when
// scrambling is off.
void shuffle_list(std::vector<node*>* v, size_t start, size_t end);
void shuffle_list(std::vector<node*>* v);

}  // namespace scrambler

#endif  // SCRAMBLER_SCRAMBLE_GENERATOR_H_
