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
  enum : uint8_t {
    in_tree = 1,    // `start` is the root of the tree; no line yet
    has_marks = 2,  // the line holds generated names still to be placed
    silent = 4,     // writes nothing (a set-info other than :status)
    compact = 8,    // the line is stored compactly (writer/printer.h)
    cut = 16,       // left out by the core filter unless a written command uses a name it
                    // defines; its tree or line then asserts nothing, only defines
    global = 32,    // read under :global-declarations: a pop keeps what commands declared
  };
  uint64_t start;        // the line's offset in command_list::lines, or the tree's root
  uint64_t length : 48;  // the line's length
  uint64_t word : 8;     // the command word (a known word's id)
  uint64_t flags : 8;
};
static_assert(sizeof(command) == 16);

// Whether a command word asks the solver a query, which ends a piece.
inline bool is_query(uint64_t word) { return word == word::check_sat || word == word::check_sat_assuming; }

// A :named definition (scramble/name_table.h) that a command makes or uses
// as a term.
struct name_event {
  uint32_t command;  // the command's index in command_list::entries
  uint32_t def;
  uint32_t defines;  // 1: the command makes it; 0: uses it
};

// The commands read since the last piece was written (the whole script
// when unfolding), the bytes of their lines, and the level counts of the
// push and pop commands among them, in order.
struct command_list {
  big_vector<command> entries;
  big_vector<char> lines;
  big_vector<uint32_t> levels;
  // In command order; most commands have none.
  big_vector<name_event> name_events;

  void clear() {
    entries.clear();
    lines.clear();
    levels.clear();
    name_events.clear();
  }
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_COMMANDS_H_
