// A save reaches the disk before it replaces the old one: the temporary file is flushed while it still
// has its temporary name, the folder after the rename; a flush that fails leaves the old save and no
// temporary file, and a folder that can't be flushed after the rename leaves a save that counts as
// made. The test stands in for the system's fsync to see each call and to make one fail, and for the
// open of the folder to refuse it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/platform.h"
#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/captured_output.h"
#include "support/open_seam.h"
#include "support/removed_at_end.h"

namespace {

namespace fs = std::filesystem;

struct FlushCall {
  fs::path path;
  bool temporary_there = false;  // whether a temporary file for save.txt existed at that moment
};

std::vector<FlushCall> g_flushes;
fs::path g_watched;  // the folder whose flushes are recorded
int g_fail_with = 0;

// The writer's temporary files for save.txt in `folder`.
std::vector<fs::path> temporaries_in(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().filename().string().starts_with(".save.txt.")) found.push_back(e.path());
  }
  return found;
}

}  // namespace

// Every fsync of the program comes here; outside the watched folder it is the system's own.
extern "C" int fsync(int fd) {
  std::error_code ec;
  const fs::path path = fs::read_symlink(fs::path("/proc/self/fd") / std::to_string(fd), ec);
  if (!ec && !g_watched.empty() && (path == g_watched || path.parent_path() == g_watched)) {
    g_flushes.push_back({path, !temporaries_in(g_watched).empty()});
    if (g_fail_with != 0) {
      errno = g_fail_with;
      return -1;
    }
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace wendle {
namespace {

// A folder that can be written and searched but not listed: opening it to flush it is refused.
int refuse_folder_opens(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  if ((flags & O_DIRECTORY) != 0 && test::is_at(folder, name, g_watched)) {
    errno = EACCES;
    return -1;
  }
  return ::openat(folder, name, flags, mode);
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string read_all(const fs::path& p) {
  auto r = read_text_file(HeldFolder{}, p);
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("(unreadable)");
}

struct SaveFlush : ::testing::Test {
  test::RemovedAtEnd own_folder = test::fresh_test_folder("wd_save_flush_");
  fs::path dir = own_folder.path;
  void SetUp() override {
    g_watched = fs::canonical(dir);
    g_flushes.clear();
    g_fail_with = 0;
  }
  void TearDown() override {
    set_file_calls({});
    g_watched.clear();
    g_fail_with = 0;
  }
};

TEST_F(SaveFlush, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
  ASSERT_FALSE(write_atomic({}, dir / "save.txt", "village"));
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_EQ(g_flushes[0].path.parent_path(), g_watched);
  EXPECT_TRUE(g_flushes[0].path.filename().string().starts_with(".save.txt.")) << g_flushes[0].path;
  EXPECT_TRUE(g_flushes[0].temporary_there);
  EXPECT_EQ(g_flushes[1].path, g_watched);
  EXPECT_FALSE(g_flushes[1].temporary_there);
  EXPECT_EQ(read_all(dir / "save.txt"), "village");
}

TEST_F(SaveFlush, AFailedFlushKeepsTheOldSaveAndNoTemporaryFile) {
  ASSERT_FALSE(write_atomic({}, dir / "save.txt", "old"));
  g_fail_with = EIO;
  const std::optional<std::string> err = write_atomic({}, dir / "save.txt", "new");
  ASSERT_TRUE(err);
  EXPECT_EQ(*err, "Input/output error");
  EXPECT_EQ(read_all(dir / "save.txt"), "old");
  EXPECT_EQ(temporaries_in(dir), std::vector<fs::path>{});
}

TEST_F(SaveFlush, AFolderThatCannotBeFlushedStillSavesAndIsLoggedOncePerRun) {
  GameState s = new_world(3);
  s.save_path = g_watched / "save.txt";
  s.since_save = 25.0f;
  const std::size_t toasts = s.ui.toasts.size();
  const auto save_twice = [&] {
    test::capture_stderr();
    EXPECT_TRUE(save_game(s));
    EXPECT_TRUE(save_game(s));
    return test::captured_stderr();
  };
  set_file_calls(FileCalls{.open = refuse_folder_opens});
  std::string log = save_twice();
  EXPECT_EQ(count_of(log, "couldn't flush the folder"), 1u) << log;
  EXPECT_EQ(count_of(log, "Permission denied"), 1u) << log;
  EXPECT_EQ(s.ui.toasts.size(), toasts) << s.ui.toasts.back().text;
  EXPECT_FALSE(s.save_failure);
  EXPECT_EQ(s.since_save, 0.0f);  // no retry on the next frame
  EXPECT_TRUE(read_all(dir / "save.txt").starts_with("durivov_wendle_save "));
  EXPECT_EQ(temporaries_in(dir), std::vector<fs::path>{});

  // Flushed again, then refused again: a new run of failures is logged again.
  set_file_calls({});
  EXPECT_EQ(save_twice(), "");
  set_file_calls(FileCalls{.open = refuse_folder_opens});
  log = save_twice();
  EXPECT_EQ(count_of(log, "couldn't flush the folder"), 1u) << log;
  EXPECT_EQ(s.ui.toasts.size(), toasts);
}

}  // namespace
}  // namespace wendle
