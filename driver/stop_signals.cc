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

struct sigaction former[sizeof stopping / sizeof stopping[0]];
bool installed[sizeof stopping / sizeof stopping[0]];
sigset_t former_mask;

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

void hold(bool held) {
  if (!held) {
    ::sigprocmask(SIG_SETMASK, &former_mask, nullptr);
    return;
  }
  sigset_t more;
  sigemptyset(&more);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&more, s);
  ::sigprocmask(SIG_BLOCK, &more, nullptr);
}

}  // namespace

stop_signals::stop_signals(output& standard_output) : out_(standard_output) {
  ::sigprocmask(SIG_BLOCK, nullptr, &former_mask);
  written_out.store(&out_);
  struct sigaction stop = {};
  stop.sa_handler = on_stop;
  stop.sa_flags = SA_RESETHAND;
  sigemptyset(&stop.sa_mask);
  for (int s : stopping) sigaddset(&stop.sa_mask, s);
  for (size_t i = 0; i < sizeof stopping / sizeof stopping[0]; ++i) {
    installed[i] = false;
    if (::sigaction(stopping[i], nullptr, &former[i]) != 0 || former[i].sa_handler == SIG_IGN) continue;
    installed[i] = ::sigaction(stopping[i], &stop, nullptr) == 0;
  }
}

stop_signals::~stop_signals() {
  for (size_t i = 0; i < sizeof stopping / sizeof stopping[0]; ++i) {
    if (installed[i]) ::sigaction(stopping[i], &former[i], nullptr);
  }
  written_out.store(nullptr);
  removed_path.store(nullptr);
  hold(false);
}

void stop_signals::flush_last() {
  hold(true);
  out_.flush();
}

void remove_when_stopped(const char* path) { removed_path.store(path); }

void hold_stop() { hold(true); }

void let_stop() { hold(false); }

}  // namespace scrambler
