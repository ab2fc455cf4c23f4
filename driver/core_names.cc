#include "driver/core_names.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "scramble/annotations.h"

namespace scrambler {

namespace {

bool is_blank(int c) { return std::isspace(c) != 0; }

// Reads the next word of a names file into `word`: after white space, the
// characters up to the next white space, except that a "|" starts a quoted
// part running to the next "|" (or the end of the file) whatever it holds,
// as a solver writes a name with blanks or parentheses. False at the end
// of the file.
bool read_name_word(std::istream& src, std::string& word) {
  word.clear();
  std::istream::sentry skip_blanks(src);
  if (!skip_blanks) return false;
  bool quoted = false;
  for (int c; (c = src.peek()) != std::char_traits<char>::eof();) {
    if (!quoted && is_blank(c)) break;
    src.get();
    word.push_back(static_cast<char>(c));
    if (c == '|') quoted = !quoted;
  }
  return !word.empty();
}

}  // namespace

bool parse_names(std::istream& src, StringSet& names, output& summary) {
  std::string word;
  if (!(src >> word) || word != "unsat") return false;
  for (char c; src.get(c) && c != '(';) {
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  }
  if (!src) return false;

  StringSet found;
  while (read_name_word(src, word)) {
    bool complete = word.back() == ')';
    if (complete) word.pop_back();
    if (word.empty()) break;
    found.insert(word);
    if (complete) break;
  }

  std::vector<std::string> sorted(found.begin(), found.end());
  std::sort(sorted.begin(), sorted.end());
  std::string line = ";; parsed " + std::to_string(sorted.size()) + " names:";
  // A name between bars may hold line breaks; the summary stays one line
  // (a comment, in SMT-LIB output), each of them shown as a blank.
  for (const std::string& name : sorted) {
    line += ' ';
    for (char c : name) line += c == '\n' || c == '\r' ? ' ' : c;
  }
  line += '\n';
  summary.write(line);
  names.merge(found);
  return true;
}

bool load_core_names(const std::string& core_file, StringSet& names, output& summary) {
  std::ifstream src(core_file);
  if (src && parse_names(src, names, summary)) return true;
  summary.write("ERROR in parsing core names from " + core_file + "\n");
  return false;
}

bool keeps_command(run_state& run, node_index root, const StringSet& to_keep) {
  const node& command = run.trees[root];
  if (!command.is(word::assert_)) return true;
  const node* value = get_named_annot(run.trees, command);
  if (value == nullptr) return true;
  symbol_id name = annot_name(run, *value);
  return name == word::none || to_keep.contains(run.pool.text(name));
}

}  // namespace scrambler
