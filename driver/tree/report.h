#ifndef SCRAMBLER_DRIVER_TREE_REPORT_H_
#define SCRAMBLER_DRIVER_TREE_REPORT_H_

#include <cstddef>
#include <string>
#include <vector>

namespace scrambler {

// What a run of the tree counts, for the progress line and the summary.
struct tree_counts {
  size_t found = 0;  // the files of the shard with a script's name
  size_t done = 0;   // written by this run
  size_t up_to_date = 0;
  size_t refused = 0;
  size_t not_run = 0;
  size_t stale = 0;
  bool stale_removed = false;
  size_t unsearched = 0;  // folders that could not be searched
  size_t links_not_followed = 0;
};

// "scrambler-tree: D of T done, R refused" (", N not run" when there are
// any), the line kept up to date on a terminal.
std::string progress_line(const tree_counts& counts);

// The line at the end: "scrambler-tree: D of T files done (U up to date), R
// refused", then what else there is to count (", N not run", ", S stale",
// ", L links to folders not followed", ", F folders not searched, so no
// stale output was looked for"), "; " and `seed` and "; " and `log`.
std::string summary_line(const tree_counts& counts, const std::string& seed, const std::string& log);

// One line of the log: a path (as found, shell-quoted when written) and
// what became of it.
struct log_entry {
  std::string path;
  std::string what;
};

// The log's text: `header`, then the entries of the source tree sorted by
// path (an entry keeps its place among those of one path), then those of
// the output tree (stale outputs), each "PATH: WHAT".
std::string log_text(const std::string& header, std::vector<log_entry> source, std::vector<log_entry> outputs);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_REPORT_H_
