#ifndef SCRAMBLER_DRIVER_SETTINGS_H_
#define SCRAMBLER_DRIVER_SETTINGS_H_

#include <optional>
#include <string_view>

#include "model/settings.h"

namespace scrambler {

// Writes the help text to standard output and ends the process with status 1.
[[noreturn]] void usage(const char* program);

// Reads a decimal int the way a formatted stream extraction does (leading
// white space, optional sign, digits up to the first non-digit); empty when
// no integer is there or it does not fit in 32 bits.
std::optional<int> read_leading_int(std::string_view text);

// Parses the options into `options`. Calls usage on an unknown argument or
// bad value; returns false after writing the message for a rejected -seed
// value.
bool parse_options(int argc, char** argv, settings& options);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_SETTINGS_H_
