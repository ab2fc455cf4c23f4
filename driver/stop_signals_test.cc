#include "driver/stop_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/run.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

TEST(StopSignals, AStoppedUnfoldingRemovesItsFileAndSaysWhatItWrote) {
  // The second query file is larger than a pipe holds, and its temporary
  // name is a FIFO: the run is caught writing it, as long as this test
  // reads no more than one byte.
  std::string script = "(declare-fun p () Bool)(assert p)(check-sat)(assert (and";
  for (int i = 0; i < 40000; ++i) script += " p";
  script += "))(check-sat)";
  for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(stop));
    char folder[] = "/tmp/scrambler_stop_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string pattern = std::string(folder) + "/q";
    std::string caught = pattern + ".2.smt2.tmp";
    ASSERT_EQ(mkfifo(caught.c_str(), 0600), 0);
    int in = file_holding(script);
    int out = file_holding("");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      settings options;
      options.seed_value = 3;
      options.seed_given = true;
      options.unfold = true;
      options.unfold_pattern = pattern;
      _exit(run(options, in, out));
    }
    int fifo = open(caught.c_str(), O_RDONLY | O_NONBLOCK);
    pollfd ready{fifo, POLLIN, 0};
    char byte;
    bool writing = fifo >= 0 && poll(&ready, 1, 10000) == 1 && read(fifo, &byte, 1) == 1;
    EXPECT_TRUE(writing) << "the run never wrote the second query file";
    kill(child, writing ? stop : SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;
    EXPECT_FALSE(std::filesystem::exists(caught)) << "the file being written is left";
    EXPECT_TRUE(std::filesystem::exists(pattern + ".1.smt2"));
    EXPECT_EQ(contents(out), "Unfolding 2 queries into individual scripts...\nWritten " + pattern + ".1.smt2\n");
    if (fifo >= 0) close(fifo);
    close(in);
    close(out);
    std::filesystem::remove_all(folder);
  }
}

TEST(StopSignals, ASignalWhileAFileTakesItsNameWaitsForItsLine) {
  // Every stopping signal, SIGPIPE sent by kill among them, waits while a
  // file takes its name, so that the line that lists it is written out.
  for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(stop));
    int written = file_holding("");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      output out(written, "ERROR writing output: ");
      stop_signals stopped(&out);
      out.write("Written q.1.smt2\n");
      hold_stop();
      kill(getpid(), stop);
      out.write("Written q.2.smt2\n");
      let_stop();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;
    EXPECT_EQ(contents(written), "Written q.1.smt2\nWritten q.2.smt2\n");
    close(written);
  }
}

}  // namespace
}  // namespace scrambler
