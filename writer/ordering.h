#ifndef SCRAMBLER_WRITER_ORDERING_H_
#define SCRAMBLER_WRITER_ORDERING_H_

#include <cstdint>
#include <vector>

#include "scramble/run_state.h"
#include "writer/printer.h"

namespace scrambler {

// With -sort, stable-sorts `order` (indices into the command list) into the
// canonical order of their commands. A command without a place in that
// order (push, pop, set-option, ...) keeps its place, and the commands on
// either side of it are sorted separately.
void sort_command_list(run_state& run, std::vector<uint32_t>& order);

// Extends the permutation of generated names x1 .. x(name_idx - 1) to every
// number now in use. Numbers already placed keep their image, and so do
// numbers written as themselves before they were placed, so a name reads
// the same in every piece. With -seed 0 (and no seed besides) every name is
// its own image.
void extend_name_permutation(run_state& run);

// The :named events of each command of the list, by command index.
class command_events {
 public:
  explicit command_events(const command_list& list);
  const name_event* begin(uint32_t c) const { return events_.data() + first_[c]; }
  const name_event* end(uint32_t c) const { return events_.data() + first_[c + 1]; }
  bool defines(uint32_t c) const;

 private:
  const big_vector<name_event>& events_;
  std::vector<uint32_t> first_;
};

// Decides which of the commands `commands` (indices into the command list,
// in input order) are written, and which :named definitions a written
// command uses. written[i] says at first whether commands[i] is written at
// all; a command with cut[i] is then written only when a written command
// uses a name it defines. A definition is needed when a written command
// uses it; the definitions of a cut command left out are marked cut.
void settle_definitions(run_state& run, const command_events& by, const std::vector<uint32_t>& commands,
                        const std::vector<bool>& cut, std::vector<bool>& written);

// Mends `order` so that every written command that uses a :named name
// defined by another command of the list comes after it: such a definition
// moves to just before the first command that uses it.
void put_definitions_first(run_state& run, const command_events& by, std::vector<uint32_t>& order);

// Writes one piece to standard output: sorts, shuffles the stretches of
// declare-fun and of assert commands, puts :named definitions before their
// uses, extends the name permutation and writes every command's line. The
// command list and the trees are empty afterwards. Commands kept as trees
// are written by `lines`. Without `place_names` the permutation is left as
// it is, for a piece that writes no generated name it has not placed.
void print_scrambled(run_state& run, printer& lines, bool place_names = true);

}  // namespace scrambler

#endif  // SCRAMBLER_WRITER_ORDERING_H_
