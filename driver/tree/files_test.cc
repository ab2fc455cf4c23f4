#include "driver/tree/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace scrambler {
namespace {

TEST(TreeFiles, FoldersAreMadeAndRemovedToAnyDepth) {
  char path[] = "/tmp/scrambler_files_XXXXXX";
  ASSERT_NE(::mkdtemp(path), nullptr);
  std::string top = path;
  std::string deep = top;
  for (int i = 0; i < 400; ++i) deep += "/d";
  std::string failed;
  ASSERT_EQ(make_folders(deep, failed), 0) << failed;
  std::ofstream(deep + "/f") << "x";
  ASSERT_EQ(make_folders(deep, failed), 0);
  // A file in the way is named.
  std::ofstream(top + "/file") << "x";
  EXPECT_EQ(make_folders(top + "/file/sub", failed), ENOTDIR);
  EXPECT_EQ(failed, top + "/file");
  EXPECT_EQ(make_folders(top + "/file", failed), ENOTDIR);
  // Emptied folders go up to the top, which stays; a folder with a file
  // stops it.
  ASSERT_EQ(make_folders(top + "/e/f/g", failed), 0);
  remove_empty_folders(top, top + "/e/f/g");
  EXPECT_FALSE(std::filesystem::exists(top + "/e"));
  remove_empty_folders(top, deep);
  EXPECT_TRUE(std::filesystem::exists(deep));
  EXPECT_EQ(remove_tree(top + "/d"), 0);
  EXPECT_FALSE(std::filesystem::exists(top + "/d"));
  EXPECT_EQ(remove_tree(top + "/d"), ENOENT);
  EXPECT_EQ(remove_tree(top), 0);
  EXPECT_FALSE(std::filesystem::exists(top));
}

}  // namespace
}  // namespace scrambler
