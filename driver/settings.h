#ifndef SCRAMBLER_DRIVER_SETTINGS_H_
#define SCRAMBLER_DRIVER_SETTINGS_H_

#include <optional>
#include <string>
#include <string_view>

namespace scrambler {

// Process-wide run settings; false at start-up, fixed once the run begins.
extern bool no_scramble;           // -seed 0: no permutations, shuffles or flips
extern bool scramble_named_annot;  // replace :named names by y1, y2, ...
extern bool lift_named_annot;      // write an assertion's name at its top
extern bool sort_commands;         // -sort: canonical command order per piece

// The settings that main hands down as arguments.
struct run_options {
  int seed_value = 0;  // the clock unless -seed n > 0
  bool keep_annotations = true;
  bool unfold = false;
  std::string unfold_pattern;
  int unfold_start = -1;  // first query to write, -1 for no bound
  int unfold_end = -1;    // last query to write, -1 for no bound
  bool create_core = false;
  std::string core_file;
};

// Writes the help text to standard output and ends the process with status 1.
[[noreturn]] void usage(const char* program);

// Reads a decimal int the way a formatted stream extraction does (leading
// white space, optional sign, digits up to the first non-digit); empty when
// no integer is there or it does not fit in 32 bits.
std::optional<int> read_leading_int(std::string_view text);

// Parses the options into `options` and the process-wide flags. Calls usage
// on an unknown argument or bad value; returns false after writing the
// message for a rejected -seed value.
bool parse_options(int argc, char** argv, run_options& options);

// Sets the process-wide flags back to false (tests only).
void reset_settings();

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_SETTINGS_H_
