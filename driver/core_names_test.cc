#include "driver/core_names.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/unit/support.h"

namespace scrambler {
namespace {

TEST(CoreNames, FormsOfTheNamesFile) {
  struct {
    std::string text;
    bool accepted;
    std::string summary;
  } cases[] = {
      {"unsat\n(c b a c)\n", true, ";; parsed 3 names: a b c\n"},
      {"unsat ( a b c )", true, ";; parsed 3 names: a b c\n"},
      {"unsat ()", true, ";; parsed 0 names:\n"},
      {"unsat (a) (b)", true, ";; parsed 1 names: a\n"},
      {"unsat (a b", true, ";; parsed 2 names: a b\n"},
      {"unsat (a))", true, ";; parsed 1 names: a)\n"},
      {"  unsat\t\n(B a a10 a2 a1 |q| \"s\")", true, ";; parsed 7 names: \"s\" B a a1 a10 a2 |q|\n"},
      // A part between bars is one piece of its word, blanks and parentheses included.
      {"unsat\n(|a (b)| d)\n", true, ";; parsed 2 names: d |a (b)|\n"},
      {"unsat (x|a b|y |c)|) e", true, ";; parsed 2 names: x|a b|y |c)|\n"},
      {"unsat (a |b\n c) d", true, ";; parsed 2 names: a |b  c) d\n"},
      {"unsat (|x\r\ny|)", true, ";; parsed 1 names: |x  y|\n"},
      {"unsat(a)", false, ""},
      {"", false, ""},
      {"sat (a)", false, ""},
      {"UNSAT (a)", false, ""},
      {"unsat x (a)", false, ""},
      {"unsat", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("names file: " + c.text);
    std::istringstream src(c.text);
    StringSet names_read;
    test_run run("");
    bool accepted = parse_names(src, names_read, run.out);
    EXPECT_EQ(run.written(), c.summary);
    EXPECT_EQ(accepted, c.accepted);
    if (!accepted) {
      EXPECT_TRUE(names_read.empty());
    }
  }
}

TEST(CoreNames, FilterKeepsUnnamedAssertionsAndOtherCommands) {
  test_run run(
      "(declare-fun p () Bool)(assert (! p :named a1))(assert (! p :named A1))(assert p)"
      "(set-info :status unsat)(assert (and (! p :named x) (! p :named b)))(assert (! p :named (l m)))"
      "(assert (! p :named 5))(assert (! p :named 6))(check-sat)");
  StringSet to_keep{"a1", "b", "6"};
  std::string kept;
  while (run.reader.read_command() == parser::outcome::command) {
    if (keeps_command(run.state, run.reader.root(), to_keep)) kept += run.line_of_last() + "\n";
  }
  EXPECT_EQ(kept,
            "['declare-fun','p',[],'Bool']\n['assert',['!','p',':named','a1']]\n['assert','p']\n"
            "['set-info',':status','unsat']\n"
            "['assert',['and',['!','p',':named','x'],['!','p',':named','b']]]\n"
            "['assert',['!','p',':named',['l','m']]]\n['assert',['!','p',':named','6']]\n['check-sat']\n");
}

}  // namespace
}  // namespace scrambler
