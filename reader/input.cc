#include "reader/input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/fail.h"

namespace scrambler {

bool input_exhausted = false;

namespace {

// Just enough of the scanner's modes to know the nesting depth: parentheses
// count only outside comments, string literals and quoted symbols.
enum class lexical_mode { normal, comment, string, string_backslash, quoted_symbol };

lexical_mode mode = lexical_mode::normal;
long depth = 0;

// Returns true when `c` closes a top-level command.
bool closes_command(int c) {
  switch (mode) {
    case lexical_mode::normal:
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth <= 0) {
          depth = 0;
          return true;
        }
      } else if (c == ';') {
        mode = lexical_mode::comment;
      } else if (c == '"') {
        mode = lexical_mode::string;
      } else if (c == '|') {
        mode = lexical_mode::quoted_symbol;
      }
      return false;
    case lexical_mode::comment:
      if (c == '\n') mode = lexical_mode::normal;
      return false;
    case lexical_mode::string_backslash:
      // A backslash and a double quote stand for a quote inside the literal.
      if (c == '"') {
        mode = lexical_mode::string;
        return false;
      }
      [[fallthrough]];
    case lexical_mode::string:
      if (c == '\\') {
        mode = lexical_mode::string_backslash;
      } else if (c == '"') {
        mode = lexical_mode::normal;
      } else {
        mode = lexical_mode::string;
      }
      return false;
    case lexical_mode::quoted_symbol:
      if (c == '|') mode = lexical_mode::normal;
      return false;
  }
  return false;
}

}  // namespace

size_t read_input(char* buf, size_t max_size) {
  size_t n = 0;
  while (n < max_size) {
    int c = getc_unlocked(stdin);
    if (c == EOF) {
      if (std::ferror(stdin)) {
        fail(stderr, std::string("ERROR reading input: ") + std::strerror(errno));
      }
      break;
    }
    buf[n++] = static_cast<char>(c);
    if (closes_command(c)) break;
  }
  return n;
}

void reset_input() {
  input_exhausted = false;
  mode = lexical_mode::normal;
  depth = 0;
}

}  // namespace scrambler
