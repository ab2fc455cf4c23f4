#include "driver/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "model/fail.h"

namespace scrambler {
namespace {

// A run of the program in a child process, fed and read through two pipes.
class piped_run {
 public:
  explicit piped_run(const settings& options) {
    int to_child[2];
    int from_child[2];
    int errors[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors) != 0) std::abort();
    child_ = fork();
    if (child_ < 0) std::abort();
    if (child_ == 0) {
      dup2(to_child[0], STDIN_FILENO);
      dup2(from_child[1], STDOUT_FILENO);
      dup2(errors[1], STDERR_FILENO);
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors[0], errors[1]}) close(fd);
      _exit(run(options));
    }
    close(to_child[0]);
    close(from_child[1]);
    close(errors[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    errors_ = errors[0];
  }
  ~piped_run() {
    if (input_ >= 0) close(input_);
    close(output_);
    close(errors_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  void send(const std::string& text) const {
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_input() {
    close(input_);
    input_ = -1;
  }

  // Reads until `lines` more line feeds have arrived, waiting at most ten
  // seconds for each read; returns what arrived.
  std::string receive_lines(int lines) {
    std::string got;
    while (lines > 0) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, 10000) != 1) break;
      char block[4096];
      ssize_t n = read(output_, block, sizeof block);
      if (n <= 0) break;
      got.append(block, static_cast<size_t>(n));
      for (ssize_t i = 0; i < n; ++i) lines -= block[i] == '\n';
    }
    return got;
  }

  // Everything the child wrote to standard error, once it has ended.
  std::string errors() const {
    std::string got;
    char block[4096];
    for (ssize_t n; (n = read(errors_, block, sizeof block)) > 0;) got.append(block, static_cast<size_t>(n));
    return got;
  }

  // Waits for the child and returns its exit status.
  int status() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_;
  int input_;
  int output_;
  int errors_;
};

TEST(Run, EachPieceIsWrittenWithoutWaitingForMoreInput) {
  settings options;
  options.no_scramble = true;
  piped_run program(options);
  // Each piece ends with a check-sat; the start of the next command is sent
  // with it and must not hold the piece back.
  program.send("(set-logic QF_LIA)(declare-fun x () Int)(assert (> x 0))(check-sat)(assert");
  EXPECT_EQ(program.receive_lines(4),
            "['set-logic','QF_LIA'].\n['declare-fun','x',[],'Int'].\n['assert',['>','x','0']].\n['check-sat'].\n");
  program.send(" (< x 5))\n[ (check-sat)\n");
  // A byte that begins no token is left out, and said where it stands.
  EXPECT_EQ(program.receive_lines(2), "['assert',['<','x','5']].\n['check-sat'].\n");
  program.send("(exit)");
  program.close_input();
  EXPECT_EQ(program.receive_lines(1), "['exit'].\n");
  EXPECT_EQ(program.status(), 0);
  EXPECT_EQ(program.errors(), "scrambler: skipped 1 byte that begins no token at line 2, column 1: [\n");
}

TEST(Run, CheckSatAssumingEndsAPieceToo) {
  settings options;
  options.no_scramble = true;
  options.full_syntax = true;
  piped_run program(options);
  program.send("(assert p)(check-sat-assuming (q))(assert");
  EXPECT_EQ(program.receive_lines(2), "['assert','p'].\n['check-sat-assuming',['q']].\n");
  program.send(" r)");
  program.close_input();
  EXPECT_EQ(program.receive_lines(1), "['assert','r'].\n");
  EXPECT_EQ(program.status(), 0);
}

TEST(Run, AnErrorComesAfterThePiecesBeforeIt) {
  settings options;
  options.no_scramble = true;
  piped_run program(options);
  program.send("(assert p)(check-sat)");
  EXPECT_EQ(program.receive_lines(2), "['assert','p'].\n['check-sat'].\n");
  program.send("(assert q)(get-model)");
  EXPECT_EQ(program.status(), 1);
  EXPECT_EQ(program.errors(),
            "ERROR: syntax error at line 1, column 33: unexpected 'get-model'; -full_syntax true reads it\n");
  EXPECT_EQ(program.receive_lines(1), "");
}

// The lines a run writes for `script`.
std::string run_on(const std::string& script, const settings& options) {
  char in_path[] = "/tmp/scrambler_run_in_XXXXXX";
  char out_path[] = "/tmp/scrambler_run_out_XXXXXX";
  int in = mkstemp(in_path);
  int out = mkstemp(out_path);
  if (in < 0 || out < 0 || write(in, script.data(), script.size()) != static_cast<ssize_t>(script.size())) std::abort();
  lseek(in, 0, SEEK_SET);
  EXPECT_EQ(run(options, in, out), 0);
  std::string written;
  char block[4096];
  lseek(out, 0, SEEK_SET);
  for (ssize_t n; (n = read(out, block, sizeof block)) > 0;) written.append(block, static_cast<size_t>(n));
  close(in);
  close(out);
  unlink(in_path);
  unlink(out_path);
  return written;
}

// Two megabytes of lines, then one that does not parse: the scanner has
// dropped all but its last block when the error is found.
std::string far_error_script() {
  std::string script;
  for (int i = 0; i < 200000; ++i) script += "(assert p)\n";
  return script + "(assert p q)\n";
}
const char far_error_message[] = "ERROR: syntax error at line 200001, column 11: unexpected 'q'\n";

TEST(Run, ASyntaxErrorFarIntoAPipeIsPlacedRight) {
  settings options;
  options.no_scramble = true;
  piped_run program(options);
  program.send(far_error_script());
  program.close_input();
  EXPECT_EQ(program.status(), 1);
  EXPECT_EQ(program.errors(), far_error_message);
}

TEST(RunDeathTest, ASyntaxErrorFarIntoAFileIsPlacedRight) {
  settings options;
  options.no_scramble = true;
  char in_path[] = "/tmp/scrambler_run_in_XXXXXX";
  int in = mkstemp(in_path);
  std::string script = far_error_script();
  if (in < 0 || write(in, script.data(), script.size()) != static_cast<ssize_t>(script.size())) std::abort();
  unlink(in_path);
  // The input starts where the file's offset stands, not at its first byte.
  lseek(in, 11, SEEK_SET);
  std::string message = far_error_message;
  message.replace(message.find("200001"), 6, "200000");
  EXPECT_EXIT(run(options, in, open("/dev/null", O_WRONLY)), ::testing::ExitedWithCode(1), "^" + message + "$");
  close(in);
}

TEST(Run, TheClockSeedSaidRepeatsTheRun) {
  const std::string script =
      "(declare-fun a () Int)(declare-fun b () Int)(declare-fun c () Int)"
      "(assert (< a b))(assert (and (= a c) (> b c) (distinct a b c)))(assert (+ x1 x2 x3))(check-sat)";
  settings clock;
  clock.seed_value = 1798161217;  // as main takes it from the clock
  std::string note = clock_seed_note(clock);
  ASSERT_EQ(note, "scrambler: seeded from the clock with -seed 1798161217\n");
  std::string given = note.substr(note.rfind(' ') + 1, note.size() - note.rfind(' ') - 2);
  char program[] = "scrambler";
  char seed[] = "-seed";
  char* argv[] = {program, seed, given.data(), nullptr};
  settings repeated;
  ASSERT_TRUE(parse_options(3, argv, repeated));
  EXPECT_EQ(clock_seed_note(repeated), "");
  EXPECT_EQ(run_on(script, repeated), run_on(script, clock));
  settings other = repeated;
  other.seed_value = 1798161218;
  EXPECT_NE(run_on(script, other), run_on(script, clock)) << "the script shows no seed";
  // -seed 0 alone draws nothing from the clock, but for the disguises of
  // declared names, which the note's options repeat.
  settings off;
  off.no_scramble = true;
  EXPECT_EQ(clock_seed_note(off), "");
  settings disguised = off;
  disguised.scramble_symbols = true;
  disguised.seed_value = 1798161217;
  ASSERT_EQ(clock_seed_note(disguised), "scrambler: seeded from the clock with -seed 0 -seed 1798161217\n");
  char zero[] = "0";
  char on[] = "-scramble_symbols";
  char yes[] = "true";
  char* again[] = {program, seed, zero, seed, given.data(), on, yes, nullptr};
  settings repeated_off;
  ASSERT_TRUE(parse_options(7, again, repeated_off));
  EXPECT_EQ(clock_seed_note(repeated_off), "");
  EXPECT_EQ(run_on(script, repeated_off), run_on(script, disguised));
  settings other_off = repeated_off;
  other_off.seed_value = 1798161218;
  EXPECT_NE(run_on(script, other_off), run_on(script, disguised)) << "the disguises show no seed";
}

TEST(Run, AnswersAskedForAfterAQueryAreWrittenAtOnce) {
  // A driver waits for the answers after a query before it sends more.
  const std::string head =
      "(set-option :produce-models true)(declare-fun x7 () Int)(declare-fun b () Int)(declare-fun p () Bool)"
      "(assert (! (< x7 b) :named n1))(assert (! (or p (= (+ x7 b) 3)) :named n2))(check-sat)";
  // A use of a name whose annotation an earlier piece left out or lifted
  // is an error: only with annotations kept as they are.
  // x7, spelled like a generated name, was written as itself: it keeps
  // that text, so its answer need not wait for the permutation either.
  const std::string classic_answers = "(get-value (x7 b))(get-unsat-core)(get-assignment)";
  const std::string name_answer = "(get-value (n1))";
  const std::string full_answers = "(get-model)(echo \"next\")(get-option :produce-models)";
  const std::string rest = "(assert (! (distinct x7 b 7) :named n3))(push 1)(assert (> (* 2 x7) b))(check-sat)(exit)";
  for (bool full : {false, true}) {
    for (notation format : {notation::prolog, notation::smt2}) {
      for (int set = 0; set < 5; ++set) {
        settings options;
        options.seed_value = 11;
        options.seed_given = true;
        options.full_syntax = full;
        options.format = format;
        options.sort_commands = set == 1;
        options.scramble_named_annot = set == 2;
        options.keep_annotations = set != 3;
        options.lift_named_annot = set == 4;
        std::string answers = full ? full_answers : classic_answers;
        if (set < 3) answers += name_answer;
        std::string script = head;
        script.append(answers).append(rest);
        SCOPED_TRACE(script + " with option set " + std::to_string(set) + (format == notation::smt2 ? " in smt2" : ""));
        std::string whole = run_on(script, options);
        piped_run program(options);
        program.send(head + answers);
        int lines = 10 + (set < 3 ? 1 : 0);
        std::string first = program.receive_lines(lines);
        // The same bytes as the run that reads all at once.
        EXPECT_EQ(first, whole.substr(0, first.size()));
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), lines) << first;
        program.send(rest);
        program.close_input();
        EXPECT_EQ(first + program.receive_lines(4), whole);
        EXPECT_EQ(program.status(), 0);
      }
    }
  }
}

