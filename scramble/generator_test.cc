#include "scramble/generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/settings.h"
#include "model/node.h"
#include "scramble/symbol_table.h"

namespace scrambler {
namespace {

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    reset_symbol_table();
  }
};

std::vector<size_t> draws(int start, size_t bound, int count) {
  set_seed(start);
  std::vector<size_t> out;
  for (int i = 0; i < count; ++i) out.push_back(next_rand_int(bound));
  return out;
}

TEST_F(GeneratorTest, DrawSequencesKeepTheUpperStateBits) {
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

TEST_F(GeneratorTest, NegativeSeedIsSignExtended) {
  set_seed(-1);
  EXPECT_EQ(seed, ~uint64_t{0});
}

std::string letters(const std::vector<node*>& v) {
  std::string s;
  for (const node* n : v) s += n->symbol;
  return s;
}

std::vector<node*> leaves(const std::string& names) {
  std::vector<node*> v;
  for (char c : names) v.push_back(make_node(std::string(1, c).c_str()));
  return v;
}

TEST_F(GeneratorTest, ShuffleIsFisherYatesFromTheEnd) {
  std::vector<node*> v = leaves("abcde");
  set_seed(1);
  shuffle_list(&v);
  EXPECT_EQ(letters(v), "acebd");
  for (node* n : v) del_node(n);
}

TEST_F(GeneratorTest, ShuffleDrawsNothingForOneElementOrWhenScramblingIsOff) {
  std::vector<node*> one = leaves("a");
  set_seed(7);
  shuffle_list(&one);
  EXPECT_EQ(seed, 7u);

  std::vector<node*> many = leaves("abcd");
  no_scramble = true;
  shuffle_list(&many);
  EXPECT_EQ(seed, 7u);
  EXPECT_EQ(letters(many), "abcd");
  for (node* n : one) del_node(n);
  for (node* n : many) del_node(n);
}

TEST_F(GeneratorTest, RangeShuffleTouchesOnlyTheRange) {
  std::vector<node*> v = leaves("xyabcdez");
  set_seed(1);
  shuffle_list(&v, 2, 7);
  EXPECT_EQ(letters(v), "xyacebdz");
  for (node* n : v) del_node(n);
}

}  // namespace
}  // namespace scrambler
