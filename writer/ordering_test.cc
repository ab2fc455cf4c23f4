#include "writer/ordering.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "scramble/generator.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

TEST(OrderingDeathTest, AFailedWriteIsAnError) {
  reset_all();
  feed_stdin("(check-sat)");
  ASSERT_EQ(yyparse(), 0);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EXIT(print_scrambled(full, true), ::testing::ExitedWithCode(1),
              "^ERROR writing output: No space left on device\n$");
  std::fclose(full);
  reset_commands();
}

TEST(Ordering, NamePermutationIsExtendedNotRedrawn) {
  reset_all();
  set_seed(53);
  name_idx = 3;
  extend_name_permutation();
  NameMap first = permuted_names;
  uint64_t state = seed;
  extend_name_permutation();
  EXPECT_EQ(seed, state) << "nothing new to place, nothing drawn";
  name_idx = 6;
  extend_name_permutation();
  for (const auto& [from, to] : first) EXPECT_EQ(permuted_names.at(from), to);
  EXPECT_EQ(permuted_names.size(), 5u);
  reset_all();
}

}  // namespace
}  // namespace scrambler
