#include "base/platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/open_seam.h"
#include "support/other_user.h"
#include "support/place_of.h"
#include "support/removed_at_end.h"
#include "support/small_disk.h"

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
      // A data folder named relative to wherever the game was started counts as unset.
      {{{"APPDATA", "saves"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/DurivovWendle"},
      {{{"APPDATA", "./a"}, {"XDG_DATA_HOME", "data"}, {"HOME", "/h"}}, "/h/.local/share/DurivovWendle"},
      {{{"APPDATA", ""}, {"XDG_DATA_HOME", "../x"}, {"HOME", "/h"}}, "/h/.local/share/DurivovWendle"},
      {{{"APPDATA", "/a"}, {"XDG_DATA_HOME", "x"}}, "/a/DurivovWendle"},
      {{{"XDG_DATA_HOME", "/x/"}}, "/x/DurivovWendle"},
      {{{"APPDATA", "a"}, {"XDG_DATA_HOME", "x"}}, std::nullopt},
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
  test::RemovedAtEnd own_folder = test::fresh_test_folder("wd_platform_");
  fs::path dir = own_folder.path;
};

// The working folder changed for a scope, and put back however the scope ends.
struct InFolder {
  HeldFd was{::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)};
  explicit InFolder(const fs::path& folder) { EXPECT_EQ(::chdir(folder.c_str()), 0) << folder; }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder() { EXPECT_EQ(::fchdir(was.fd), 0); }
};

// A walk goes from where it is handed: a path's own start ("/", or the working folder), or a held folder
// for a name in it, while an absolute path goes from "/" whatever folder is held. Each place found is
// shown as the path walked names it, and the reader takes the same way.
TEST_F(PlatformFiles, AWalkStartsWhereItIsHanded) {
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "held");
  std::ofstream(dir / "a" / "f") << "a's";
  std::ofstream(dir / "held" / "f") << "the held folder's";
  const HeldFolder held{HeldFd(::open((dir / "held").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), dir / "held"};
  ASSERT_GE(held.fd.fd, 0);
  const InFolder in_dir(dir);
  struct Case {
    const char* what;
    const HeldFolder* from;  // null: the path's own start
    fs::path p;
    fs::path shown;
    std::string bytes;
  };
  const Case cases[] = {
      {"an absolute path from its start", nullptr, dir / "a" / "f", dir / "a" / "f", "a's"},
      {"a relative path from its start", nullptr, "a/f", "a/f", "a's"},
      {"a name from the held folder", &held, "f", dir / "held" / "f", "the held folder's"},
      {"an absolute path from the held folder", &held, dir / "a" / "f", dir / "a" / "f", "a's"},
  };
  for (const Case& c : cases) {
    const HeldFolder start = walk_start(c.p);
    const HeldFolder& from = c.from != nullptr ? *c.from : start;
    const std::variant<FoundPlace, PlaceRefusal> found = find_place(from, c.p, Links::Followed);
    ASSERT_TRUE(std::holds_alternative<FoundPlace>(found)) << c.what << ": " << std::get<PlaceRefusal>(found).text;
    EXPECT_EQ(std::get<FoundPlace>(found).end.shown.string(), c.shown.string()) << c.what;
    const std::variant<std::string, FileError> read = read_regular_file(from, c.p);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.what << ": " << std::get<FileError>(read).message;
    EXPECT_EQ(std::get<std::string>(read), c.bytes) << c.what;
  }
  const std::variant<FoundPlace, PlaceRefusal> nowhere = find_place(HeldFolder{}, "f", Links::Followed);
  ASSERT_TRUE(std::holds_alternative<PlaceRefusal>(nowhere)) << "a start that holds nothing";
  EXPECT_NE(std::get<PlaceRefusal>(nowhere).error, 0);
}

// How a child process fares with the lock: 0 held, 1 held elsewhere, 2 failed. With `crash` it takes
// the lock and dies by a signal, never letting go of it itself.
int child_lock(const fs::path& p, bool crash) {
  const pid_t pid = fork();
  if (pid == 0) {
    const LockAttempt a = lock_file(walk_start(p), p);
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
    LockAttempt first = lock_file(walk_start(p), p);
    ASSERT_EQ(first.outcome, LockOutcome::Held) << first.error;
    // A second claim in the same process, and one from another process, are both refused.
    EXPECT_EQ(lock_file(walk_start(p), p).outcome, LockOutcome::HeldElsewhere);
    EXPECT_EQ(child_lock(p, false), 1);
    // Moved, the lock is still held; dropped, it is free again.
    const FileLock moved = std::move(first.lock);
    EXPECT_EQ(lock_file(walk_start(p), p).outcome, LockOutcome::HeldElsewhere);
  }
  EXPECT_EQ(child_lock(p, true), -SIGKILL);
  EXPECT_EQ(lock_file(walk_start(p), p).outcome, LockOutcome::Held);

  const LockAttempt nowhere = lock_file(walk_start(dir / "missing" / "save.lock"), dir / "missing" / "save.lock");
  EXPECT_EQ(nowhere.outcome, LockOutcome::Failed);
  EXPECT_EQ(nowhere.error, "No such file or directory");
}

// A lock file this process may only read, as one left by another user, made immutable or on a
// read-only mount: every open of it that asks to write is refused with `g_refusal` (mode bits would not
// stop root), and the flags of each open are kept.
fs::path g_read_only;
int g_refusal = EACCES;
std::vector<int> g_open_flags;

int refuse_writes(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  if (test::is_at(folder, name, g_read_only)) {
    g_open_flags.push_back(flags);
    if ((flags & O_ACCMODE) != O_RDONLY) {
      errno = g_refusal;
      return -1;
    }
  }
  return ::openat(folder, name, flags, mode);
}

struct ReadOnlyFile {
  explicit ReadOnlyFile(const fs::path& p, int refusal = EACCES) {
    g_read_only = p;
    g_refusal = refusal;
    g_open_flags.clear();
    set_file_calls(FileCalls{.open = refuse_writes});
  }
  ~ReadOnlyFile() {
    set_file_calls({});
    g_read_only.clear();
  }
};

// Every open of the lock file keeps out of child processes and can never wait.
void expect_opens_never_wait() {
  for (const int flags : g_open_flags) {
    EXPECT_NE(flags & O_CLOEXEC, 0) << flags;
    EXPECT_NE(flags & O_NONBLOCK, 0) << flags;
  }
}

// An exclusive flock on NFS is a byte-range lock, which a descriptor open only for reading can't take.
TEST_F(PlatformFiles, ALockFileThatCanBeWrittenIsOpenedForWriting) {
  const fs::path p = dir / "save.lock";
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing" : "missing");
    fs::remove(p);
    if (existing) std::ofstream(p).put('\n');
    const LockAttempt a = lock_file(walk_start(p), p);
    ASSERT_EQ(a.outcome, LockOutcome::Held) << a.error;
    EXPECT_EQ(::fcntl(a.lock.fd, F_GETFL) & O_ACCMODE, O_RDWR);
    EXPECT_NE(::fcntl(a.lock.fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(child_lock(p, false), 1);
  }
}

TEST_F(PlatformFiles, ALockFileThatCanOnlyBeReadStillLocks) {
  const fs::path p = dir / "save.lock";
  for (const int refusal : {EACCES, EPERM, EROFS}) {
    SCOPED_TRACE(os_error_text(refusal));
    std::ofstream(p).put('\n');
    const ReadOnlyFile read_only(p, refusal);
    {
      const LockAttempt first = lock_file(walk_start(p), p);
      ASSERT_EQ(first.outcome, LockOutcome::Held) << first.error;
      EXPECT_EQ(::fcntl(first.lock.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
      EXPECT_EQ(child_lock(p, false), 1);
    }
    EXPECT_EQ(child_lock(p, false), 0);
    // The refused open asked to read and write; only then was the file opened for reading.
    ASSERT_EQ(g_open_flags.size(), 2u);
    EXPECT_EQ(g_open_flags[0] & O_ACCMODE, O_RDWR);
    EXPECT_EQ(g_open_flags[1] & O_ACCMODE, O_RDONLY);
    expect_opens_never_wait();
    // A missing lock file is made, and opened for reading all the same.
    fs::remove(p);
    EXPECT_EQ(lock_file(walk_start(p), p).outcome, LockOutcome::Held);
    EXPECT_TRUE(fs::exists(p));
  }
}

// A refusal that says nothing of permission is the answer: no read-only open is tried after it.
TEST_F(PlatformFiles, ALockFileRefusedForAnotherReasonFails) {
  const fs::path p = dir / "save.lock";
  std::ofstream(p).put('\n');
  const ReadOnlyFile refused(p, EIO);
  const LockAttempt a = lock_file(walk_start(p), p);
  EXPECT_EQ(a.outcome, LockOutcome::Failed);
  EXPECT_EQ(a.error, os_error_text(EIO));
  EXPECT_EQ(g_open_flags.size(), 1u);
}

// A lock of the player's own that a umask left 0000 is given its owner's read and write first. On a
// read-only disk that can't be done: the opens are still tried, which root's pass whatever the mode,
// and only a lock that can't be opened either (an ordinary player's) is told by its mode.
TEST_F(PlatformFiles, ALockWhoseModeCantBeGivenStillLocksWhereItOpens) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  const test::SmallDisk disk(dir / "disk", 64);
  ASSERT_TRUE(disk.mounted);
  const fs::path roots = disk.dir / "root.lock";
  const fs::path players = disk.dir / "player.lock";
  for (const fs::path& p : {roots, players}) {
    std::ofstream(p).put('\n');
    ASSERT_EQ(::chmod(p.c_str(), 0), 0);
  }
  ASSERT_EQ(::chown(players.c_str(), test::player_uid, test::player_gid), 0);
  ASSERT_EQ(::mount(nullptr, disk.dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  const LockAttempt root = lock_file(walk_start(roots), roots);
  EXPECT_EQ(root.outcome, LockOutcome::Held) << root.error;
  EXPECT_EQ(::fcntl(root.lock.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
  const std::string player = test::as_player([&] { return lock_file(walk_start(players), players).error; });
  EXPECT_EQ(player, "player.lock lacks its owner's read and write, which couldn't be given (Read-only file system)");
  for (const fs::path& p : {roots, players}) EXPECT_EQ(fs::status(p).permissions(), fs::perms::none) << p;
}

// lock_file in a child process that is given `limit_secs` to answer, so a lock that waits fails the test
// instead of hanging it: the outcome and the error, or none when the child had to be killed.
std::optional<std::pair<LockOutcome, std::string>> lock_in_time(const fs::path& p, int limit_secs) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ends[0]);
    const LockAttempt a = lock_file(walk_start(p), p);
    const std::string answer = static_cast<char>('0' + static_cast<int>(a.outcome)) + a.error;
    const ssize_t n = ::write(ends[1], answer.data(), answer.size());
    _exit(n == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  pollfd wait_for{ends[0], POLLIN, 0};
  const bool answered = ::poll(&wait_for, 1, limit_secs * 1000) == 1;
  std::string answer;
  char buf[256];
  for (ssize_t n = 0; answered && (n = ::read(ends[0], buf, sizeof buf)) > 0;) {
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(ends[0]);
  if (!answered) ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (answer.empty()) return std::nullopt;
  return std::pair{static_cast<LockOutcome>(answer[0] - '0'), answer.substr(1)};
}

// A FIFO at the path would hold a read-only open until something wrote to it, and a FIFO or a folder
// can be flocked although it keeps nothing: neither is taken for a lock file.
TEST_F(PlatformFiles, ALockPathThatIsNoRegularFileFailsWithoutWaiting) {
  struct Case {
    bool fifo;  // else a folder
    bool writable;
    std::string error;
  };
  const Case cases[] = {
      {true, true, "save.lock: it is a pipe, not a file"},
      {true, false, "save.lock: it is a pipe, not a file"},
      {false, true, "save.lock: it is a folder, not a file"},
      {false, false, "save.lock: it is a folder, not a file"},
  };
  const fs::path p = dir / "save.lock";
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.fifo ? "fifo" : "folder", c.writable ? "writable" : "read-only"));
    fs::remove(p);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    } else {
      fs::create_directory(p);
    }
    std::optional<ReadOnlyFile> read_only;
    if (!c.writable) read_only.emplace(p);
    const auto got = lock_in_time(p, 30);
    ASSERT_TRUE(got.has_value()) << "lock_file did not return";
    EXPECT_EQ(got->first, LockOutcome::Failed);
    EXPECT_EQ(got->second, c.error);
  }
}

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using test::names_in;

FileWrite write_replacing(const fs::path& p, std::string_view bytes) {
  return write_file_atomic(walk_start(p), p, bytes, Placement::ReplaceFileOnly);
}

// The writer replaces a file whole, keeps who may read it, and leaves nothing beside it; a folder
// that can be flushed is flushed, and one that is missing says so.
TEST_F(PlatformFiles, TheWriterReplacesTheFileAndKeepsItsMode) {
  const fs::path p = dir / "save.txt";
  EXPECT_EQ(write_replacing(p, "a longer first text").outcome, NewFileOutcome::Written);
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  const FileWrite w = write_replacing(p, "short");
  EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(w.folder, dir);
  EXPECT_EQ(w.folder_error, std::nullopt);
  EXPECT_EQ(bytes_of(p), "short");
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"save.txt"});
  EXPECT_FALSE(flush_folder(test::place_of(dir / "save.txt").folder.fd));
}

// A link is followed to the file it ends at, which gets the bytes; the link stays. What is not a
// regular file is refused before anything is made, and stays as it was: nothing is opened, so a FIFO
// with no reader holds nothing up.
TEST_F(PlatformFiles, TheWriterFollowsLinksAndRefusesWhatIsNoFile) {
  std::ofstream(dir / "real.txt") << "old";
  fs::create_directory(dir / "sub");
  fs::create_symlink("real.txt", dir / "link.txt");
  fs::create_symlink("link.txt", dir / "chain.txt");
  fs::create_symlink("sub/made.txt", dir / "dangling.txt");
  fs::create_symlink("loop.txt", dir / "loop.txt");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const bool device = test::running_as_root();  // without root its row is left out
  if (device) {
    ASSERT_TRUE(test::make_device_node(dir / "device"));  // as /dev/null
  }
  fs::create_symlink("pipe", dir / "to-pipe");
  struct Case {
    const char* path;
    std::string error;         // empty: written
    const char* gets_bytes;    // where the bytes went
  };
  const std::vector<Case> cases{
      {"link.txt", "", "real.txt"},
      {"chain.txt", "", "real.txt"},
      {"dangling.txt", "", "sub/made.txt"},
      {"sub", "it is a folder, not a file", ""},
      {"pipe", "it is a pipe, not a file", ""},
      {"to-pipe", "it is a pipe, not a file", ""},
      {"device", "it is a device, not a file", ""},
      {"loop.txt", "Too many levels of symbolic links", ""},
  };
  for (const Case& c : cases) {
    if (!device && std::string_view(c.path) == "device") continue;
    SCOPED_TRACE(c.path);
    const FileWrite w = write_replacing(dir / c.path, "new");
    if (c.error.empty()) {
      EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
      EXPECT_EQ(bytes_of(dir / c.gets_bytes), "new");
    } else {
      EXPECT_EQ(w.outcome, NewFileOutcome::Failed);
      EXPECT_EQ(w.error, c.error);
      EXPECT_FALSE(w.made);
    }
  }
  EXPECT_EQ(fs::read_symlink(dir / "link.txt"), "real.txt");
  EXPECT_EQ(fs::read_symlink(dir / "dangling.txt"), "sub/made.txt");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "pipe")));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir / "device")));
  }
  std::vector<std::string> names{"chain.txt", "dangling.txt", "device", "link.txt", "loop.txt",
                                 "pipe", "real.txt", "sub", "to-pipe"};
  if (!device) std::erase(names, "device");
  EXPECT_EQ(names_in(dir), names);
  EXPECT_EQ(names_in(dir / "sub"), std::vector<std::string>{"made.txt"});
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

