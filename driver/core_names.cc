#include "driver/core_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/fail.h"
#include "reader/scanner.h"
#include "scramble/annotations.h"

namespace scrambler {

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A piece of the file for a message: up to `most` bytes, on one line.
std::string shown(std::string_view text, size_t most = 40) {
  std::string cut;
  for (char c : text.substr(0, most)) cut += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  return text.size() > most ? cut + "..." : cut;
}

bool is_simple_symbol(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return symbol_bytes[static_cast<unsigned char>(c)]; });
}

// Reads a names file's text from `at` on.
class names_text {
 public:
  explicit names_text(std::string text) : text_(std::move(text)) {}

  bool at_end() const { return at_ == text_.size(); }
  char peek() const { return text_[at_]; }
  void skip() { ++at_; }
  void skip_blanks() {
    while (!at_end() && is_blank(peek())) ++at_;
  }
  // The next run of bytes up to white space.
  std::string_view word() {
    size_t from = at_;
    while (!at_end() && !is_blank(peek())) ++at_;
    return std::string_view(text_).substr(from, at_ - from);
  }
  // What was wrong when a reading below gave false.
  std::string why;

  // Passes over a parenthesised text that starts here, strings and quoted
  // symbols included; false when it is not closed.
  bool skip_group() {
    int depth = 0;
    while (!at_end()) {
      char c = text_[at_++];
      if (c == '"' || c == '|') {
        size_t close = text_.find(c, at_);
        if (close == std::string::npos) return unclosed(c);
        at_ = close + 1;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return true;
      }
    }
    return unclosed('(');
  }
  // The names of a core, after its "(": false when one is no symbol.
  bool core(std::vector<std::string>& names) {
    for (;;) {
      skip_blanks();
      if (at_end()) return true;  // a missing ")" is forgiven
      char c = peek();
      if (c == ')') {
        ++at_;
        return true;
      }
      if (c == '(') {
        if (!skip_group()) return false;
        continue;
      }
      size_t from = at_;
      if (c == '|') {
        size_t close = text_.find('|', at_ + 1);
        if (close == std::string::npos) return unclosed('|');
        at_ = close + 1;
      } else {
        while (!at_end() && !is_blank(peek()) && peek() != '(' && peek() != ')') ++at_;
        if (!is_simple_symbol(std::string_view(text_).substr(from, at_ - from))) return no_symbol(from, names);
      }
      if (!at_end() && !is_blank(peek()) && peek() != '(' && peek() != ')') return no_symbol(from, names);  // |a|b
      names.emplace_back(text_, from, at_ - from);
    }
  }

 private:
  bool unclosed(char c) {
    why = std::string("a ") + c + " is not closed";
    return false;
  }
  // The word of the core from `from` on is no name, after `names`: when
  // they are "error", a solver's error stands in place of the core.
  bool no_symbol(size_t from, const std::vector<std::string>& names) {
    std::string_view rest = std::string_view(text_).substr(from);
    if (names.size() == 1 && names[0] == "error") {
      std::string_view error = std::string_view(text_).substr(text_.rfind("error", from));
      why = "a solver's error where the core should be: (" + shown(error.substr(0, error.find(')') + 1), 100);
    } else {
      why = shown(rest.substr(0, rest.find_first_of(" \t\r\n()", 1))) + " in the core is no symbol";
    }
    return false;
  }

  std::string text_;
  size_t at_ = 0;
};

