#include "driver/tree/record.h"

#include <gtest/gtest.h>

#include <string>

namespace scrambler {
namespace {

settings seeded(int seed, bool given) {
  settings s;
  s.seed_value = seed;
  s.seed_given = given;
  return s;
}

TEST(OptionsRecord, ReadsBackWhatItWrites) {
  settings each = seeded(1799109765, false);
  each.format = notation::smt2;
  each.sort_commands = true;
  each.unfold_end = 3;
  tree_options tree;
  tree.unfold = true;
  tree.maps = true;
  tree.core_dir = "cores";
  tree.core_missing_keep = true;
  options_record r = record_of(each, tree, "/lib/my cores");
  std::string text = record_text(r);
  EXPECT_NE(text.find("\nseed 1799109765 (from the clock)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n--core-dir /lib/my\\ cores\n"), std::string::npos) << text;
  std::optional<options_record> back = read_record(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(seed_words(r), "seed 1799109765 (from the clock)");
  for (const char* bad : {"", "seed 1", "# a comment\n", "seed x\n", "seed 1\nformat smt2\n", "seed 99999999999\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_record(bad));
  }
}

TEST(OptionsRecord, SaysWhichOptionsDiffer) {
  tree_options tree;
  settings seven = seeded(7, true);
  options_record base = record_of(seven, tree, "");
  // A seed from the clock is the seed given, but under -seed 0, where only
  // a given one permutes the generated names.
  EXPECT_EQ(record_difference(base, record_of(seeded(7, false), tree, "")), "");
  settings sorted = seven;
  sorted.sort_commands = true;
  EXPECT_EQ(record_difference(base, record_of(sorted, tree, "")), "given -sort, which the record does not have");
  EXPECT_EQ(record_difference(record_of(sorted, tree, ""), base), "recorded -sort, which is not given");
  EXPECT_EQ(record_difference(base, record_of(seeded(8, true), tree, "")), "given -seed 8, recorded -seed 7");
  settings quiet = seeded(7, true);
  quiet.no_scramble = true;
  settings quiet_clock = quiet;
  quiet_clock.seed_given = false;
  EXPECT_EQ(record_difference(record_of(quiet, tree, ""), record_of(quiet_clock, tree, "")),
            "given seed 7 from the clock, recorded -seed 7");
  // -format prolog is the default, and -unfold_start means nothing
  // without --unfold: neither is a difference.
  settings prolog = seven;
  prolog.format = notation::prolog;
  prolog.unfold_start = 2;
  EXPECT_EQ(record_difference(base, record_of(prolog, tree, "")), "");
}

}  // namespace
}  // namespace scrambler
