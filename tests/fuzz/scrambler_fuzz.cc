// Runs the whole program in this process on each input: the first two
// bytes choose the options, the rest is the script. Every run must end
// with a documented status and message, and with no sanitizer report; the
// same input run twice must give the same bytes; every line written must
// be a term of the notation, and every note one line on bytes skipped.
// With -format smt2 the run must end as the same run in terms does, and
// when that succeeds, its SMT-LIB text read again with -seed 0 must give
// the same terms (query file by query file for -unfold; with -core, the
// summary line is a comment). A run with status 0 must have written every
// command it read, but those that write nothing, and noted something in
// each stretch it skipped between commands, as cut by the fuzzer's own
// rules.
//
//   byte 0: bits 0-1 the seed (0: a seed from byte 1; 1: -seed 0 and a
//           seed from byte 1; 2: 12345; 3: -seed 0 alone), bit 2
//           -term_annot false, bit 3 -scramble_named_annot, bit 4
//           -lift_named_annot, bit 5 -sort, bit 6 -core, bit 7 -unfold
//   byte 1: the seed; with -unfold, bits 0-1 -unfold_start and 2-3
//           -unfold_end (0: no bound); with -core, bit 4 which of the
//           script's :named names the names file lists, bit 5 a names
//           file of another form; bit 6 -full_syntax true; bit 7 -format
//           smt2
//   byte 2: bit 0 -scramble_symbols true, whose run must be the run
//           without it with the declared names replaced one-to-one (in
//           terms), bit 1 -symbol_map

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "model/fail.h"
#include "reader/scanner.h"
#include "tests/fuzz/notation.h"

namespace scrambler {
namespace {

[[noreturn]] void finding(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "finding: %s\n%s\n", what, detail.c_str());
  std::abort();
}

int file_holding(std::string_view bytes) {
  int fd = memfd_create("scrambler_fuzz", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string contents(int fd) {
  std::string bytes;
  char block[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(n));
  return bytes;
}

// The folder a run unfolds into, made once and emptied after every run.
const std::string& scratch() {
  static const std::string folder = [] {
    char path[] = "/tmp/scrambler_fuzz_XXXXXX";
    if (mkdtemp(path) == nullptr) std::abort();
    return std::string(path);
  }();
  return folder;
}

std::map<std::string, std::string> take_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) std::abort();
  for (dirent* e; (e = readdir(dir)) != nullptr;) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = std::string(folder).append("/").append(name);
    int fd = open(path.c_str(), O_RDONLY);
    files[name] = contents(fd);
    close(fd);
    unlink(path.c_str());
  }
  closedir(dir);
  return files;
}

struct outcome {
  int status = 0;
  std::string message;
  std::string written;
  std::string notes;
  std::map<std::string, std::string> files;
  bool operator==(const outcome&) const = default;
};

outcome run_once(const settings& options, std::string_view script) {
  outcome result;
  int input = file_holding(script);
  int output = file_holding("");
  int notes = file_holding("");
  try {
    result.status = run(options, input, output, notes);
  } catch (const run_failure& failure) {
    result.status = failure.status;
    result.message = failure.line();
  }
  result.written = contents(output);
  result.notes = contents(notes);
  close(input);
  close(output);
  close(notes);
  result.files = take_files(scratch());
  return result;
}

// A names file for -core: the words after ":named" in the script, every
// other one, or a file of another form.
std::string names_file(std::string_view script, uint8_t choice) {
  if (choice & 0x20) return "unsat x (a)\n";
  std::string names;
  int index = 0;
  for (size_t at = script.find(":named "); at != std::string_view::npos; at = script.find(":named ", at + 1)) {
    size_t begin = at + 7;
    size_t end = script.find_first_of(" \t\n\r()", begin);
    if (end == std::string_view::npos) end = script.size();
    if (end > begin && (index++ % 2 == 0) == !(choice & 0x10)) {
      names += ' ';
      names += script.substr(begin, end - begin);
    }
  }
  return "unsat\n(" + names + ")\n";
}

