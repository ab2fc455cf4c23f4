#include "driver/tree/report.h"

#include <gtest/gtest.h>

#include <string>

namespace scrambler {
namespace {

TEST(TreeReport, TheSummaryCountsWhatThereIsToCount) {
  tree_counts c;
  c.found = 13;
  c.done = 8;
  c.up_to_date = 2;
  c.refused = 2;
  c.not_run = 1;
  EXPECT_EQ(summary_line(c, "seed 7", "log: dst/scrambler-tree.log"),
            "scrambler-tree: 10 of 13 files done (2 up to date), 2 refused, 1 not run; seed 7; log: "
            "dst/scrambler-tree.log");
  EXPECT_EQ(progress_line(c), "scrambler-tree: 10 of 13 done, 2 refused, 1 not run");
  c.not_run = 0;
  c.refused = 3;
  c.stale = 1;
  c.stale_removed = true;
  c.links_not_followed = 2;
  c.unsearched = 1;
  EXPECT_EQ(summary_line(c, "seed 7", "log: l"),
            "scrambler-tree: 10 of 13 files done (2 up to date), 3 refused, 1 stale (removed), 2 links to folders "
            "not followed, 1 folder not searched, so no stale output was looked for; seed 7; log: l");
  EXPECT_EQ(progress_line(c), "scrambler-tree: 10 of 13 done, 3 refused");
}

TEST(TreeReport, TheLogSortsEachTreeByPathAndQuotesIt) {
  std::string text = log_text("# header\n",
                              {{"src/b c.smt2", "exit 1: ERROR x"},
                               {"src/a.smt2", "scrambler: skipped 1 byte"},
                               {"src/a.smt2", "scrambler: skipped 2 bytes"},
                               {"src/new\nline.smt2", "not run: why"}},
                              {{"dst/z.pl", "stale: gone"}, {"dst/a.pl", "stale: gone"}});
  EXPECT_EQ(text,
            "# header\n"
            "src/a.smt2: scrambler: skipped 1 byte\n"
            "src/a.smt2: scrambler: skipped 2 bytes\n"
            "src/b\\ c.smt2: exit 1: ERROR x\n"
            "$'src/new\\nline.smt2': not run: why\n"
            "dst/a.pl: stale: gone\n"
            "dst/z.pl: stale: gone\n");
}

}  // namespace
}  // namespace scrambler
