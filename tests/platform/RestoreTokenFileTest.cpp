/*
 * Checks where the restore token's path comes from, and that a saved token reads back and is
 * readable by its owner alone. The file tests work on real files in a temporary folder that each
 * test gets anew and that is removed afterwards. The path test touches no files but changes the
 * process environment, so it puts both variables back at its end.
 */
#include "RestoreTokenFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tintscope {
namespace {

class RestoreTokenFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/tintscope-token-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Permission bits only; 0 when stat fails, so a missing file cannot pass for 0600 or 0700.
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
  }

  std::string folder_;
};

TEST_F(RestoreTokenFileTest, PathFollowsXdgConfigHomeThenHome) {
  const char* savedConfig = getenv("XDG_CONFIG_HOME");
  const char* savedHome = getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned; afterwards the
  // pointers only tell unset from empty.
  const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";

  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  setenv("HOME", "/x/home", 1);
  EXPECT_EQ(RestoreTokenPath(), "/x/config/tintscope/restore-token");
  setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(RestoreTokenPath(), "/x/home/.config/tintscope/restore-token");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RestoreTokenPath(), "/x/home/.config/tintscope/restore-token");
  unsetenv("HOME");
  EXPECT_EQ(RestoreTokenPath(), "");

  savedConfig ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

TEST_F(RestoreTokenFileTest, SavesPrivatelyCreatingTheFoldersAndReplaces) {
  const std::string path = folder_ + "/.config/tintscope/restore-token";
  // A file that does not exist yet loads as an empty token.
  EXPECT_EQ(LoadRestoreToken(path), "");
  ASSERT_TRUE(SaveRestoreToken(path, "0d9a1f7e-first"));
  EXPECT_EQ(LoadRestoreToken(path), "0d9a1f7e-first");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Mode(folder_ + "/.config/tintscope"), 0700u);

  ASSERT_TRUE(SaveRestoreToken(path, "second"));
  EXPECT_EQ(LoadRestoreToken(path), "second");
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(RestoreTokenFileTest, ANewTokenOverAWidelyReadableFileIsPrivate) {
  const std::string path = folder_ + "/restore-token";
  std::ofstream(path) << "old\n";
  // The existing file's 0644 must not carry over to the token that replaces it.
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(SaveRestoreToken(path, "new"));
  EXPECT_EQ(Mode(path), 0600u);
}

TEST_F(RestoreTokenFileTest, AnUnwritablePlaceFailsAndLeavesNothing) {
  EXPECT_FALSE(SaveRestoreToken("", "token"));
  // A regular file where a folder is needed, so creating the path below it fails whatever the
  // user's rights.
  const std::string blocker = folder_ + "/file";
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(SaveRestoreToken(blocker + "/tintscope/restore-token", "token"));
}

}  // namespace
}  // namespace tintscope
