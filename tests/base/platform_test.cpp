#include "base/platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace wendle {
namespace {

// Each case sets a few variables; the lookup below reads them.
std::map<std::string, std::string> g_env;

std::optional<std::string_view> fake_env(const char* name) {
  const auto it = g_env.find(name);
  if (it == g_env.end()) return std::nullopt;
  return std::string_view(it->second);
}

TEST(Platform, SaveFolderFallsBackInOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{{"APPDATA", "/a"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/a/DurivovWendle"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/DurivovWendle"},
      {{{"APPDATA", ""}, {"HOME", "/h"}}, "/h/.local/share/DurivovWendle"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    g_env = c.env;
    const auto got = save_folder(fake_env);
    EXPECT_EQ(got.has_value(), c.folder.has_value());
    if (got && c.folder) {
      EXPECT_EQ(got->string(), *c.folder);
    }
  }
}

TEST(Platform, DownloadsFolder) {
  g_env = {{"USERPROFILE", "/u"}, {"HOME", "/h"}};
  EXPECT_EQ(downloads_folder(fake_env)->string(), "/u/Downloads");
  g_env = {{"HOME", "/h"}};
  EXPECT_EQ(downloads_folder(fake_env)->string(), "/h/Downloads");
  g_env = {};
  EXPECT_FALSE(downloads_folder(fake_env).has_value());
}

TEST(Platform, ClocksMoveForward) {
  const double a = monotonic_secs();
  const double b = monotonic_secs();
  EXPECT_LE(a, b);
  EXPECT_GT(now_unix_secs(), 1.7e9);  // later than 2023
  EXPECT_GT(now_unix_nanos(), 1'700'000'000'000'000'000ull);
}

namespace fs = std::filesystem;

struct PlatformFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("wd_platform_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

// How a child process fares with the lock: 0 held, 1 held elsewhere, 2 failed. With `crash` it takes
// the lock and dies by a signal, never letting go of it itself.
int child_lock(const fs::path& p, bool crash) {
  const pid_t pid = fork();
  if (pid == 0) {
    const LockAttempt a = lock_file(p);
    if (crash && a.outcome == LockOutcome::Held) raise(SIGKILL);
    _exit(a.outcome == LockOutcome::Held ? 0 : a.outcome == LockOutcome::HeldElsewhere ? 1 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(PlatformFiles, OneLockAtATimeAndACrashLetsGo) {
  const fs::path p = dir / "save.lock";
  {
    LockAttempt first = lock_file(p);
    ASSERT_EQ(first.outcome, LockOutcome::Held) << first.error;
    // A second claim in the same process, and one from another process, are both refused.
    EXPECT_EQ(lock_file(p).outcome, LockOutcome::HeldElsewhere);
    EXPECT_EQ(child_lock(p, false), 1);
    // Moved, the lock is still held; dropped, it is free again.
    const FileLock moved = std::move(first.lock);
    EXPECT_EQ(lock_file(p).outcome, LockOutcome::HeldElsewhere);
  }
  EXPECT_EQ(child_lock(p, true), -SIGKILL);
  EXPECT_EQ(lock_file(p).outcome, LockOutcome::Held);

  const LockAttempt nowhere = lock_file(dir / "missing" / "save.lock");
  EXPECT_EQ(nowhere.outcome, LockOutcome::Failed);
  EXPECT_EQ(nowhere.error, "No such file or directory");
}

// A lock file this process may only read, as one left by another user or made immutable: every open
// of it that asks to write is refused (mode bits would not stop root), and the flags of each are kept.
fs::path g_read_only;
std::vector<int> g_open_flags;

int refuse_writes(const char* path, int flags, int mode) {
  if (fs::path(path) == g_read_only) {
    g_open_flags.push_back(flags);
    if ((flags & O_ACCMODE) != O_RDONLY) {
      errno = EACCES;
      return -1;
    }
  }
  return ::open(path, flags, mode);
}

struct ReadOnlyFile {
  explicit ReadOnlyFile(const fs::path& p) {
    g_read_only = p;
    g_open_flags.clear();
    set_open_call(refuse_writes);
  }
  ~ReadOnlyFile() {
    set_open_call(nullptr);
    g_read_only.clear();
  }
};

TEST_F(PlatformFiles, ALockFileThatCanOnlyBeReadStillLocks) {
  const fs::path p = dir / "save.lock";
  std::ofstream(p).put('\n');
  const ReadOnlyFile read_only(p);
  {
    const LockAttempt first = lock_file(p);
    ASSERT_EQ(first.outcome, LockOutcome::Held) << first.error;
    EXPECT_EQ(child_lock(p, false), 1);
  }
  EXPECT_EQ(child_lock(p, false), 0);
  // A missing lock file is made, and opened for reading all the same.
  fs::remove(p);
  EXPECT_EQ(lock_file(p).outcome, LockOutcome::Held);
  EXPECT_TRUE(fs::exists(p));
  ASSERT_FALSE(g_open_flags.empty());
  for (const int flags : g_open_flags) EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << flags;
}

TEST_F(PlatformFiles, AFlushedWriteReplacesTheFileOrLeavesNothing) {
  const fs::path p = dir / "save.tmp";
  EXPECT_FALSE(write_file_flushed(p, "a longer first text"));
  EXPECT_FALSE(write_file_flushed(p, "short"));
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "short");
  EXPECT_EQ(write_file_flushed(dir, "x"), std::optional<std::string>("Is a directory"));
  EXPECT_FALSE(flush_folder(dir));
  EXPECT_EQ(flush_folder(dir / "missing"), std::optional<std::string>("No such file or directory"));
}

// The new file is made where the test asked, but its bytes go to a disk that is full.
int make_then_fill(const char* path, int flags, int mode) {
  const int made = ::open(path, flags, mode);
  if (made < 0) return made;
  ::close(made);
  return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
}

TEST_F(PlatformFiles, ANewFileIsWrittenOnlyWhereThereWasNone) {
  const fs::path p = dir / "save-2.txt";
  const NewFileResult made = write_new_file_flushed(p, "new");
  EXPECT_EQ(made.outcome, NewFileOutcome::Written) << made.error;
  EXPECT_EQ(write_new_file_flushed(p, "other").outcome, NewFileOutcome::Exists);
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "new");
  fs::create_symlink(dir / "nowhere", dir / "link");
  EXPECT_EQ(write_new_file_flushed(dir / "link", "x").outcome, NewFileOutcome::Exists);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  const NewFileResult missing = write_new_file_flushed(dir / "missing" / "x", "x");
  EXPECT_EQ(missing.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(missing.error, "No such file or directory");

  set_open_call(make_then_fill);
  const NewFileResult full = write_new_file_flushed(dir / "full.txt", "x");
  set_open_call(nullptr);
  EXPECT_EQ(full.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(full.error, "No space left on device");
  EXPECT_FALSE(fs::exists(dir / "full.txt"));
}

}  // namespace
}  // namespace wendle
