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
// the two failures. `line` is written on_one_line. `write_error` is the
// errno of a failed write that the line reports (0 for another failure).
// Every error the program reports while it runs goes through here.
[[noreturn]] void fail(output& pending, std::string_view line, int status = 1, int write_error = 0);

// Like fail, but `line` goes to `pending` itself, after what it holds
// (standard output: the messages about a names file are written there).
[[noreturn]] void fail_on_output(output& pending, std::string_view line);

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

// A failure that does not end the process, for one that runs one input
// after another (a batch, the fuzzer): once failures_throw(true) is called,
// fail, fail_on_output and out_of_memory throw this instead of writing the
// line and exiting, after writing out the pending output.
struct run_failure {
  int status = 1;
  std::string message;  // the line, on_one_line; empty for memory exhausted
  int write_error = 0;  // errno of the failed write it reports, or 0
  bool memory_exhausted = false;

  // The line the run would have written.
  std::string_view line() const { return memory_exhausted ? "ERROR: memory exhausted" : std::string_view(message); }
};

// Makes failures throw run_failure (true) or end the process (false, the
// default outside the fuzzing build). Process-wide, set before a run.
void failures_throw(bool on);

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_FAIL_H_
