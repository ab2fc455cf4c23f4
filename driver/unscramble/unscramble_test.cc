#include "driver/unscramble/unscramble.h"

#include <gtest/gtest.h>

#include <string>

namespace scrambler {
namespace {

TEST(Unscramble, AnswersComeBackInTheScriptsNamesPieceByPiece) {
  name_map names;
  ASSERT_EQ(
      read_name_map("$6vlgh\tcons\n$dnteq\tU\n$kp47f\t|a\nb|\n$q\t|my sort|\nis-$6vlgh\tis-cons\n$s4kvh\tl\n", names),
      "");
  EXPECT_EQ(names.at("$kp47f"), "|a\nb|");
  struct {
    std::string answer, back;
  } cases[] = {
      {"((is-$6vlgh $s4kvh) true)", "((is-cons l) true)"},
      {"(($s4kvh ($6vlgh 2 nil)))", "((l (cons 2 nil)))"},
      {"(define-fun |$kp47f| () $dnteq $dnteq!val!1)", "(define-fun |a\nb| () U U!val!1)"},
      {"(as @$dnteq_0 $dnteq) @$q_12 $q!val!3", "(as @U_0 U) |@my sort_12| |my sort!val!3|"},
      {"(is-$q x)", "((_ is |my sort|) x)"},
      {"\"$s4kvh \"\" $s4kvh\" ; $s4kvh\n$s4kvh", "\"$s4kvh \"\" $s4kvh\" ; $s4kvh\nl"},
      {"$unknown $s4kvh!val!x @$s4kvh_ is-", "$unknown $s4kvh!val!x @$s4kvh_ is-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string whole;
    unscrambler all(names);
    all.take(c.answer, whole);
    all.finish(whole);
    EXPECT_EQ(whole, c.back);
    // A byte at a time: each token waits for its end.
    std::string pieces;
    unscrambler each(names);
    for (char ch : c.answer) each.take(std::string_view(&ch, 1), pieces);
    each.finish(pieces);
    EXPECT_EQ(pieces, c.back);
  }
  name_map bad;
  EXPECT_EQ(read_name_map("$a b\n", bad), "line 1 has no tab between a generated name and its original");
  EXPECT_EQ(read_name_map("$a\t|b\n", bad), "line 1: a | is not closed");
  EXPECT_EQ(read_name_map("$a\tb\n$c\td", bad), "line 2 does not end with a line feed");
}

}  // namespace
}  // namespace scrambler
