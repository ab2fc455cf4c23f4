#ifndef SCRAMBLER_DRIVER_STOP_SIGNALS_H_
#define SCRAMBLER_DRIVER_STOP_SIGNALS_H_

#include <signal.h>

#include "model/output.h"

namespace scrambler {

// While a run writes query files (-unfold), or a batch its outputs,
// SIGINT, SIGTERM, SIGHUP and SIGPIPE do not just end it: the handler
// removes the file being written (its temporary name), writes out what
// standard output holds (the "Written" lines of the files complete), then
// lets the signal end the process as it would have, with the usual status.
// A signal the process ignores stays ignored. The handler's state is
// process-wide, as signals are; an object made while another lives (a run
// in a batch) stands in for it until it ends, and puts back what it found.
class stop_signals {
 public:
  // Installs the handlers, which write out `standard_output` (null for
  // nothing to write out).
  explicit stop_signals(output* standard_output);
  stop_signals(const stop_signals&) = delete;
  stop_signals& operator=(const stop_signals&) = delete;
  // Puts the former handlers, temporary file and signal mask back; a
  // signal held back meanwhile then ends the process.
  ~stop_signals();

  // Writes out standard output with the signals held back, so that the
  // last lines are not cut by one: the destructor lets it come after.
  void flush_last();

 private:
  static constexpr int count = 4;
  output* out_;
  output* former_out_;
  const char* former_path_;
  struct sigaction former_[count];
  bool installed_[count];
  sigset_t former_mask_;
};

// From now on a stopping signal removes the file `path` (a temporary file
// about to be opened; null for none). The text must outlive the call with
// null that ends it.
void remove_when_stopped(const char* path);
// Holds SIGINT, SIGTERM, SIGHUP and SIGPIPE (which `kill` may send too)
// back until let_stop(), while a complete file takes its name and its
// "Written" line is added, so that no file is renamed without its line.
// Nothing may be written to standard output meanwhile: a write to a
// closed pipe would fail with EPIPE instead of ending the run by SIGPIPE.
// The two do not nest.
void hold_stop();
void let_stop();

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_STOP_SIGNALS_H_
