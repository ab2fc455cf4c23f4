#include "driver/core_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <vector>

#include "model/node.h"
#include "scramble/annotations.h"

namespace scrambler {

bool parse_names(std::istream& src, StringSet& out) {
  std::string word;
  if (!(src >> word) || word != "unsat") return false;
  for (char c; src.get(c) && c != '(';) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  if (!src) return false;

  StringSet found;
  while (src >> word) {
    bool complete = word.back() == ')';
    if (complete) word.pop_back();
    if (word.empty()) break;
    found.insert(word);
    if (complete) break;
  }

  std::vector<std::string> sorted(found.begin(), found.end());
  std::sort(sorted.begin(), sorted.end());
  std::string summary = ";; parsed " + std::to_string(sorted.size()) + " names:";
  for (const std::string& name : sorted) summary.append(" ").append(name);
  summary += '\n';
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  out.merge(found);
  return true;
}

bool load_core_names(const std::string& core_file, StringSet& out) {
  std::ifstream src(core_file);
  if (src && parse_names(src, out)) return true;
  std::printf("ERROR in parsing core names from %s\n", core_file.c_str());
  return false;
}

void filter_named(const StringSet& to_keep) {
  auto kept = std::remove_if(commands.begin(), commands.end(), [&](node* n) {
    if (n->symbol != "assert") return false;
    std::string name = get_named_annot(n);
    if (name.empty() || to_keep.contains(name)) return false;
    del_node(n);
    return true;
  });
  commands.erase(kept, commands.end());
}

}  // namespace scrambler
