#ifndef SCRAMBLER_DRIVER_RUN_H_
#define SCRAMBLER_DRIVER_RUN_H_

#include "model/settings.h"

namespace scrambler {

// Reads the script on standard input command by command and writes it to
// standard output, one piece per check-sat and a last piece at the end (or
// the query files, when unfolding). Returns the exit status.
int run(const settings& options);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_RUN_H_
