#include "reader/scanner.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/support.h"

namespace scrambler {
namespace {

// Scans all of `text`, one entry per token: its code and, for tokens with
// text, a colon and the text. The notes on skipped bytes go to `notes`.
std::vector<std::string> tokens(const std::string& text, std::string* notes = nullptr, bool full = false) {
  test_run run(text, full ? test_run::full() : test_run::quiet());
  std::vector<std::string> out;
  for (token t = run.in.next(); t.kind != end_of_input; t = run.in.next()) {
    std::string entry = std::to_string(t.kind);
    if (t.kind >= binary_literal && t.kind <= keyword) {
      entry += ':';
      entry += t.text;
    }
    out.push_back(entry);
  }
  if (notes != nullptr) *notes = run.notes();
  EXPECT_EQ(run.written(), "") << "the scanner writes nothing to the output";
  return out;
}

// The same as tokens(), but the scanner gets its input one byte per read:
// through a socket that keeps each one-byte write a message of its own, so
// that every token longer than a byte straddles reads (and the lines of
// the notes are counted as the bytes are dropped: it cannot be read again).
std::vector<std::string> tokens_byte_by_byte(const std::string& text, bool full = false, std::string* notes = nullptr) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) std::abort();
  std::thread feeder([&] {
    for (char c : text) {
      if (write(ends[1], &c, 1) != 1) std::abort();
    }
    close(ends[1]);
  });
  settings options;
  int out_fd = file_holding("");
  int notes_fd = file_holding("");
  output out(out_fd, "ERROR writing output: ");
  run_state state(options, out);
  scanner in(ends[0], state.pool, out, full, notes_fd);
  std::vector<std::string> got;
  for (token t = in.next(); t.kind != end_of_input; t = in.next()) {
    std::string entry = std::to_string(t.kind);
    if (t.kind >= binary_literal && t.kind <= keyword) {
      entry += ':';
      entry += t.text;
    }
    got.push_back(entry);
  }
  feeder.join();
  close(ends[0]);
  close(out_fd);
  if (notes != nullptr) *notes = contents(notes_fd);
  close(notes_fd);
  return got;
}

std::string tok(int code, const std::string& text) { return std::to_string(code) + ":" + text; }
std::string tok(int code) { return std::to_string(code); }
int tk(symbol_id w) { return reserved_base + static_cast<int>(w); }

