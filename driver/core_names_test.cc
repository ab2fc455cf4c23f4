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
    std::string summary;  // or why the file is refused
  } cases[] = {
      {"unsat\n(c b a c)\n", true, ";; parsed 3 names: a b c\n"},
      {"unsat ( a b c )", true, ";; parsed 3 names: a b c\n"},
      {"unsat ()", true, ";; parsed 0 names:\n"},
      {"unsat (a) (b)", true, ";; parsed 1 names: a\n"},
      {"unsat (a))", true, ";; parsed 1 names: a\n"},
      {"unsat (a b", true, ";; parsed 2 names: a b\n"},
      {"  unsat\t\n(B a a10 a2 a1 |q|)", true, ";; parsed 6 names: B a a1 a10 a2 |q|\n"},
      // Between bars, blanks and parentheses are part of the name.
      {"unsat\n(|a (b)| d)\n", true, ";; parsed 2 names: d |a (b)|\n"},
      {"unsat (|x\r\ny|)", true, ";; parsed 1 names: |x  y|\n"},
      // An assumption of check-sat-assuming that is a term is no name.
      {"unsat\n(a (not p) |b c|)\n", true, ";; parsed 2 names: a |b c|\n"},
      // One answer per query, a solver's complaint after sat passed over.
      {"sat\n(error \"line 6 column 15: unsat core is not available\")\nunsat\n(a |b c|)\nunknown\n", true,
       ";; query 1: sat, nothing cut\n;; query 2: parsed 2 names: a |b c|\n;; query 3: unknown, nothing cut\n"},
      {"unsat (a)\nunsat\n(\nb\n)\n", true, ";; query 1: parsed 1 names: a\n;; query 2: parsed 1 names: b\n"},
      {"unsat(a)", false, "it does not start with unsat but with unsat(a)"},
      {"", false, "it is empty"},
      {"sat", false, "it answers sat, which gives no core"},
      {"sat (a)", false, "it answers sat, which gives no core"},
      {"UNSAT (a)", false, "it does not start with unsat but with UNSAT"},
      {"unsat x (a)", false, "unsat is followed by x, not by ("},
      {"unsat", false, "no ( follows unsat"},
      // Words that are no symbols: a solver's error where a core should be.
      {"unsat\n(error \"line 5 column 15: unsat core construction is not enabled\")\n", false,
       "a solver's error where the core should be: (error \"line 5 column 15: unsat core construction is not "
       "enabled\")"},
      {"unsat (a \"s\")", false, "\"s\" in the core is no symbol"},
      {"unsat (x|a b|y)", false, "x|a in the core is no symbol"},
      {"unsat (|a|b)", false, "|a|b in the core is no symbol"},
      {"unsat (a |b c)", false, "a | is not closed"},
      {"unsat (1a)", false, "1a in the core is no symbol"},
      {"unsat (a (not p", false, "a ( is not closed"},
      {"sat (error \"no core)\nunsat (a)", false, "a \" is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("names file: " + c.text);
    std::istringstream src(c.text);
    std::vector<core_answer> answers;
    std::string reason;
    bool accepted = parse_names(src, answers, &reason);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(accepted ? names_summary(answers, notation::smt2) : reason, c.summary);
    if (!accepted) {
      EXPECT_TRUE(answers.empty());
    }
  }
  std::istringstream src("unsat (b a)");
  std::vector<core_answer> answers;
  ASSERT_TRUE(parse_names(src, answers));
  EXPECT_EQ(names_summary(answers, notation::prolog), "% parsed 2 names: a b\n") << "a Prolog comment";
}

TEST(CoreNames, FilterCutsAssertionsNamedOnTheirTopTermOnly) {
  // Any :named name on the top term counts, the inner ones of nested
  // annotations too: z3 lists d for (! (! p :named c) :named d), cvc5 c;
  // and of (! p :named e :named f), z3 lists f, cvc5 e.
  test_run run(
      "(declare-fun p () Bool)(assert (! p :named a1))(assert (! p :named A1))(assert p)"
      "(set-info :status unsat)(assert (and (! p :named x) (! p :named b)))(assert (! (! p :weight 1) :named |b|))"
      "(assert (! (! p :named c) :named d))(assert (! (! p :named g) :named h))(assert (! p :named e :named f))"
      "(assert (! p :named i :named j))(assert (! p :named (l m)))(check-sat)");
  core_filter filter;
  filter.answers.push_back({"unsat", {"a1", "b", "c", "f", "x"}});
  filter.keep.push_back({"a1", "b", "c", "f", "x"});
  filter.listed = {"a1", "b", "c", "f", "x"};
  std::string kept;
  while (run.reader.read_command() == parser::outcome::command) {
    if (keeps_command(run.state, run.reader.root(), filter, 0)) kept += run.line_of_last() + "\n";
  }
  EXPECT_EQ(kept,
            "['declare-fun','p',[],'Bool']\n['assert',['!','p',':named','a1']]\n['assert','p']\n"
            "['set-info',':status','unsat']\n"
            "['assert',['and',['!','p',':named','x'],['!','p',':named','b']]]\n"
            "['assert',['!',['!','p',':weight','1'],':named','|b|']]\n"
            "['assert',['!',['!','p',':named','c'],':named','d']]\n"
            "['assert',['!','p',':named','e',':named','f']]\n"
            "['assert',['!','p',':named',['l','m']]]\n['check-sat']\n");
  EXPECT_EQ(filter.carried, (StringSet{"a1", "b", "c", "f"})) << "x names a conjunct, no assertion";
  EXPECT_EQ(
      uncarried_names(filter),
      "ERROR no assertion or assumption of the script is named x, which the core names; is the names file for another "
      "script?");
}

TEST(CoreNames, AssumptionsAreNamesOfACoreToo) {
  // z3 lists s, the symbol that the assumption b names, for b.
  test_run run(
      "(declare-fun q () Bool)(declare-fun r () Bool)(declare-fun s () Bool)(assert (! q :named a))"
      "(assert (or true (! s :named b)))(check-sat-assuming (q (not r) b))",
      test_run::full());
  core_filter filter;
  filter.answers.push_back({"unsat", {"a", "q", "r", "s", "z"}});
  filter.keep.push_back({"a", "q", "r", "s", "z"});
  filter.listed = {"a", "q", "r", "s", "z"};
  while (run.reader.read_command() == parser::outcome::command) keeps_command(run.state, run.reader.root(), filter, 0);
  EXPECT_EQ(filter.carried, (StringSet{"a", "q", "r", "s"}));
  EXPECT_EQ(uncarried_names(filter),
            "ERROR no assertion or assumption of the script is named z, which the core names; is the names file for "
            "another script?");
}

}  // namespace
}  // namespace scrambler
