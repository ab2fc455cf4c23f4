#ifndef SCRAMBLER_DRIVER_TREE_PLAN_H_
#define SCRAMBLER_DRIVER_TREE_PLAN_H_

#include <sys/types.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "driver/tree/walk.h"

namespace scrambler {

// Where a run reads and writes: the folders as given (without trailing
// slashes), so that paths in messages are the user's, and the names a run
// gives its scratch files. Paths are made by putting a path under a folder
// after it and "/"; no path passes through a shell.
struct tree_layout {
  std::string source;
  std::string destination;
  std::string cores;  // --core-dir, empty for none
  std::string core_ext = ".core";
  std::string ext = ".pl";  // of an output file; "" for a folder of query files (--unfold)
  bool unfold = false;
  bool maps = false;
  std::string host;
  pid_t pid = 0;
  std::string part;  // "part-K-of-N" for a run of part K of N (--shard K/N), else ""

  std::string input(std::string_view rel) const { return under(source, rel); }
  // The output (file or folder of query files) of a script with stem `stem`,
  // and its map, as paths under DST_DIR and as paths to open.
  std::string output_rel(std::string_view stem) const { return std::string(stem) + ext; }
  static std::string map_rel(std::string_view stem) { return std::string(stem) + ".map"; }
  std::string in_destination(std::string_view rel) const { return under(destination, rel); }
  std::string core(std::string_view stem) const { return under(cores, std::string(stem) + core_ext); }
  // The scratch name of kind `kind` ("out", "map", "old") of the file numbered
  // `serial` in this run, beside its output:
  // .scrambler-tree.PID.SERIAL.KIND.HOST.tmp, with .PART before .tmp for a
  // run of a part.
  std::string scratch(std::string_view stem, uint64_t serial, std::string_view kind) const;
  // Whether a scratch name (the file name alone) is one this host's run
  // `pid` gave, and which process that was (0 when it is none of this host's).
  pid_t scratch_owner(std::string_view name) const;
  // Whether a scratch name is one a run of this run's part gave, on any host.
  bool scratch_of_part(std::string_view name) const;

  static std::string under(std::string_view folder, std::string_view rel);
};

// The folder part of a path ("" for a name alone) and its last name.
std::string_view folder_of(std::string_view path);
std::string_view base_of(std::string_view path);

// The part of N, 1 to N, that a stem falls in: the 64-bit FNV-1a hash of
// its bytes, passed through MurmurHash3's 64-bit finalizer, modulo N, plus
// one. Stable across runs, hosts and versions, so that N runs split a tree
// with no coordinator.
uint32_t shard_of(std::string_view stem, uint32_t shards);

// How a file of the tree ends.
enum class file_state : uint8_t {
  queued,      // to run
  done,        // written
  up_to_date,  // its output is newer than it
  refused,     // the program or the decompressor refused it; `why` holds the log's words
  not_run,     // not run or not written; `why` says why
};

struct tree_file {
  std::string rel;
  uint32_t stem_length = 0;
  compression kind = compression::none;
  uint64_t size = 0;
  int64_t changed = 0;
  bool cut = false;      // cut by its names file in CORES
  bool no_core = false;  // not run for want of its names file: an output an earlier run left goes
  file_state state = file_state::queued;
  std::string why;    // the log line after "PATH: "
  std::string notes;  // notes of its run, each line ended by a line feed

  std::string_view stem() const { return std::string_view(rel).substr(0, stem_length); }
};

// The plan of a run: every file of the shard it counts, sorted by path, in
// its first state; the indices of those to run, in that order; and their
// batches, ranges of that list, the largest in bytes first.
struct tree_plan {
  std::vector<tree_file> files;
  std::vector<uint32_t> to_run;
  std::vector<std::pair<uint32_t, uint32_t>> batches;
  // The stems of the shard's scripts, whose outputs (and maps) are not
  // stale; views of the paths of `files`.
  std::unordered_set<std::string_view> stems;
};

struct plan_options {
  bool force = false;
  uint32_t shard = 0;
  uint32_t shards = 0;
  bool core_missing_keep = false;
  int jobs = 1;
  // When the options of the outputs were recorded: an output older than
  // that was made with others, or with options no record tells.
  int64_t options_recorded = INT64_MIN;
};

// Plans a run of the scripts `found` (taken over) into an output tree that
// holds `present`: the first script in byte order keeps an output name two
// share, an output that would be a folder of the tree is no output, and a
// file is up to date when its output (and map) is newer than the last
// change of the script and of its names file and than the record of
// options, unless `force`. `core_time`
// gives the last change of a stem's names file (changed_time), or nullopt
// when there is none.
tree_plan make_plan(std::vector<found_script> found, const output_tree& present, const tree_layout& layout,
                    const plan_options& options,
                    const std::function<std::optional<int64_t>(std::string_view stem)>& core_time);

// The outputs in `present` of the kinds runs write (files ending in .pl or
// .smt2, folders of query files, maps) that are not the output or map of
// a script of the shard as this run writes them, sorted: those whose
// script is gone, and those of another kind that a run with other options
// left (`script_there`), as .pl files after a run with -format smt2. Query
// files are judged with their folder where runs write folders of them
// (--unfold), and each on its own otherwise.
struct stale_output {
  std::string rel;
  bool script_there = false;
  bool operator<(const stale_output& other) const { return rel < other.rel; }
};
std::vector<stale_output> stale_outputs(const output_tree& present, const tree_plan& plan, const tree_layout& layout,
                                        uint32_t shard, uint32_t shards);

// Splits the files to run into batches of neighbours, each at most `most`
// files and a quarter of a job's share of the bytes (one file at least),
// and orders them by bytes, the largest first.
void make_batches(tree_plan& plan, int jobs);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_PLAN_H_
