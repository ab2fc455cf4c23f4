#include "driver/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/run.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

struct scratch_folder {
  scratch_folder() {
    char path[] = "/tmp/scrambler_batch_XXXXXX";
    if (mkdtemp(path) == nullptr) std::abort();
    name = path;
  }
  ~scratch_folder() { std::filesystem::remove_all(name); }
  std::string file(const std::string& text, const std::string& base) const {
    std::string path = name + "/" + base;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string name;
};

settings seeded(int seed) {
  settings options;
  options.seed_value = seed;
  options.seed_given = true;
  options.batch = true;
  return options;
}

// What the run of `script` alone writes.
std::string single_run(const settings& options, const std::string& script) {
  int in = file_holding(script);
  int out = file_holding("");
  run(options, in, out);
  std::string written = contents(out);
  close(in);
  close(out);
  return written;
}

// Reads from `fd` until `fields` NUL bytes have come, or 10 seconds pass.
std::string read_fields(int fd, int fields) {
  std::string got;
  while (std::count(got.begin(), got.end(), '\0') < fields) {
    pollfd ready{fd, POLLIN, 0};
    char block[256];
    ssize_t n = 0;
    if (poll(&ready, 1, 10000) != 1 || (n = read(fd, block, sizeof block)) <= 0) break;
    got.append(block, static_cast<size_t>(n));
  }
  return got;
}

std::string fields(std::initializer_list<std::string> values) {
  std::string text;
  for (const std::string& v : values) text += v + '\0';
  return text;
}

TEST(Batch, RunsEachRecordAsSoonAsItIsRead) {
  scratch_folder folder;
  std::string script = "(declare-fun p () Bool)(declare-fun q () Bool)(assert (and p q))(check-sat)\n";
  std::string first = folder.file(script, "a.smt2");
  std::string second = folder.file("(assert true)", "b.smt2");
  int list[2];
  int report[2];
  ASSERT_EQ(pipe(list), 0);
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(list[0], STDIN_FILENO);
    close(list[1]);
    close(report[0]);
    settings options = seeded(7);
    options.batch_list = "-";
    _exit(run_batch(options, report[1]));
  }
  close(list[0]);
  close(report[1]);
  // The list stays open: the first record is answered before more comes.
  std::string record = first + '\0' + folder.name + "/a.pl" + '\0';
  ASSERT_EQ(write(list[1], record.data(), record.size()), static_cast<ssize_t>(record.size()));
  EXPECT_EQ(read_fields(report[0], 3), fields({first, "0", ""}));
  std::ifstream written(folder.name + "/a.pl", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), single_run(seeded(7), script));
  record = second + '\0' + folder.name + "/b.pl" + '\0';
  ASSERT_EQ(write(list[1], record.data(), record.size()), static_cast<ssize_t>(record.size()));
  close(list[1]);
  EXPECT_EQ(read_fields(report[0], 3), fields({second, "0", ""}));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  close(report[0]);
}

TEST(Batch, AStopRemovesTheFileBeingWritten) {
  // The output is larger than a pipe holds, and the temporary name it is
  // written under is a FIFO: the batch is caught writing it, as long as
  // this test reads no more than one byte. Unfolding, the second query
  // file is caught, under the handlers of the run inside the batch.
  std::string script = "(declare-fun p () Bool)(assert p)(check-sat)(assert (and";
  for (int i = 0; i < 40000; ++i) script += " p";
  script += "))(check-sat)";
  for (bool unfold : {false, true}) {
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(unfold ? "-unfold, " : "") + strsignal(stop));
      scratch_folder folder;
      std::string input = folder.file(script, "in.smt2");
      std::string output = folder.name + "/out";
      std::string caught = output + (unfold ? ".2.smt2.tmp" : ".tmp");
      std::string list = folder.file(fields({input, output}), "list");
      ASSERT_EQ(mkfifo(caught.c_str(), 0600), 0);
      int fifo = open(caught.c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(fifo, 0);
      int report = file_holding("");
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        settings options = seeded(3);
        options.batch_list = list;
        options.unfold = unfold;
        options.unfold_pattern = "-";
        _exit(run_batch(options, report));
      }
      pollfd ready{fifo, POLLIN, 0};
      char byte;
      bool writing = poll(&ready, 1, 10000) == 1 && read(fifo, &byte, 1) == 1;
      EXPECT_TRUE(writing) << "the batch never wrote the file";
      kill(child, writing ? stop : SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;
      EXPECT_FALSE(std::filesystem::exists(caught)) << "the file being written is left";
      EXPECT_FALSE(std::filesystem::exists(output));
      EXPECT_EQ(std::filesystem::exists(output + ".1.smt2"), unfold);
      EXPECT_EQ(contents(report), "");
      close(fifo);
      close(report);
    }
  }
}

// AddressSanitizer maps far more address space than a limit would leave.
#if defined(__SANITIZE_ADDRESS__)
#define SCRAMBLER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRAMBLER_UNDER_ASAN 1
#endif
#endif

#if !defined(SCRAMBLER_UNDER_ASAN)
TEST(Batch, GoesOnAfterAFileThatExhaustsMemory) {
  // A term nested far deeper than the address space left allows; the
  // file after it is scrambled as usual.
  scratch_folder folder;
  std::string deep = "(declare-fun p () Bool)(assert ";
  for (int i = 0; i < 8000000; ++i) deep += "(not ";
  std::string first = folder.file(deep, "deep.smt2");
  std::string second = folder.file("(declare-fun p () Bool)(assert (not p))", "small.smt2");
  std::string list = folder.file(
      first + '\0' + folder.name + "/deep.pl" + '\0' + second + '\0' + folder.name + "/small.pl" + '\0', "list");
  deep.clear();
  deep.shrink_to_fit();
  int report = file_holding("");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    rlimit room{};
    room.rlim_cur = room.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{48} << 20);
    if (pages == 0 || setrlimit(RLIMIT_AS, &room) != 0) _exit(99);
    settings options = seeded(1);
    options.batch_list = list;
    _exit(run_batch(options, report));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(contents(report), fields({first, "1", "ERROR: memory exhausted", second, "0", ""}));
  EXPECT_FALSE(std::filesystem::exists(folder.name + "/deep.pl"));
  EXPECT_FALSE(std::filesystem::exists(folder.name + "/deep.pl.tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder.name + "/small.pl"));
  close(report);
}
#endif

}  // namespace
}  // namespace scrambler
