// Checks the program's output against the notation of README.md, strictly,
// and prints each line in a canonical form that the Prolog readers
// (read_swi.pl, read_gnu.pl) print too, so that the three can be compared.
//
//   notation_decode [-for-readers PREFIX] [-max-depth N] [-gnu-max-atom N] [FILE...] > canonical
//
// Each FILE (standard input when there is none) holds one output. A line of
// the notation is a list, then "." and a line feed. A list is "[" and "]"
// around elements separated by "," (no blanks anywhere); an element is a
// list or an atom; an atom is between apostrophes, and inside it every byte
// stands for itself except these escapes, which are the only ones allowed
// and the only way to write their bytes:
//   \\  \'  \n  \t  \r  and \xHH\ (two lower-case hex digits) for every
//   other byte below 0x20 and for 0x7F.
// Bytes from 0x80 up are written unchanged.
//
// The canonical form of a line is the list with every atom replaced by the
// hex of its bytes between apostrophes: ['set-logic','QF_LIA'] becomes
// ['7365742d6c6f676963','51465f4c4941']. A line that breaks the notation
// becomes "!" and the reason, and "FILE LINE reason" goes to standard
// error; the exit status is then 1.
//
// With -for-readers, the lines meant for each reader are written to
// PREFIX.swi.in and PREFIX.gnu.in, their canonical forms to
// PREFIX.<reader>.expect and where they come from ("FILE LINE") to
// PREFIX.<reader>.where. GNU Prolog is not given lines whose atoms hold a
// NUL byte or an atom longer than -gnu-max-atom bytes; neither reader is
// given lines nested deeper than -max-depth (0: no limit). The counts go to
// PREFIX.counts as shell assignments.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct line_facts {
  size_t depth = 0;         // the deepest nesting of lists, the line's own list being 1
  size_t longest_atom = 0;  // in bytes
  bool nul = false;         // an atom holds a NUL byte
};

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

void append_hex(std::string& out, unsigned char byte) {
  static constexpr char digits[] = "0123456789abcdef";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// Decodes the atom whose opening apostrophe is at s[i] into `canon`;
// returns the position after its closing apostrophe, or 0 with `error` set.
size_t decode_atom(std::string_view s, size_t i, std::string& canon, line_facts& facts, std::string& error) {
  size_t length = 0;
  canon += '\'';
  for (++i;; ++i) {
    if (i >= s.size()) {
      error = "atom not closed before the end of the line";
      return 0;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\'') break;
    if (c < 0x20 || c == 0x7F) {
      error = "unescaped control byte in an atom at byte " + std::to_string(i);
      return 0;
    }
    if (c == '\\') {
      char e = i + 1 < s.size() ? s[i + 1] : '\0';
      switch (e) {
        case '\\': c = '\\'; break;
        case '\'': c = '\''; break;
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case 'x': {
          if (i + 4 >= s.size() || !is_lower_hex(s[i + 2]) || !is_lower_hex(s[i + 3]) || s[i + 4] != '\\') {
            error = "\\x escape not of the form \\xHH\\ with lower-case hex at byte " + std::to_string(i);
            return 0;
          }
          c = static_cast<unsigned char>(hex_value(s[i + 2]) * 16 + hex_value(s[i + 3]));
          if (!((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F)) {
            error = "\\x escape for a byte that has another form at byte " + std::to_string(i);
            return 0;
          }
          i += 3;
          break;
        }
        default: error = "unknown escape at byte " + std::to_string(i); return 0;
      }
      ++i;
    }
    if (c == 0) facts.nul = true;
    append_hex(canon, c);
    ++length;
  }
  canon += '\'';
  if (length > facts.longest_atom) facts.longest_atom = length;
  return i + 1;
}

// Decodes one line (without its line feed) into `canon`; false with
// `error` set when it breaks the notation. Nothing recurses, so any depth
// is fine.
bool decode_line(std::string_view s, std::string& canon, line_facts& facts, std::string& error) {
  size_t i = 0;
  size_t depth = 0;
  bool after_open = false;  // just after "[": "]" may close an empty list
  if (s.empty() || s[0] != '[') {
    error = "a line must begin with [";
    return false;
  }
  for (;;) {
    // An element, or "]" right after "[".
    if (i >= s.size()) {
      error = "line ends inside a list";
      return false;
    }
    if (s[i] == '[') {
      canon += '[';
      ++depth;
      if (depth > facts.depth) facts.depth = depth;
      ++i;
      after_open = true;
      continue;
    }
    if (after_open && s[i] == ']') {
      // the empty list, closed below
    } else if (s[i] == '\'') {
      i = decode_atom(s, i, canon, facts, error);
      if (i == 0) return false;
    } else {
      error = std::string("expected an atom or a list at byte ") + std::to_string(i);
      return false;
    }
    // After an element: "," and another, or "]" closing lists.
    after_open = false;
    while (i < s.size() && s[i] == ']') {
      canon += ']';
      ++i;
      if (--depth == 0) break;
    }
    if (depth == 0) break;
    if (i < s.size() && s[i] == ',') {
      canon += ',';
      ++i;
      continue;
    }
    error = std::string("expected , or ] at byte ") + std::to_string(i);
    return false;
  }
  if (i + 1 != s.size() || s[i] != '.') {
    error = "the list must be followed by . and the line feed alone, at byte " + std::to_string(i);
    return false;
  }
  return true;
}

struct reader_files {
  FILE* in = nullptr;
  FILE* expect = nullptr;
  FILE* where = nullptr;
  unsigned long long lines = 0;

  void open(const std::string& prefix) {
    in = open_file(prefix + ".in");
    expect = open_file(prefix + ".expect");
    where = open_file(prefix + ".where");
  }
  void add(std::string_view line, const std::string& canon, const char* file, unsigned long long number) {
    std::fwrite(line.data(), 1, line.size(), in);
    std::fputc('\n', in);
    std::fwrite(canon.data(), 1, canon.size(), expect);
    std::fputc('\n', expect);
    std::fprintf(where, "%s %llu\n", file, number);
    ++lines;
  }
  void close() {
    for (FILE* f : {in, expect, where}) {
      if (std::fclose(f) != 0) {
        std::perror("notation_decode: closing a reader's file");
        std::exit(2);
      }
    }
  }
  static FILE* open_file(const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) {
      std::perror(name.c_str());
      std::exit(2);
    }
    return f;
  }
};

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: notation_decode [-for-readers PREFIX] [-max-depth N] [-gnu-max-atom N] [FILE...]\n");
  std::exit(2);
}

