// The names-file reader of -core on its own: any bytes are either refused,
// giving nothing, or answers whose names are symbols, each once and sorted,
// and a summary that lists them (a line break in a name shown as a blank).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "driver/core_names.h"
#include "reader/scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scrambler;
  std::istringstream src(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<core_answer> answers;
  bool accepted = parse_names(src, answers);
  if (!accepted) {
    if (!answers.empty()) std::abort();
    return 0;
  }
  if (answers.empty() || (answers.size() == 1 && !answers[0].unsat())) std::abort();
  std::string expected;
  for (size_t q = 0; q < answers.size(); ++q) {
    const core_answer& answer = answers[q];
    if (answer.said != "unsat" && answer.said != "sat" && answer.said != "unknown") std::abort();
    if (!answer.unsat() && !answer.names.empty()) std::abort();
    if (!std::is_sorted(answer.names.begin(), answer.names.end()) ||
        std::adjacent_find(answer.names.begin(), answer.names.end()) != answer.names.end()) {
      std::abort();
    }
    expected += ";;";
    if (answers.size() > 1) expected += " query " + std::to_string(q + 1) + ":";
    if (!answer.unsat()) {
      expected += " " + answer.said + ", nothing cut\n";
      continue;
    }
    expected += " parsed " + std::to_string(answer.names.size()) + " names:";
    for (const std::string& name : answer.names) {
      // A name is a symbol: between bars, or a run of symbol characters
      // that does not begin with a digit.
      if (name.empty()) std::abort();
      if (name.front() == '|') {
        if (name.size() < 2 || name.back() != '|' || name.find('|', 1) != name.size() - 1) std::abort();
      } else if ((name[0] >= '0' && name[0] <= '9') || !std::all_of(name.begin(), name.end(), [](char c) {
                   return symbol_bytes[static_cast<unsigned char>(c)];
                 })) {
        std::abort();
      }
      expected += ' ';
      for (char c : name) expected += c == '\n' || c == '\r' ? ' ' : c;
    }
    expected += '\n';
  }
  if (names_summary(answers, notation::smt2) != expected) std::abort();
  return 0;
}
