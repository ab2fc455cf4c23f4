#ifndef SCRAMBLER_DRIVER_TREE_WORKER_H_
#define SCRAMBLER_DRIVER_TREE_WORKER_H_

#include <atomic>
#include <cstdint>
#include <string>

#include "driver/tree/plan.h"
#include "model/settings.h"

namespace scrambler {

// What every worker process is given, fixed before the first one starts
// (a worker is a fork of the run and reads these where they are): the
// settings of each run, where to read and write, the plan, and a flag in
// memory shared by all, which the run sets when it stops starting files.
struct worker_setup {
  const settings* each = nullptr;
  const tree_layout* layout = nullptr;
  const tree_plan* plan = nullptr;
  std::atomic<int>* stopping = nullptr;
};

// How one file went.
enum class outcome : uint8_t {
  written,
  refused,  // by the program or its decompressor
  not_run,  // not run, or run and not written
  left,     // not tried, as the run is stopping
};

// A worker's report on one file: which job (an index into plan.to_run),
// how it went, the log's words for it after "PATH: " ("exit 1: ERROR ...",
// "not written: ..."), the errno of a write into DST_DIR that failed (0
// for none) and the notes of its run.
struct file_report {
  uint32_t job = 0;
  outcome what = outcome::written;
  int write_error = 0;
  std::string why;
  std::string notes;
};

// Reports on a pipe: appends one to `out`; takes the first whole one off
// the front of `in` (false while none is whole).
void append_report(std::string& out, const file_report& report);
bool take_report(std::string& in, file_report& report);

// The descriptors a worker keeps from file to file.
struct worker_scratch {
  int null = -1;                   // /dev/null
  int notes = -1;                  // a memory file for the notes of a run
  int decompressor_errors = -1;    // and one for what a decompressor says
  bool named_temporaries = false;  // the file system has no unnamed ones (O_TMPFILE)

  // Opens them; false with errno set when it cannot.
  bool open();
  void close();
};

// Scrambles the file of job `job` as `scrambler [options] < INPUT > OUTPUT`
// would, through its decompressor if it has one, into an unnamed (else a
// scratch) file that takes the output's name once the run and the
// decompressor have succeeded; with --unfold into a scratch folder that
// takes the name of the output's folder; with --maps the map beside it.
// A script refused loses an output an earlier run left for it.
file_report scramble_job(const worker_setup& setup, uint32_t job, worker_scratch& scratch);

// The loop of a worker process: reads batches, pairs of 32-bit job numbers
// [first, end), from `jobs` until it ends, runs each job and writes its
// report to `reports` as soon as it is finished (once `stopping` is set,
// each job left is reported as such). Ends the process.
[[noreturn]] void worker_main(const worker_setup& setup, int jobs, int reports);

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_TREE_WORKER_H_
