#include "writer/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "scramble/symbol_table.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_all();
    no_scramble = true;
  }

  // Reads one command and writes it twice, checking both writes agree.
  std::string write(const std::string& command, bool keep = true) {
    feed_stdin(command);
    EXPECT_EQ(yyparse(), 0);
    std::string first;
    print_node(first, commands.back(), keep);
    std::string second;
    print_node(second, commands.back(), keep);
    EXPECT_EQ(first, second) << "a second write of " << command << " differs";
    reset_commands();
    return first;
  }
};

TEST_F(PrinterTest, AtomsAreQuotedWithIsoEscapes) {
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
    std::string out;
    write_symbol(out, c.text);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(PrinterTest, GeneratedNamesAreWrittenThroughThePermutation) {
  permuted_names["x1"] = "x2";
  std::string out;
  for (const char* text : {"x1", "x10", "x01", "y1"}) write_symbol(out, text);
  EXPECT_EQ(out, "'x2''x10''x01''y1'");
}

TEST_F(PrinterTest, AnnotationSettings) {
  const std::string named = "(assert (! (> x 0) :named a))";
  const std::string nested = "(assert (and (! p :named a) q))";
  EXPECT_EQ(write(named), "['assert',['!',['>','x','0'],':named','a']]");
  EXPECT_EQ(write(nested), "['assert',['and',['!','p',':named','a'],'q']]");
  // With scrambling off, annotations are always written.
  EXPECT_EQ(write(named, false), "['assert',['!',['>','x','0'],':named','a']]");
  no_scramble = false;
  EXPECT_EQ(write(named, false), "['assert',['>','x','0']]");
  EXPECT_EQ(write("(assert (! (! p :k 1) :named b))", false), "['assert','p']");
  no_scramble = true;

  lift_named_annot = true;
  EXPECT_EQ(write(nested), "['assert',['!',['and','p','q'],':named','a']]");
  EXPECT_EQ(write("(assert (and (! p :named a) (! q :named b :weight 2)))"),
            "['assert',['!',['and','p',['!','q',':weight','2']],':named','b']]");
  EXPECT_EQ(write("(define-fun d () Bool (! p :named c))"), "['define-fun','d',[],'Bool','p']");
  lift_named_annot = false;
}

TEST_F(PrinterTest, ReplacedNamesAreBoundOnceAndTheTreeKeepsItsName) {
  scramble_named_annot = true;
  EXPECT_EQ(write("(assert (! (> x 0) :named a))"), "['assert',['!',['>','x','0'],':named','y1']]");
  EXPECT_EQ(name_idx, 2);
  EXPECT_EQ(write("(assert (! q :named b :named c))"), "['assert',['!','q',':named','y2',':named','c']]");
  lift_named_annot = true;
  EXPECT_EQ(write("(assert (and (! p :named d) (! q :named e :w 1)))"),
            "['assert',['!',['and','p',['!','q',':w','1']],':named','y3']]");
  EXPECT_EQ(names.at("e"), "y3");
  EXPECT_FALSE(names.contains("d"));
}

TEST_F(PrinterTest, CommandLines) {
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
    feed_stdin(c.command);
    ASSERT_EQ(yyparse(), 0);
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(print_command(f, commands.back(), true));
    std::rewind(f);
    std::string out(256, '\0');
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    EXPECT_EQ(out, c.expected);
    reset_commands();
  }
}

TEST_F(PrinterTest, DeepTreesNeedNoDeepStack) {
  const int depth = 1000000;
  std::string input;
  for (int i = 0; i < depth; ++i) input += "(not ";
  input += "p";
  input.append(depth, ')');
  feed_stdin("(assert " + input + ")");
  ASSERT_EQ(yyparse(), 0);
  std::string out;
  print_node(out, commands.back(), true);
  EXPECT_EQ(out.size(), std::string("['assert',").size() + depth * std::string("['not',]").size() + 4);
  EXPECT_TRUE(out.ends_with("['not','p'" + std::string(depth + 1, ']')));
  reset_commands();
}

}  // namespace
}  // namespace scrambler