std::string read_all(const char* name) {
  FILE* f = name == nullptr ? stdin : std::fopen(name, "rb");
  if (f == nullptr) {
    std::perror(name);
    std::exit(2);
  }
  std::string text;
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
  if (std::ferror(f)) {
    std::perror(name == nullptr ? "standard input" : name);
    std::exit(2);
  }
  if (f != stdin) std::fclose(f);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prefix;
  size_t max_depth = 0;
  size_t gnu_max_atom = 0;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.empty() || arg[0] != '-') {
      files.push_back(argv[i]);
      continue;
    }
    if (i + 1 >= argc) usage();
    const char* value = argv[++i];
    if (arg == "-for-readers") {
      prefix = value;
    } else if (arg == "-max-depth") {
      max_depth = std::strtoull(value, nullptr, 10);
    } else if (arg == "-gnu-max-atom") {
      gnu_max_atom = std::strtoull(value, nullptr, 10);
    } else {
      usage();
    }
  }
  if (files.empty()) files.push_back(nullptr);

  reader_files swi;
  reader_files gnu;
  if (!prefix.empty()) {
    swi.open(prefix + ".swi");
    gnu.open(prefix + ".gnu");
  }

  unsigned long long lines = 0;
  unsigned long long broken = 0;
  unsigned long long too_deep = 0;
  unsigned long long gnu_nul = 0;
  unsigned long long gnu_long = 0;
  std::string canon;
  std::string error;
  for (const char* file : files) {
    const char* name = file == nullptr ? "-" : file;
    std::string all = read_all(file);
    unsigned long long number = 0;
    size_t from = 0;
    while (from < all.size()) {
      size_t end = all.find('\n', from);
      bool has_line_feed = end != std::string::npos;
      if (!has_line_feed) end = all.size();
      std::string_view line(all.data() + from, end - from);
      from = end + 1;
      ++lines;
      ++number;

      canon.clear();
      line_facts facts;
      bool ok = decode_line(line, canon, facts, error);
      if (ok && !has_line_feed) {
        ok = false;
        error = "the last line has no line feed";
      }
      if (!ok) {
        ++broken;
        canon = "!" + error;
        std::fprintf(stderr, "%s %llu %s\n", name, number, error.c_str());
      }
      std::fwrite(canon.data(), 1, canon.size(), stdout);
      std::fputc('\n', stdout);

      if (prefix.empty()) continue;
      if (max_depth != 0 && facts.depth > max_depth) {
        ++too_deep;
        continue;
      }
      swi.add(line, canon, name, number);
      if (facts.nul) {
        ++gnu_nul;
      } else if (gnu_max_atom != 0 && facts.longest_atom > gnu_max_atom) {
        ++gnu_long;
      } else {
        gnu.add(line, canon, name, number);
      }
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("notation_decode: standard output");
    return 2;
  }

  if (!prefix.empty()) {
    swi.close();
    gnu.close();
    FILE* counts = reader_files::open_file(prefix + ".counts");
    std::fprintf(
        counts, "lines=%llu\nbroken=%llu\ntoo_deep=%llu\nswi_lines=%llu\ngnu_lines=%llu\ngnu_nul=%llu\ngnu_long=%llu\n",
        lines, broken, too_deep, swi.lines, gnu.lines, gnu_nul, gnu_long);
    if (std::fclose(counts) != 0) {
      std::perror("notation_decode: counts");
      return 2;
    }
  }
  return broken == 0 ? 0 : 1;
}
