#include "driver/tree/worker.h"

#include <gtest/gtest.h>

#include <string>

namespace scrambler {
namespace {

TEST(WorkerReports, GoWholeOverAPipeInAnyPieces) {
  file_report a;
  a.job = 7;
  a.what = outcome::refused;
  a.why = "exit 1: ERROR: syntax error";
  a.notes = "scrambler: skipped 1 byte\n";
  file_report b;
  b.job = 8;
  b.what = outcome::not_run;
  b.write_error = 28;
  std::string wire;
  append_report(wire, a);
  append_report(wire, b);
  std::string got;
  file_report r;
  size_t whole = 0;
  for (char c : wire) {
    got += c;
    while (take_report(got, r)) {
      const file_report& want = whole++ == 0 ? a : b;
      EXPECT_EQ(r.job, want.job);
      EXPECT_EQ(r.what, want.what);
      EXPECT_EQ(r.write_error, want.write_error);
      EXPECT_EQ(r.why, want.why);
      EXPECT_EQ(r.notes, want.notes);
    }
  }
  EXPECT_EQ(whole, 2u);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace scrambler