settings options_from(uint8_t first, uint8_t second, uint8_t third, std::string_view script) {
  settings options;
  options.scramble_symbols = third & 1;
  if (third & 2) options.symbol_map = scratch() + ".map";
  options.seed_given = true;
  switch (first & 3) {
    case 0: options.seed_value = 1 + second; break;
    case 1:
      options.no_scramble = true;
      options.seed_value = 1 + second;
      break;
    case 2: options.seed_value = 12345; break;
    default:
      options.no_scramble = true;
      options.seed_given = false;
      options.seed_value = 1 + second;  // as a clock would
  }
  if (second & 128) options.format = notation::smt2;
  options.full_syntax = (second & 64) != 0;
  options.keep_annotations = !(first & 4);
  options.scramble_named_annot = first & 8;
  options.lift_named_annot = first & 16;
  options.sort_commands = first & 32;
  if (first & 64) {
    options.create_core = true;
    options.core_file = scratch() + ".core";
    int fd = open(options.core_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string text = names_file(script, second);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    close(fd);
  }
  if (first & 128) {
    options.unfold = true;
    options.unfold_pattern = scratch() + "/q";
    if (second & 3) options.unfold_start = second & 3;
    if ((second >> 2) & 3) options.unfold_end = (second >> 2) & 3;
  }
  return options;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The messages a run may end with.
bool documented(const outcome& o) {
  if (o.status == 0) return o.message.empty();
  if (o.status == 2) {
    return o.message == "out of dynamic memory in yy_create_buffer()" ||
           o.message == "fatal error - scanner input buffer overflow";
  }
  if (o.status != 1) return false;
  // A names file's message is written on the output too, all but the one
  // that counts its answers against the queries unfolded.
  if (starts_with(o.message, "ERROR in parsing core names from ")) {
    return o.written.find(o.message + "\n") != std::string::npos || o.message.ends_with(" queries");
  }
  if (o.message.find('\n') != std::string::npos) return false;
  return starts_with(o.message, "ERROR: syntax error at line ") || o.message == "ERROR: memory exhausted" ||
         o.message == "ERROR pop command over an empty stack" ||
         starts_with(o.message, "ERROR duplicate name declaration at top-level: ") ||
         starts_with(o.message, "ERROR duplicate name declaration: ") ||
         starts_with(o.message, "ERROR: level count out of range: ") ||
         // What a piece written already could not know of.
         starts_with(o.message, "ERROR the :named name ") ||
         (starts_with(o.message, "ERROR the symbol ") &&
          o.message.ends_with(
              " is a name that -scramble_symbols gave to a declared symbol; rerun with another -seed")) ||
         (starts_with(o.message, "ERROR y") &&
          o.message.find(" is declared after it was written for the :named name ") != std::string::npos) ||
         starts_with(o.message, "ERROR no assertion or assumption of the script is named ") ||
         (starts_with(o.message, "ERROR the input is ") &&
          o.message.ends_with(" FILE | scrambler ..., or with scrambler-tree, which reads compressed scripts"));
}

// Each line of `text`, split at line feeds; the last one must end in one.
void check_terms(std::string_view text, const settings& options, const char* where) {
  bool first = true;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) finding("a line without its line feed", std::string(where));
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    bool summary = first && options.create_core && starts_with(line, "% parsed ");
    bool progress = options.unfold && (starts_with(line, "Unfolding ") || starts_with(line, "Written "));
    first = false;
    if (summary || progress) continue;
    if (!fuzzing::is_term_line(line)) finding("a line that is no term", std::string(where) + ": " + std::string(line));
  }
}

// The atoms and punctuation of lines of terms.
std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\'') {
      tokens.push_back(text.substr(i++, 1));
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && text[end] != '\'') {
      if (text[end] != '\\') {
        ++end;
      } else if (end + 1 < text.size() && text[end + 1] == 'x') {
        // \xHH\, closed by a backslash of its own.
        end = text.find('\\', end + 2);
        end = end == std::string_view::npos ? text.size() : end + 1;
      } else {
        end += 2;
      }
    }
    tokens.push_back(text.substr(i, end + 1 - i));
    i = end + 1;
  }
  return tokens;
}

bool is_disguise(std::string_view atom) {
  if (atom.size() != 8 || atom[1] != '$') return false;
  std::string_view code = atom.substr(2, 5);
  return std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); });
}

