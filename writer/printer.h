#ifndef SCRAMBLER_WRITER_PRINTER_H_
#define SCRAMBLER_WRITER_PRINTER_H_

#include <string_view>

#include "model/big_vector.h"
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

// Appends the line of the command whose tree is `root`, ending in ".\n", in list notation. With
// annotations not kept (and scrambling on) annotations are left out; the
// annotation settings rename and lift :named names. A symbol spelled like
// a generated name is written as its image in the name permutation; when
// its number is not placed yet, a mark is written for it if `marks` is
// true (and it is written unchanged otherwise). Returns whether a mark was
// written. The tree is never changed; replaced names are bound in the name
// table, so that every write of a tree looks the same.
bool render_command(run_state& run, big_vector<char>& out, node_index root, bool marks);

// Writes a rendered line to `out`, each mark replaced by its generated
// name as the permutation stands now.
void write_marked_line(const run_state& run, output& out, std::string_view line);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_PRINTER_H_
