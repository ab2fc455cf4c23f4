#include "driver/tree/plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrambler {
namespace {

found_script script(const std::string& rel, uint64_t size = 100, int64_t changed = 10) {
  found_script s;
  s.rel = rel;
  std::optional<script_ending> e = ending_of(base_of(rel));
  s.kind = e->kind;
  s.stem_length = static_cast<uint32_t>(rel.size() - (base_of(rel).size() - e->stem_length));
  s.size = size;
  s.changed = changed;
  return s;
}

tree_plan plan_of(std::vector<found_script> found, const output_tree& present, const tree_layout& layout,
                  plan_options options = {}) {
  return make_plan(std::move(found), present, layout, options, [](std::string_view) { return std::nullopt; });
}

TEST(TreePlan, FirstInByteOrderKeepsAnOutputAndNoOutputIsAFolderOfTheTree) {
  tree_layout layout;
  layout.ext = "";  // --unfold: the output is a folder named after the stem
  layout.unfold = true;
  tree_plan plan = plan_of({script("nested/twice.smt2.gz"), script("nested/twice.smt2"), script("nested.smt2"),
                            script("nested/deeper/inc.smt2"), script(".smt2"), script("top.SMT2")},
                           {}, layout);
  std::vector<std::string> lines;
  for (const tree_file& f : plan.files) lines.push_back(f.rel + ": " + (f.why.empty() ? "queued" : f.why));
  std::string lost = "nested/twice.smt2.gz: not run: its output nested/twice is that of nested/twice.smt2";
  EXPECT_EQ(lines, (std::vector<std::string>{".smt2: not run: its name gives no name for its folder of queries",
                                             "nested.smt2: not run: its output nested would be a folder of the tree",
                                             "nested/deeper/inc.smt2: queued", "nested/twice.smt2: queued", lost,
                                             "top.SMT2: queued"}));
  EXPECT_EQ(plan.to_run.size(), 3u);
}

TEST(TreePlan, NoOutputTakesANameOfTheRunsOwnOrAnothersMap) {
  tree_layout layout;
  layout.ext = "";
  layout.unfold = true;
  layout.maps = true;
  struct {
    std::string rel, why;
  } cases[] = {
      {"a/.scrambler-tree.lock.smt2", "not run: its output a/.scrambler-tree.lock would be a file of the run's own"},
      {"a/scrambler-tree.log.smt2", ""},
      {"scrambler-tree.log.smt2", "not run: its output scrambler-tree.log would be a file of the run's own"},
      {"scrambler-tree.options.smt2", "not run: its output scrambler-tree.options would be a file of the run's own"},
      {"scrambler-tree.shard-1-of-2.log.smt2",
       "not run: its output scrambler-tree.shard-1-of-2.log would be a file of the run's own"},
      {"x.map.smt2", ""},
      {"x.smt2", "not run: its map x.map is the output of x.map.smt2"},
      {"y.map.smt2.gz", ""},
      {"y.smt2", "not run: its map y.map is the output of y.map.smt2.gz"},
  };
  std::vector<found_script> found;
  for (const auto& c : cases) found.push_back(script(c.rel));
  tree_plan plan = plan_of(found, {}, layout);
  ASSERT_EQ(plan.files.size(), std::size(cases));
  for (size_t i = 0; i < plan.files.size(); ++i) {
    SCOPED_TRACE(cases[i].rel);
    EXPECT_EQ(plan.files[i].rel, cases[i].rel);
    EXPECT_EQ(plan.files[i].why, cases[i].why);
  }
}

TEST(TreePlan, AFileIsUpToDateWhenItsOutputAndMapAreNewerThanItAndTheRecord) {
  tree_layout layout;
  layout.maps = true;
  output_tree present;
  present.files = {{"a.pl", 20}, {"a.map", 20}, {"b.pl", 20}, {"b.map", 5}, {"c.pl", 10}, {"c.map", 20}};
  tree_plan plan = plan_of({script("a.smt2"), script("b.smt2"), script("c.smt2"), script("d.smt2")}, present, layout);
  std::vector<file_state> states;
  for (const tree_file& f : plan.files) states.push_back(f.state);
  EXPECT_EQ(states, (std::vector<file_state>{file_state::up_to_date, file_state::queued, file_state::queued,
                                             file_state::queued}));
  plan_options forced;
  forced.force = true;
  EXPECT_EQ(plan_of({script("a.smt2")}, present, layout, forced).to_run.size(), 1u);
  // An output made before the options were recorded was made with others.
  plan_options recorded;
  recorded.options_recorded = 20;
  EXPECT_EQ(plan_of({script("a.smt2")}, present, layout, recorded).to_run.size(), 1u);
  recorded.options_recorded = 19;
  EXPECT_EQ(plan_of({script("a.smt2")}, present, layout, recorded).to_run.size(), 0u);
}

TEST(TreePlan, ShardsSplitTheTreeByStemSoThatScriptsSharingAnOutputMeet) {
  std::vector<found_script> all;
  for (int i = 0; i < 200; ++i) {
    all.push_back(script("f/s" + std::to_string(i) + ".smt2"));
    all.push_back(script("f/s" + std::to_string(i) + ".smt2.xz"));
  }
  tree_layout layout;
  size_t total = 0;
  for (uint32_t k = 1; k <= 4; ++k) {
    plan_options o;
    o.shard = k;
    o.shards = 4;
    tree_plan plan = plan_of(all, {}, layout, o);
    total += plan.files.size();
    EXPECT_GT(plan.files.size(), 40u);
    // Both files of a stem, the one run and the one that loses its output.
    EXPECT_EQ(plan.to_run.size() * 2, plan.files.size());
  }
  EXPECT_EQ(total, all.size());
  // The hash is part of the interface: N runs on N machines must agree.
  EXPECT_EQ(shard_of("", 4), 3u);
  EXPECT_EQ(shard_of("lib/x", 7), 3u);
  // Names numbered in order spread over the parts.
  std::vector<size_t> parts(5);
  for (int i = 0; i < 2000; ++i) ++parts[shard_of(std::to_string(100000 + i) + ".s", 4)];
  for (uint32_t k = 1; k <= 4; ++k) EXPECT_NEAR(static_cast<double>(parts[k]), 500.0, 80.0) << k;
}

TEST(TreePlan, BatchesAreNeighboursTheLargestFirst) {
  tree_layout layout;
  std::vector<found_script> found{script("a/1.smt2", 10), script("a/2.smt2", 10), script("b/1.smt2", 5000),
                                  script("c/1.smt2", 10)};
  plan_options o;
  o.jobs = 1;
  tree_plan plan = plan_of(found, {}, layout, o);
  // The budget is a quarter of all the bytes (with a cost per file): the
  // large file stands alone and goes first, and the small one after it
  // does not join the batch before it.
  ASSERT_EQ(plan.batches.size(), 3u);
  EXPECT_EQ(plan.batches[0], (std::pair<uint32_t, uint32_t>{2, 3}));
  EXPECT_EQ(plan.batches[1], (std::pair<uint32_t, uint32_t>{0, 2}));
  EXPECT_EQ(plan.batches[2], (std::pair<uint32_t, uint32_t>{3, 4}));
  std::vector<found_script> many;
  many.reserve(1000);
  for (int i = 0; i < 1000; ++i) many.push_back(script("m/" + std::to_string(1000 + i) + ".smt2", 1));
  plan = plan_of(many, {}, layout, o);
  for (auto [first, end] : plan.batches) EXPECT_LE(end - first, 256u);
}

std::vector<std::string> stale_of(const output_tree& present, const tree_plan& plan, const tree_layout& layout) {
  std::vector<std::string> lines;
  for (const stale_output& s : stale_outputs(present, plan, layout, 0, 0)) {
    lines.push_back(s.rel + (s.script_there ? " (other options)" : ""));
  }
  return lines;
}

TEST(TreePlan, StaleOutputsAreThoseNoScriptOfTheShardHasAsTheRunWritesThem) {
  tree_layout smt2;
  smt2.ext = ".smt2";
  smt2.maps = true;
  output_tree present;
  present.files = {{"a.smt2", 1},    {"gone.smt2", 1},          {"gone.map", 1}, {"q/q.1.smt2", 1},
                   {"notes.txt", 1}, {"scrambler-tree.log", 1}, {"a.map", 1},    {"a.pl", 1}};
  present.query_folders = {{"q", 1}};
  tree_plan plan = plan_of({script("a.smt2.gz"), script("q/q.1.smt2")}, present, smt2);
  EXPECT_EQ(stale_of(present, plan, smt2), (std::vector<std::string>{"a.pl (other options)", "gone.map", "gone.smt2"}));
  // Without --maps the maps are another kind; as Prolog, .smt2 files are.
  tree_layout prolog;
  plan = plan_of({script("a.smt2")}, present, prolog);
  EXPECT_EQ(stale_of(present, plan, prolog),
            (std::vector<std::string>{"a.map (other options)", "a.smt2 (other options)", "gone.map", "gone.smt2",
                                      "q/q.1.smt2"}));
  // With --unfold a query file goes with its folder, and the files are
  // another kind.
  tree_layout unfolding;
  unfolding.ext = "";
  unfolding.unfold = true;
  present.query_folders = {{"q", 1}, {"a", 1}};
  present.files.emplace("a/a.1.smt2", 1);
  plan = plan_of({script("a.smt2")}, present, unfolding);
  EXPECT_EQ(stale_of(present, plan, unfolding),
            (std::vector<std::string>{"a.map (other options)", "a.pl (other options)", "a.smt2 (other options)",
                                      "gone.map", "gone.smt2", "q"}));
}

TEST(TreeLayout, ScratchNamesTellTheirRunAndHost) {
  tree_layout layout;
  layout.destination = "out";
  layout.host = "node1.example";
  layout.pid = 4242;
  EXPECT_EQ(layout.scratch("sub/x", 7, "out"), "out/sub/.scrambler-tree.4242.7.out.node1.example.tmp");
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.out.node1.example.tmp"), 4242);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.map.node1.example.tmp.tmp"), 4242);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.out.node2.example.tmp"), 0);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.out.node1.tmp"), 0);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.x.7.out.node1.example.tmp"), 0);
  EXPECT_FALSE(layout.scratch_of_part(".scrambler-tree.4242.7.out.node1.example.tmp"));
  // A run of a part tells its part, so that a later run of it removes what
  // a run of it on a host that died left.
  tree_layout part = layout;
  part.part = "part-2-of-16";
  EXPECT_EQ(part.scratch("x", 7, "out"), "out/.scrambler-tree.4242.7.out.node1.example.part-2-of-16.tmp");
  EXPECT_EQ(part.scratch_owner(".scrambler-tree.4242.7.out.node1.example.part-2-of-16.tmp"), 4242);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.map.node1.example.part-3-of-16.tmp.tmp"), 4242);
  EXPECT_EQ(layout.scratch_owner(".scrambler-tree.4242.7.map.node1.example.other.tmp"), 0);
  EXPECT_TRUE(part.scratch_of_part(".scrambler-tree.99.1.out.node7.part-2-of-16.tmp"));
  EXPECT_TRUE(part.scratch_of_part(".scrambler-tree.99.1.map.node7.part-2-of-16.tmp.tmp"));
  EXPECT_FALSE(part.scratch_of_part(".scrambler-tree.99.1.out.node7.part-12-of-16.tmp"));
  EXPECT_FALSE(part.scratch_of_part(".scrambler-tree.99.1.out.node7.part-2-of-160.tmp"));
  EXPECT_FALSE(part.scratch_of_part(".scrambler-tree.99.1.out.node7.tmp"));
  EXPECT_EQ(tree_layout::under("/", "a"), "/a");
  EXPECT_EQ(tree_layout::under("src", ""), "src");
}

}  // namespace
}  // namespace scrambler
