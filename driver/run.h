#ifndef SCRAMBLER_DRIVER_RUN_H_
#define SCRAMBLER_DRIVER_RUN_H_

#include "driver/settings.h"

namespace scrambler {

// Reads the script on standard input command by command and writes it, one
// piece per check-sat and a last piece at the end. Returns the exit status.
int run(const run_options& options);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_RUN_H_
