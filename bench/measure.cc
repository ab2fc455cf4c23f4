// Runs one command with standard input from a file and standard output to
// /dev/null (or to the file given with -o), then prints one line:
//
//   WALL_SECONDS PEAK_RSS_KIB EXIT_STATUS
//
// Wall time is taken on the monotonic clock around the child's whole life;
// peak RSS is the child's ru_maxrss as reported by wait4. A child killed by
// signal S reports status 128 + S, one that cannot be started 127. Standard
// error is shared with the child.
//
//   measure [-o OUT_FILE] IN_FILE COMMAND [ARG...]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

[[noreturn]] void die(const char* what, const char* name) {
  std::fprintf(stderr, "measure: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(2);
}

double seconds_since(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  const char* out_path = "/dev/null";
  if (argc > arg + 1 && std::strcmp(argv[arg], "-o") == 0) {
    out_path = argv[arg + 1];
    arg += 2;
  }
  if (argc - arg < 2) {
    std::fprintf(stderr, "usage: measure [-o OUT_FILE] IN_FILE COMMAND [ARG...]\n");
    return 2;
  }
  const char* in_path = argv[arg];
  char** command = argv + arg + 1;

  int in_fd = open(in_path, O_RDONLY | O_CLOEXEC);
  if (in_fd < 0) die("cannot open", in_path);
  int out_fd = open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out_fd < 0) die("cannot open", out_path);

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) die("cannot fork for", command[0]);
  if (child == 0) {
    // dup2 clears close-on-exec on the copies, so only 0 and 1 stay open.
    if (dup2(in_fd, 0) < 0 || dup2(out_fd, 1) < 0) _exit(127);
    execvp(command[0], command);
    std::fprintf(stderr, "measure: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  close(in_fd);
  close(out_fd);

  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) die("cannot wait for", command[0]);
  }
  const double wall = seconds_since(start);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", wall, usage.ru_maxrss, code);
  return 0;
}
