#include "driver/symbol_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "driver/run.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

// The map a run of `script` with its declared names disguised writes, by
// generated name, and what the run wrote.
std::map<std::string, std::string> map_of(const std::string& script, std::string& written) {
  char folder[] = "/tmp/scrambler_map_XXXXXX";
  if (::mkdtemp(folder) == nullptr) std::abort();
  settings options;
  options.seed_value = 3;
  options.seed_given = true;
  options.full_syntax = true;
  options.format = notation::smt2;
  options.scramble_symbols = true;
  options.symbol_map = std::string(folder) + "/map";
  int in = file_holding(script);
  int out = file_holding("");
  run(options, in, out);
  written = contents(out);
  ::close(in);
  ::close(out);
  std::map<std::string, std::string> names;
  std::ifstream file(options.symbol_map);
  for (std::string line; std::getline(file, line);) {
    names[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
  }
  ::unlink(options.symbol_map.c_str());
  ::rmdir(folder);
  return names;
}

TEST(SymbolMap, ListsTheTestersTheRunWrote) {
  // The tester is read in the first piece; so many names come after it, in
  // scopes that close, that the symbols no later piece needs are forgotten
  // before the map is written.
  std::string script =
      "(declare-datatypes ((L 0)) (((cons (hd Int) (tl L)) (nil))))(declare-fun l () L)"
      "(assert (is-cons l))(check-sat)";
  for (int i = 0; i < 80000; ++i) script += "(push 1)(declare-fun c" + std::to_string(i) + " () Int)(pop 1)(check-sat)";
  std::string written;
  std::map<std::string, std::string> names = map_of(script, written);
  std::string cons;
  std::string nil;
  for (const auto& [generated, original] : names) {
    if (original == "cons") cons = generated;
    if (original == "nil") nil = generated;
  }
  ASSERT_FALSE(cons.empty());
  EXPECT_EQ(names["is-" + cons], "is-cons");
  EXPECT_NE(written.find("(assert (is-" + cons + " "), std::string::npos) << written.substr(0, 200);
  // A constructor whose tester the script does not write has no line for it.
  ASSERT_FALSE(nil.empty());
  EXPECT_EQ(names.count("is-" + nil), 0u);
}

}  // namespace
}  // namespace scrambler
