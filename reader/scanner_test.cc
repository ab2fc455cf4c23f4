#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reader/actions.h"
#include "reader/smtlib_parser.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

// Scans all of `text`, one entry per token: its code and, for tokens with
// text, a colon and the text.
std::vector<std::string> tokens(const std::string& text) {
  feed_stdin(text);
  std::vector<std::string> out;
  for (int code = yylex(); code != 0; code = yylex()) {
    std::string entry = std::to_string(code);
    if (code >= BINCONSTANT && code <= KEYWORD) {
      entry += ':';
      entry += token_text(yylval.string);
      free_token(yylval.string);
    }
    out.push_back(entry);
  }
  return out;
}

std::string tok(int code, const std::string& text) { return std::to_string(code) + ":" + text; }
std::string tok(int code) { return std::to_string(code); }

TEST(Scanner, TokensOfEdgeCases) {
  const std::string q = "\"";
  struct {
    std::string input;
    std::vector<std::string> expected;
  } cases[] = {
      {"(check-sat)", {tok('('), tok(TK_CHECK_SAT), tok(')')}},
      {"assert asserts Assert assert2", {tok(TK_ASSERT), tok(SYMBOL, "asserts"), tok(SYMBOL, "Assert"), tok(SYMBOL, "assert2")}},
      {"get-model reset", {tok(TK_GET_MODEL), tok(SYMBOL, "reset")}},
      {"! _ !x _x __", {tok(TK_BANG), tok(TK_UNDERSCORE), tok(SYMBOL, "!x"), tok(SYMBOL, "_x"), tok(SYMBOL, "__")}},
      {"42 007 3.14 00.50", {tok(NUMERAL, "42"), tok(NUMERAL, "007"), tok(RATCONSTANT, "3.14"), tok(RATCONSTANT, "00.50")}},
      {"12abc 1. 1.5.2 -1 .5", {tok(SYMBOL, "12abc"), tok(SYMBOL, "1."), tok(SYMBOL, "1.5.2"), tok(SYMBOL, "-1"), tok(SYMBOL, ".5")}},
      {"bv5 bv bv5x", {tok(BVCONSTANT, "bv5"), tok(SYMBOL, "bv"), tok(SYMBOL, "bv5x")}},
      {"#b0110 #xDeadBeef", {tok(BINCONSTANT, "#b0110"), tok(HEXCONSTANT, "#xDeadBeef")}},
      {"#b012 #xffg", {tok(BINCONSTANT, "#b01"), tok(NUMERAL, "2"), tok(HEXCONSTANT, "#xff"), tok(SYMBOL, "g")}},
      {"#B1 #z #b2", {tok(SYMBOL, "B1"), tok(SYMBOL, "z"), tok(SYMBOL, "b2")}},
      {":named :a/b : x", {tok(KEYWORD, ":named"), tok(KEYWORD, ":a"), tok(SYMBOL, "/b"), tok(SYMBOL, "x")}},
      // String literals keep their text as written, quotes and escapes included.
      {q + "a\\" + q + "b" + q, {tok(STRING, q + "a\\" + q + "b" + q)}},
      {q + "a\\nb" + q, {tok(STRING, q + "a\\nb" + q)}},
      {q + q + q + q, {tok(STRING, q + q), tok(STRING, q + q)}},
      {q + "x\\\\" + q + ")" + q, {tok(STRING, q + "x\\\\" + q + ")" + q)}},
      {q + "(;)\n" + q, {tok(STRING, q + "(;)\n" + q)}},
      {"|a b| |x\ny| || |assert|", {tok(SYMBOL, "|a b|"), tok(SYMBOL, "|x\ny|"), tok(SYMBOL, "||"), tok(SYMBOL, "|assert|")}},
      {";c(\nx", {tok(SYMBOL, "x")}},
      {"x ;c(", {tok(SYMBOL, "x")}},
      {"QF_BV[32]", {tok(SYMBOL, "QF_BV"), tok(NUMERAL, "32")}},
      {"a\r\nb\tc", {tok(SYMBOL, "a"), tok(SYMBOL, "b"), tok(SYMBOL, "c")}},
      {q + std::string("a\0b", 3) + q + std::string(" |c\0|", 5), {tok(STRING, q + std::string("a\0b", 3) + q), tok(SYMBOL, std::string("|c\0|", 4))}},
      {q + "unterminated", {}},
      {"|unterminated", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(tokens(c.input), c.expected);
  }
}

TEST(Scanner, ReservedWordCodesAreFixed) {
  EXPECT_EQ(BINCONSTANT, 258);
  EXPECT_EQ(KEYWORD, 265);
  EXPECT_EQ(TK_AS, 267);
  EXPECT_EQ(TK_GET_MODEL, 293);
  EXPECT_EQ(TK_EXIT, 295);
}

TEST(Scanner, TakesNothingAfterTheParenthesisThatClosesACommand) {
  struct {
    std::string input;
    int tokens_to_read;
    char next;
  } cases[] = {
      {"(check-sat)X", 3, 'X'},
      {"(assert (f x))Y", 7, 'Y'},
      {"(set-info :source |a)b|)Z", 5, 'Z'},
      {"(assert ; note )\n p)W", 4, 'W'},
      {"(assert " + std::string(20000, 'a') + ")V", 4, 'V'},
      {") U", 1, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    feed_stdin(c.input);
    for (int i = 0; i < c.tokens_to_read; ++i) {
      int code = yylex();
      ASSERT_NE(code, 0);
      if (code >= BINCONSTANT && code <= KEYWORD) free_token(yylval.string);
    }
    EXPECT_EQ(std::getc(stdin), c.next);
  }
}

TEST(Scanner, EndOfInputIsRepeated) {
  feed_stdin("\"open");
  EXPECT_EQ(yylex(), 0);
  EXPECT_TRUE(input_exhausted);
  EXPECT_EQ(yylex(), 0);
}

TEST(Scanner, LongTokensSurviveRefills) {
  std::string name(50000, 'v');
  EXPECT_EQ(tokens("(" + name + ")"), (std::vector<std::string>{tok('('), tok(SYMBOL, name), tok(')')}));
}

}  // namespace
}  // namespace scrambler
