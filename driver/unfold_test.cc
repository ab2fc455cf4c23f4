#include "driver/unfold.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "driver/run.h"
#include "tests/unit/support.h"

namespace scrambler {
namespace {

// Every file in `folder`, by name, with its bytes.
std::map<std::string, std::string> files_in(const std::string& folder) {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return files;
  for (dirent* e; (e = readdir(dir)) != nullptr;) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::ifstream in(std::string(folder).append("/").append(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  closedir(dir);
  return files;
}

std::string scratch_folder() {
  char path[] = "/tmp/scrambler_unfold_XXXXXX";
  if (mkdtemp(path) == nullptr) std::abort();
  return path;
}

// Runs the program in a child process, unfolding `script` into `folder`.
pid_t start_unfolding(const std::string& script, const std::string& folder) {
  int input = file_holding(script);
  pid_t child = fork();
  if (child == 0) {
    settings options;
    options.no_scramble = true;
    options.unfold = true;
    options.unfold_pattern = folder + "/q";
    int quiet = open("/dev/null", O_WRONLY);
    _exit(run(options, input, quiet));
  }
  close(input);
  return child;
}

// A script of many queries whose files are large, so that writing them
// takes a while.
std::string large_unfolding() {
  std::string script;
  for (int i = 0; i < 4000; ++i) script += "(declare-fun v" + std::to_string(i) + " () Int)\n";
  for (int q = 0; q < 300; ++q) {
    script += "(push 1)(assert (< v" + std::to_string(q) + " " + std::to_string(q) + "))(check-sat)(pop 1)\n";
  }
  return script;
}

TEST(Unfold, AKilledRunLeavesNoQueryFileThatLooksCompleteAndIsNot) {
  std::string script = large_unfolding();
  std::string reference = scratch_folder();
  int status = 0;
  waitpid(start_unfolding(script, reference), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::map<std::string, std::string> expected = files_in(reference);
  ASSERT_EQ(expected.size(), 300u);

  std::string killed = scratch_folder();
  pid_t child = start_unfolding(script, killed);
  // Kill it once it has written a few files, in the middle of the next.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (files_in(killed).size() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed";

  size_t complete = 0;
  for (const auto& [name, bytes] : files_in(killed)) {
    if (name.ends_with(".tmp")) continue;  // a temporary name, never a query's
    SCOPED_TRACE(name);
    ASSERT_TRUE(expected.contains(name));
    EXPECT_EQ(bytes, expected[name]) << "a file under its final name is incomplete";
    ++complete;
  }
  EXPECT_LT(complete, expected.size());

  waitpid(start_unfolding(script, killed), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(files_in(killed), expected) << "a rerun gives the same files, and no temporary one is left";
  std::filesystem::remove_all(reference);
  std::filesystem::remove_all(killed);
}

TEST(Unfold, QueriesAndResetsOfTheWholeLanguage) {
  std::string folder = scratch_folder();
  int input = file_holding(
      "(set-logic ALL)(set-option :x 1)(declare-fun p () Bool)(assert p)(check-sat-assuming (p))\n"
      "(push)(declare-fun q () Bool)(check-sat)\n"
      "(reset-assertions)(declare-fun r () Bool)(check-sat-assuming ())\n"
      "(reset)(set-logic QF_UF)(check-sat)\n");
  int output = file_holding("");
  settings options = test_run::full();
  options.unfold = true;
  options.unfold_pattern = folder + "/q";
  ASSERT_EQ(run(options, input, output), 0);
  // Assertions and declarations go with reset-assertions; all of it with reset.
  std::map<std::string, std::string> expected = {
      {"q.1.smt2",
       "['set-logic','ALL'].\n['set-option',':x','1'].\n['declare-fun','p',[],'Bool'].\n['assert','p'].\n"
       "['check-sat-assuming',['p']].\n"},
      {"q.2.smt2",
       "['set-logic','ALL'].\n['set-option',':x','1'].\n['declare-fun','p',[],'Bool'].\n['assert','p'].\n"
       "['declare-fun','q',[],'Bool'].\n['check-sat'].\n"},
      {"q.3.smt2",
       "['set-logic','ALL'].\n['set-option',':x','1'].\n['declare-fun','r',[],'Bool'].\n"
       "['check-sat-assuming',[]].\n"},
      {"q.4.smt2", "['set-logic','QF_UF'].\n['check-sat'].\n"},
  };
  EXPECT_EQ(files_in(folder), expected);
  EXPECT_EQ(contents(output).substr(0, 47), "Unfolding 4 queries into individual scripts...\n");
  close(input);
  close(output);
  std::filesystem::remove_all(folder);
}

TEST(Unfold, EachQueryGetsTheLastStatusReadBeforeIt) {
  std::string folder = scratch_folder();
  int input = file_holding(
      "(set-info :status unknown)(set-logic QF_UF)(declare-fun p () Bool)\n"
      "(push 1)(set-info :status sat)(check-sat)(pop 1)(check-sat)\n"
      "(reset)(set-logic QF_UF)(check-sat)\n");
  int output = file_holding("");
  settings options = test_run::full();
  options.format = notation::smt2;
  options.unfold = true;
  options.unfold_pattern = folder + "/q";
  ASSERT_EQ(run(options, input, output), 0);
  // A pop does not take a status back; a reset does.
  std::string opening = "(set-logic QF_UF)\n(declare-fun p () Bool)\n(set-info :status sat)\n(check-sat)\n";
  std::map<std::string, std::string> expected = {
      {"q.1.smt2", opening},
      {"q.2.smt2", opening},
      {"q.3.smt2", "(set-logic QF_UF)\n(check-sat)\n"},
  };
  EXPECT_EQ(files_in(folder), expected);
  close(input);
  close(output);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace scrambler
