#ifndef SCRAMBLER_MODEL_FAIL_H_
#define SCRAMBLER_MODEL_FAIL_H_

#include <cstdio>
#include <string_view>

namespace scrambler {

// Writes `line` and a newline to `stream`, flushes it and ends the process
// with status 1. Every error the program reports goes through here.
[[noreturn]] void fail(std::FILE* stream, std::string_view line);

// Installs a handler that turns a failed allocation into "ERROR: memory
// exhausted" on standard error and status 1, so no exception escapes.
void install_out_of_memory_handler();

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_FAIL_H_
