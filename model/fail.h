#ifndef SCRAMBLER_MODEL_FAIL_H_
#define SCRAMBLER_MODEL_FAIL_H_

#include <string>
#include <string_view>

namespace scrambler {

class output;

// Writes out what `pending` still holds (standard output, so that it keeps
// its place before the message), then `line` and a newline on standard
// error, and ends the process with status 1. When the output cannot be
// written, its own error is the line said instead: it is the earlier of
// the two failures. `line` is written on_one_line. Every error the program
// reports while it runs goes through here.
[[noreturn]] void fail(output& pending, std::string_view line, int status = 1);

// `line` with each line feed written as \n and each carriage return as \r:
// a quoted symbol, a path or an argument may hold them, and a message is
// one line.
std::string on_one_line(std::string_view line);

// Ends the run with "ERROR: memory exhausted", after writing out the output
// given to install_out_of_memory_handler.
[[noreturn]] void out_of_memory();

// Makes a failed allocation anywhere call out_of_memory, which first writes
// out `pending` (may be null). The allocator gives no context to its
// handler, so this one pointer is process-wide; a run sets it when it starts.
void install_out_of_memory_handler(output* pending);

#if defined(SCRAMBLER_FAIL_THROWS)
// In the fuzzing build a failure does not end the process, which runs one
// input after another: fail and out_of_memory throw this instead, after
// writing out the pending output, and the fuzzer catches it.
struct run_failure {
  int status;
  std::string message;
};
#endif

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_FAIL_H_
