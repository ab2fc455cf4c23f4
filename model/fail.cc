#include "model/fail.h"

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "model/output.h"

namespace scrambler {

namespace {

output* pending_at_out_of_memory = nullptr;

[[maybe_unused]] void write_to_stderr(const char* p, size_t n) {
  while (n > 0) {
    ssize_t written = ::write(STDERR_FILENO, p, n);
    if (written <= 0) return;
    p += written;
    n -= static_cast<size_t>(written);
  }
}

// Allocates nothing (outside the fuzzing build), as it also serves a failed
// allocation.
[[noreturn]] void say_and_exit(std::string_view line, int status = 1) {
#if defined(SCRAMBLER_FAIL_THROWS)
  throw run_failure{status, std::string(line)};
#else
  write_to_stderr(line.data(), line.size());
  write_to_stderr("\n", 1);
  std::exit(status);
#endif
}

}  // namespace

std::string on_one_line(std::string_view line) {
  std::string text;
  for (char c : line) {
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
    }
  }
  return text;
}

void fail(output& pending, std::string_view line, int status) {
  if (!pending.try_flush()) say_and_exit(on_one_line(pending.error_line()));
  if (line.find_first_of("\n\r") == std::string_view::npos) say_and_exit(line, status);
  say_and_exit(on_one_line(line), status);
}

void out_of_memory() {
  if (pending_at_out_of_memory != nullptr) pending_at_out_of_memory->try_flush();
  say_and_exit("ERROR: memory exhausted");
}

void install_out_of_memory_handler(output* pending) {
  pending_at_out_of_memory = pending;
  std::set_new_handler([] { out_of_memory(); });
}

}  // namespace scrambler
