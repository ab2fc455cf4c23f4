#include "driver/tree/walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scrambler {
namespace {

struct scratch_folder {
  scratch_folder() {
    char path[] = "/tmp/scrambler_walk_XXXXXX";
    if (::mkdtemp(path) == nullptr) std::abort();
    name = path;
  }
  ~scratch_folder() { std::filesystem::remove_all(name); }
  void file(const std::string& rel, const std::string& text = "(check-sat)") const {
    std::filesystem::create_directories(std::filesystem::path(name + "/" + rel).parent_path());
    std::ofstream(name + "/" + rel, std::ios::binary) << text;
  }
  void link(const std::string& target, const std::string& rel) const {
    std::filesystem::create_symlink(target, name + "/" + rel);
  }
  std::string name;
};

std::vector<std::string> lines_of(const source_tree& t) {
  std::vector<std::string> lines;
  for (const found_script& s : t.scripts) {
    lines.push_back(s.rel + " [" + s.rel.substr(0, s.stem_length) + "] " + (s.not_run.empty() ? "" : s.not_run));
  }
  for (const walk_note& n : t.notes) lines.push_back(n.rel + ": " + n.what);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(WalkSource, FindsScriptsAndSaysWhatItCannotRunOrFollow) {
  scratch_folder tree;
  tree.file("top.smt2");
  tree.file("a/B.SMT2.GZ");
  tree.file("a/notes.txt");
  tree.file("a/deep/c.smt2.zst");
  tree.file("out/old.smt2");
  tree.link("top.smt2", "alias.smt2");
  tree.link("loop.smt2", "loop.smt2");
  tree.link("nowhere", "dangling.smt2");
  tree.link("a", "folder-link");
  tree.link(".", "a/up");
  ::mkfifo((tree.name + "/fifo.smt2").c_str(), 0600);
  struct stat out;
  ASSERT_EQ(::stat((tree.name + "/out").c_str(), &out), 0);
  int root = ::open(tree.name.c_str(), O_RDONLY | O_DIRECTORY);
  source_tree plain = walk_source(root, false, file_id{out.st_dev, out.st_ino});
  EXPECT_EQ(lines_of(plain),
            (std::vector<std::string>{
                "a/B.SMT2.GZ [a/B] ", "a/deep/c.smt2.zst [a/deep/c] ",
                "a/up: not followed: it is a symbolic link to a folder (--follow-links follows it)",
                "alias.smt2 [alias] ", "dangling.smt2 [dangling] it is a symbolic link to nothing: nowhere",
                "fifo.smt2 [fifo] it is no regular file",
                "folder-link: not followed: it is a symbolic link to a folder (--follow-links follows it)",
                "loop.smt2 [loop] it is a symbolic link that loops",
                "out: not searched: it is DST_DIR, where the outputs go", "top.smt2 [top] "}));
  EXPECT_EQ(plain.links_not_followed, 2u);
  EXPECT_EQ(plain.unsearched, 0u);
  // Followed, a link to a folder is searched, unless it leads to a folder
  // above it.
  source_tree followed = walk_source(root, true, std::nullopt);
  std::vector<std::string> lines = lines_of(followed);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "folder-link/B.SMT2.GZ [folder-link/B] "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "out/old.smt2 [out/old] "), lines.end());
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "a/up: not followed: it leads to a folder above it, which would loop"),
      lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "folder-link/up: not followed: it leads to a folder above it, which would loop"),
            lines.end());
  ::close(root);
}

TEST(WalkSource, GoesAsDeepAsTheTreeWithoutRecursing) {
  scratch_folder tree;
  std::string rel;
  for (int i = 0; i < 300; ++i) rel += "d/";
  tree.file(rel + "x.smt2");
  int root = ::open(tree.name.c_str(), O_RDONLY | O_DIRECTORY);
  source_tree t = walk_source(root, false, std::nullopt);
  ASSERT_EQ(t.scripts.size(), 1u);
  EXPECT_EQ(t.scripts[0].rel, rel + "x.smt2");
  EXPECT_EQ(t.scripts[0].size, 11u);
  ::close(root);
}

TEST(WalkOutputs, TellsOutputsFoldersOfQueriesAndScratchApart) {
  scratch_folder tree;
  tree.file("a.pl");
  tree.file("q/q.1.smt2");
  tree.file("q/q.12.smt2");
  tree.file("r/other.smt2");
  tree.file("s/.scrambler-tree.1.2.out.h.tmp/s.1.smt2");
  tree.file(".scrambler-tree.9.9.out.h.tmp");
  int root = ::open(tree.name.c_str(), O_RDONLY | O_DIRECTORY);
  output_tree t = walk_outputs(root);
  std::vector<std::string> files;
  for (const auto& [rel, time] : t.files) files.push_back(rel);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"a.pl", "q/q.1.smt2", "q/q.12.smt2", "r/other.smt2"}));
  EXPECT_EQ(t.query_folders.size(), 1u);
  EXPECT_EQ(t.query_folders.count("q"), 1u);
  std::sort(t.scratch.begin(), t.scratch.end());
  EXPECT_EQ(t.scratch, (std::vector<std::string>{".scrambler-tree.9.9.out.h.tmp", "s/.scrambler-tree.1.2.out.h.tmp"}));
  ::close(root);
  EXPECT_TRUE(is_query_file_of("x.07.smt2", "x"));
  EXPECT_FALSE(is_query_file_of("x.smt2", "x"));
  EXPECT_FALSE(is_query_file_of("x.a.smt2", "x"));
  EXPECT_FALSE(is_query_file_of("y.1.smt2", "x"));
}

}  // namespace
}  // namespace scrambler
