#ifndef SCRAMBLER_WRITER_ORDERING_H_
#define SCRAMBLER_WRITER_ORDERING_H_

#include <cstdio>
#include <string>
#include <unordered_map>

namespace scrambler {

struct node;

// Command name -> place in the canonical order (smaller first).
extern std::unordered_map<std::string, int> sort_priorities;

void init_sort_priorities();
// True when command `a` sorts before command `b`; both must have a priority.
bool commands_lt(const node* a, const node* b);
// With -sort, stable-sorts `commands` into the canonical order. A command
// without a priority (push, pop, set-option, ...) keeps its place and the
// commands on either side of it are sorted separately.
void sort_command_list();

// Extends the permutation of generated names x1 .. x(name_idx - 1) to cover
// every number now in use and records it in permuted_names. Numbers already
// placed keep their image, so a name reads the same in every piece.
void extend_name_permutation();

// Renders command `n`, just read, to its line and frees its tree, when no
// later event can change that line: the caller has checked that no
// annotation name is renamed or lifted, and every symbol shaped like a
// generated name must already have its image. Keeps a large piece small while
// it waits for its check-sat; print_scrambled writes the stored line.
void settle_command(node* n, bool keep_annotations);

// Writes one piece: sorts, shuffles the stretches of declare-fun and of
// assert commands, extends the name permutation, writes every command to
// `out` and frees it. `commands` is empty afterwards. A failed write ends the
// run with "ERROR writing output: " and the reason.
void print_scrambled(std::FILE* out, bool keep_annotations);

// Forgets the name permutation (tests only).
void reset_ordering();

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_ORDERING_H_
