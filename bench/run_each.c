// Runs one command per file, N at a time, with no shell between:
//
//   run_each N COMMAND [ARG...] < LIST
//
// LIST holds NUL-separated pairs INPUT OUTPUT. For each pair the command
// runs with standard input from INPUT and standard output to OUTPUT
// (created or truncated; its folder must be there), started with
// posix_spawnp as soon as fewer than N runs are going. Standard error is
// shared. A run that fails gets one line on standard error, and the exit
// status is then 1 (2 for a usage error or a list that cannot be read).

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Reads all of standard input into a NUL-terminated buffer; sets *size.
static char* read_all(size_t* size) {
  size_t capacity = 1 << 20, used = 0;
  char* data = malloc(capacity + 1);
  for (;;) {
    if (data == NULL) return NULL;
    ssize_t got = read(0, data + used, capacity - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      free(data);
      return NULL;
    }
    if (got == 0) break;
    used += (size_t)got;
    if (used == capacity) {
      capacity *= 2;
      char* bigger = realloc(data, capacity + 1);
      if (bigger == NULL) free(data);
      data = bigger;
    }
  }
  data[used] = '\0';
  *size = used;
  return data;
}

// The input of each running child, by slot, for the message on failure.
struct slot {
  pid_t pid;
  const char* input;
};

// Waits for one child; reports it when it failed. Returns 1 on failure.
static int reap(struct slot* slots, long jobs, long* running, const char* command) {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, 0)) < 0 && errno == EINTR) {
  }
  if (pid < 0) {
    fprintf(stderr, "run_each: cannot wait: %s\n", strerror(errno));
    exit(2);
  }
  long i = 0;
  while (i < jobs && slots[i].pid != pid) ++i;
  const char* input = i < jobs ? slots[i].input : "?";
  if (i < jobs) slots[i].pid = 0;
  --*running;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  if (WIFEXITED(status)) {
    fprintf(stderr, "run_each: %s failed on %s with status %d\n", command, input, WEXITSTATUS(status));
  } else {
    fprintf(stderr, "run_each: %s was killed by signal %d on %s\n", command, WTERMSIG(status), input);
  }
  return 1;
}

int main(int argc, char** argv) {
  char* end = NULL;
  const long jobs = argc >= 3 ? strtol(argv[1], &end, 10) : 0;
  if (argc < 3 || *end != '\0' || jobs < 1 || jobs > 100000) {
    fprintf(stderr, "usage: run_each N COMMAND [ARG...] < LIST (NUL-separated INPUT OUTPUT pairs)\n");
    return 2;
  }
  char** command = argv + 2;
  size_t size = 0;
  char* list = read_all(&size);
  if (list == NULL) {
    fprintf(stderr, "run_each: cannot read the list: %s\n", strerror(errno));
    return 2;
  }
  struct slot* slots = calloc((size_t)jobs, sizeof *slots);
  if (slots == NULL) {
    fprintf(stderr, "run_each: out of memory\n");
    return 2;
  }
  long running = 0, failed = 0;
  char* next = list;
  char* const stop = list + size;
  while (next < stop) {
    const char* input = next;
    next += strlen(next) + 1;
    if (next >= stop) {
      fprintf(stderr, "run_each: the list ends with an input and no output: %s\n", input);
      return 2;
    }
    const char* output = next;
    next += strlen(next) + 1;
    if (running == jobs) failed += reap(slots, jobs, &running, command[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, command[0], &actions, NULL, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      // The program, the input or the output's folder is not there.
      fprintf(stderr, "run_each: cannot start %s < %s > %s: %s\n", command[0], input, output, strerror(error));
      ++failed;
      continue;
    }
    long i = 0;
    while (slots[i].pid != 0) ++i;
    slots[i].pid = pid;
    slots[i].input = input;
    ++running;
  }
  while (running > 0) failed += reap(slots, jobs, &running, command[0]);
  free(slots);
  free(list);
  return failed > 0 ? 1 : 0;
}