TEST(Run, EveryNameIsDefinedBeforeItIsUsed) {
  // Stretches of assertions and the sort move commands; a name's definition
  // must still come first, in every piece.
  const std::string script =
      "(declare-fun p () Bool)(declare-fun q () Bool)(declare-fun r () Bool)"
      "(assert (! (or p q) :named a))(assert (! (=> a r) :named b))(assert (! (and b q) :named c))"
      "(assert (or c r))(define-fun d () Bool (and a p))(assert (! (not d) :named e))(check-sat)"
      "(assert (! (or e r) :named f))(assert (=> f b))(assert (! p :named g))(assert g)(check-sat)";
  bool moved = false;
  for (int seed = 1; seed <= 40; ++seed) {
    for (bool sort : {false, true}) {
      settings options;
      options.seed_value = seed;
      options.seed_given = true;
      options.sort_commands = sort;
      options.format = notation::smt2;
      std::string lines = run_on(script, options);
      SCOPED_TRACE(lines);
      // Reads the tokens in order: a name is defined by ":named" or
      // define-fun before it, and used anywhere else.
      std::set<std::string> defined;
      std::string token;
      std::string before;
      for (char ch : lines + " ") {
        if (ch != ' ' && ch != '(' && ch != ')' && ch != '\n') {
          token += ch;
          continue;
        }
        if (token.empty()) continue;
        bool name = token.size() == 1 && token[0] >= 'a' && token[0] <= 'g';
        if (name && (before == ":named" || before == "define-fun")) {
          defined.insert(token);
        } else if (name && !defined.contains(token)) {
          ADD_FAILURE() << token << " is used before it is defined";
        }
        before = token;
        token.clear();
      }
      moved |= lines.find(":named c") < lines.find(":named b");
    }
  }
  EXPECT_FALSE(moved) << "b is defined before c, which uses it";
}