TEST(Scanner, TokensOfEdgeCases) {
  const std::string q = "\"";
  struct {
    std::string input;
    std::vector<std::string> expected;
  } cases[] = {
      {"(check-sat)", {tok('('), tok(tk(word::check_sat)), tok(')')}},
      {"assert asserts Assert assert2",
       {tok(tk(word::assert_)), tok(symbol, "asserts"), tok(symbol, "Assert"), tok(symbol, "assert2")}},
      {"get-model reset", {tok(tk(word::get_model)), tok(symbol, "reset")}},
      {"! _ !x _x __",
       {tok(tk(word::bang)), tok(tk(word::underscore)), tok(symbol, "!x"), tok(symbol, "_x"), tok(symbol, "__")}},
      {"42 007 3.14 00.50",
       {tok(numeral, "42"), tok(numeral, "007"), tok(decimal_literal, "3.14"), tok(decimal_literal, "00.50")}},
      {"12abc 1. 1.5.2 -1 .5",
       {tok(symbol, "12abc"), tok(symbol, "1."), tok(symbol, "1.5.2"), tok(symbol, "-1"), tok(symbol, ".5")}},
      {"bv5 bv bv5x", {tok(bv_literal, "bv5"), tok(symbol, "bv"), tok(symbol, "bv5x")}},
      {"#b0110 #xDeadBeef", {tok(binary_literal, "#b0110"), tok(hex_literal, "#xDeadBeef")}},
      {"#b012 #xffg", {tok(binary_literal, "#b01"), tok(numeral, "2"), tok(hex_literal, "#xff"), tok(symbol, "g")}},
      {"#B1 #z #b2", {tok(symbol, "B1"), tok(symbol, "z"), tok(symbol, "b2")}},
      {":named :a/b : x", {tok(keyword, ":named"), tok(keyword, ":a"), tok(symbol, "/b"), tok(symbol, "x")}},
      // String literals keep their text as written, quotes and escapes included.
      {q + "a\\" + q + "b" + q, {tok(string_literal, q + "a\\" + q + "b" + q)}},
      {q + "a\\nb" + q, {tok(string_literal, q + "a\\nb" + q)}},
      {q + q + q + q, {tok(string_literal, q + q), tok(string_literal, q + q)}},
      {q + "x\\\\" + q + ")" + q, {tok(string_literal, q + "x\\\\" + q + ")" + q)}},
      {q + "(;)\n" + q, {tok(string_literal, q + "(;)\n" + q)}},
      {"|a b| |x\ny| || |assert|",
       {tok(symbol, "|a b|"), tok(symbol, "|x\ny|"), tok(symbol, "||"), tok(symbol, "|assert|")}},
      {";c(\nx", {tok(symbol, "x")}},
      {"x ;c(", {tok(symbol, "x")}},
      {"QF_BV[32]", {tok(symbol, "QF_BV"), tok(numeral, "32")}},
      {"a\r\nb\tc", {tok(symbol, "a"), tok(symbol, "b"), tok(symbol, "c")}},
      {q + std::string("a\0b", 3) + q + std::string(" |c\0|", 5),
       {tok(string_literal, q + std::string("a\0b", 3) + q), tok(symbol, std::string("|c\0|", 4))}},
      {"#", {}},
      {"#b", {tok(symbol, "b")}},
      {":", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(tokens(c.input), c.expected);
    EXPECT_EQ(tokens_byte_by_byte(c.input), c.expected) << "read one byte at a time";
  }
}

TEST(Scanner, TokensOfTheWholeLanguage) {
  const std::string q = "\"";
  struct {
    std::string input;
    std::vector<std::string> expected;
  } cases[] = {
      // SMT-LIB 2.6 does not reserve lambda: the reader tells the binder.
      {"reset match par lambda NUMERAL get-model",
       {tok(tk(word::reset)), tok(tk(word::match)), tok(tk(word::par)), tok(symbol, "lambda"),
        tok(tk(word::numeral_word)), tok(tk(word::get_model))}},
      {"check-sat-assuming define-funs-rec |reset|",
       {tok(tk(word::check_sat_assuming)), tok(tk(word::define_funs_rec)), tok(symbol, "|reset|")}},
      {"bv5 bv5x 42", {tok(symbol, "bv5"), tok(symbol, "bv5x"), tok(numeral, "42")}},
      // "" stands for one quote; a backslash is a character like any other.
      {q + "a" + q + q + "b" + q, {tok(string_literal, q + "a" + q + q + "b" + q)}},
      {q + "a\\" + q + " x", {tok(string_literal, q + "a\\" + q), tok(symbol, "x")}},
      {q + q + " " + q + q + q + q, {tok(string_literal, q + q), tok(string_literal, q + q + q + q)}},
      {q + q + q + q + q + q, {tok(string_literal, q + q + q + q + q + q)}},
      {q + "end" + q, {tok(string_literal, q + "end" + q)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(tokens(c.input, nullptr, true), c.expected);
    EXPECT_EQ(tokens_byte_by_byte(c.input, true), c.expected) << "read one byte at a time";
  }
  // The classic language reads those words as symbols.
  EXPECT_EQ(tokens("reset match"), (std::vector<std::string>{tok(symbol, "reset"), tok(symbol, "match")}));
}

TEST(Scanner, BytesThatBeginNoTokenAreSkippedAndReported) {
  const std::string note = "scrambler: skipped ";
  struct {
    std::string input;
    std::vector<std::string> tokens;
    std::string notes;
  } cases[] = {
      {"QF_BV[32]",
       {tok(symbol, "QF_BV"), tok(numeral, "32")},
       note + "1 byte that begins no token at line 1, column 6: [\n" + note +
           "1 byte that begins no token at line 1, column 9: ]\n"},
      // One note for a run, whatever begins no token in it; the line and
      // column of its first byte.
      {"(a\n\n  #z:{ b)",
       {tok('('), tok(symbol, "a"), tok(symbol, "z"), tok(symbol, "b"), tok(')')},
       note + "1 byte that begins no token at line 3, column 3: #\n" + note +
           "2 bytes that begin no token at line 3, column 5: :{\n"},
      {"#b2 #x: :#b1",
       {tok(symbol, "b2"), tok(symbol, "x"), tok(binary_literal, "#b1")},
       note + "1 byte that begins no token at line 1, column 1: #\n" + note +
           "1 byte that begins no token at line 1, column 5: #\n" + note +
           "1 byte that begins no token at line 1, column 7: :\n" + note +
           "1 byte that begins no token at line 1, column 9: :\n"},
      // Bytes shown as they are printable, cut after 24.
      {std::string("a\0b\x7f\xc3\xa9{", 7),
       {tok(symbol, "a"), tok(symbol, "b")},
       note + "1 byte that begins no token at line 1, column 2: \\x00\n" + note +
           "4 bytes that begin no token at line 1, column 4: \\x7f\\xc3\\xa9{\n"},
      {"x " + std::string(30, '{'),
       {tok(symbol, "x")},
       note + "30 bytes that begin no token at line 1, column 3: " + std::string(24, '{') + "...\n"},
      // A byte-order mark at the very start goes silently; anywhere else it
      // begins no token.
      {"\xEF\xBB\xBF(x)", {tok('('), tok(symbol, "x"), tok(')')}, ""},
      {"\xEF\xBB\xBF[x", {tok(symbol, "x")}, note + "1 byte that begins no token at line 1, column 4: [\n"},
      {"x\xEF\xBB\xBF",
       {tok(symbol, "x")},
       note + "3 bytes that begin no token at line 1, column 2: \\xef\\xbb\\xbf\n"},
      {"\xEF\xBB", {}, note + "2 bytes that begin no token at line 1, column 1: \\xef\\xbb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    std::string notes;
    EXPECT_EQ(tokens(c.input, &notes), c.tokens);
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(tokens_byte_by_byte(c.input, false, &notes), c.tokens);
    EXPECT_EQ(notes, c.notes) << "read byte by byte";
  }
}

TEST(Scanner, ReservedWordCodesAreFixed) {
  EXPECT_EQ(binary_literal, 258);
  EXPECT_EQ(keyword, 265);
  EXPECT_EQ(tk(word::as), 267);
  EXPECT_EQ(tk(word::get_model), 293);
  EXPECT_EQ(tk(word::exit), 295);
}

TEST(Scanner, EndOfInputIsRepeated) {
  test_run run("x");
  EXPECT_EQ(run.in.next().kind, symbol);
  EXPECT_EQ(run.in.next().kind, end_of_input);
  EXPECT_EQ(run.in.next().kind, end_of_input);
}

TEST(ScannerDeathTest, AnUnclosedLiteralIsAnErrorWhereItBegins) {
  const std::string q = "\"";
  const std::string at = "ERROR: syntax error at line ";
  struct {
    std::string input;
    bool full;
    std::string message;
  } cases[] = {
      {q + "unterminated", false, at + "1, column 1: string literal not closed"},
      {"|unterminated", true, at + "1, column 1: quoted symbol not closed"},
      {"(a)\n  x " + q + "b\n(c)", false, at + "2, column 5: string literal not closed"},
      {"(a |b\n(c)", false, at + "1, column 4: quoted symbol not closed"},
      // A doubled quote stands for one in the whole language.
      {q + "open" + q + q, true, at + "1, column 1: string literal not closed"},
      // A backslash keeps the classic literal open, where SMT-LIB 2.6 ends it.
      {q + "C:\\" + q + ")", false, at + "1, column 1: string literal not closed; -full_syntax true reads it"},
      {q + "a\\" + q + q + " " + q + "b", false,
       at + "1, column 7: string literal not closed; -full_syntax true reads it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EXIT(tokens(c.input, nullptr, c.full), ::testing::ExitedWithCode(1), only_line(c.message));
    EXPECT_EXIT(tokens_byte_by_byte(c.input, c.full), ::testing::ExitedWithCode(1), only_line(c.message))
        << "read one byte at a time";
  }
}

TEST(ScannerDeathTest, CompressedInputIsRefusedAtOnce) {
  struct {
    std::string input;
    std::string format;
    std::string reader;
  } cases[] = {
      {std::string("\x1f\x8b\x08\x00", 4), "gzip", "zcat"},
      {"BZh91AY&SY", "bzip2", "bzcat"},
      {std::string("\xfd\x37\x7a\x58\x5a\x00\x00\x04", 8), "xz", "xzcat"},
      {"\x28\xb5\x2f\xfd\x24", "zstd", "zstdcat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::string line = "ERROR the input is " + c.format + " data, not an SMT-LIB script: read it with " + c.reader +
                       " FILE | scrambler ..., or with scrambler-tree, which reads compressed scripts";
    EXPECT_EXIT(tokens(c.input + "(check-sat)"), ::testing::ExitedWithCode(1), only_line(line));
    EXPECT_EXIT(tokens_byte_by_byte(c.input), ::testing::ExitedWithCode(1), only_line(line))
        << "read one byte at a time";
  }
  // Only the whole magic at the very start.
  EXPECT_EQ(tokens("BZh0 BZh9 (\xb5"), (std::vector<std::string>{tok(symbol, "BZh0"), tok(symbol, "BZh9"), tok('(')}));
  EXPECT_EQ(tokens_byte_by_byte(std::string("\x1f(\x8b", 3)), std::vector<std::string>{tok('(')});
  EXPECT_EQ(tokens("BZh"), std::vector<std::string>{tok(symbol, "BZh")});
}

TEST(Scanner, AClassicLiteralKeptOpenByABackslashIsNoted) {
  const std::string q = "\"";
  const std::string note =
      " holds a backslash before a double quote, which does not end a literal in this reader; -full_syntax true "
      "reads SMT-LIB 2.6 strings\n";
  std::string notes;
  // Past the end of its line: noted where it began, its bytes as always.
  std::string runaway = q + "C:\\" + q + ")\n(x " + q;
  EXPECT_EQ(tokens("(a " + runaway + ")", &notes),
            (std::vector<std::string>{tok('('), tok(symbol, "a"), tok(string_literal, runaway), tok(')')}));
  EXPECT_EQ(notes, "scrambler: the string literal at line 1, column 4" + note);
  EXPECT_EQ(tokens_byte_by_byte("(a " + runaway + ")", false, &notes).size(), 4U);
  EXPECT_EQ(notes, "scrambler: the string literal at line 1, column 4" + note) << "read one byte at a time";
  // Within its line, or in the whole language, it is no surprise.
  EXPECT_EQ(tokens(q + "a\\" + q + "b" + q + " " + q + "x\ny" + q, &notes).size(), 2U);
  EXPECT_EQ(notes, "");
  EXPECT_EQ(tokens(runaway + q, &notes, true).size(), 5U);
  EXPECT_EQ(notes, "");
}

TEST(Scanner, TokensLongerThanABlockSurviveRefills) {
  // Longer than the 1 MiB block, so each is carried over several reads.
  std::string name(3 << 20, 'v');
  std::string quoted = "|" + std::string(3 << 20, ' ') + "|";
  std::string string = "\"" + std::string(3 << 20, '\\') + "\"\"";
  std::string comment = ";" + std::string(3 << 20, '(') + "\n";
  EXPECT_EQ(tokens("(" + name + ")" + quoted + comment + string),
            (std::vector<std::string>{tok('('), tok(symbol, name), tok(')'), tok(symbol, quoted),
                                      tok(string_literal, string)}));
}

TEST(Scanner, TokensAreTheSameOnceTheSymbolTableOutgrowsTheCaches) {
  // Enough names for the table to pass the size from which the scanner
  // fetches slots ahead, each among tokens that look like symbols to that
  // guess but are none, and names that straddle the 1 MiB blocks.
  std::ostringstream input;
  std::vector<std::string> expected;
  for (int i = 0; i < 300000; ++i) {
    std::string n = std::to_string(i);
    std::string name = (i % 7 == 0 ? "long_name_of_" : "v") + n;
    if (i % 1000 == 0) name += std::string(100, 'z');  // longer than the look ahead's 64 bytes
    std::string keyword_text = ":k" + n;
    std::string quoted = "|q " + n + "|";
    std::string string_text = '"' + n + '"';
    input << "(" << name << " " << n << " " << keyword_text << " " << quoted << " " << string_text << " ;" << n << "\n"
          << name << ")";
    expected.insert(expected.end(),
                    {tok('('), tok(symbol, name), tok(numeral, n), tok(keyword, keyword_text), tok(symbol, quoted),
                     tok(string_literal, string_text), tok(symbol, name), tok(')')});
  }
  EXPECT_EQ(tokens(input.str()), expected);
}

}  // namespace
}  // namespace scrambler
