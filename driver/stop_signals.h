#ifndef SCRAMBLER_DRIVER_STOP_SIGNALS_H_
#define SCRAMBLER_DRIVER_STOP_SIGNALS_H_

#include "model/output.h"

namespace scrambler {

// While a run writes query files (-unfold), SIGINT, SIGTERM, SIGHUP and
// SIGPIPE do not just end it: the handler removes the query file being
// written (its temporary name), writes out what standard output holds (the
// "Written" lines of the files complete), then lets the signal end the
// process as it would have, with the usual status. A signal the process
// ignores stays ignored. One run at a time: the handler's state is
// process-wide, as signals are.
class stop_signals {
 public:
  // Installs the handlers, which write out `standard_output`.
  explicit stop_signals(output& standard_output);
  stop_signals(const stop_signals&) = delete;
  stop_signals& operator=(const stop_signals&) = delete;
  // Puts the former handlers back; a signal held back meanwhile then ends
  // the process.
  ~stop_signals();

  // Writes out standard output with the signals held back, so that the
  // last lines are not cut by one: the destructor lets it come after.
  void flush_last();

 private:
  output& out_;
};

// From now on a stopping signal removes the file `path` (a temporary query
// file about to be opened; null for none). The text must outlive the call
// with null that ends it.
void remove_when_stopped(const char* path);
// Holds SIGINT, SIGTERM and SIGHUP back until let_stop(), while a
// complete query file takes its name and its "Written" line is added.
// (SIGPIPE is not held: a failed write to standard output ends the run by
// it, as always.)
void hold_stop();
void let_stop();

}  // namespace scrambler

#endif  // SCRAMBLER_DRIVER_STOP_SIGNALS_H_