// How a run in this process ended: its status, the line of its failure,
// what it wrote and its notes.
struct ending {
  int status = 0;
  std::string message;
  std::string written;
  std::string notes;
  // The first line on standard error: the notes come before the failure.
  std::string first_line() const {
    std::string all = notes + message;
    return all.substr(0, all.find('\n'));
  }
};

std::string whole(int fd) {
  std::string bytes;
  char block[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(n));
  return bytes;
}

int holding(const std::string& bytes) {
  char path[] = "/tmp/scrambler_run_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  unlink(path);
  lseek(fd, 0, SEEK_SET);
  return fd;
}

ending run_caught(const settings& options, const std::string& script) {
  ending e;
  int in = holding(script);
  int out = holding("");
  int notes = holding("");
  failures_throw(true);
  try {
    e.status = run(options, in, out, notes);
  } catch (const run_failure& failure) {
    e.status = failure.status;
    e.message = std::string(failure.line());
  }
  failures_throw(false);
  e.written = whole(out);
  e.notes = whole(notes);
  for (int fd : {in, out, notes}) close(fd);
  return e;
}

TEST(Run, NothingVanishesFromABrokenScript) {
  const std::string q = "\"";
  char folder[] = "/tmp/scrambler_broken_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string pattern = std::string(folder) + "/q";
  struct {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string first_line;  // on standard error
    std::string written;     // in SMT-LIB; the same lines in terms
  } cases[] = {
      // A stray quote or bar: an error where it begins; the pieces before
      // it stay written.
      {{},
       "(set-logic QF_LIA)\n(declare-fun x () Int)\n(check-sat)\n" + q + "\n(assert (< x 0))\n(check-sat)\n",
       1,
       "ERROR: syntax error at line 4, column 1: string literal not closed",
       "(set-logic QF_LIA)\n(declare-fun x () Int)\n(check-sat)\n"},
      {{"-full_syntax", "true"},
       "(check-sat)\n(assert |x)\n(check-sat)\n",
       1,
       "ERROR: syntax error at line 2, column 9: quoted symbol not closed",
       "(check-sat)\n"},
      // Tokens that begin no command: each noted, the rest written.
      {{},
       "(check-sat) foo 12 " + q + "s" + q + " |q| ) (exit)",
       0,
       "scrambler: skipped 'foo' that begins no command at line 1, column 13",
       "(check-sat)\n(exit)\n"},
      {{"-full_syntax", "true"},
       "\n  " + std::string(50, 'v') + "(exit)",
       0,
       "scrambler: skipped '" + std::string(40, 'v') + "...' that begins no command at line 2, column 3",
       "(exit)\n"},
      // The classic reader's backslash: noted where the literal begins.
      {{},
       "(set-info :status " + q + "C:\\" + q + ")\n(check-sat)\n(set-info :notes " + q + ")" + q + ")\n(exit)",
       1,
       "scrambler: the string literal at line 1, column 19 holds a backslash before a double quote, which does not "
       "end a literal in this reader; -full_syntax true reads SMT-LIB 2.6 strings",
       ""},
      {{"-full_syntax", "true"},
       "(set-info :status " + q + "C:\\" + q + ")\n(check-sat)\n(set-info :notes " + q + ")" + q + ")\n(exit)",
       0,
       "",
       "(set-info :status " + q + "C:\\" + q + ")\n(check-sat)\n(exit)\n"},
      {{},
       "(set-info :status " + q + "C:\\" + q + ")\n(set-info :status " + q + ")",
       0,
       "scrambler: the string literal at line 1, column 19 holds a backslash before a double quote, which does not "
       "end a literal in this reader; -full_syntax true reads SMT-LIB 2.6 strings",
       "(set-info :status " + q + "C:\\" + q + ")\n(set-info :status " + q + ")\n"},
      // Compressed input, at once.
      {{"-full_syntax", "true"},
       std::string("\x1f\x8b\x08\0(check-sat)", 15),
       1,
       "ERROR the input is gzip data, not an SMT-LIB script: read it with zcat FILE | scrambler ..., or with "
       "scrambler-tree, which reads compressed scripts",
       ""},
      // Bounds that select no query.
      {{"-unfold", pattern, "-unfold_start", "3"},
       "(check-sat)(check-sat)",
       0,
       "scrambler: no query in 3..2 (-unfold_start..-unfold_end); the script has 2",
       "Unfolding 2 queries into individual scripts...\n"},
      // A symbol map that cannot be written, before any output.
      {{"-scramble_symbols", "true", "-symbol_map", std::string(folder) + "/no/map"},
       "(check-sat)(check-sat)",
       1,
       "ERROR cannot write symbol map " + std::string(folder) + "/no/map: No such file or directory",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    std::vector<std::string> args = {"scrambler", "-seed", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv(args.size());
    std::transform(args.begin(), args.end(), argv.begin(), [](std::string& a) { return a.data(); });
    settings options;
    ASSERT_TRUE(parse_options(static_cast<int>(argv.size()), argv.data(), options));
    options.format = notation::smt2;
    ending smt2 = run_caught(options, c.input);
    EXPECT_EQ(smt2.status, c.status);
    EXPECT_EQ(smt2.first_line(), c.first_line);
    EXPECT_EQ(smt2.written, c.written);
    options.format = notation::prolog;
    ending terms = run_caught(options, c.input);
    EXPECT_EQ(terms.status, c.status) << "in terms";
    EXPECT_EQ(terms.first_line(), c.first_line) << "in terms";
    // The same commands: the SMT-LIB lines read again give the terms.
    settings again;
    again.no_scramble = true;
    again.full_syntax = options.full_syntax;
    EXPECT_EQ(options.unfold ? smt2.written : run_caught(again, smt2.written).written, terms.written) << "in terms";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace scrambler
