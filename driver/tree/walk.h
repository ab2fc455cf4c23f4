#ifndef SCRAMBLER_DRIVER_TREE_WALK_H_
#define SCRAMBLER_DRIVER_TREE_WALK_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scrambler {

// How a script is stored: as text or through a decompressor.
enum class compression : uint8_t { none, gzip, bzip2, xz, zstd };

// The decompressor's program name ("gzip", ...); null for none.
const char* decompressor(compression kind);

// A file name that ends in .smt2, .smt2.gz, .smt2.bz2, .smt2.xz or
// .smt2.zst, in any case: how it is stored and the length of the name
// without that ending (its stem).
struct script_ending {
  compression kind;
  size_t stem_length;
};
std::optional<script_ending> ending_of(std::string_view name);

// A file of the source tree with a script's name: a script to run, or one
// that cannot be (`not_run` says why: a symbolic link that loops, ...).
struct found_script {
  std::string rel;  // the path under SRC_DIR
  uint32_t stem_length = 0;
  compression kind = compression::none;
  uint64_t size = 0;
  // When its content last changed, in nanoseconds since the epoch: the
  // later of its modification time and its status change time, as a file
  // copied or unpacked into the tree keeps an older modification time
  // (cp -p, rsync -a, tar x) but is given a new status change time.
  int64_t changed = 0;
  std::string not_run;
};

// A folder the walk did not search, or a link it did not follow: its path
// under the root and the log's words for it ("not searched: ...").
struct walk_note {
  std::string rel;
  std::string what;
};

// The `changed` time of a file (see found_script).
int64_t changed_time(const struct stat& st);

struct source_tree {
  std::vector<found_script> scripts;  // in no particular order
  std::vector<walk_note> notes;
  size_t unsearched = 0;          // folders that could not be searched (notes among them)
  size_t links_not_followed = 0;  // links to folders left alone
};

// Walks the folder `root` (an open descriptor) with an explicit stack of
// folders, never recursing: every file whose name is a script's, read or
// through a symbolic link (a link that cannot be followed is a script not
// run). A symbolic link to a folder is followed when `follow_links`, unless
// it leads to a folder above it (a loop), and otherwise noted. A folder
// that is `skip` (the output tree inside the source tree) is not searched,
// and noted once.
struct file_id {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const file_id&) const = default;
};
source_tree walk_source(int root, bool follow_links, std::optional<file_id> skip);

// What the output tree holds of what runs write, by path under DST_DIR:
// regular files (any name; the caller picks outputs by their ending) and
// folders, and among them the folders of query files (a folder X holding a
// file X.N.smt2), each with its modification time; and the scratch entries of runs
// (.scrambler-tree.*.tmp or .run), which are not searched.
struct output_tree {
  std::unordered_map<std::string, int64_t> files;
  std::unordered_map<std::string, int64_t> query_folders;
  std::unordered_map<std::string, int64_t> folders;  // every folder but the root
  std::vector<std::string> scratch;
  size_t unsearched = 0;
};
output_tree walk_outputs(int root);

// Whether `name` (a file name) is a query file of the folder named
// `folder`: folder.N.smt2 with N decimal digits.
bool is_query_file_of(std::string_view name, std::string_view folder);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_WALK_H_
