#ifndef SCRAMBLER_DRIVER_SETTINGS_H_
#define SCRAMBLER_DRIVER_SETTINGS_H_

#include <optional>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace scrambler {

// Writes the help text to standard output and ends the process with
// `status` (1 after a bad argument, 0 when the help was asked for).
[[noreturn]] void usage(const char* program, int status = 1);

// Reads a decimal int that is the whole text: leading white space, an
// optional sign and digits, nothing after them (so that "0x10" or "7x" is
// no number rather than 0 or 7); empty otherwise or when it does not fit in
// 32 bits.
std::optional<int> read_whole_int(std::string_view text);

// Parses the options into `options`. Calls usage on an unknown argument or
// bad value, after a line on standard error that names it, and on -help;
// writes the version and ends the process on --version; returns false after
// writing the message for a rejected -seed value.
bool parse_options(int argc, char** argv, settings& options);

// For a run given no -seed, whose seed is the clock's: the line that says
// so, with the -seed that repeats the run; empty otherwise.
std::string clock_seed_note(const settings& options);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_SETTINGS_H_
