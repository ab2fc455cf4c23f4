#include "writer/ordering.h"

#include <gtest/gtest.h>

#include "tests/unit/support.h"

namespace scrambler {
namespace {

TEST(OrderingDeathTest, AFailedWriteIsAnError) {
  settings options;
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  output out(full, "ERROR writing output: ");
  run_state state(options, out);
  int in_fd = file_holding("(check-sat)");
  scanner in(in_fd, state.pool, out);
  parser reader(state, in);
  printer lines(state);
  EXPECT_EXIT(
      {
        reader.read_command();
        state.commands.entries.push_back({reader.root(), 0, word::check_sat, command::in_tree});
        print_scrambled(state, lines);
        out.flush();
      },
      ::testing::ExitedWithCode(1), "^ERROR writing output: No space left on device\n$");
  close(in_fd);
  close(full);
}

TEST(Ordering, NamePermutationIsExtendedNotRedrawn) {
  test_run run("");
  run_state& state = run.state;
  state.names.name_idx = 3;
  extend_name_permutation(state);
  std::vector<int> first = state.names.permutation;
  uint64_t drawn = state.rng.state();
  extend_name_permutation(state);
  EXPECT_EQ(state.rng.state(), drawn) << "nothing new to place, nothing drawn";
  state.names.name_idx = 6;
  extend_name_permutation(state);
  EXPECT_EQ(state.names.placed(), 5u);
  for (size_t i = 1; i < first.size(); ++i) EXPECT_EQ(state.names.permutation[i], first[i]);
}

TEST(Ordering, WithSeedZeroAloneNamesAreTheirOwnImages) {
  test_run run("");  // -seed 0, and the generator seeded as from a clock
  run_state& state = run.state;
  state.names.name_idx = 40;
  uint64_t before = state.rng.state();
  extend_name_permutation(state);
  EXPECT_EQ(state.rng.state(), before);
  ASSERT_EQ(state.names.placed(), 39u);
  for (uint32_t i = 1; i <= 39; ++i) EXPECT_EQ(state.names.image(i), i);
}

TEST(Ordering, NamesWrittenAsThemselvesKeepTheirTextWhenPlaced) {
  for (int seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    settings options;
    options.seed_value = seed;
    options.seed_given = true;
    test_run run("", options);
    name_table& names = run.state.names;
    names.name_idx = 3;
    extend_name_permutation(run.state);
    std::vector<int> first = names.permutation;
    names.written_unplaced(4);
    names.written_unplaced(6);
    names.written_unplaced(40);
    names.name_idx = 9;
    extend_name_permutation(run.state);
    ASSERT_EQ(names.placed(), 8u);
    EXPECT_EQ(names.image(4), 4u);
    EXPECT_EQ(names.image(6), 6u);
    std::vector<bool> images(9);
    for (uint32_t n = 1; n <= 8; ++n) {
      if (n <= 2) {
        EXPECT_EQ(static_cast<int>(names.image(n)), first[n]);
      }
      ASSERT_LT(names.image(n), 9u);
      EXPECT_FALSE(images[names.image(n)]) << "an image given twice";
      images[names.image(n)] = true;
    }
    names.name_idx = 41;
    extend_name_permutation(run.state);
    EXPECT_EQ(names.image(40), 40u) << "a number written long before it was placed";
  }
}

}  // namespace
}  // namespace scrambler
