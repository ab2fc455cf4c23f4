#include "model/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/fail.h"

namespace scrambler {

bool write_all(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    ssize_t written = ::write(fd, bytes, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

output::output(int fd, std::string error_prefix, output* flush_before_error, std::string remove_on_error)
    : buffer_(static_cast<char*>(std::malloc(buffer_size))),
      fd_(fd),
      error_prefix_(std::move(error_prefix)),
      flush_before_error_(flush_before_error),
      remove_on_error_(std::move(remove_on_error)) {
  if (buffer_ == nullptr) out_of_memory();
}

output::~output() { std::free(buffer_); }

bool output::try_flush() {
  if (failed_) return false;
  bool ok = write_all(fd_, buffer_, used_);
  used_ = 0;
  if (!ok) {
    failed_ = true;
    error_ = errno;
  }
  return ok;
}

std::string output::error_line() const { return error_prefix_ + std::strerror(error_); }

void output::write_out_from_handler() const {
  const char* p = buffer_;
  size_t n = used_;
  while (n > 0) {
    ssize_t written = ::write(fd_, p, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    p += written;
    n -= static_cast<size_t>(written);
  }
}

void output::flush() {
  if (!try_flush()) fail_write();
}

void output::write_large(const char* bytes, size_t n) {
  flush();
  if (n < buffer_size) {
    std::memcpy(buffer_, bytes, n);
    used_ = n;
  } else if (!write_all(fd_, bytes, n)) {
    failed_ = true;
    error_ = errno;
    fail_write();
  }
}

void output::fail_write() {
  if (!remove_on_error_.empty()) ::unlink(remove_on_error_.c_str());
  output* first = flush_before_error_ != nullptr ? flush_before_error_ : this;
  fail(*first, error_line(), 1, error_);
}

}  // namespace scrambler
