#include "driver/tree/quote.h"

#include <cstdint>

namespace scrambler {

namespace {

// The length of the printable UTF-8 character that begins at `at`, or 0 for
// a byte that begins none: a control character (C0, DEL, C1), the line and
// paragraph separators, a malformed or overlong sequence, a surrogate or a
// code point past U+10FFFF. (glibc's iswprint also turns down code points
// that no Unicode version assigns; those are passed as printable here.)
size_t printable_length(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(at);
  if (first < 0x80) return first >= 0x20 && first != 0x7f ? 1 : 0;
  size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc2 ? 2 : 0;
  if (length == 0 || first > 0xf4 || at + length > text.size()) return 0;
  uint32_t code = first & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3f);
  }
  static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  if (code < 0xa0 || code == 0x2028 || code == 0x2029 || code == 0xfffe || code == 0xffff) return 0;
  return length;
}

// The ASCII characters a backslash protects, as bash's table has them.
bool special(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case ' ':
    case '!':
    case '"':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ',':
    case ';':
    case '<':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}': return true;
    default: return false;
  }
}

std::string ansi_c_quoted(std::string_view text) {
  std::string quoted = "$'";
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    const char* escape = nullptr;
    switch (c) {
      case '\x1b': escape = "\\E"; break;
      case '\a': escape = "\\a"; break;
      case '\v': escape = "\\v"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\\': escape = "\\\\"; break;
      case '\'': escape = "\\'"; break;
      default: break;
    }
    if (escape != nullptr) {
      quoted += escape;
      ++i;
      continue;
    }
    if (size_t length = printable_length(text, i); length > 0) {
      quoted.append(text, i, length);
      i += length;
      continue;
    }
    auto byte = static_cast<unsigned char>(c);
    quoted += '\\';
    quoted += static_cast<char>('0' + (byte >> 6));
    quoted += static_cast<char>('0' + ((byte >> 3) & 7));
    quoted += static_cast<char>('0' + (byte & 7));
    ++i;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string shell_quoted(std::string_view text) {
  if (text.empty()) return "''";
  for (size_t i = 0; i < text.size();) {
    size_t length = printable_length(text, i);
    if (length == 0) return ansi_c_quoted(text);
    i += length;
  }
  std::string quoted;
  quoted.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool tilde_starts_word = c == '~' && (i == 0 || text[i - 1] == ':' || text[i - 1] == '=');
    if (special(c) || (c == '#' && i == 0) || tilde_starts_word) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

}  // namespace scrambler
