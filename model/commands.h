#ifndef SCRAMBLER_MODEL_COMMANDS_H_
#define SCRAMBLER_MODEL_COMMANDS_H_

#include <cstdint>

#include "model/big_vector.h"
#include "model/node.h"
#include "model/words.h"

namespace scrambler {

// One top-level command read and not yet written. Most commands are
// rendered to their line as soon as they are read and their tree dropped;
// the others keep their tree until the line can be made.
struct command {
  enum : uint32_t {
    in_tree = 1,      // `start` is the root of the tree; no line yet
    has_marks = 2,    // the line holds generated names still to be placed
    silent = 4,       // writes nothing (a set-info other than :status)
  };
  symbol_id word;  // the command word
  uint32_t flags;
  uint64_t start;   // the line's offset in command_list::lines, or the tree's root
  uint64_t length;  // the line's length
  uint64_t levels;  // the level count of push and pop
};

// The commands read since the last piece was written (the whole script
// when unfolding), and the bytes of their lines.
struct command_list {
  big_vector<command> entries;
  big_vector<char> lines;

  void clear() {
    entries.clear();
    lines.clear();
  }
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_COMMANDS_H_