// The game's own files are replaced whatever stands under their name but a folder: their readers keep
// such a thing aside before they mend the file. Nothing is opened, and a link is replaced itself unless
// it ends at a regular file, so nothing it points to outside (a device) is touched.
TEST_F(PlatformFiles, TheGamesOwnFilesReplaceWhatIsNoFileButAFolder) {
  std::ofstream(dir / "real.txt") << "old";
  fs::create_directory(dir / "sub");
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  const bool device = test::running_as_root();  // without root its row is left out
  if (device) {
    ASSERT_TRUE(test::make_device_node(dir / "device"));
    fs::create_symlink("device", dir / "to-device.txt");
  }
  fs::create_symlink("real.txt", dir / "link.txt");
  for (const char* name : {"pipe.txt", "to-device.txt", "link.txt"}) {
    if (!device && std::string_view(name) == "to-device.txt") continue;
    SCOPED_TRACE(name);
    const FileWrite w = write_file_atomic(walk_start(dir / name), dir / name, "new", Placement::Replace);
    EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(bytes_of(dir / name), "new");
  }
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "pipe.txt")));
  if (device) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "to-device.txt")));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir / "device")));
  }
  EXPECT_EQ(fs::read_symlink(dir / "link.txt"), "real.txt");
  EXPECT_EQ(bytes_of(dir / "real.txt"), "new");
  const FileWrite folder = write_file_atomic(walk_start(dir / "sub"), dir / "sub", "new", Placement::Replace);
  EXPECT_EQ(folder.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(folder.error, "it is a folder, not a file");
  std::vector<std::string> names{"device", "link.txt", "pipe.txt", "real.txt", "sub", "to-device.txt"};
  if (!device) std::erase_if(names, [](const std::string& n) { return n.find("device") != std::string::npos; });
  EXPECT_EQ(names_in(dir), names);
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

// Every name the writer tries for the game's own file is new to the folder: a name that something holds
// is neither opened nor followed, and the next try has a fresh name. (A player's file is made in a folder
// of the run's own, whose names are tried as make_private_folder's tests show.)
std::vector<std::string> g_tried;
int g_taken = 0;

int names_taken(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  g_tried.push_back(test::path_at(folder, name).string());
  if (g_taken > 0) {
    --g_taken;
    errno = EEXIST;
    return -1;
  }
  return ::openat(folder, name, flags, mode);
}

TEST_F(PlatformFiles, TheTemporaryFileIsAlwaysNew) {
  g_tried.clear();
  g_taken = 3;
  set_file_calls(FileCalls{.open = names_taken});
  const FileWrite w = write_file_atomic(walk_start(dir / "save.txt"), dir / "save.txt", "new", Placement::Replace);
  set_file_calls({});
  EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  ASSERT_GE(g_tried.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const fs::path tried(g_tried[i]);
    EXPECT_EQ(tried.parent_path(), test::spelled(dir));
    EXPECT_TRUE(tried.filename().string().starts_with(".save.txt.")) << tried;
    EXPECT_TRUE(tried.filename().string().ends_with(".txt")) << tried;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(g_tried[i], g_tried[j]);
  }
  EXPECT_EQ(bytes_of(dir / "save.txt"), "new");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"save.txt"});
}

