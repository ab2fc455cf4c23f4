#ifndef SCRAMBLER_WRITER_PRINTER_H_
#define SCRAMBLER_WRITER_PRINTER_H_

#include <string_view>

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

// Appends the line of the command whose tree is `root`, ending in ".\n",
// in list notation. With annotations not kept (and scrambling on)
// annotations are left out; the annotation settings rename and lift
// :named names. A symbol spelled like a generated name is written as its
// image in the name permutation. The tree is never changed; replaced names
// are bound in the name table, so that every write of a tree looks the
// same.
void render_command(run_state& run, big_vector<char>& out, node_index root);

// The same for a line kept in run.commands.lines until its piece is
// written, described by `c` (its start, length and flags are set): with
// `marks`, a generated name whose image is not drawn yet is written as a
// mark (and unchanged otherwise); with `compact`, the line is stored in
// less room. Only write_stored_line reads such a line.
void store_command(run_state& run, node_index root, bool marks, bool compact, command& c);

// Writes the stored line of `c` to `out` in full, each mark replaced by
// its generated name as the permutation stands now.
void write_stored_line(const run_state& run, output& out, const command& c);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_PRINTER_H_
