#include "driver/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace scrambler {

namespace {

constexpr int stopping[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// What the handler reads; lock-free atomics, so that a signal sees either
// the old value or the new one.
std::atomic<const char*> removed_path{nullptr};
std::atomic<output*> written_out{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<output*>::is_always_lock_free);

// The mask hold found, which let_stop puts back.
sigset_t before_hold;

// Holds SIGINT, SIGTERM, SIGHUP and, with `pipe_too`, SIGPIPE back.
void hold(bool pipe_too) {
  sigset_t more;
  sigemptyset(&more);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&more, s);
  if (pipe_too) sigaddset(&more, SIGPIPE);
  ::sigprocmask(SIG_BLOCK, &more, &before_hold);
}

// Only async-signal-safe calls. The handler is reset to the default as it
// is entered (SA_RESETHAND), and the signal, raised again, is held back
// until the handler returns: it then ends the process as it would have.
extern "C" void on_stop(int signal) {
  int saved = errno;
  if (const char* path = removed_path.load()) ::unlink(path);
  if (output* out = written_out.load()) out->write_out_from_handler();
  ::raise(signal);
  errno = saved;
}

}  // namespace

stop_signals::stop_signals(output* standard_output)
    : out_(standard_output), former_out_(written_out.load()), former_path_(removed_path.load()) {
  static_assert(sizeof stopping / sizeof stopping[0] == count);
  ::sigprocmask(SIG_BLOCK, nullptr, &former_mask_);
  written_out.store(out_);
  struct sigaction stop = {};
  stop.sa_handler = on_stop;
  stop.sa_flags = SA_RESETHAND;
  sigemptyset(&stop.sa_mask);
  for (int s : stopping) sigaddset(&stop.sa_mask, s);
  for (int i = 0; i < count; ++i) {
    installed_[i] = false;
    if (::sigaction(stopping[i], nullptr, &former_[i]) != 0 || former_[i].sa_handler == SIG_IGN) continue;
    installed_[i] = ::sigaction(stopping[i], &stop, nullptr) == 0;
  }
}

stop_signals::~stop_signals() {
  for (int i = 0; i < count; ++i) {
    if (installed_[i]) ::sigaction(stopping[i], &former_[i], nullptr);
  }
  written_out.store(former_out_);
  removed_path.store(former_path_);
  ::sigprocmask(SIG_SETMASK, &former_mask_, nullptr);
}

void stop_signals::flush_last() {
  // SIGPIPE stays free: a write to a closed pipe ends the run by it.
  hold(false);
  if (out_ != nullptr) out_->flush();
}

void remove_when_stopped(const char* path) { removed_path.store(path); }

void hold_stop() { hold(true); }

void let_stop() { ::sigprocmask(SIG_SETMASK, &before_hold, nullptr); }

}  // namespace scrambler
