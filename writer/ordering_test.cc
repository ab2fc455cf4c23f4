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

}  // namespace
}  // namespace scrambler
