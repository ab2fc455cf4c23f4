#include "driver/tree/pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <deque>
#include <vector>

#include "driver/tree/files.h"
#include "model/output.h"

namespace scrambler {

namespace {

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> caught{0};
int wake[2] = {-1, -1};
struct sigaction former[3];
bool installed[3];

// Only async-signal-safe calls.
extern "C" void on_stop_request(int signal) {
  int saved = errno;
  int none = 0;
  caught.compare_exchange_strong(none, signal);
  if (wake[1] >= 0) {
    char c = 1;
    if (::write(wake[1], &c, 1) < 0) {
      // The pipe is full: it is readable already.
    }
  }
  errno = saved;
}

}  // namespace

stop_requests::stop_requests() {
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction stop = {};
  stop.sa_handler = on_stop_request;
  stop.sa_flags = SA_RESTART;
  sigemptyset(&stop.sa_mask);
  for (int i = 0; i < 3; ++i) {
    installed[i] = false;
    // A signal ignored (nohup) stays ignored.
    if (::sigaction(caught_signals[i], nullptr, &former[i]) != 0 || former[i].sa_handler == SIG_IGN) continue;
    installed[i] = ::sigaction(caught_signals[i], &stop, nullptr) == 0;
  }
}

stop_requests::~stop_requests() {
  for (int i = 0; i < 3; ++i) {
    if (installed[i]) ::sigaction(caught_signals[i], &former[i], nullptr);
  }
  for (int& fd : wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int stop_requests::signal() { return caught.load(); }

int stop_requests::wake_fd() { return wake[0]; }

void stop_requests::end_by_it() {
  int s = caught.load();
  if (s == 0) s = SIGTERM;
  ::signal(s, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, s);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(s);
  ::_exit(128 + s);
}

void stop_requests::forget() {
  for (int s : caught_signals) ::signal(s, SIG_DFL);
  for (int& fd : wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

namespace {

struct worker_process {
  pid_t pid = 0;
  int jobs = -1;     // the parent's end of the pipe of batches
  int reports = -1;  // and of the pipe of reports
  std::string buffer;
  uint32_t next = 0;  // the next job of its batch to report
  uint32_t end = 0;
  bool broken = false;  // a batch could not be sent: it is dying
  bool busy() const { return next < end; }
};

int64_t now_ms() {
  struct timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Removes what a job not finished may have left: its scratch file or
// folder, an old folder moved aside, its map being written.
void remove_scratch(const worker_setup& setup, uint32_t job) {
  std::string_view stem = setup.plan->files[setup.plan->to_run[job]].stem();
  for (const char* kind : {"out", "old", "map"}) {
    std::string path = setup.layout->scratch(stem, job, kind);
    remove_tree(path);
    ::unlink((path + ".tmp").c_str());
  }
}

// The words after "PATH: " of a failed write's report, for the line that
// says why the run stopped: what failed and why.
std::string failure_of(const std::string& why) {
  size_t colon = why.find(": ");
  return colon == std::string::npos ? why : why.substr(colon + 2);
}

std::string signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

bool stops_run(int error) { return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO; }

}  // namespace

pool_end run_pool(const worker_setup& setup, int workers, const std::function<void(const file_report&)>& on_report,
                  const std::function<void()>& tick) {
  pool_end result;
  std::deque<std::pair<uint32_t, uint32_t>> queue(setup.plan->batches.begin(), setup.plan->batches.end());
  std::vector<worker_process> procs;
  std::vector<pid_t> groups;  // of every worker started
  std::string start_error;

  auto start_worker = [&]() -> bool {
    int jobs[2];
    int reports[2];
    if (::pipe2(jobs, O_CLOEXEC) != 0) {
      start_error = std::strerror(errno);
      return false;
    }
    if (::pipe2(reports, O_CLOEXEC) != 0) {
      start_error = std::strerror(errno);
      ::close(jobs[0]);
      ::close(jobs[1]);
      return false;
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
      // Its own process group, so that a stop ends it with its
      // decompressor; and it ends when the run does, however that ends.
      ::setpgid(0, 0);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      stop_requests::forget();
      ::signal(SIGPIPE, SIG_IGN);
      for (const worker_process& w : procs) {
        if (w.jobs >= 0) ::close(w.jobs);
        if (w.reports >= 0) ::close(w.reports);
      }
      ::close(jobs[1]);
      ::close(reports[0]);
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
      }
      worker_main(setup, jobs[0], reports[1]);
    }
    ::close(jobs[0]);
    ::close(reports[1]);
    if (pid < 0) {
      start_error = std::strerror(errno);
      ::close(jobs[1]);
      ::close(reports[0]);
      return false;
    }
    ::setpgid(pid, pid);
    groups.push_back(pid);
    worker_process w;
    w.pid = pid;
    w.jobs = jobs[1];
    w.reports = reports[0];
    procs.push_back(std::move(w));
    return true;
  };

  auto alive = [&] {
    size_t n = 0;
    for (const worker_process& w : procs) n += w.pid > 0;
    return n;
  };
  // Reports each job of [first, end) as `what` with `why`.
  auto report_range = [&](uint32_t first, uint32_t end, outcome what, const std::string& why) {
    for (uint32_t job = first; job < end; ++job) {
      file_report r;
      r.job = job;
      r.what = what;
      r.why = why;
      on_report(r);
    }
  };
  auto left_why = [&]() -> std::string {
    if (result.signal != 0) return "not run: the run was stopped by " + signal_name(result.signal);
    if (!result.write_failure.empty()) {
      return "not run: the run stopped, as a write into DST_DIR failed: " + result.write_failure;
    }
    return "not run: the run stopped";
  };

  size_t wanted = std::min<size_t>(static_cast<size_t>(std::max(workers, 1)), queue.size());
  for (size_t i = 0; i < wanted; ++i) {
    if (!start_worker()) break;
  }
  int64_t kill_at = 0;
  std::vector<struct pollfd> polled;
  std::vector<size_t> polled_worker;
  char block[65536];
  for (;;) {
    bool stopping = result.signal != 0 || !result.write_failure.empty();
    if (int s = stop_requests::signal(); s != 0 && result.signal == 0) {
      result.signal = s;
      stopping = true;
      setup.stopping->store(1);
      for (worker_process& w : procs) {
        if (w.pid > 0) ::kill(-w.pid, SIGTERM);
      }
      kill_at = now_ms() + 5000;
    }
    if (!stopping) {
      for (worker_process& w : procs) {
        if (w.pid <= 0 || w.busy() || w.broken || queue.empty()) continue;
        auto [first, end] = queue.front();
        uint32_t range[2] = {first, end};
        if (!write_all(w.jobs, reinterpret_cast<const char*>(range), sizeof range)) {
          w.broken = true;  // its end is read below
          continue;
        }
        queue.pop_front();
        w.next = first;
        w.end = end;
      }
    }
    // Idle workers are let go once nothing more will come.
    for (worker_process& w : procs) {
      if (w.pid > 0 && !w.busy() && w.jobs >= 0 && (stopping || queue.empty())) {
        ::close(w.jobs);
        w.jobs = -1;
      }
    }
    if (alive() == 0) {
      if (queue.empty() || stopping) break;
      // Every worker died and none can be started.
      if (!start_worker()) {
        while (!queue.empty()) {
          report_range(queue.front().first, queue.front().second, outcome::not_run,
                       "not run: no worker process can be started: " + start_error);
          queue.pop_front();
        }
        break;
      }
      continue;
    }
    polled.clear();
    polled_worker.clear();
    if (stop_requests::wake_fd() >= 0) polled.push_back({stop_requests::wake_fd(), POLLIN, 0});
    for (size_t i = 0; i < procs.size(); ++i) {
      if (procs[i].pid <= 0) continue;
      polled.push_back({procs[i].reports, POLLIN, 0});
      polled_worker.push_back(i);
    }
    int ready = ::poll(polled.data(), polled.size(), 100);
    if (ready < 0 && errno != EINTR) break;
    size_t first_worker = stop_requests::wake_fd() >= 0 ? 1 : 0;
    if (first_worker == 1 && (polled[0].revents & POLLIN)) {
      while (::read(stop_requests::wake_fd(), block, sizeof block) > 0) {
      }
    }
    for (size_t k = first_worker; k < polled.size(); ++k) {
      if (polled[k].revents == 0) continue;
      worker_process& w = procs[polled_worker[k - first_worker]];
      ssize_t n = ::read(w.reports, block, sizeof block);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n > 0) {
        w.buffer.append(block, static_cast<size_t>(n));
        file_report r;
        while (take_report(w.buffer, r)) {
          w.next = r.job + 1;
          if (r.what == outcome::left) r.why = left_why();
          if (r.write_error != 0 && stops_run(r.write_error) && result.write_failure.empty() && result.signal == 0) {
            result.write_failure = failure_of(r.why);
            setup.stopping->store(1);
          }
          on_report(r);
        }
        continue;
      }
      // The worker has ended: after its last batch, or in the middle of
      // one, when it died or the run stopped it.
      int status = 0;
      while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
      ::close(w.reports);
      if (w.jobs >= 0) ::close(w.jobs);
      w.reports = w.jobs = -1;
      w.pid = 0;
      if (w.busy()) {
        remove_scratch(setup, w.next);
        if (result.signal != 0) {
          report_range(w.next, w.end, outcome::left, left_why());
        } else {
          file_report r;
          r.job = w.next;
          r.what = outcome::not_run;
          if (WIFSIGNALED(status)) {
            r.why = std::string("not run: the worker running it was killed by signal ") +
                    std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
          } else {
            r.why = "not run: the worker running it ended with status " + std::to_string(WEXITSTATUS(status));
          }
          on_report(r);
          if (w.next + 1 < w.end) queue.emplace_front(w.next + 1, w.end);
        }
        w.next = w.end = 0;
        if (!queue.empty() && result.signal == 0 && result.write_failure.empty()) start_worker();
      }
    }
    if (kill_at != 0 && now_ms() > kill_at) {
      for (worker_process& w : procs) {
        if (w.pid > 0) ::kill(-w.pid, SIGKILL);
      }
      kill_at = 0;
    }
    tick();
  }
  // What was never sent.
  std::string why = left_why();
  for (auto [first, end] : queue) report_range(first, end, outcome::left, why);
  for (worker_process& w : procs) {
    if (w.pid <= 0) continue;
    if (w.jobs >= 0) ::close(w.jobs);
    ::close(w.reports);
    while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // The run is this process's descendants' subreaper: a decompressor whose
  // worker died comes here, and the run ends only once every one is gone.
  int64_t give_up_at = now_ms() + 5000;
  for (;;) {
    pid_t gone = ::waitpid(-1, nullptr, WNOHANG);
    if (gone > 0) continue;
    if (gone < 0 && errno != EINTR) break;
    if (now_ms() > give_up_at) {
      for (pid_t group : groups) ::kill(-group, SIGKILL);
      give_up_at = INT64_MAX;
    }
    ::usleep(5000);
  }
  return result;
}

}  // namespace scrambler
