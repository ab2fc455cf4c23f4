#ifndef SCRAMBLER_WRITER_PRINTER_H_
#define SCRAMBLER_WRITER_PRINTER_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace scrambler {

struct node;

// Appends `text` as a quoted Prolog atom: its binding in permuted_names if it
// has one, between apostrophes, with \\ \' \n \t \r and \xHH\ escapes.
// Returns false for a text shaped like a generated name that has no binding
// yet, which a later extension of the permutation may give it.
bool write_symbol(std::string& out, std::string_view text);

// Appends `n` and its subtree in list notation. With `keep_annotations` false
// (and scrambling on) annotations are left out; the annotation settings
// rename and lift :named names. The tree is never changed; replaced names are
// bound in `names` so that every write of a tree looks the same.
void print_node(std::string& out, const node* n, bool keep_annotations);

// Appends the line of command `n`, ending in ".\n", to `line`; nothing for a
// set-info other than :status. Returns false when the line may still change
// with the generated-name permutation (see write_symbol).
bool render_command(std::string& line, const node* n, bool keep_annotations);
// Writes `line` (if any) to `out` and flushes it. Returns false if the stream failed.
bool write_line(std::FILE* out, std::string_view line);
// Writes command `n` as one line and flushes `out`. Returns false if the stream failed.
bool print_command(std::FILE* out, const node* n, bool keep_annotations);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_PRINTER_H_
