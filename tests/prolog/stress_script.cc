// Writes a script that stresses the output notation, and the canonical form
// (see notation_decode.cc) of what the program must write for it with
// -seed 0, where nothing is permuted, flipped or dropped:
//
//   stress_script SCRIPT EXPECTED
//
// Every command is an s-expression that the program writes back as the
// same tree, each token becoming one atom with the token's text: quoted
// symbols holding every byte but "|" (control bytes, NUL, DEL, apostrophes,
// backslashes, bytes above 127 that are valid UTF-8 and that are not),
// string literals with escaped quotes and backslashes, keywords, numerals,
// decimals, #b and #x literals, empty lists, atoms long and short, and
// lists nested 100,000 deep through the last element, a middle one and
// the only one.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds the script's text and the expected canonical form side by side.
class script {
 public:
  void open() {
    element();
    smt_ += '(';
    canon_ += '[';
    fresh_.push_back(true);
  }
  void close() {
    smt_ += ')';
    canon_ += ']';
    fresh_.pop_back();
    if (fresh_.empty()) {
      smt_ += '\n';
      canon_ += '\n';
    }
  }
  void atom(std::string_view text) {
    element();
    if (!smt_.empty() && smt_.back() != '(' && smt_.back() != '\n') smt_ += ' ';
    smt_ += text;
    static constexpr char digits[] = "0123456789abcdef";
    canon_ += '\'';
    for (unsigned char c : text) {
      canon_ += digits[c >> 4];
      canon_ += digits[c & 0xF];
    }
    canon_ += '\'';
  }
  // A command of plain words, e.g. words({"declare-sort", "U", "0"}).
  void words(std::initializer_list<std::string_view> list) {
    open();
    for (std::string_view w : list) atom(w);
    close();
  }
  // Text the program skips: blanks and comments between tokens.
  void skipped(std::string_view text) { smt_ += text; }

  const std::string& smt() const { return smt_; }
  const std::string& canon() const { return canon_; }

 private:
  void element() {
    if (fresh_.empty()) return;
    if (!fresh_.back()) canon_ += ',';
    fresh_.back() = false;
  }

  std::string smt_, canon_;
  std::vector<bool> fresh_;  // per open list: no element yet
};

std::string enclosed(char mark, std::string_view inside) {
  std::string s(1, mark);
  s.append(inside);
  s += mark;
  return s;
}

std::string quoted(std::string_view inside) { return enclosed('|', inside); }

// A string literal's token for `inside`, where every double quote must be
// preceded by a backslash and the last byte must not be a backslash.
std::string literal(std::string_view inside) { return enclosed('"', inside); }

// `n` bytes cycling through 0x01 ... 0xFF, with every double quote as \"
// and never a backslash last: the body of a string literal.
std::string every_byte_literal_body(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) {
    unsigned char c = static_cast<unsigned char>(i % 255 + 1);
    if (c == '"') {
      s += "\\\"";
    } else {
      s += static_cast<char>(c);
    }
  }
  while (s.back() == '\\') s.pop_back();
  return s;
}

// `n` bytes cycling through 0x01 ... 0xFF without the bar: the inside of a
// quoted symbol.
std::string every_byte_symbol_body(size_t n) {
  std::string s;
  for (size_t i = 0; s.size() < n; ++i) {
    char c = static_cast<char>(i % 255 + 1);
    if (c != '|') s += c;
  }
  return s;
}

