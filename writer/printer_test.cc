#include "writer/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/support.h"
#include "writer/ordering.h"

namespace scrambler {
namespace {

// Reads the commands of `input` one by one and writes each twice, checking
// that both writes agree; returns the first writes, one per line.
std::string write_each(const std::string& input, const settings& options) {
  test_run run(input, options);
  std::string lines;
  for (parser::outcome o; (o = run.reader.read_command()) != parser::outcome::end;) {
    if (o != parser::outcome::command) continue;
    std::string first = run.line_of_last();
    EXPECT_EQ(run.line_of_last(), first) << "a second write of the command differs";
    lines += first + "\n";
  }
  return lines;
}

settings with(bool keep, bool scramble_names = false, bool lift = false, bool no_scramble = true) {
  settings s;
  s.no_scramble = no_scramble;
  s.keep_annotations = keep;
  s.scramble_named_annot = scramble_names;
  s.lift_named_annot = lift;
  return s;
}

TEST(Printer, AtomsAreQuotedWithIsoEscapes) {
  struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"abc", "'abc'"},
      {"it's", "'it\\'s'"},
      {"a\\b", "'a\\\\b'"},
      {"l\nt\tc\r", "'l\\nt\\tc\\r'"},
      {std::string("n\0x", 3), "'n\\x00\\x'"},
      {"\x01\x1f\x7f", "'\\x01\\\\x1f\\\\x7f\\'"},
      {"\xc3\xa9", "'\xc3\xa9'"},
      {"", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    big_vector<char> out;
    append_atom(out, c.text);
    EXPECT_EQ(std::string(out.data(), out.size()), c.expected);
  }
}

TEST(Printer, GeneratedNamesAreWrittenThroughThePermutation) {
  const char* script = "(assert (f x1 x10 x01 y1 x2a))";
  test_run shown(script);
  shown.state.names.permutation = {0, 2, 1};
  ASSERT_EQ(shown.reader.read_command(), parser::outcome::command);
  EXPECT_EQ(shown.line_of_last(), "['assert',['f','x2','x10','x01','y1','x2a']]");
  // Written as itself, x10 keeps that text: it needs no mark from now on.
  command written{};
  shown.lines.store(shown.reader.root(), true, false, written);
  EXPECT_FALSE(written.flags & command::has_marks);

  // A name not placed yet is marked, and written once the permutation covers it.
  test_run run(script);
  run.state.names.permutation = {0, 2, 1};
  ASSERT_EQ(run.reader.read_command(), parser::outcome::command);
  command c{};
  run.lines.store(run.reader.root(), true, false, c);
  EXPECT_TRUE(c.flags & command::has_marks);
  run.state.names.name_idx = 11;
  extend_name_permutation(run.state);
  uint32_t image = run.state.names.image(10);
  write_stored_line(run.state, run.out, c);
  EXPECT_EQ(run.written(), "['assert',['f','x2','x" + std::to_string(image) + "','x01','y1','x2a']].\n");
}

TEST(Printer, AStoredLineIsWrittenAsTheLineItself) {
  const std::string input =
      "(assert (f a b (g c) d))(assert (f |a','b| |it's| x1 x3))(set-info :source \"a','\")"
      // A mark holds a number's bytes; 654311424 ends in the byte of an apostrophe.
      "(assert (f x654311424 y x654311425 x3 (g x660000000) z))"
      "(declare-fun h ((Array Int Int) Bool) Int)(assert (! (> x2 0) :named n :k (1 (2 x9) ())))"
      // Text as it stands may hold the bytes a stored line uses for itself.
      "(assert (f |\x01\x02\x02| a x7 |a\x02| x8))";
  for (notation format : {notation::prolog, notation::smt2}) {
    settings options = test_run::quiet();
    options.format = format;
    test_run run(input, options);
    run.state.names.permutation = {0, 2, 1};
    for (parser::outcome o; (o = run.reader.read_command()) != parser::outcome::end;) {
      ASSERT_EQ(o, parser::outcome::command);
      std::string line = run.line_of_last() + (format == notation::smt2 ? "\n" : ".\n");
      for (bool marks : {false, true}) {
        for (bool compact : {false, true}) {
          SCOPED_TRACE(line + (marks ? " with marks" : "") + (compact ? " compact" : ""));
          command c{};
          run.lines.store(run.reader.root(), marks, compact, c);
          if (compact && format == notation::prolog) {
            EXPECT_LT(c.length, line.size());
          }
          write_stored_line(run.state, run.out, c);
          EXPECT_EQ(run.written(), line);
          ASSERT_EQ(ftruncate(run.out_fd, 0), 0);
          lseek(run.out_fd, 0, SEEK_SET);
        }
      }
    }
  }
}

TEST(Printer, SmtLibLinesHoldTheTextAsItStands) {
  struct {
    std::string command;
    std::string expected;
  } cases[] = {
      {"(check-sat)", "(check-sat)\n"},
      {"(declare-fun f ((Array Int Int) Bool) Int)", "(declare-fun f ((Array Int Int) Bool) Int)\n"},
      {"(declare-fun c () (_ BitVec 8))", "(declare-fun c () (_ BitVec 8))\n"},
      {"(assert (=  #b01 (bvadd #x0F  (_ bv3 8))))", "(assert (= #b01 (bvadd #x0F (_ bv3 8))))\n"},
      {"(assert (! (|it's\n\\| 1.50) :named |a b|))", "(assert (! (|it's\n\\| 1.50) :named |a b|))\n"},
      {"(set-option :x \"a\\\"b\tc\")", "(set-option :x \"a\\\"b\tc\")\n"},
      {"(assert (let ((a 1) (b 2)) (forall ((x Int)) (! (p x) :pattern ((q x))))))",
       "(assert (let ((a 1) (b 2)) (forall ((x Int)) (! (p x) :pattern ((q x))))))\n"},
      {"(set-info :status unsat)", "(set-info :status unsat)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("command: " + c.command);
    settings options = test_run::quiet();
    options.format = notation::smt2;
    test_run run(c.command, options);
    ASSERT_EQ(run.reader.read_command(), parser::outcome::command);
    EXPECT_EQ(run.line_of_last() + "\n", c.expected);
  }
  // The annotation settings change the same nodes as in a term.
  settings lifted = with(true, true, true);
  lifted.format = notation::smt2;
  EXPECT_EQ(write_each("(assert (and (! p :named a) (! q :named b :weight 2)))", lifted),
            "(assert (! (and p (! q :weight 2)) :named y1))\n");
  settings dropped = with(false, false, false, false);
  dropped.format = notation::smt2;
  EXPECT_EQ(write_each("(assert (! (! (> x 0) :k 1) :named b))", dropped), "(assert (> x 0))\n");
}

TEST(Printer, AnnotationSettings) {
  const std::string named = "(assert (! (> x 0) :named a))";
  const std::string nested = "(assert (and (! p :named a) q))";
  EXPECT_EQ(write_each(named + nested, with(true)),
            "['assert',['!',['>','x','0'],':named','a']]\n['assert',['and',['!','p',':named','a'],'q']]\n");
  // With scrambling off, annotations are always written.
  EXPECT_EQ(write_each(named, with(false)), "['assert',['!',['>','x','0'],':named','a']]\n");
  EXPECT_EQ(write_each(named + "(assert (! (! p :k 1) :named b))", with(false, false, false, false)),
            "['assert',['>','x','0']]\n['assert','p']\n");
  EXPECT_EQ(write_each(nested + "(assert (and (! p :named a) (! q :named b :weight 2)))"
                                "(define-fun d () Bool (! p :named c))",
                       with(true, false, true)),
            "['assert',['!',['and','p','q'],':named','a']]\n"
            "['assert',['!',['and','p',['!','q',':weight','2']],':named','b']]\n"
            "['define-fun','d',[],'Bool','p']\n");
}

TEST(Printer, ReplacedNamesAreGivenOnceAndTheTreeKeepsItsName) {
  test_run run(
      "(assert (! (> x 0) :named a))(assert (! q :named b :named c))"
      "(assert (and (! p :named d) (! q :named e :w 1)))",
      with(true, true));
  std::string lines[3];
  for (std::string& line : lines) {
    ASSERT_EQ(run.reader.read_command(), parser::outcome::command);
    line = run.line_of_last();
    EXPECT_EQ(run.line_of_last(), line);
    if (&line == &lines[1]) {
      EXPECT_EQ(run.state.names.name_idx, 4);
      run.options.lift_named_annot = true;
    }
  }
  EXPECT_EQ(lines[0], "['assert',['!',['>','x','0'],':named','y1']]");
  // Every :named attribute of an annotation names the term.
  EXPECT_EQ(lines[1], "['assert',['!','q',':named','y2',':named','y3']]");
  EXPECT_EQ(lines[2], "['assert',['!',['and','p',['!','q',':w','1']],':named','y4']]");
  // Each name is a definition in force; the one lifted has its generated
  // name, the one lifted away none, and is marked so.
  symbol_id e = run.state.names.get(run.state.pool.intern("e"));
  symbol_id d = run.state.names.get(run.state.pool.intern("d"));
  ASSERT_TRUE(is_use(e) && is_use(d));
  EXPECT_EQ(run.state.names.def(definition_of(e)).replacement, run.state.pool.intern("y4"));
  EXPECT_EQ(run.state.names.def(definition_of(d)).replacement, word::none);
  EXPECT_TRUE(run.state.names.def(definition_of(d)).flags & definition::lifted_away);
}

TEST(Printer, CommandLines) {
  struct {
    std::string command;
    std::string expected;
  } cases[] = {
      {"(check-sat)", "['check-sat'].\n"},
      {"(set-info :status sat)", "['set-info',':status','sat'].\n"},
      {"(set-info :source text)", ""},
      {"(set-option :x \"a\\\"b\")", "['set-option',':x','\"a\\\\\"b\"'].\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("command: " + c.command);
    test_run run(c.command);
    ASSERT_EQ(run.reader.read_command(), parser::outcome::command);
    big_vector<char> line;
    if (!writes_nothing(run.state, run.state.trees[run.reader.root()])) {
      run.lines.render(line, run.reader.root());
    }
    EXPECT_EQ(std::string(line.data(), line.size()), c.expected);
  }
}

TEST(Printer, DeepTreesNeedNoDeepStack) {
  const int depth = 1000000;
  std::string input;
  for (int i = 0; i < depth; ++i) input += "(not ";
  input += "p";
  input.append(depth, ')');
  test_run run("(assert " + input + ")");
  ASSERT_EQ(run.reader.read_command(), parser::outcome::command);
  std::string out = run.line_of_last();
  EXPECT_EQ(out.size(), std::string("['assert',").size() + depth * std::string("['not',]").size() + 4);
  EXPECT_TRUE(out.ends_with("['not','p'" + std::string(depth + 1, ']')));
}

}  // namespace
}  // namespace scrambler
