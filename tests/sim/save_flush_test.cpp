// A save reaches the disk before it replaces the old one: the temporary file is flushed while it still
// has its temporary name, the folder after the rename; a flush that fails leaves the old save and no
// temporary file. The test stands in for the system's fsync to see each call and to make one fail.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/save/save_files.h"

namespace {

namespace fs = std::filesystem;

struct FlushCall {
  fs::path path;
  bool temporary_there = false;  // whether save.tmp existed at that moment
};

std::vector<FlushCall> g_flushes;
fs::path g_watched;  // the folder whose flushes are recorded
int g_fail_with = 0;

}  // namespace

// Every fsync of the program comes here; outside the watched folder it is the system's own.
extern "C" int fsync(int fd) {
  std::error_code ec;
  const fs::path path = fs::read_symlink(fs::path("/proc/self/fd") / std::to_string(fd), ec);
  if (!ec && !g_watched.empty() && (path == g_watched || path.parent_path() == g_watched)) {
    g_flushes.push_back({path, fs::exists(g_watched / "save.tmp", ec)});
    if (g_fail_with != 0) {
      errno = g_fail_with;
      return -1;
    }
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace wendle {
namespace {

std::string read_all(const fs::path& p) {
  auto r = read_text_file(p);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("(unreadable)");
}

struct SaveFlush : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("wd_save_flush_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    g_watched = fs::canonical(dir);
    g_flushes.clear();
    g_fail_with = 0;
  }
  void TearDown() override {
    g_watched.clear();
    g_fail_with = 0;
    fs::remove_all(dir);
  }
};

TEST_F(SaveFlush, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
  ASSERT_FALSE(write_atomic(dir / "save.txt", "village"));
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_EQ(g_flushes[0].path, g_watched / "save.tmp");
  EXPECT_TRUE(g_flushes[0].temporary_there);
  EXPECT_EQ(g_flushes[1].path, g_watched);
  EXPECT_FALSE(g_flushes[1].temporary_there);
  EXPECT_EQ(read_all(dir / "save.txt"), "village");
}

TEST_F(SaveFlush, AFailedFlushKeepsTheOldSaveAndNoTemporaryFile) {
  ASSERT_FALSE(write_atomic(dir / "save.txt", "old"));
  g_fail_with = EIO;
  const std::optional<std::string> err = write_atomic(dir / "save.txt", "new");
  ASSERT_TRUE(err);
  EXPECT_EQ(*err, "Input/output error");
  EXPECT_EQ(read_all(dir / "save.txt"), "old");
  EXPECT_FALSE(fs::exists(dir / "save.tmp"));
}

}  // namespace
}  // namespace wendle