void sort_once(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

std::string simple_form(std::string_view name) {
  if (name.size() > 2 && name.front() == '|' && name.back() == '|' &&
      is_simple_symbol(name.substr(1, name.size() - 2))) {
    return std::string(name.substr(1, name.size() - 2));
  }
  return std::string(name);
}

bool parse_names(std::istream& src, std::vector<core_answer>& answers, std::string* reason) {
  names_text text{std::string(std::istreambuf_iterator<char>(src), std::istreambuf_iterator<char>())};
  std::vector<core_answer> read;
  auto refuse = [&](std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
  };
  for (;;) {
    text.skip_blanks();
    if (text.at_end()) break;
    std::string_view word = text.word();
    core_answer answer;
    answer.said = word;
    if (word == "unsat") {
      text.skip_blanks();
      if (text.at_end()) return refuse("no ( follows unsat");
      if (text.peek() != '(') return refuse("unsat is followed by " + shown(text.word()) + ", not by (");
      text.skip();
      if (!text.core(answer.names)) return refuse(text.why);
      sort_once(answer.names);
    } else if (word != "sat" && word != "unknown") {
      if (read.empty()) return refuse("it does not start with unsat but with " + shown(word));
      break;  // the rest is no answer
    }
    read.push_back(std::move(answer));
    // What a solver says about the query besides (no core after sat, say).
    for (text.skip_blanks(); !text.at_end() && text.peek() == '('; text.skip_blanks()) {
      if (!text.skip_group()) return refuse(text.why);
    }
  }
  if (read.empty()) return refuse("it is empty");
  if (read.size() == 1 && !read[0].unsat()) return refuse("it answers " + read[0].said + ", which gives no core");
  answers.insert(answers.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return true;
}

std::string names_summary(const std::vector<core_answer>& answers, notation format) {
  std::string comment = format == notation::prolog ? "%" : ";;";
  std::string summary;
  for (size_t q = 0; q < answers.size(); ++q) {
    summary += comment;
    if (answers.size() > 1) summary += " query " + std::to_string(q + 1) + ":";
    if (!answers[q].unsat()) {
      summary += " " + answers[q].said + ", nothing cut\n";
      continue;
    }
    summary += " parsed " + std::to_string(answers[q].names.size()) + " names:";
    // A name between bars may hold line breaks; the summary stays one line
    // (a comment), each of them shown as a blank.
    for (const std::string& name : answers[q].names) {
      summary += ' ';
      for (char c : name) summary += c == '\n' || c == '\r' ? ' ' : c;
    }
    summary += '\n';
  }
  return summary;
}

void load_core_names(const settings& options, core_filter& filter, output& out) {
  std::string error = "ERROR in parsing core names from " + options.core_file;
  std::string reason;
  struct stat file;
  if (::stat(options.core_file.c_str(), &file) != 0) {
    reason = errno == ENOENT ? "no such file" : std::strerror(errno);
  } else if (S_ISDIR(file.st_mode)) {
    reason = "it is a folder, not a file";
  } else if (std::ifstream src(options.core_file); !src) {
    reason = std::string("it cannot be read: ") + std::strerror(errno);
  } else if (!parse_names(src, filter.answers, &reason) && reason.empty()) {
    reason = "it is malformed";
  }
  if (!reason.empty()) fail_on_output(out, error + ": " + reason);
  if (filter.answers.size() > 1 && !options.unfold) {
    fail_on_output(out, error + ": it holds " + std::to_string(filter.answers.size()) +
                            " answers, one per query; give -unfold to cut each query file by its own");
  }
  out.write(names_summary(filter.answers, options.format));
  for (const core_answer& answer : filter.answers) {
    StringSet& keep = filter.keep.emplace_back();
    for (const std::string& name : answer.names) {
      keep.insert(simple_form(name));
      filter.listed.insert(simple_form(name));
    }
  }
}

std::vector<std::string> core_names(run_state& run, node_index root) {
  std::vector<std::string> names;
  const node& command = run.trees[root];
  if (!command.is(word::assert_) || command.children() == 0) return names;
  for (const node* n = &run.trees[command.first]; n->is(word::bang) && n->children() != 0; n = &run.trees[n->first]) {
    for_each_named_annot(run.trees, *n, [&](uint32_t, node_index value) {
      symbol_id name = annot_name(run, run.trees[value]);
      if (name != word::none) names.push_back(simple_form(run.pool.text(name)));
    });
  }
  return names;
}

namespace {

// A solver lists the assumptions of check-sat-assuming that are symbols (or
// their negations) in a core too: the names of the script's assumptions.
// For an assumption that is the name of a lone symbol, (! p :named a), z3
// lists the symbol p instead: a constant declared here is no sign of a core
// from another script either.
void note_assumptions(run_state& run, const node& command, core_filter& filter) {
  if (command.children() == 0) return;
  for (const std::string& text : filter.listed) {
    if (filter.carried.contains(text)) continue;
    symbol_id id = run.pool.find(text);
    if (id != symbol_pool::no_symbol && run.names.bound(id) && !is_use(run.names.get(id))) filter.carried.insert(text);
  }
  const node& list = run.trees[command.first];
  symbol_id negation = run.pool.intern("not");
  for (uint32_t k = 0; k < list.children(); ++k) {
    const node* literal = &run.trees[list.first + k];
    if (literal->is(negation) && literal->children() == 1) literal = &run.trees[literal->first];
    if (literal->literal || literal->children() != 0) continue;
    symbol_id name = annot_name(run, *literal);
    if (std::string text = simple_form(run.pool.text(name)); filter.listed.contains(text)) filter.carried.insert(text);
  }
}

}  // namespace

bool keeps_command(run_state& run, node_index root, core_filter& filter, size_t answer) {
  if (run.trees[root].is(word::check_sat_assuming)) note_assumptions(run, run.trees[root], filter);
  if (!run.trees[root].is(word::assert_)) return true;
  std::vector<std::string> names = core_names(run, root);
  bool kept = names.empty() || !filter.answers[answer].unsat();
  for (const std::string& name : names) {
    if (filter.listed.contains(name)) filter.carried.insert(name);
    kept = kept || filter.keep[answer].contains(name);
  }
  return kept;
}

std::string uncarried_names(const core_filter& filter) {
  std::vector<std::string> missing;
  for (const std::string& name : filter.listed) {
    if (!filter.carried.contains(name)) missing.push_back(name);
  }
  if (missing.empty()) return {};
  std::sort(missing.begin(), missing.end());
  std::string line = "ERROR no assertion or assumption of the script is named";
  for (const std::string& name : missing) {
    line += ' ';
    for (char c : name) line += c == '\n' || c == '\r' ? ' ' : c;
  }
  return line + ", which the core names; is the names file for another script?";
}

node_index neutral_assertion(run_state& run, node_index root) {
  const node& assertion = run.trees[root];
  node parts[2] = {leaf(run.pool.intern("true")), run.trees[assertion.first]};
  node either{word::or_, 2, run.trees.add_children(parts, 2), 1, 0};
  node neutral{word::assert_, 1, run.trees.add_children(&either, 1), 1, 0};
  return run.trees.add_children(&neutral, 1);
}

}  // namespace scrambler
