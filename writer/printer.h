#ifndef SCRAMBLER_WRITER_PRINTER_H_
#define SCRAMBLER_WRITER_PRINTER_H_

#include <string_view>
#include <vector>

#include "model/big_vector.h"
#include "model/commands.h"
#include "model/node.h"
#include "model/output.h"
#include "scramble/run_state.h"

namespace scrambler {

// Appends the atom of `text`: between apostrophes, with \\ \' \n \t \r and
// \xHH\ escapes as ISO Prolog reads them.
void append_atom(big_vector<char>& out, std::string_view text);

// Whether the command `n` writes no line: a set-info is written only with
// the keyword :status.
bool writes_nothing(const run_state& run, const node& n);

// Writes command trees as lines in the notation the settings ask for: list
// terms, or SMT-LIB text. With annotations not
// kept (and scrambling on) annotations are left out; the annotation
// settings rename and lift :named names. A symbol spelled like a generated
// name is written as its image in the name permutation. The tree is never
// changed; replaced names are bound in the name table, so that every write
// of a tree looks the same. A printer keeps its working stacks from one
// command to the next.
class printer {
 public:
  explicit printer(run_state& run) : run_(run) {}

  // Appends the line of the command whose tree is `root`, ending in ".\n"
  // (a term) or "\n" (SMT-LIB text).
  void render(big_vector<char>& out, node_index root);

  // The same for a line kept in run.commands.lines until its piece is
  // written, described by `c` (its start, length and flags are set): with
  // `marks`, a generated name whose image is not drawn yet is written as a
  // mark (and unchanged otherwise); with `compact`, the line is stored in
  // less room. Only write_stored_line reads such a line.
  void store(node_index root, bool marks, bool compact, command& c);

  // A node being written whose children are still to come.
  struct frame {
    node_index next;     // the next child
    uint32_t remaining;  // children still to write
    uint32_t position;   // the next child's position among its siblings
    uint32_t skipped;    // position of a lifted :named attribute, or 0
    int32_t names;       // index of this node's annotation_names, or -1
    uint64_t closes;     // brackets to close: its own and folded frames'
    bool comma;          // the node wrote a symbol, so its first child needs a comma
  };
  // A :named value written under another name.
  struct renaming {
    node_index value;
    symbol_id new_name;
  };
  // What an annotation setting changes in the writing of one node.
  struct annotation_names {
    uint32_t renamed_from;  // its renamings: renamed_from .. renamed_to of the renamings
    uint32_t renamed_to;
    symbol_id lifted;  // the name written at the top of an assertion, or none
  };

 private:
  template <typename style>
  void render_in(big_vector<char>& out, node_index root);
  template <typename style>
  void store_in(node_index root, bool marks, bool compact, command& c);

  run_state& run_;
  std::vector<frame> frames_;
  std::vector<annotation_names> names_;  // one for each frame whose names is set
  std::vector<renaming> renamings_;
};

// Writes the stored line of `c` to `out` in full, each mark replaced by
// its generated name as the permutation stands now.
// A generated name written as itself is recorded (name_table::written_unplaced).
void write_stored_line(run_state& run, output& out, const command& c);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_PRINTER_H_