// An atom with the bars of a quoted simple symbol taken off: one symbol.
std::string one_symbol(std::string_view atom) {
  std::string_view inner = atom.substr(1, atom.size() - 2);
  if (inner.size() > 2 && inner.front() == '|' && inner.back() == '|') {
    std::string_view plain = inner.substr(1, inner.size() - 2);
    bool simple = !(plain[0] >= '0' && plain[0] <= '9');
    for (char c : plain) simple = simple && symbol_bytes[static_cast<unsigned char>(c)];
    if (simple) return std::string(plain);
  }
  return std::string(inner);
}

// The run with -scramble_symbols is the run without it, each declared name
// replaced one-to-one by a disguise.
void check_renamed(const settings& options, std::string_view script, const outcome& renamed) {
  settings plain_options = options;
  plain_options.scramble_symbols = false;
  plain_options.symbol_map.clear();
  outcome plain = run_once(plain_options, script);
  // A declared generated annotation name cannot clash once declared names
  // are disguised: that refusal goes.
  if (plain.status != 0 && plain.message.find("rerun without -scramble_named_annot true") != std::string::npos) return;
  // A :named name that spells a disguise given already is refused with the
  // option only.
  if (renamed.status == 1 &&
      renamed.message.find(" is a name that -scramble_symbols gave to a declared symbol") != std::string::npos) {
    return;
  }
  if (plain.status != renamed.status || plain.message != renamed.message) {
    finding("-scramble_symbols ends otherwise", std::to_string(plain.status) + " " + plain.message + " / " +
                                                    std::to_string(renamed.status) + " " + renamed.message);
  }
  if (plain.files.size() != renamed.files.size()) finding("-scramble_symbols writes other query files");
  std::map<std::string, std::string> to;
  std::map<std::string, std::string> from;
  auto compare = [&](std::string_view a, std::string_view b, const std::string& where) {
    std::vector<std::string_view> x = tokens_of(a);
    std::vector<std::string_view> y = tokens_of(b);
    if (x.size() != y.size()) finding("-scramble_symbols writes other tokens", where);
    for (size_t i = 0; i < x.size(); ++i) {
      if (x[i] == y[i]) continue;
      std::string plain_atom(x[i]);
      std::string disguise(y[i]);
      // A tester is-C reads is- and C's disguise.
      if (!is_disguise(disguise) && starts_with(plain_atom, "'is-") && starts_with(disguise, "'is-")) {
        plain_atom.erase(1, 3);
        disguise.erase(1, 3);
      }
      if (!is_disguise(disguise) || plain_atom.front() != '\'') {
        finding("-scramble_symbols changes what is no name",
                where + ": " + std::string(x[i]) + " / " + std::string(y[i]));
      }
      std::string name = one_symbol(plain_atom);
      if (to.emplace(name, disguise).first->second != disguise || from.emplace(disguise, name).first->second != name) {
        finding("-scramble_symbols gives one name two disguises, or one disguise two names", where);
      }
    }
  };
  compare(plain.written, renamed.written, "standard output");
  for (const auto& [name, bytes] : plain.files) {
    auto other = renamed.files.find(name);
    if (other == renamed.files.end()) finding("-scramble_symbols writes other query files", name);
    compare(bytes, other->second, name);
  }
}

// Each note is one line: on a run of bytes skipped, in one of two forms,
// on a token skipped, on a classic string literal that a backslash kept
// open, or on -unfold bounds that select no query.
void check_notes(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) finding("a note without its line feed");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (starts_with(line, "scrambler: the string literal at line ") &&
        line.ends_with(" holds a backslash before a double quote, which does not end a literal in this reader; "
                       "-full_syntax true reads SMT-LIB 2.6 strings")) {
      continue;
    }
    if (starts_with(line, "scrambler: no query in ") &&
        line.find(" (-unfold_start..-unfold_end); the script has ") != std::string_view::npos) {
      continue;
    }
    if (starts_with(line, "scrambler: skipped '") &&
        line.find("' that begins no command at line ") != std::string_view::npos) {
      continue;
    }
    bool one = line.find(" byte that begins no token at line ") != std::string_view::npos;
    bool more = line.find(" bytes that begin no token at line ") != std::string_view::npos;
    if (!starts_with(line, "scrambler: skipped ") || one == more) finding("a note of another form", std::string(line));
  }
}

