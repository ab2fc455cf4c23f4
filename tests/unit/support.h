#ifndef SCRAMBLER_TESTS_UNIT_SUPPORT_H_
#define SCRAMBLER_TESTS_UNIT_SUPPORT_H_

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/output.h"
#include "model/settings.h"
#include "reader/parser.h"
#include "reader/scanner.h"
#include "scramble/run_state.h"
#include "writer/printer.h"

namespace scrambler {

// A file descriptor reading `text` from an unlinked temporary file.
inline int file_holding(const std::string& text) {
  char path[] = "/tmp/scrambler_test_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  unlink(path);
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Everything a file descriptor's file holds.
inline std::string contents(int fd) {
  std::string text;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, static_cast<size_t>(n));
  return text;
}

// A regular expression that matches `line` as it stands, and its line feed,
// and nothing else.
inline std::string only_line(const std::string& line) {
  std::string pattern = "^";
  for (char c : line) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern.append("\n$");
}

// One run of the reader over `input`, with its own state: nothing is shared
// between two of them. What the run writes goes to a temporary file.
struct test_run {
  explicit test_run(const std::string& input, const settings& s = quiet())
      : options(s),
        in_fd(file_holding(input)),
        out_fd(file_holding("")),
        notes_fd(file_holding("")),
        out(out_fd, "ERROR writing output: "),
        state(options, out),
        in(in_fd, state.pool, out, options.full_syntax, notes_fd),
        reader(state, in),
        lines(state) {}
  ~test_run() {
    close(in_fd);
    close(out_fd);
    close(notes_fd);
  }

  // Scrambling off, so that trees come out as read.
  static settings quiet() {
    settings s;
    s.no_scramble = true;
    return s;
  }
  // The same, for the whole language.
  static settings full() {
    settings s = quiet();
    s.full_syntax = true;
    return s;
  }

  // The line of the command just read, without its ".\n" (or "\n").
  std::string line_of_last() {
    big_vector<char> line;
    lines.render(line, reader.root());
    return std::string(line.data(), line.size() - (options.format == notation::smt2 ? 1 : 2));
  }

  // Reads every command and returns their lines (without their ends), one per
  // line, in the order read.
  std::string read_all() {
    std::string lines;
    for (parser::outcome o; (o = reader.read_command()) != parser::outcome::end;) {
      if (o == parser::outcome::command) lines += line_of_last() + "\n";
    }
    return lines;
  }

  // What the run has written so far.
  std::string written() {
    out.flush();
    return contents(out_fd);
  }

  // The notes the scanner has written so far (standard error in a run).
  std::string notes() const { return contents(notes_fd); }

  settings options;
  int in_fd;
  int out_fd;
  int notes_fd;
  output out;
  run_state state;
  scanner in;
  parser reader;
  printer lines;
};

}  // namespace scrambler

#endif  // SCRAMBLER_TESTS_UNIT_SUPPORT_H_
