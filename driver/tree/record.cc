#include "driver/tree/record.h"

#include <algorithm>

#include "driver/tree/quote.h"
#include "model/fail.h"

namespace scrambler {

options_record record_of(const settings& each, const tree_options& options, const std::string& core_dir) {
  options_record r;
  r.seed = each.seed_value;
  r.seed_from_clock = !each.seed_given;
  r.no_scramble = each.no_scramble;
  // Each setting that differs from the program's default, in the order of
  // its help text; a setting that means nothing without another is left
  // out with it.
  if (!each.keep_annotations) r.lines.emplace_back("-term_annot false");
  if (options.unfold && each.unfold_start >= 0) r.lines.push_back("-unfold_start " + std::to_string(each.unfold_start));
  if (options.unfold && each.unfold_end >= 0) r.lines.push_back("-unfold_end " + std::to_string(each.unfold_end));
  if (each.scramble_named_annot) r.lines.emplace_back("-scramble_named_annot true");
  if (each.lift_named_annot) r.lines.emplace_back("-lift_named_annot true");
  if (each.sort_commands) r.lines.emplace_back("-sort");
  if (each.format == notation::smt2) r.lines.emplace_back("-format smt2");
  if (each.full_syntax) r.lines.emplace_back("-full_syntax true");
  if (each.scramble_symbols) r.lines.emplace_back("-scramble_symbols true");
  if (options.unfold) r.lines.emplace_back("--unfold");
  if (options.maps) r.lines.emplace_back("--maps");
  if (!options.core_dir.empty()) {
    r.lines.push_back("--core-dir " + shell_quoted(core_dir));
    if (options.core_ext != ".core") r.lines.push_back("--core-ext " + shell_quoted(options.core_ext));
    if (options.core_missing_keep) r.lines.emplace_back("--core-missing keep");
  }
  return r;
}

namespace {

constexpr std::string_view clock_words = " (from the clock)";

}  // namespace

std::string record_text(const options_record& record) {
  std::string text = "# scrambler-tree " SCRAMBLER_VERSION
                     " made the outputs in this folder with the options below. A run with\n"
                     "# others is refused, unless --force redoes every file with them; a run without\n"
                     "# -seed takes this seed.\n";
  text += "seed " + std::to_string(record.seed);
  if (record.seed_from_clock) text += clock_words;
  text += '\n';
  if (record.no_scramble) text += "-seed 0\n";
  for (const std::string& line : record.lines) text += line + '\n';
  return text;
}

std::optional<options_record> read_record(std::string_view text) {
  options_record r;
  bool seeded = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a record ends with a line feed
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("seed ") && !seeded) {
      line.remove_prefix(5);
      if (line.ends_with(clock_words)) {
        r.seed_from_clock = true;
        line.remove_suffix(clock_words.size());
      }
      if (line.empty() || line.size() > 10) return std::nullopt;
      int64_t n = 0;
      for (char c : line) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
      }
      if (n > 2147483647) return std::nullopt;
      r.seed = static_cast<int>(n);
      seeded = true;
    } else if (line == "-seed 0") {
      r.no_scramble = true;
    } else if (line.starts_with("-")) {
      r.lines.emplace_back(line);
    } else {
      return std::nullopt;
    }
  }
  if (!seeded) return std::nullopt;
  return r;
}

namespace {

// The options of a record as words to compare: the seed is the same
// whether given or taken from the clock, but for -seed 0, where only a
// given one permutes the generated names.
std::vector<std::string> items(const options_record& r) {
  std::vector<std::string> all;
  if (r.no_scramble) all.emplace_back("-seed 0");
  if (r.no_scramble && r.seed_from_clock) {
    all.push_back("seed " + std::to_string(r.seed) + " from the clock");
  } else {
    all.push_back("-seed " + std::to_string(r.seed));
  }
  all.insert(all.end(), r.lines.begin(), r.lines.end());
  return all;
}

std::string listed(const std::vector<std::string>& these, const std::vector<std::string>& not_in) {
  std::string text;
  for (const std::string& item : these) {
    if (std::find(not_in.begin(), not_in.end(), item) != not_in.end()) continue;
    if (!text.empty()) text += ' ';
    text += item;
  }
  return text;
}

}  // namespace

std::string record_difference(const options_record& recorded, const options_record& now) {
  std::vector<std::string> a = items(recorded);
  std::vector<std::string> b = items(now);
  std::vector<std::string> sorted_a = a;
  std::vector<std::string> sorted_b = b;
  std::sort(sorted_a.begin(), sorted_a.end());
  std::sort(sorted_b.begin(), sorted_b.end());
  if (sorted_a == sorted_b) return {};
  std::string given = listed(b, a);
  std::string kept = listed(a, b);
  if (kept.empty()) return on_one_line("given " + given + ", which the record does not have");
  if (given.empty()) return on_one_line("recorded " + kept + ", which is not given");
  return on_one_line("given " + given + ", recorded " + kept);
}

std::string seed_words(const options_record& record) {
  std::string words = "seed " + std::to_string(record.seed);
  if (record.seed_from_clock) words += clock_words;
  return words;
}

}  // namespace scrambler
