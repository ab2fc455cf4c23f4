#include "scramble/generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrambler {
namespace {

std::vector<size_t> draws(int start, size_t bound, int count) {
  generator rng(start, false);
  std::vector<size_t> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(rng.next(bound));
  return out;
}

TEST(Generator, DrawSequencesKeepTheUpperStateBits) {
  struct {
    int seed;
    size_t bound;
    std::vector<size_t> expected;
  } cases[] = {
      {1, 1000, {748, 717, 561, 249, 646}},
      {1, 10, {8, 7, 1, 9, 6}},
      {42, 10, {3, 3, 8, 6, 2}},
      {1, 2, {0, 1, 1, 1, 0, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " bound " + std::to_string(c.bound));
    EXPECT_EQ(draws(c.seed, c.bound, static_cast<int>(c.expected.size())), c.expected);
  }
}

TEST(Generator, NegativeSeedIsSignExtended) { EXPECT_EQ(generator(-1, false).state(), ~uint64_t{0}); }

TEST(Generator, ShuffleIsFisherYatesFromTheEnd) {
  std::string v = "abcde";
  generator rng(1, false);
  rng.shuffle(v.data(), v.size());
  EXPECT_EQ(v, "acebd");
}

TEST(Generator, ShuffleDrawsNothingForOneElementOrWhenScramblingIsOff) {
  std::string one = "a";
  generator rng(7, false);
  rng.shuffle(one.data(), one.size());
  EXPECT_EQ(rng.state(), 7u);

  std::string many = "abcd";
  generator off(7, true);
  off.shuffle(many.data(), many.size());
  EXPECT_EQ(off.state(), 7u);
  EXPECT_EQ(many, "abcd");
}

TEST(Generator, RangeShuffleTouchesOnlyTheRange) {
  std::string v = "xyabcdez";
  generator rng(1, false);
  rng.shuffle(v.data() + 2, 5);
  EXPECT_EQ(v, "xyacebdz");
}

}  // namespace
}  // namespace scrambler
