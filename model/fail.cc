#include "model/fail.h"

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "model/output.h"

namespace scrambler {

namespace {

output* pending_at_out_of_memory = nullptr;

#if defined(SCRAMBLER_FAIL_THROWS)
bool throwing = true;
#else
bool throwing = false;
#endif

void write_to_stderr(const char* p, size_t n) {
  while (n > 0) {
    ssize_t written = ::write(STDERR_FILENO, p, n);
    if (written <= 0) return;
    p += written;
    n -= static_cast<size_t>(written);
  }
}

[[noreturn]] void say_and_exit(std::string_view line, int status = 1, int write_error = 0) {
  if (throwing) throw run_failure{status, std::string(line), write_error, false};
  write_to_stderr(line.data(), line.size());
  write_to_stderr("\n", 1);
  std::exit(status);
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

void fail(output& pending, std::string_view line, int status, int write_error) {
  if (!pending.try_flush()) say_and_exit(on_one_line(pending.error_line()), 1, pending.error_number());
  if (line.find_first_of("\n\r") == std::string_view::npos) say_and_exit(line, status, write_error);
  say_and_exit(on_one_line(line), status, write_error);
}

void fail_on_output(output& pending, std::string_view line) {
  std::string text = on_one_line(line);
  pending.write(text);
  pending.put('\n');
  if (!pending.try_flush()) say_and_exit(on_one_line(pending.error_line()), 1, pending.error_number());
  if (throwing) throw run_failure{1, std::move(text), 0, false};
  std::exit(1);
}

// Allocates nothing, as it serves a failed allocation: the exception comes
// from the runtime's emergency store when the heap has no room.
void out_of_memory() {
  if (pending_at_out_of_memory != nullptr) pending_at_out_of_memory->try_flush();
  if (throwing) throw run_failure{1, std::string(), 0, true};
  say_and_exit("ERROR: memory exhausted");
}

void failures_throw(bool on) { throwing = on; }

void install_out_of_memory_handler(output* pending) {
  pending_at_out_of_memory = pending;
  std::set_new_handler([] { out_of_memory(); });
}

}  // namespace scrambler
