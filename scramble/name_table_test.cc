#include "scramble/name_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "model/output.h"
#include "model/symbols.h"

namespace scrambler {
namespace {

TEST(NameTable, FirstNotGivenPassesOverEveryGivenNumber) {
  symbol_pool pool;
  output pending(STDOUT_FILENO, "ERROR writing output: ");
  name_table names(pool, pending);
  EXPECT_EQ(names.first_not_given(1), 1u);
  // Given out of order, with gaps: 1-3, 5, 7-9.
  for (uint32_t n : {3u, 1u, 2u, 9u, 5u, 8u, 7u}) names.give(n, UINT32_MAX, "a");
  struct {
    uint32_t from, expected;
  } cases[] = {{1, 4}, {2, 4}, {4, 4}, {5, 6}, {7, 10}, {8, 10}, {10, 10}, {1, 4}, {7, 10}};
  for (const auto& c : cases) EXPECT_EQ(names.first_not_given(c.from), c.expected) << "from " << c.from;
  names.give(4, UINT32_MAX, "b");
  names.give(6, UINT32_MAX, "c");
  EXPECT_EQ(names.first_not_given(1), 10u) << "after the paths were shortened";
  EXPECT_EQ(names.first_not_given(5), 10u);
}

}  // namespace
}  // namespace scrambler