// The top level of a script, cut by rules of its own rather than the
// reader's: the commands (each "(" at depth 0 to its ")"), those of them
// that write nothing (get-info, set-info of any keyword but :status), and
// each stretch between commands that holds more than blanks and comments,
// by the positions of its first and last bytes.
struct top_level {
  size_t commands = 0;
  size_t silent = 0;
  std::vector<std::pair<position, position>> stretches;
};

bool at_or_after(position a, position b) { return a.line > b.line || (a.line == b.line && a.column >= b.column); }

top_level top_level_of(std::string_view script, bool full) {
  top_level top;
  size_t i = script.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // skipped silently
  position here{1, i + 1};
  bool in_stretch = false;
  // Passes the byte at i, the last of the stretch so far when in one.
  auto step = [&] {
    if (in_stretch) top.stretches.back().second = here;
    if (script[i++] == '\n') {
      here = {here.line + 1, 1};
    } else {
      ++here.column;
    }
  };
  // The first two words of the command whose "(" is at `from` (a keyword
  // ends at a "/"), past blanks, comments and bytes that begin nothing.
  auto words = [&](size_t from) {
    std::vector<std::string_view> found;
    size_t k = from + 1;
    auto in_word = [](char c) { return symbol_bytes[static_cast<unsigned char>(c)]; };
    auto in_keyword = [](char c) { return c != '/' && symbol_bytes[static_cast<unsigned char>(c)]; };
    while (found.size() < 2 && k < script.size()) {
      char c = script[k];
      if (c == ';') {
        while (k < script.size() && script[k] != '\n') ++k;
      } else if (c == '(' || c == ')' || c == '"' || c == '|') {
        break;
      } else if (in_word(c) || (c == ':' && k + 1 < script.size() && in_keyword(script[k + 1]))) {
        size_t begin = k++;
        while (k < script.size() && (c == ':' ? in_keyword(script[k]) : in_word(script[k]))) ++k;
        found.push_back(script.substr(begin, k - begin));
      } else {
        ++k;
      }
    }
    return found;
  };
  size_t depth = 0;
  size_t command_start = 0;
  while (i < script.size()) {
    char c = script[i];
    if (depth == 0) {
      bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';';
      if (c == '(') {
        in_stretch = false;
      } else if (!blank && !in_stretch) {
        top.stretches.push_back({here, here});
        in_stretch = true;
      }
    }
    if (c == ';') {
      while (i < script.size() && script[i] != '\n') step();
    } else if (c == '"' || c == '|') {
      // A literal runs to its closing delimiter: in the classic reader not
      // one after a backslash, in the whole language not a doubled quote.
      step();
      for (;;) {
        if (i >= script.size()) return top;  // not closed: no run succeeds
        char d = script[i];
        step();
        if (d != c) continue;
        if (c == '"' && !full && script[i - 2] == '\\') continue;
        if (c == '"' && full && i < script.size() && script[i] == '"') {
          step();
          continue;
        }
        break;
      }
    } else {
      if (c == '(' && depth++ == 0) command_start = i;
      if (c == ')' && depth > 0 && --depth == 0) {
        ++top.commands;
        std::vector<std::string_view> w = words(command_start);
        if (!w.empty() && (w[0] == "get-info" || (w[0] == "set-info" && (w.size() < 2 || w[1] != ":status")))) {
          ++top.silent;
        }
      }
      step();
    }
  }
  return top;
}

