#ifndef SCRAMBLER_DRIVER_BATCH_H_
#define SCRAMBLER_DRIVER_BATCH_H_

#include <unistd.h>

#include "model/settings.h"

namespace scrambler {

// Scrambles each file of the list `options.batch_list` ("-" for standard
// input) as a run of its own: the list holds records of two paths, INPUT
// and OUTPUT, each ended by a NUL byte, and each record is run as soon as
// it has been read. OUTPUT is written as OUTPUT.tmp and takes its name once
// its run succeeded (with -unfold it is the pattern of the query files,
// and the run's standard output is dropped). For each record, in list
// order, `report` gets three NUL-ended fields, written as soon as the file
// is finished: the INPUT path, the exit status in decimal and the message
// (empty for status 0). Notes go to `notes`, each after the INPUT path and
// ": "; so do the batch's own messages about the list. A failed write that
// every later file would meet as well (a full disk, a quota, a read-only
// or failing file system) stops the batch after its record. Returns 0 when
// every file was written, else 1.
int run_batch(const settings& options, int report = STDOUT_FILENO, int notes = STDERR_FILENO);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_BATCH_H_
