#ifndef SCRAMBLER_DRIVER_RUN_H_
#define SCRAMBLER_DRIVER_RUN_H_

#include <unistd.h>

#include "model/settings.h"

namespace scrambler {

// Reads the script on standard input command by command and writes it to
// standard output, one piece per check-sat and a last piece at the end (or
// the query files, when unfolding); notes on what was skipped go to
// `notes`. Returns the exit status. (Tests and the fuzzer give other files
// for the three.)
int run(const settings& options, int input = STDIN_FILENO, int output = STDOUT_FILENO, int notes = STDERR_FILENO);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_RUN_H_
