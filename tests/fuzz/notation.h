#ifndef SCRAMBLER_TESTS_FUZZ_NOTATION_H_
#define SCRAMBLER_TESTS_FUZZ_NOTATION_H_

#include <cstddef>
#include <string_view>

namespace scrambler::fuzzing {

// Whether `line` (without its line feed) is one term of the output
// notation, checked against the notation alone and not the writer: a list
// in square brackets of atoms and lists separated by commas, with no
// blanks, then a full stop. An atom is between apostrophes; inside it a
// backslash begins \\ \' \n \t \r or \xHH\ (two lower-case hex digits), an
// apostrophe and the bytes below 0x20 and 0x7F appear only so escaped, and
// every other byte stands for itself. Nesting is checked with a counter,
// so any depth is fine.
inline bool is_term_line(std::string_view line) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  size_t i = 0;
  size_t depth = 0;
  bool expect_element = false;  // right after "[" or ","
  if (line.empty() || line[0] != '[') return false;
  while (i < line.size()) {
    char c = line[i];
    if (c == '[') {
      if (depth != 0 && !expect_element) return false;
      ++depth;
      ++i;
      expect_element = true;
      if (i < line.size() && line[i] == ']') expect_element = false;  // the empty list
      continue;
    }
    if (c == ']') {
      if (depth == 0 || expect_element) return false;
      --depth;
      ++i;
      if (depth == 0) return i + 1 == line.size() && line[i] == '.';
      continue;
    }
    if (c == ',') {
      if (expect_element) return false;
      expect_element = true;
      ++i;
      continue;
    }
    if (c != '\'' || !expect_element) return false;
    // An atom.
    for (++i;; ++i) {
      if (i >= line.size()) return false;
      unsigned char b = static_cast<unsigned char>(line[i]);
      if (b == '\'') break;
      if (b < 0x20 || b == 0x7F) return false;
      if (b != '\\') continue;
      if (++i >= line.size()) return false;
      char e = line[i];
      if (e == '\\' || e == '\'' || e == 'n' || e == 't' || e == 'r') continue;
      if (e != 'x' || i + 3 >= line.size() || !hex(line[i + 1]) || !hex(line[i + 2]) || line[i + 3] != '\\') {
        return false;
      }
      i += 3;
    }
    ++i;
    expect_element = false;
  }
  return false;
}

}  // namespace scrambler::fuzzing

#endif  // SCRAMBLER_TESTS_FUZZ_NOTATION_H_