// A run with status 0 wrote every command it read, and noted what it
// skipped: each stretch between commands has a note in it.
void check_nothing_vanished(std::string_view script, const settings& options, const outcome& terms) {
  if (terms.status != 0 || options.create_core || options.unfold) return;
  top_level top = top_level_of(script, options.full_syntax);
  auto lines = static_cast<size_t>(std::count(terms.written.begin(), terms.written.end(), '\n'));
  if (lines != top.commands - top.silent) {
    finding("a run wrote other commands than it read", std::to_string(lines) + " lines for " +
                                                           std::to_string(top.commands) + " commands, " +
                                                           std::to_string(top.silent) + " of them silent");
  }
  std::vector<position> noted;
  for (size_t at = terms.notes.find(" at line "); at != std::string::npos; at = terms.notes.find(" at line ", at + 1)) {
    char* rest = nullptr;
    position p{std::strtoull(terms.notes.c_str() + at + 9, &rest, 10), 0};
    if (std::strncmp(rest, ", column ", 9) == 0) p.column = std::strtoull(rest + 9, nullptr, 10);
    noted.push_back(p);
  }
  for (const auto& stretch : top.stretches) {
    bool seen = std::any_of(noted.begin(), noted.end(), [&](position p) {
      return at_or_after(p, stretch.first) && at_or_after(stretch.second, p);
    });
    if (!seen) {
      finding("bytes between commands skipped without a note",
              "line " + std::to_string(stretch.first.line) + ", column " + std::to_string(stretch.first.column));
    }
  }
}

}  // namespace
}  // namespace scrambler

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scrambler;
  if (size < 3) return 0;
  std::string_view script(reinterpret_cast<const char*>(data) + 3, size - 3);
  settings options = options_from(data[0], data[1], data[2], script);
  if (!options.symbol_map.empty()) unlink(options.symbol_map.c_str());  // what an earlier input left
  outcome first = run_once(options, script);
  if (!documented(first))
    finding("an undocumented status or message", std::to_string(first.status) + " " + first.message);
  outcome second = run_once(options, script);
  if (!(first == second)) finding("two runs of the same input differ");
  for (const auto& [name, bytes] : first.files) {
    if (name.ends_with(".tmp")) finding("a temporary query file was left", name);
  }
  if (!options.symbol_map.empty()) {
    int map = open(options.symbol_map.c_str(), O_RDONLY);
    if ((map >= 0) != (first.status == 0)) finding("a symbol map for a run that failed, or none for one that did not");
    if (map >= 0) close(map);
    std::string temporary = options.symbol_map + ".tmp";
    if (access(temporary.c_str(), F_OK) == 0) finding("a temporary symbol map was left");
  }
  if (options.scramble_symbols && options.format == notation::prolog) check_renamed(options, script, first);
  check_notes(first.notes);
  if (options.format == notation::prolog) {
    if (first.status == 0) {
      check_terms(first.written, options, "standard output");
      for (const auto& [name, bytes] : first.files) check_terms(bytes, options, name.c_str());
    }
    check_nothing_vanished(script, options, first);
    return 0;
  }

  settings in_terms = options;
  in_terms.format = notation::prolog;
  outcome terms = run_once(in_terms, script);
  check_nothing_vanished(script, options, terms);
  if (terms.status != first.status || terms.message != first.message)
    finding("the notations end differently", std::to_string(first.status) + " " + first.message);
  if (terms.notes != first.notes) finding("the notations note other bytes");
  if (first.status != 0) return 0;
  settings again;
  again.no_scramble = true;
  again.full_syntax = options.full_syntax;
  auto read_again = [&](const std::string& text, const std::string& expected, const std::string& where) {
    outcome o = run_once(again, text);
    // A query file has no scopes: a name the script declared again in an
    // inner scope (which the reader lets pass, SMT-LIB not) is a duplicate.
    if (options.unfold && starts_with(o.message, "ERROR duplicate name declaration at top-level: ")) return;
    if (o.status != 0) finding("SMT-LIB output that is refused", where + ": " + o.message);
    if (o.written != expected) finding("SMT-LIB output read again gives other terms", where);
  };
  if (options.unfold) {
    // The summary of a names file is a comment of each notation.
    auto summary_as_smt2 = [&](std::string text) {
      if (!options.create_core) return text;
      for (size_t at = 0; at < text.size() && text.compare(at, 2, "% ") == 0;) {
        text.replace(at, 1, ";;");
        at = text.find('\n', at);
        at = at == std::string::npos ? text.size() : at + 1;
      }
      return text;
    };
    if (summary_as_smt2(terms.written) != first.written) finding("the notations write other lines besides the queries");
    if (terms.files.size() != first.files.size()) finding("the notations write other query files");
    for (const auto& [name, bytes] : first.files) read_again(bytes, terms.files[name], name);
  } else if (options.create_core) {
    // The summary line of the names is an SMT-LIB comment.
    read_again(first.written, terms.written.substr(terms.written.find('\n') + 1), "standard output");
  } else {
    read_again(first.written, terms.written, "standard output");
  }
  return 0;
}
