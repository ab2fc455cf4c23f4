#ifndef SCRAMBLER_MODEL_SETTINGS_H_
#define SCRAMBLER_MODEL_SETTINGS_H_

#include <string>

namespace scrambler {

// How each command is written: as a Prolog list term or as SMT-LIB text.
enum class notation : unsigned char { prolog, smt2 };

// What the command line asks of one run; fixed once the run begins.
struct settings {
  int seed_value = 0;                 // the clock unless -seed n > 0
  bool seed_given = false;            // some -seed n > 0 was given
  bool no_scramble = false;           // -seed 0: no permutations, shuffles or flips
  bool keep_annotations = true;       // -term_annot
  bool scramble_named_annot = false;  // replace :named names by y1, y2, ...
  bool lift_named_annot = false;      // write an assertion's name at its top
  bool sort_commands = false;         // -sort: canonical command order per piece
  bool unfold = false;
  std::string unfold_pattern;
  int unfold_start = -1;  // first query to write, -1 for no bound
  int unfold_end = -1;    // last query to write, -1 for no bound
  bool create_core = false;
  std::string core_file;
  notation format = notation::prolog;  // -format
  bool full_syntax = false;            // -full_syntax: the whole language, not the classic subset
  bool scramble_symbols = false;       // write every declared or bound symbol under a generated name
  std::string symbol_map;              // -symbol_map: where to write the generated names and their originals
  bool batch = false;                  // -batch: run once per record of a list of files
  std::string batch_list;              // -batch: the list's path, "-" for standard input

  // Writing replaces annotation names, which binds names that later reading
  // sees: such commands can only be written in the order of the output.
  bool renames_while_writing() const { return keep_annotations && scramble_named_annot; }
  // Annotations are written without their names, or names moved.
  bool leaves_out_annotations() const { return !no_scramble && !keep_annotations; }
  bool lifts_names() const { return lift_named_annot && keep_annotations; }
};

}  // namespace scrambler

#endif  // SCRAMBLER_MODEL_SETTINGS_H_
