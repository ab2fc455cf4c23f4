#include "model/fail.h"

#include <cstdlib>
#include <new>

namespace scrambler {

void fail(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
  std::exit(1);
}

void install_out_of_memory_handler() {
  std::set_new_handler([] { fail(stderr, "ERROR: memory exhausted"); });
}

}  // namespace scrambler
