#include "reader/positions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/unit/support.h"

namespace scrambler {
namespace {

// The position of each of `offsets` (in order) of `text`, as a scanner
// that holds only the bytes from `held` on asks for them: from a file that
// can be read again, or from a pipe, whose dropped bytes are counted as
// they go.
std::vector<std::string> positions(const std::string& text, size_t held, const std::vector<uint64_t>& offsets,
                                   bool from_pipe) {
  int fds[2] = {-1, -1};
  int fd;
  if (from_pipe) {
    if (pipe(fds) != 0) std::abort();
    fd = fds[0];
  } else {
    fd = file_holding(text);
  }
  line_counter lines(fd);
  // Dropped in two steps, as a scanner refills more than once.
  lines.dropping(text.data(), held / 2, 0);
  lines.dropping(text.data() + held / 2, held - held / 2, held / 2);
  std::vector<std::string> got;
  for (uint64_t at : offsets) {
    position p = lines.where(at, text.data() + held, held);
    got.push_back(std::to_string(p.line) + ":" + std::to_string(p.column));
  }
  close(fd);
  if (from_pipe) close(fds[1]);
  return got;
}

TEST(Positions, LinesAndColumnsOfOffsets) {
  std::string long_lines = std::string(100000, 'a') + "\n" + std::string(70000, 'b') + "\n\nc";
  struct {
    std::string text;
    size_t held;  // the first byte the scanner still holds
    std::vector<uint64_t> offsets;
    std::vector<std::string> expected;
  } cases[] = {
      {"ab\ncd\n\nef", 0, {0, 1, 2, 3, 6, 7, 9}, {"1:1", "1:2", "1:3", "2:1", "3:1", "4:1", "4:3"}},
      // Offsets before what the scanner holds, and after it.
      {"ab\ncd\n\nef", 4, {4, 8}, {"2:2", "4:2"}},
      {"ab\ncd\n\nef", 9, {9}, {"4:3"}},
      // Lines longer than one read of the file again, and a line that
      // began before the bytes held.
      {long_lines,
       100010,
       {5, 100000, 100001, 100005, 170002, 170003},
       {"1:6", "1:100001", "2:1", "2:5", "3:1", "4:1"}},
      {long_lines, 170001, {170001, 170003}, {"2:70001", "4:1"}},
  };
  for (const auto& c : cases) {
    for (bool from_pipe : {false, true}) {
      SCOPED_TRACE(c.text.substr(0, 20) + (from_pipe ? ", from a pipe" : ", from a file"));
      // A pipe's dropped bytes are counted when they go: it can tell only
      // positions from the first byte held on.
      std::vector<uint64_t> offsets;
      std::vector<std::string> expected;
      for (size_t i = 0; i < c.offsets.size(); ++i) {
        if (from_pipe && c.offsets[i] < c.held) continue;
        offsets.push_back(c.offsets[i]);
        expected.push_back(c.expected[i]);
      }
      EXPECT_EQ(positions(c.text, c.held, offsets, from_pipe), expected);
    }
  }
}

}  // namespace
}  // namespace scrambler
