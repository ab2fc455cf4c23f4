#include "driver/tree/report.h"

#include <algorithm>

#include "driver/tree/quote.h"

namespace scrambler {

namespace {

std::string counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string progress_line(const tree_counts& c) {
  std::string line = "scrambler-tree: " + std::to_string(c.done + c.up_to_date) + " of " + std::to_string(c.found) +
                     " done, " + std::to_string(c.refused) + " refused";
  if (c.not_run != 0) line += ", " + std::to_string(c.not_run) + " not run";
  return line;
}

std::string summary_line(const tree_counts& c, const std::string& seed, const std::string& log) {
  std::string line = "scrambler-tree: " + std::to_string(c.done + c.up_to_date) + " of " + std::to_string(c.found) +
                     " files done (" + std::to_string(c.up_to_date) + " up to date), " + std::to_string(c.refused) +
                     " refused";
  if (c.not_run != 0) line += ", " + std::to_string(c.not_run) + " not run";
  if (c.stale != 0) line += ", " + std::to_string(c.stale) + " stale" + (c.stale_removed ? " (removed)" : "");
  if (c.links_not_followed != 0) {
    line += ", " + counted(c.links_not_followed, "link to a folder not followed", "links to folders not followed");
  }
  if (c.unsearched != 0) {
    line += ", " + counted(c.unsearched, "folder", "folders") + " not searched, so no stale output was looked for";
  }
  return line + "; " + seed + "; " + log;
}

std::string log_text(const std::string& header, std::vector<log_entry> source, std::vector<log_entry> outputs) {
  std::string text = header;
  for (std::vector<log_entry>* entries : {&source, &outputs}) {
    std::stable_sort(entries->begin(), entries->end(),
                     [](const log_entry& a, const log_entry& b) { return a.path < b.path; });
    for (const log_entry& e : *entries) {
      text += shell_quoted(e.path);
      text += ": ";
      text += e.what;
      text += '\n';
    }
  }
  return text;
}

}  // namespace scrambler
