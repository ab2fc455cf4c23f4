#include "driver/tree/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrambler {
namespace {

TEST(TreeOptions, OwnOptionsStandAroundTheFoldersAndTheRestIsTheProgramsOwn) {
  struct {
    std::vector<std::string> args;
    std::string source, destination, scrambler;  // scrambler options joined by blanks
    int jobs;
    uint32_t shard, shards;
  } cases[] = {
      {{"src", "dst", "-seed", "42"}, "src", "dst", "-seed 42", 0, 0, 0},
      {{"-j", "8", "src", "dst", "--", "-sort"}, "src", "dst", "-sort", 8, 0, 0},
      {{"src", "-j3", "dst", "--force", "-format", "smt2"}, "src", "dst", "-format smt2", 3, 0, 0},
      {{"--jobs=2", "src", "dst", "--shard", "2/5"}, "src", "dst", "", 2, 2, 5},
      {{"--shard=5/5", "--", "-dash-src", "dst", "-seed", "1"}, "-dash-src", "dst", "-seed 1", 0, 5, 5},
      // After the first scrambler option, everything is the program's.
      {{"src", "dst", "-seed", "1", "--force"}, "src", "dst", "-seed 1 --force", 0, 0, 0},
  };
  for (const auto& c : cases) {
    tree_options o;
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    ASSERT_EQ(parse_tree_options(c.args, o), "");
    EXPECT_EQ(o.source, c.source);
    EXPECT_EQ(o.destination, c.destination);
    std::string rest;
    for (const std::string& a : o.scrambler_args) rest += (rest.empty() ? "" : " ") + a;
    EXPECT_EQ(rest, c.scrambler);
    EXPECT_EQ(o.jobs, c.jobs);
    EXPECT_EQ(o.shard, c.shard);
    EXPECT_EQ(o.shards, c.shards);
  }
  tree_options o;
  ASSERT_EQ(parse_tree_options({"--unfold", "--maps", "--follow-links", "--delete-stale", "--core-dir", "c",
                                "--core-ext=.txt", "--core-missing", "keep", "s", "d"},
                               o),
            "");
  EXPECT_TRUE(o.unfold && o.maps && o.follow_links && o.delete_stale && o.core_missing_keep);
  EXPECT_EQ(o.core_dir, "c");
  EXPECT_EQ(o.core_ext, ".txt");
}

TEST(TreeOptions, UsageErrorsSayWhatIsWrong) {
  struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "missing SRC_DIR and DST_DIR"},
      {{"src"}, "missing DST_DIR"},
      {{"--quick", "src", "dst"}, "unknown option: --quick"},
      {{"-j", "0", "src", "dst"}, "-j wants a number of jobs from 1 up, not: 0"},
      {{"src", "dst", "--jobs=many"}, "-j wants a number of jobs from 1 up, not: many"},
      {{"src", "dst", "-j"}, "-j needs a number"},
      {{"--shard", "0/4", "src", "dst"}, "--shard wants K/N, the K-th of N parts (1 <= K <= N), not: 0/4"},
      {{"--shard", "5/4", "src", "dst"}, "--shard wants K/N, the K-th of N parts (1 <= K <= N), not: 5/4"},
      {{"--shard", "2", "src", "dst"}, "--shard wants K/N, the K-th of N parts (1 <= K <= N), not: 2"},
      {{"--core-missing", "drop", "src", "dst"}, "--core-missing wants keep or skip, not: drop"},
      {{"--core-ext", "a/b", "src", "dst"}, "--core-ext wants the ending of a file name, such as .core, not: a/b"},
      {{"--core-ext", ".txt", "src", "dst"}, "--core-ext and --core-missing need --core-dir"},
      {{"--list", "--delete-stale", "src", "dst"}, "--list writes nothing: give --list or --delete-stale, not both"},
  };
  for (const auto& c : cases) {
    tree_options o;
    SCOPED_TRACE(c.error);
    EXPECT_EQ(parse_tree_options(c.args, o), c.error);
  }
}

TEST(TreeOptions, TheProgramsOptionsAreReadAsItReadsThemAndWhatATreeGivesItselfIsRefused) {
  struct {
    std::vector<std::string> args;
    std::string error;  // a prefix of it
  } cases[] = {
      {{"-seed", "x"}, "scrambler refuses the options -seed x: Invalid value for -seed: x"},
      {{"-format", "json"}, "scrambler refuses the options -format json: Invalid value for -format: json"},
      {{"-unfold", "q"}, "-unfold takes no pattern here: give --unfold"},
      {{"-core", "core.txt"}, "-core would cut every script by one names file: give --core-dir CORES"},
      {{"-seed", "1", "-symbol_map", "m"}, "-symbol_map would give every script one map file: give --maps"},
      {{"-batch", "-"}, "-batch is not for a tree run"},
      {{"-help"}, "-help is no option of a run"},
      {{"-seed", "1", "--unfold"}, "--unfold is an option of scrambler-tree: give it before the scrambler options"},
      // A value is no option: -symbol_map here is the value of -term_annot.
      {{"-term_annot", "-symbol_map"}, "scrambler refuses the options -term_annot -symbol_map: Invalid value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    tree_options o;
    o.scrambler_args = c.args;
    settings each;
    EXPECT_TRUE(read_scrambler_options(o, each).starts_with(c.error)) << read_scrambler_options(o, each);
  }
  tree_options o;
  o.scrambler_args = {"-seed", "0", "-format", "smt2", "-format", "prolog", "-sort", "-scramble_symbols", "true"};
  o.maps = true;
  settings each;
  ASSERT_EQ(read_scrambler_options(o, each), "");
  EXPECT_TRUE(each.no_scramble && each.sort_commands && each.scramble_symbols && !each.seed_given);
  EXPECT_EQ(each.format, notation::prolog);
  o.scrambler_args = {"-seed", "3"};
  EXPECT_TRUE(read_scrambler_options(o, each).starts_with("--maps writes the names that -scramble_symbols true"));
}

TEST(TreeOptions, TheHelpNamesEveryOption) {
  std::string help = tree_usage();
  for (const char* option :
       {"-j N", "--jobs N", "--force", "--unfold", "--maps", "--core-dir", "--core-ext", "--core-missing",
        "--shard K/N", "--follow-links", "--list", "-0", "--delete-stale", "--version", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace scrambler
