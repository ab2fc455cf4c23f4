#ifndef SCRAMBLER_MODEL_OUTPUT_H_
#define SCRAMBLER_MODEL_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace scrambler {

// Writes all `n` bytes to `fd`, again after EINTR; false (errno set) on
// the first failure.
bool write_all(int fd, const char* bytes, size_t n);

// Bytes bound for one file descriptor, gathered in one large buffer and
// written with write(2) when the buffer is full or flush() is called. A
// failed write ends the run: `error_prefix` followed by the reason goes to
// standard error, after `flush_before_error` (standard output, for a query
// file) has been written out and the file `remove_on_error` (a temporary
// file being written) removed.
class output {
 public:
#if defined(SCRAMBLER_SMALL_BUFFERS)
  static constexpr size_t buffer_size = 4096;  // the fuzzing build: more boundaries, less to allocate
#else
  static constexpr size_t buffer_size = size_t{1} << 20;
#endif

  output(int fd, std::string error_prefix, output* flush_before_error = nullptr, std::string remove_on_error = {});
  output(const output&) = delete;
  output& operator=(const output&) = delete;
  ~output();

  void write(const char* bytes, size_t n) {
    if (n <= buffer_size - used_) {
      std::memcpy(buffer_ + used_, bytes, n);
      used_ += n;
    } else {
      write_large(bytes, n);
    }
  }
  void write(std::string_view text) { write(text.data(), text.size()); }
  void put(char c) {
    if (used_ == buffer_size) flush();
    buffer_[used_++] = c;
  }
  // Room for at least `n` more bytes in the buffer (n at most buffer_size);
  // fill it and then call commit.
  char* room(size_t n) {
    if (buffer_size - used_ < n) flush();
    return buffer_ + used_;
  }
  void commit(size_t n) { used_ += n; }

  // Writes out every buffered byte; a failure ends the run.
  void flush();
  // Like flush, but reports a failure by its result and never ends the
  // run: for the last words before the run ends anyway.
  bool try_flush();
  bool pending() const { return used_ != 0; }
  // The message for the write that failed: the prefix and the reason.
  std::string error_line() const;
  // The errno of the write that failed.
  int error_number() const { return error_; }
  // For a signal handler: writes the buffered bytes with write(2) alone,
  // changing nothing, as the process is about to end.
  void write_out_from_handler() const;

 private:
  void write_large(const char* bytes, size_t n);
  [[noreturn]] void fail_write();

  char* buffer_;
  size_t used_ = 0;
  int fd_;
  bool failed_ = false;
  int error_ = 0;  // errno of the failed write
  std::string error_prefix_;
  output* flush_before_error_;
  std::string remove_on_error_;
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_OUTPUT_H_