void write_file(const char* name, const std::string& text) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::perror(name);
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stress_script SCRIPT EXPECTED\n");
    return 2;
  }
  constexpr int deep = 100000;
  script s;

  s.words({"set-logic", "QF_UF"});
  s.skipped("; a comment with | \" ' and \\ in it\n");
  s.words({"declare-sort", "U", "0"});
  // () as the empty list of a declaration.
  s.open(), s.atom("declare-fun"), s.atom("f"), s.open(), s.close(), s.atom("Int"), s.close();
  s.open(), s.atom("declare-fun"), s.atom("|a'b|"), s.open(), s.atom("Int"), s.atom("|\\|"), s.close();
  s.atom("Bool"), s.close();

  // Every byte but the bar, alone and between letters, in quoted symbols;
  // a NUL byte gets a line of its own, which GNU Prolog cannot read.
  for (int first = 1; first < 256; first += 16) {
    s.open(), s.atom("assert"), s.open(), s.atom("g");
    for (int c = first; c < first + 16 && c < 256; ++c) {
      if (c == '|') continue;
      std::string b(1, static_cast<char>(c));
      s.atom(quoted(b));
      s.atom(quoted("a" + b + "z"));
    }
    s.close(), s.close();
  }
  s.open(), s.atom("assert"), s.open(), s.atom("g"), s.atom(quoted(std::string(1, '\0')));
  s.atom(quoted(std::string("a\0z\0", 4))), s.close(), s.close();

  // Texts that look like escapes, escapes next to each other, line ends,
  // and bytes above 127: valid UTF-8, then a lone continuation byte, a
  // truncated sequence, an overlong form, a surrogate, a code point beyond
  // U+10FFFF and bytes that never occur in UTF-8.
  s.open(), s.atom("assert"), s.open(), s.atom("g");
  for (std::string_view inside : {"",
                                  "'",
                                  "''",
                                  "\\'",
                                  "\\\\",
                                  "\\",
                                  "\\x00\\",
                                  "\\x7f\\",
                                  "\\n",
                                  "\\t",
                                  "0'a",
                                  "a\\'\\b'c",
                                  "line one\nline two",
                                  "crlf\r\n",
                                  "\t\t",
                                  "\r",
                                  "'\n'\t'\r'\\'",
                                  "\x1b[0m",
                                  "\x7f\x7f",
                                  "\xc3\xa9t\xc3\xa9",
                                  "\xe6\x97\xa5\xe6\x9c\xac",
                                  "\xf0\x9f\x99\x82",
                                  "\x80",
                                  "\xbf",
                                  "\xc3",
                                  "\xc0\xaf",
                                  "\xed\xa0\x80",
                                  "\xf4\x90\x80\x80",
                                  "\xfe\xff",
                                  "\xff'\xfe\\"}) {
    s.atom(quoted(inside));
  }
  s.close(), s.close();

  // Plain symbols of every symbol character, keywords, numerals, decimals,
  // binary and hex literals, an indexed bv literal.
  s.open(), s.atom("assert"), s.open(), s.atom("~!@$%^&*_-+=<>.?/"), s.atom("abcXYZ019"), s.atom("a.b");
  for (std::string_view t :
       {"0", "00", "123456789012345678901234567890123456789", "3.14", "0.0", "#b0", "#b0101", "#xDEADbeef", "#x0"}) {
    s.atom(t);
  }
  s.open(), s.atom("_"), s.atom("bv5"), s.atom("8"), s.close(), s.close(), s.close();

  // Attributes: keywords, empty lists and nested ones as values, string
  // literals in lists.
  s.open(), s.atom("assert"), s.open(), s.atom("!"), s.atom("p"), s.atom(":k0"), s.open(), s.close();
  s.atom(":weird~!@$%^&*_-+=<>.?"), s.open(), s.open(), s.close(), s.open(), s.open(), s.close(), s.close();
  s.atom("a"), s.close();
  s.atom(":s"), s.open();
  for (std::string_view body : {"", "x", "a\\\"b", "\\\\ ", "\\\"", "it's", "\\'", "tab\there", "\r\n"}) {
    s.atom(literal(body));
  }
  s.close();
  s.atom(":named"), s.atom("|n'1|"), s.atom(":n"), s.atom("12"), s.atom(":d"), s.atom("3.5"), s.close(), s.close();

  // String literals as option values.
  s.words({"set-option", ":s1", "\"a\\\"b\""});
  s.words({"set-option", ":s2", "\"back\\\\slash \\\\\\\" and quote\""});
  s.words({"set-option", ":s3", literal(every_byte_literal_body(300))});
  s.words({"set-option", ":s4", literal(std::string("a\0b", 3))});

  // Long atoms: one of some 8,000 bytes, and longer ones, which GNU Prolog
  // 1.4.5 cannot read (see read_back.sh).
  s.words({"set-option", ":long1", literal(every_byte_literal_body(8000))});
  s.words({"set-option", ":long2", literal(every_byte_literal_body(100000))});
  s.open(), s.atom("assert"), s.open(), s.atom("g"), s.atom(quoted(every_byte_symbol_body(20000))), s.close();
  s.close();

  // Nesting 100,000 deep: through the last argument, through the first of
  // two arguments, and in an attribute value of nested empty lists.
  s.open(), s.atom("assert");
  for (int i = 0; i < deep; ++i) s.open(), s.atom("not");
  s.atom("p");
  for (int i = 0; i < deep; ++i) s.close();
  s.close();
  s.open(), s.atom("assert");
  for (int i = 0; i < deep; ++i) s.open(), s.atom("f");
  s.atom("p");
  for (int i = 0; i < deep; ++i) s.atom("|q'|"), s.close();
  s.close();
  s.open(), s.atom("assert"), s.open(), s.atom("!"), s.atom("p"), s.atom(":deep");
  for (int i = 0; i < deep; ++i) s.open();
  for (int i = 0; i < deep; ++i) s.close();
  s.close(), s.close();

  s.words({"check-sat"});
  s.skipped("\r\n\t ; the end\n");

  write_file(argv[1], s.smt());
  write_file(argv[2], s.canon());
  return 0;
}
