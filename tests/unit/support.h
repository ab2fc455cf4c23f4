#ifndef SCRAMBLER_TESTS_UNIT_SUPPORT_H_
#define SCRAMBLER_TESTS_UNIT_SUPPORT_H_

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/settings.h"
#include "model/node.h"
#include "reader/input.h"
#include "reader/reader.h"
#include "scramble/permute.h"
#include "scramble/symbol_table.h"
#include "writer/ordering.h"
#include "writer/printer.h"

namespace scrambler {

// Puts every subsystem back to its state at start-up.
inline void reset_all() {
  reset_settings();
  reset_commands();
  reset_symbol_table();
  reset_logic();
  reset_ordering();
}

// Makes `text` the process's standard input and restarts the scanner on it.
inline void feed_stdin(const std::string& text) {
  char path[] = "/tmp/scrambler_test_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  close(fd);
  if (std::freopen(path, "r", stdin) == nullptr) std::abort();
  unlink(path);
  reset_scanner();
}

// Runs the reader over all of `text` and returns the commands it appended,
// one per line in list notation with annotations kept; `commands` is left empty.
inline std::string read_all(const std::string& text) {
  feed_stdin(text);
  while (yyparse() == 0 || !input_exhausted) {
  }
  std::string out;
  for (const node* n : commands) {
    print_node(out, n, true);
    out += '\n';
  }
  reset_commands();
  return out;
}

}  // namespace scrambler

#endif  // SCRAMBLER_TESTS_UNIT_SUPPORT_H_
