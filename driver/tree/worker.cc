#include "driver/tree/worker.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "driver/run.h"
#include "driver/tree/files.h"
#include "model/fail.h"
#include "model/output.h"

namespace scrambler {

namespace {

void put_u32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
uint32_t get_u32(const std::string& in, size_t at) {
  uint32_t v;
  std::memcpy(&v, in.data() + at, sizeof v);
  return v;
}

}  // namespace

void append_report(std::string& out, const file_report& report) {
  put_u32(out, report.job);
  put_u32(out, static_cast<uint32_t>(report.what));
  put_u32(out, static_cast<uint32_t>(report.write_error));
  put_u32(out, static_cast<uint32_t>(report.why.size()));
  put_u32(out, static_cast<uint32_t>(report.notes.size()));
  out += report.why;
  out += report.notes;
}

bool take_report(std::string& in, file_report& report) {
  constexpr size_t head = 5 * sizeof(uint32_t);
  if (in.size() < head) return false;
  size_t why = get_u32(in, 12);
  size_t notes = get_u32(in, 16);
  if (in.size() < head + why + notes) return false;
  report.job = get_u32(in, 0);
  report.what = static_cast<outcome>(get_u32(in, 4));
  report.write_error = static_cast<int>(get_u32(in, 8));
  report.why.assign(in, head, why);
  report.notes.assign(in, head + why, notes);
  in.erase(0, head + why + notes);
  return true;
}

bool worker_scratch::open() {
  null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  notes = ::memfd_create("scrambler-tree notes", MFD_CLOEXEC);
  decompressor_errors = ::memfd_create("scrambler-tree decompressor", MFD_CLOEXEC);
  // An unnamed file takes its name through /proc/self/fd.
  named_temporaries = ::access("/proc/self/fd", X_OK) != 0;
  return null >= 0 && notes >= 0 && decompressor_errors >= 0;
}

void worker_scratch::close() {
  for (int* fd : {&null, &notes, &decompressor_errors}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

namespace {

// A decompressor running: its process and the end of the pipe it writes.
struct decompression {
  pid_t pid = 0;
  int out = -1;
};

// Starts `name -dc -- path` with its standard output into a pipe and its
// standard error into scratch.decompressor_errors; returns 0 or the errno
// that kept it from starting (the program missing, say).
int start_decompressor(const char* name, const std::string& path, worker_scratch& scratch, decompression& d) {
  int data[2];
  int failure[2];
  if (::pipe2(data, O_CLOEXEC) != 0) return errno;
  if (::pipe2(failure, O_CLOEXEC) != 0) {
    int reason = errno;
    ::close(data[0]);
    ::close(data[1]);
    return reason;
  }
  empty_file(scratch.decompressor_errors);
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // It goes with its worker, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(scratch.null, STDIN_FILENO);
    ::dup2(data[1], STDOUT_FILENO);
    ::dup2(scratch.decompressor_errors, STDERR_FILENO);
    const char* argv[] = {name, "-dc", "--", path.c_str(), nullptr};
    ::execvp(name, const_cast<char* const*>(argv));
    int reason = errno;
    if (::write(failure[1], &reason, sizeof reason) < 0) ::_exit(127);
    ::_exit(127);
  }
  int reason = pid < 0 ? errno : 0;
  ::close(data[1]);
  ::close(failure[1]);
  if (pid > 0) {
    ssize_t n;
    while ((n = ::read(failure[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
    }
    if (n != sizeof reason) reason = 0;
  }
  ::close(failure[0]);
  if (reason != 0) {
    ::close(data[0]);
    if (pid > 0) {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    return reason;
  }
  d.pid = pid;
  d.out = data[0];
  return 0;
}

// The first line that is not empty (gzip begins with an empty one).
std::string first_line(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) return on_one_line(text.substr(at, end - at));
    at = end + 1;
  }
  return {};
}

// How a process ended, as a shell gives its status: its exit status, or
// 128 and the signal that ended it.
int shell_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

file_report scramble_job(const worker_setup& setup, uint32_t job, worker_scratch& scratch) {
  const tree_layout& layout = *setup.layout;
  const tree_file& f = setup.plan->files[setup.plan->to_run[job]];
  file_report r;
  r.job = job;
  std::string_view stem = f.stem();
  std::string input = layout.input(f.rel);
  std::string output = layout.in_destination(layout.output_rel(stem));
  std::string folder = layout.in_destination(folder_of(stem));
  settings each = *setup.each;
  if (f.cut) {
    each.create_core = true;
    each.core_file = layout.core(stem);
  }
  std::string map;
  std::string map_scratch;
  if (layout.maps) {
    map = layout.in_destination(tree_layout::map_rel(stem));
    map_scratch = layout.scratch(stem, job, "map");
    each.symbol_map = map_scratch;
  }
  auto not_written = [&](const std::string& what, int error) {
    r.what = outcome::not_run;
    r.why = "not written: " + on_one_line(what) + ": " + std::strerror(error);
    r.write_error = error;
  };

  // The script, unless it is compressed: a file the program cannot open is
  // its refusal, as for the program.
  int in = -1;
  if (f.kind == compression::none) {
    in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      r.what = outcome::refused;
      r.why = "exit 1: " + on_one_line("ERROR cannot open " + input + ": " + std::strerror(errno));
      return r;
    }
  }

  // What the run writes into: an unnamed file in the output's folder, a
  // scratch file beside the output, or with --unfold a scratch folder.
  std::string target;
  int out = -1;
  bool unnamed = false;
  auto open_target = [&]() -> int {
    if (layout.unfold) {
      target = layout.scratch(stem, job, "out");
      return ::mkdir(target.c_str(), 0777) == 0 ? 0 : errno;
    }
    if (!scratch.named_temporaries) {
      out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (out >= 0) {
        unnamed = true;
        return 0;
      }
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
      scratch.named_temporaries = true;
    }
    target = layout.scratch(stem, job, "out");
    out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return out >= 0 ? 0 : errno;
  };
  int error = open_target();
  if (error == ENOENT || error == ENOTDIR) {
    std::string failed;
    if (int e = make_folders(folder, failed); e != 0) {
      if (in >= 0) ::close(in);
      r.what = outcome::not_run;
      r.why = "not run: cannot make the folder " + on_one_line(failed) + ": " +
              (e == ENOTDIR ? std::string("a file of that name is in the way") : std::strerror(e));
      r.write_error = e;
      return r;
    }
    error = open_target();
  }
  if (error != 0) {
    if (in >= 0) ::close(in);
    not_written(layout.unfold ? target : output, error);
    return r;
  }
  if (layout.unfold) {
    each.unfold = true;
    each.unfold_pattern = target + "/" + std::string(base_of(stem));
    out = scratch.null;
  }
  auto discard = [&] {
    if (!layout.unfold && out >= 0) ::close(out);
    if (!target.empty()) remove_tree(target);
    if (layout.maps) {
      ::unlink(map_scratch.c_str());
      ::unlink((map_scratch + ".tmp").c_str());
    }
  };

  decompression d;
  if (f.kind != compression::none) {
    const char* name = decompressor(f.kind);
    if (int e = start_decompressor(name, input, scratch, d); e != 0) {
      discard();
      r.what = outcome::not_run;
      r.why = std::string("not run: cannot start ") + name + " -dc: " + std::strerror(e);
      return r;
    }
    in = d.out;
  }

  int status = 0;
  std::string message;
  int write_error = 0;
  try {
    status = run(each, in, out, scratch.notes, {});
  } catch (const run_failure& failure) {
    status = failure.status;
    message = failure.line();
    write_error = failure.write_error;
  }
  ::close(in);
  if (::lseek(scratch.notes, 0, SEEK_CUR) > 0) {
    r.notes = read_whole(scratch.notes);
    empty_file(scratch.notes);
  }
  if (d.pid > 0) {
    int ended = 0;
    while (::waitpid(d.pid, &ended, 0) < 0 && errno == EINTR) {
    }
    // A decompressor ended by the closed pipe only stopped because the
    // program had read what it wanted.
    bool fine = (WIFEXITED(ended) && WEXITSTATUS(ended) == 0) || (WIFSIGNALED(ended) && WTERMSIG(ended) == SIGPIPE);
    if (!fine) {
      discard();
      std::string said = first_line(read_whole(scratch.decompressor_errors));
      r.what = outcome::refused;
      r.why = std::string(decompressor(f.kind)) + " -dc exit " + std::to_string(shell_status(ended));
      if (!said.empty()) r.why += ": " + said;
      remove_tree(output);
      if (layout.maps) ::unlink(map.c_str());
      return r;
    }
  }
  if (status != 0) {
    discard();
    if (write_error != 0) {
      r.what = outcome::not_run;
      r.why = "not written: " + message;
      r.write_error = write_error;
      return r;
    }
    r.what = outcome::refused;
    r.why = "exit " + std::to_string(status) + ": " + message;
    // An output an earlier run left for it would be out of date now.
    remove_tree(output);
    if (layout.maps) ::unlink(map.c_str());
    return r;
  }

  // The map takes its name first, so that an output never stands without
  // its map.
  if (layout.maps && ::rename(map_scratch.c_str(), map.c_str()) != 0) {
    int e = errno;
    discard();
    not_written(map, e);
    return r;
  }
  auto commit = [&]() -> int {
    if (unnamed) {
      char self[64];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", out);
      for (int attempt = 0;; ++attempt) {
        if (::linkat(AT_FDCWD, self, AT_FDCWD, output.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST || attempt > 0) return errno;
        if (::unlink(output.c_str()) != 0 && errno != ENOENT) return errno;
      }
      int closed = ::close(out);
      out = -1;
      if (closed != 0) {
        int e = errno;
        ::unlink(output.c_str());
        return e;
      }
      return 0;
    }
    if (!layout.unfold) {
      int closed = ::close(out);
      out = -1;
      if (closed != 0) return errno;
      return ::rename(target.c_str(), output.c_str()) == 0 ? 0 : errno;
    }
    // A folder is not renamed over a folder that holds files: the two are
    // exchanged, or where the file system cannot, the old one is moved
    // aside first.
    if (::rename(target.c_str(), output.c_str()) == 0) return 0;
    if (errno != EEXIST && errno != ENOTEMPTY) return errno;
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, output.c_str(), RENAME_EXCHANGE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    std::string old = layout.scratch(stem, job, "old");
    if (::rename(output.c_str(), old.c_str()) != 0) return errno;
    if (::rename(target.c_str(), output.c_str()) != 0) {
      int e = errno;
      ::rename(old.c_str(), output.c_str());
      return e;
    }
    remove_tree(old);
    return 0;
  };
  if (int e = commit(); e != 0) {
    discard();
    if (layout.maps) ::unlink(map.c_str());
    not_written(output, e);
    return r;
  }
  // With --unfold what is left under the scratch name is the old folder.
  if (layout.unfold) remove_tree(target);
  return r;
}

void worker_main(const worker_setup& setup, int jobs, int reports) {
  failures_throw(true);
  worker_scratch scratch;
  bool ready = scratch.open();
  int reason = errno;
  // Whatever a run would say on standard error goes with its notes.
  if (ready) ::dup2(scratch.notes, STDERR_FILENO);
  std::string out;
  for (;;) {
    uint32_t range[2];
    size_t got = 0;
    while (got < sizeof range) {
      ssize_t n = ::read(jobs, reinterpret_cast<char*>(range) + got, sizeof range - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(0);
      got += static_cast<size_t>(n);
    }
    for (uint32_t job = range[0]; job < range[1]; ++job) {
      file_report r;
      if (setup.stopping->load() != 0) {
        r.job = job;
        r.what = outcome::left;
      } else if (!ready) {
        r.job = job;
        r.what = outcome::not_run;
        r.why = std::string("not run: the worker cannot start: ") + std::strerror(reason);
      } else {
        r = scramble_job(setup, job, scratch);
      }
      out.clear();
      append_report(out, r);
      if (!write_all(reports, out.data(), out.size())) ::_exit(1);
    }
  }
}

}  // namespace scrambler
