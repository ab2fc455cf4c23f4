#ifndef SCRAMBLER_DRIVER_TREE_OPTIONS_H_
#define SCRAMBLER_DRIVER_TREE_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "model/settings.h"

namespace scrambler {

// The command line of scrambler-tree: its own options, the two folders and
// the scrambler options, which begin at "--" or at the first argument after
// DST_DIR that is none of its own.
struct tree_options {
  std::string source;       // SRC_DIR as given
  std::string destination;  // DST_DIR as given
  std::vector<std::string> scrambler_args;
  int jobs = 0;  // 0: one per processing unit
  bool force = false;
  bool list = false;
  bool nul_separated = false;  // -0
  bool delete_stale = false;
  bool unfold = false;
  bool maps = false;
  bool follow_links = false;
  uint32_t shard = 0;    // K of --shard K/N, 1-based; 0 for the whole tree
  uint32_t shards = 0;   // N
  std::string core_dir;  // --core-dir, empty for none
  std::string core_ext = ".core";
  bool core_missing_keep = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name into `options`. Returns the
// usage error, one line without the program's name, or "" when they are
// fine (or --help or --version was asked for: `options` says which).
std::string parse_tree_options(const std::vector<std::string>& args, tree_options& options);

// Reads the scrambler options as the program reads them into `each`, with
// what a tree run does not take refused: -unfold, -core, -symbol_map, -batch
// and the help and version options, each with what to give instead, and
// --maps without a generated name to write. Returns the usage error or "".
// The program's reader of options ends the process on a bad one, so it is
// tried in a child process first, whose message this returns.
std::string read_scrambler_options(const tree_options& options, settings& each);

// The help text.
std::string tree_usage();

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_OPTIONS_H_
