#ifndef SCRAMBLER_DRIVER_TREE_RECORD_H_
#define SCRAMBLER_DRIVER_TREE_RECORD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tree/options.h"
#include "model/settings.h"

namespace scrambler {

// What DST_DIR/scrambler-tree.options holds: the seed and the options that
// the outputs of a library were made with, so that a rerun (or another
// shard) makes the rest alike.
struct options_record {
  int seed = 0;
  bool seed_from_clock = false;
  bool no_scramble = false;        // -seed 0
  std::vector<std::string> lines;  // the other options, each as it is written, in a fixed order

  bool operator==(const options_record&) const = default;
};

// The record of a run with `each` (its seed settled) and the tree's own
// options that change what is written; `core_dir` is --core-dir made
// absolute.
options_record record_of(const settings& each, const tree_options& options, const std::string& core_dir);

// The file's text, and back; nullopt for a text that is no record.
std::string record_text(const options_record& record);
std::optional<options_record> read_record(std::string_view text);

// How `now` departs from `recorded`, one line fragment ("" when it does
// not): the options given now and those recorded that are not common to
// both. The seed counts when both scramble, or when either was given.
std::string record_difference(const options_record& recorded, const options_record& now);

// The seed of `each` as the summary names it: "seed 42", with " (from the
// clock)" when no -seed gave it.
std::string seed_words(const options_record& record);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_RECORD_H_
