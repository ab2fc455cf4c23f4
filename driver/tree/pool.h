#ifndef SCRAMBLER_DRIVER_TREE_POOL_H_
#define SCRAMBLER_DRIVER_TREE_POOL_H_

#include <functional>
#include <string>

#include "driver/tree/worker.h"

namespace scrambler {

// SIGINT, SIGTERM and SIGHUP, caught for the whole run of the tree: the
// first one is noted and wakes the pool, which then stops its workers, so
// that the run can account for every file before it ends by that signal.
// Process-wide, as signals are.
class stop_requests {
 public:
  stop_requests();
  stop_requests(const stop_requests&) = delete;
  stop_requests& operator=(const stop_requests&) = delete;
  ~stop_requests();

  // The signal caught first, or 0.
  static int signal();
  // A descriptor that turns readable once a signal is caught.
  static int wake_fd();
  // Ends the process by the signal caught, as it would have ended without
  // the handler (a shell reports 128 plus its number).
  [[noreturn]] static void end_by_it();
  // For a worker process: the handlers gone and the descriptor closed.
  static void forget();
};

// The parent's side of the workers: `workers` processes forked from this
// one run the plan's batches, the largest first, each fed a batch over a
// pipe once it has reported every file of its last one. Each report is
// handed to `on_report` as it comes, and `tick` is called at least ten
// times a second while workers run. A worker that dies costs the job it was
// at (reported as not run, saying how it ended) and the rest of its batch
// goes to another. A report of a failed write that every later file would
// meet alike stops the run: no batch is started any more and the files
// not tried are reported as left. So does a signal that stop_requests
// catches: the workers are then ended at once, and the jobs they were at
// are reported as left too. Scratch files of a job a worker did not finish
// are removed. It returns once every process it started, and every one
// those started, has ended: the caller has made this process their
// subreaper (PR_SET_CHILD_SUBREAPER).
struct pool_end {
  int signal = 0;             // the signal that stopped the run, or 0
  std::string write_failure;  // the message of the write that stopped it, or ""
};
pool_end run_pool(const worker_setup& setup, int workers, const std::function<void(const file_report&)>& on_report,
                  const std::function<void()>& tick);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_POOL_H_
