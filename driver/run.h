#ifndef SCRAMBLER_DRIVER_RUN_H_
#define SCRAMBLER_DRIVER_RUN_H_

#include <unistd.h>

#include <string_view>

#include "model/settings.h"

namespace scrambler {

// Reads the script on standard input command by command and writes it to
// standard output, one piece per check-sat and a last piece at the end (or
// the query files, when unfolding); notes on what was skipped go to
// `notes`, each after `note_prefix`. Returns the exit status, 0: a failure
// ends the process, or throws run_failure (model/fail.h). (A batch, tests
// and the fuzzer give other files for the three.)
int run(const settings& options, int input = STDIN_FILENO, int output = STDOUT_FILENO, int notes = STDERR_FILENO,
        std::string_view note_prefix = {});

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_RUN_H_
