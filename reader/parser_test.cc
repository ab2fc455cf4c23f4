#include <gtest/gtest.h>

#include <string>

#include "scramble/symbol_table.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_all();
    no_scramble = true;
  }
};

TEST_F(ParserTest, BuildsTheTreeOfEachCommand) {
  struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"(check-sat)", "['check-sat']\n"},
      {"(declare-fun f () Int)", "['declare-fun','f',[],'Int']\n"},
      {"(declare-fun g ((Array Int Int) (_ BitVec 8)) Bool)",
       "['declare-fun','g',[['Array','Int','Int'],['_','BitVec','8']],'Bool']\n"},
      {"(declare-datatypes Color () (red green))", "['declare-datatypes','Color',[],['red','green']]\n"},
      {"(define-sort S (X Y) (Pair X Y))", "['define-sort','S',['X','Y'],['Pair','X','Y']]\n"},
      {"(assert (x))", "['assert','x']\n"},
      {"(assert ((f) a))", "['assert',['f','a']]\n"},
      {"(assert ((_ extract 7 0) v))", "['assert',[['_','extract','7','0'],'v']]\n"},
      {"(assert (= (_ bv5 8) (as c Int)))", "['assert',['=',['_','bv5','8'],['as','c','Int']]]\n"},
      {"(assert (! p :named a :weight 5))", "['assert',['!','p',':named','a',':weight','5']]\n"},
      {"(assert (! p :pattern ((f x) ()) ))", "['assert',['!','p',':pattern',[['f','x'],[]]]]\n"},
      {"(assert (let ((x 1) (y 2)) (+ x y)))", "['assert',['let',[['x','1'],['y','2']],['+','x','y']]]\n"},
      {"(assert (forall ((x Int) (x Int)) (> x 0)))", "['assert',['forall',[['x','Int'],['x','Int']],['>','x','0']]]\n"},
      {"(set-option :produce-models true)(set-info :status sat)", "['set-option',':produce-models','true']\n['set-info',':status','sat']\n"},
      {"(push 0)(pop 0)(get-value (a (f b)))", "['push','0']\n['pop','0']\n['get-value',['a',['f','b']]]\n"},
      {"(get-info :name)(exit)(get-assertions)", "['exit']\n['get-assertions']\n"},
      {"(check-sat) foo ) (exit)", "['check-sat']\n['exit']\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(read_all(c.input), c.expected);
    reset_symbol_table();
  }
}

TEST_F(ParserTest, ReadsOneCommandPerCall) {
  feed_stdin("(check-sat) x (exit)");
  EXPECT_EQ(yyparse(), 0);
  EXPECT_EQ(commands.size(), 1u);
  EXPECT_EQ(yyparse(), 1);
  EXPECT_FALSE(input_exhausted);
  EXPECT_EQ(yyparse(), 0);
  EXPECT_EQ(yyparse(), 1);
  EXPECT_TRUE(input_exhausted);
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(ParserTest, DefineFunParametersAreScopedAndCounted) {
  read_all("(define-fun g ((x Int) (y Int)) Int (+ x y))");
  EXPECT_EQ(name_idx, 3);
  EXPECT_FALSE(names.contains("x"));
  EXPECT_TRUE(names.contains("g"));
  read_all("(declare-const x Int)(define-sort A (X) (List X))(define-sort B (X) (Set X))(declare-const X Int)");
  EXPECT_EQ(open_scope_count(), 0u);
}

TEST_F(ParserTest, PushAndPopLevelsAreCheapForLargeCounts) {
  read_all("(push 2000000000)(declare-fun a () Int)");
  EXPECT_EQ(open_scope_count(), 2000000000u);
  read_all("(pop 2000000000)(declare-fun a () Int)");
  EXPECT_EQ(open_scope_count(), 0u);
}

using ParserDeathTest = ParserTest;

TEST_F(ParserDeathTest, ErrorsEndTheRunWithTheirLine) {
  struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"(get-model)", "ERROR: syntax error"},
      {"(reset)", "ERROR: syntax error"},
      {"(push)", "ERROR: syntax error"},
      {"(set-option :print-success)", "ERROR: syntax error"},
      {"(set-info :source (a b))", "ERROR: syntax error"},
      {"(declare-datatypes () ((Color red green)))", "ERROR: syntax error"},
      {"(assert (and p q)", "ERROR: syntax error"},
      {"(assert (! p :named))", "ERROR: syntax error"},
      {"(assert (let () p))", "ERROR: syntax error"},
      {"(assert ((f)))", "ERROR: syntax error"},
      {"(assert (let ((x 1) (x 2)) x))", "ERROR duplicate name declaration: x"},
      {"(define-sort S (X X) X)", "ERROR duplicate name declaration: X"},
      {"(define-sort S (X) X)(declare-sort S 0)", "ERROR duplicate name declaration at top-level: S"},
      {"(define-fun g ((x Int)) Int x)(declare-const g Int)", "ERROR duplicate name declaration at top-level: g"},
      {"(push 2)(pop 3)", "ERROR pop command over an empty stack"},
      {"(push 2147483648)", "ERROR: level count out of range: 2147483648"},
      {"(pop 000000000000000000000099999999999)", "ERROR: level count out of range: 000000000000000000000099999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EXIT(read_all(c.input), ::testing::ExitedWithCode(1), "^" + c.message + "\n$");
  }
}

TEST_F(ParserDeathTest, AnUnreadableInputIsAnError) {
  ASSERT_NE(std::freopen("/", "r", stdin), nullptr);
  reset_scanner();
  EXPECT_EXIT(yyparse(), ::testing::ExitedWithCode(1), "^ERROR reading input: Is a directory\n$");
}

}  // namespace
}  // namespace scrambler
