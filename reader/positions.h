#ifndef SCRAMBLER_READER_POSITIONS_H_
#define SCRAMBLER_READER_POSITIONS_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace scrambler {

// A line and a column, both from 1; the column counts bytes.
struct position {
  uint64_t line;
  uint64_t column;
};

// Finds the line and column of byte offsets of the input, counting line
// feeds only when a position is asked for, so that reading pays nothing
// for it. The scanner keeps only its last block, so what it drops must
// still be countable: a regular file is read again (pread) up to the
// offset asked for; other input (a pipe) has the bytes counted as they
// are dropped. Positions are asked for in the order of the input.
class line_counter {
 public:
  // For input read from `fd`, from its offset at this moment on.
  explicit line_counter(int fd);

  // The scanner drops bytes [data, data + n), which start at offset
  // `offset` of the input.
  void dropping(const char* data, size_t n, uint64_t offset) {
    if (!rereadable_) count(data, n, offset);
  }

  // The position of offset `at`, where the scanner holds the bytes from
  // `held` on, starting at offset `held_offset`.
  position where(uint64_t at, const char* held, uint64_t held_offset);

 private:
  // Counts the line feeds of [data, data + n), at `offset`, from counted_ on.
  void count(const char* data, size_t n, uint64_t offset);
  // Counts what lies between counted_ and `to` in the file, read again.
  void count_again(uint64_t to);

  int fd_;
  bool rereadable_ = false;
  off_t origin_ = 0;         // the input's first byte in the file
  uint64_t counted_ = 0;     // the line feeds before this offset are counted
  uint64_t lines_ = 0;       // how many there are
  uint64_t line_start_ = 0;  // the offset after the last of them
};

}  // namespace scrambler

#endif  // SCRAMBLER_READER_POSITIONS_H_
