#include "reader/positions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace scrambler {

namespace {

// The line feeds of [p, p + n), counted in blocks whose count fits in a
// byte: the compiler makes a block a few byte-wide vector compares and
// adds, which keeps the counting of a pipe's input cheap.
uint64_t line_feeds(const char* p, size_t n) {
  constexpr size_t block = 240;
  uint64_t total = 0;
  for (; n >= block; p += block, n -= block) {
    uint8_t in_block = 0;
    for (size_t i = 0; i < block; ++i) in_block += p[i] == '\n';
    total += in_block;
  }
  for (size_t i = 0; i < n; ++i) total += p[i] == '\n';
  return total;
}

}  // namespace

line_counter::line_counter(int fd) : fd_(fd) {
  struct stat file;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
    origin_ = ::lseek(fd, 0, SEEK_CUR);
    rereadable_ = origin_ >= 0;
  }
}

void line_counter::count(const char* data, size_t n, uint64_t offset) {
  if (offset + n <= counted_) return;
  if (offset < counted_) {
    data += counted_ - offset;
    n -= static_cast<size_t>(counted_ - offset);
    offset = counted_;
  }
  lines_ += line_feeds(data, n);
  if (const void* last = ::memrchr(data, '\n', n); last != nullptr) {
    line_start_ = offset + static_cast<uint64_t>(static_cast<const char*>(last) - data) + 1;
  }
  counted_ = offset + n;
}

void line_counter::count_again(uint64_t to) {
  std::vector<char> block(size_t{1} << 16);
  while (counted_ < to) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), to - counted_));
    ssize_t got = ::pread(fd_, block.data(), want, origin_ + static_cast<off_t>(counted_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      counted_ = to;  // the file changed under the run: the line is a guess
      return;
    }
    count(block.data(), static_cast<size_t>(got), counted_);
  }
}

position line_counter::where(uint64_t at, const char* held, uint64_t held_offset) {
  if (at < counted_ && rereadable_) {
    counted_ = lines_ = line_start_ = 0;
  }
  if (at > counted_) {
    if (rereadable_ && counted_ < held_offset) count_again(std::min(at, held_offset));
    if (at > held_offset) count(held + (counted_ - held_offset), static_cast<size_t>(at - counted_), counted_);
  }
  uint64_t column = at >= line_start_ ? at - line_start_ + 1 : 1;
  return {lines_ + 1, column};
}

}  // namespace scrambler
