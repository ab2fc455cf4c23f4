#include "driver/tree/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace scrambler {
namespace {

// What bash 5.2's printf %q writes in a UTF-8 locale.
TEST(ShellQuoted, QuotesAsBashPrintfDoes) {
  struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"src/top.smt2", "src/top.smt2"},
      {"", "''"},
      {"with blanks/a 'quoted' \"name\".smt2", "with\\ blanks/a\\ \\'quoted\\'\\ \\\"name\\\".smt2"},
      {"-dir/-dash.smt2", "-dir/-dash.smt2"},
      {"new\nline.smt2", "$'new\\nline.smt2'"},
      {"tab\there", "$'tab\\there'"},
      {"#a#", "\\#a#"},
      {"~a~", "\\~a~"},
      {"a=~b:~c", "a=\\~b:\\~c"},
      {"!$&()*,;<>?[\\]^`{|}", "\\!\\$\\&\\(\\)\\*\\,\\;\\<\\>\\?\\[\\\\\\]\\^\\`\\{\\|\\}"},
      {"%+-./:=@_", "%+-./:=@_"},
      {"caf\xc3\xa9 x", "caf\xc3\xa9\\ x"},
      {"bad\xc3", "$'bad\\303'"},
      {"\x01\x7f", "$'\\001\\177'"},
      {"it's\n", "$'it\\'s\\n'"},
      {"\xe2\x80\xa8", "$'\\342\\200\\250'"},
      {"\xc2\x85", "$'\\302\\205'"},
      {"\x1b", "$'\\E'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shell_quoted(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace scrambler