// Within a folder's name limit the temporary name keeps its unique part and the ending, and never half
// a character of the name; a name at the limit is still written.
TEST_F(PlatformFiles, TemporaryNamesKeepWithinTheFoldersLimit) {
  const std::string e = "\xc3\xa9";  // é, two bytes
  struct Case {
    std::string target;
    std::size_t limit;
    std::string temp;
  };
  const std::vector<Case> cases{
      {"save.txt", 255, ".save.txt.Ab12cd.txt"},
      {"d/abcdefghij.mp4", 19, "d/.abcdefg.Ab12cd.mp4"},
      {e + e + e + e + e + ".mp4", 19, "." + e + e + e + ".Ab12cd.mp4"},
      {"noext", 255, ".noext.Ab12cd"},
  };
  for (const Case& c : cases) EXPECT_EQ(temporary_path(c.target, "Ab12cd", c.limit), fs::path(c.temp)) << c.target;
  EXPECT_EQ(name_limit(dir), 255u);
  const std::string longest = std::string(251, 'n') + ".txt";
  const FileWrite w = write_replacing(dir / longest, "long");
  EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(names_in(dir), std::vector<std::string>{longest});
}

// A disk that fills while the temporary file is written: the old file stays whole and nothing else is
// left; once there is room again the write goes through.
TEST_F(PlatformFiles, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  const test::SmallDisk disk(dir / "disk", 64);
  ASSERT_TRUE(disk.mounted);
  const fs::path p = disk.dir / "save.txt";
  ASSERT_EQ(write_replacing(p, "old").outcome, NewFileOutcome::Written);
  disk.fill();
  const FileWrite w = write_replacing(p, std::string(8192, 'x'));
  EXPECT_EQ(w.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(w.error, "No space left on device");
  EXPECT_TRUE(w.made);
  EXPECT_EQ(bytes_of(p), "old");
  EXPECT_EQ(names_in(disk.dir), (std::vector<std::string>{"filler", "save.txt"}));
  EXPECT_EQ(write_file_atomic(walk_start(disk.dir / "new.txt"), disk.dir / "new.txt",
      std::string(8192, 'x'), Placement::New).outcome,
            NewFileOutcome::Failed);
  EXPECT_EQ(names_in(disk.dir), (std::vector<std::string>{"filler", "save.txt"}));
  disk.unfill();
  EXPECT_EQ(write_replacing(p, "new").outcome, NewFileOutcome::Written);
  EXPECT_EQ(bytes_of(p), "new");
}

// The must-be-new form takes only a free name: a file or a link that points nowhere under it stays as
// it was (Exists), and nothing else is left.
TEST_F(PlatformFiles, ANewFileThroughTheWriterTakesOnlyAFreeName) {
  std::ofstream(dir / "taken.txt") << "theirs";
  fs::create_symlink(dir / "nowhere", dir / "link.txt");
  EXPECT_EQ(write_file_atomic(walk_start(dir / "taken.txt"), dir / "taken.txt",
      "mine", Placement::New).outcome, NewFileOutcome::Exists);
  EXPECT_EQ(write_file_atomic(walk_start(dir / "link.txt"), dir / "link.txt",
      "mine", Placement::New).outcome, NewFileOutcome::Exists);
  const FileWrite free = write_file_atomic(walk_start(dir / "free.txt"), dir / "free.txt", "mine", Placement::New);
  EXPECT_EQ(free.outcome, NewFileOutcome::Written) << free.error;
  EXPECT_EQ(bytes_of(dir / "taken.txt"), "theirs");
  EXPECT_EQ(bytes_of(dir / "free.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"free.txt", "link.txt", "taken.txt"}));
}

// The new file is made where the test asked, but its bytes go to a disk that is full.
int make_then_fill(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  const int made = ::openat(folder, name, flags, mode);
  if (made < 0) return made;
  ::close(made);
  return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
}

TEST_F(PlatformFiles, ANewFileIsWrittenOnlyWhereThereWasNone) {
  const fs::path p = dir / "save-2.txt";
  const FileWrite made = write_file_atomic(walk_start(p), p, "new", Placement::New);
  EXPECT_EQ(made.outcome, NewFileOutcome::Written) << made.error;
  EXPECT_EQ(write_file_atomic(walk_start(p), p, "other", Placement::New).outcome, NewFileOutcome::Exists);
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "new");
  fs::create_symlink(dir / "nowhere", dir / "link");
  EXPECT_EQ(write_file_atomic(walk_start(dir / "link"), dir / "link",
      "x", Placement::New).outcome, NewFileOutcome::Exists);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  const FileWrite missing = write_file_atomic(walk_start(dir / "missing" / "x"), dir / "missing" / "x",
      "x", Placement::New);
  EXPECT_EQ(missing.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(missing.error, "No such file or directory");

  // The full disk is the system's /dev/full, which some systems keep for root alone.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "needs /dev/full open to this user, for a disk that is full";
  set_file_calls(FileCalls{.open = make_then_fill});
  const FileWrite full = write_file_atomic(walk_start(dir / "full.txt"), dir / "full.txt", "x", Placement::New);
  set_file_calls({});
  EXPECT_EQ(full.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(full.error, "No space left on device");
  EXPECT_FALSE(fs::exists(dir / "full.txt"));
}

// A file or a link that points nowhere under the new name stays as it was, and so does the file to move.
TEST_F(PlatformFiles, ARenameWithoutReplacingTakesOnlyAFreeName) {
  std::ofstream(dir / "from").put('a');
  std::ofstream(dir / "taken").put('b');
  fs::create_symlink(dir / "nowhere", dir / "link");
  const Place in = test::place_of(dir / "from");
  const auto at = [&](const std::string& name) { return AtName{in.folder.fd, name}; };
  const std::string from = "from", taken = "taken", link = "link", free = "free", again = "again";
  EXPECT_EQ(rename_without_replacing(at(from), at(taken)), EEXIST);
  EXPECT_EQ(rename_without_replacing(at(from), at(link)), EEXIST);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(std::ifstream(dir / "taken").get(), 'b');
  EXPECT_EQ(rename_without_replacing(at(from), at(free)), 0);
  EXPECT_FALSE(fs::exists(dir / "from"));
  EXPECT_EQ(std::ifstream(dir / "free").get(), 'a');
  EXPECT_EQ(rename_without_replacing(at(from), at(again)), ENOENT);
}

}  // namespace
}  // namespace wendle
