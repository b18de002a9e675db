// The save folder a first start makes is its player's alone: the folders made for it are 0700 and the
// lock 0600 whatever the umask, so another user can neither read the saves nor take the lock; what was
// there before keeps the mode its player gave it, unless others may write in the save folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/platform.h"
#include "modes/run_program.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/umask_for.h"
#include "support/without_proc.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The start of a player whose saves go under ~/.local/share, without a display: it stops at the window,
// once the save folder is made and locked.
struct StartInHome : ::testing::Test {
  testing::TempFolder home;
  fs::path share = home.path / ".local" / "share";
  fs::path saves = share / "DurivovWendle";

  testing::ProgramResult start(mode_t mask, testing::RunAs as = testing::RunAs::Tester,
                               testing::Proc proc = testing::Proc::Mounted,
                               testing::DescriptorCalls calls = testing::DescriptorCalls::There) const {
    const test::UmaskFor umask(mask);
    return testing::run_program({}, home.path,
                                {{"APPDATA", std::nullopt},
                                 {"XDG_DATA_HOME", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt}},
                                60.0, as, proc, testing::Closed::None, calls);
  }
};

TEST_F(StartInHome, AFirstStartMakesTheFoldersAndTheLockTheOwnersAlone) {
  for (const mode_t mask : {mode_t{022}, mode_t{000}}) {
    SCOPED_TRACE(fmt::format("umask {:03o}", mask));
    fs::remove_all(home.path / ".local");
    const testing::ProgramResult r = start(mask);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::mode_of(home.path / ".local"), 0700u);
    EXPECT_EQ(test::mode_of(share), 0700u);
    EXPECT_EQ(test::mode_of(saves), 0700u);
    EXPECT_EQ(test::mode_of(saves / "save.lock"), 0600u);
  }
}

// What the player had before the start keeps its mode; only what the start makes is 0700 or 0600.
TEST_F(StartInHome, WhatIsThereKeepsItsMode) {
  struct Case {
    const char* what;
    bool folder_there;
    bool lock_there;
  };
  for (const Case c : {Case{"the share folder alone", false, false}, Case{"the save folder and its lock", true, true},
                       Case{"the save folder without a lock", true, false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home.path / ".local");
    fs::create_directories(share);
    fs::permissions(share, fs::perms(0755));
    if (c.folder_there) {
      fs::create_directory(saves);
      fs::permissions(saves, fs::perms(0750));
    }
    if (c.lock_there) {
      std::ofstream(saves / "save.lock").close();
      fs::permissions(saves / "save.lock", fs::perms(0640));
    }
    const testing::ProgramResult r = start(000);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::mode_of(share), 0755u);
    EXPECT_EQ(test::mode_of(saves), c.folder_there ? 0750u : 0700u);
    EXPECT_EQ(test::mode_of(saves / "save.lock"), c.lock_there ? 0640u : 0600u);
  }
}

// The player's own save folder that others may write in is made theirs alone, and says so; one that others
// may only read or enter keeps the mode its player gave it.
TEST_F(StartInHome, AnOwnSaveFolderOthersMayWriteIsMadeTheOwnersAlone) {
  struct Case {
    unsigned mode;
    unsigned after;
  };
  for (const Case c : {Case{0777, 0700}, Case{0770, 0700}, Case{0702, 0700}, Case{0755, 0755}, Case{0750, 0750},
                       Case{0700, 0700}}) {
    SCOPED_TRACE(fmt::format("{:04o}", c.mode));
    fs::remove_all(home.path / ".local");
    fs::create_directories(saves);
    fs::permissions(saves, fs::perms(c.mode));
    const testing::ProgramResult r = start(022);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::mode_of(saves), c.after);
    const std::string line = fmt::format("the save folder {} could be written by other users (mode {:04o}); it is now "
                                         "its owner's alone (0700)", saves.string(), c.mode);
    EXPECT_EQ(r.err.find(line) != std::string::npos, c.after != c.mode) << r.err;
    EXPECT_EQ(test::mode_of(saves / "save.lock"), 0600u);
  }
}

// Where /proc is not mounted, the start still makes the player's own save folder that others may write
// theirs alone, saying so, and gives a lock that a umask left without its owner's read and write (0000)
// those back: as root, and as a player who is not root.
// The start of a player whose save folder others may write in and whose lock a umask left without its
// owner's read and write: the folder is made theirs alone, saying so, and the lock given those back.
void expect_owners_modes_given(const StartInHome& t, testing::RunAs as, testing::Proc proc,
                               testing::DescriptorCalls calls) {
  fs::remove_all(t.home.path / ".local");
  fs::create_directories(t.saves);
  fs::permissions(t.saves, fs::perms(0777));
  std::ofstream(t.saves / "save.lock").close();
  fs::permissions(t.saves / "save.lock", fs::perms::none);
  if (as == testing::RunAs::Player) {
    for (const fs::path& p : {t.home.path, t.home.path / ".local", t.share, t.saves, t.saves / "save.lock"}) {
      ASSERT_EQ(::lchown(p.c_str(), test::player_uid, test::player_gid), 0) << p;
    }
  }
  const testing::ProgramResult r = t.start(022, as, proc, calls);
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(test::mode_of(t.saves), 0700u);
  const std::string line = fmt::format("the save folder {} could be written by other users (mode 0777); it is now "
                                       "its owner's alone (0700)", t.saves.string());
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(test::mode_of(t.saves / "save.lock"), 0600u);
  EXPECT_EQ(r.err.find("lock"), std::string::npos) << r.err;
}

TEST_F(StartInHome, WithoutProcTheOwnFolderAndLockStillGetTheirOwnersModes) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  struct Who {
    const char* who;
    testing::RunAs as;
  };
  for (const Who w : {Who{"root", testing::RunAs::Tester}, Who{"an ordinary player", testing::RunAs::Player}}) {
    SCOPED_TRACE(w.who);
    expect_owners_modes_given(*this, w.as, testing::Proc::Hidden, testing::DescriptorCalls::There);
  }
}

// Where the system refuses the calls that give a mode through a descriptor itself, as a container
// runtime's older filter does, or lacks them, as an older kernel does, the modes are given through /proc.
TEST_F(StartInHome, WithoutTheDescriptorCallsTheOwnFolderAndLockStillGetTheirOwnersModes) {
  struct System {
    const char* what;
    testing::DescriptorCalls calls;
  };
  for (const System s : {System{"the calls refused", testing::DescriptorCalls::Refused},
                         System{"the calls missing", testing::DescriptorCalls::Missing}}) {
    SCOPED_TRACE(s.what);
    expect_owners_modes_given(*this, testing::RunAs::Tester, testing::Proc::Mounted, s.calls);
  }
}

// What another user's process could do with the player's saves, tried one step after another; it keeps
// a lock it got until `release` closes, as another copy of the game would hold it while it plays.
struct OtherUsersTry {
  pid_t pid = -1;
  int release = -1;
  std::string said;
};

OtherUsersTry other_user_tries(const fs::path& saves) {
  int told[2];
  int hold[2];
  OtherUsersTry t;
  if (::pipe(told) != 0 || ::pipe(hold) != 0) return t;
  t.pid = ::fork();
  if (t.pid == 0) {
    ::close(told[0]);
    ::close(hold[1]);
    if (!test::become_other_user()) ::_exit(2);
    const int lock_fd = ::open((saves / "save.lock").c_str(), O_RDONLY | O_NOFOLLOW);
    DIR* listed = ::opendir(saves.c_str());
    const int save_fd = ::open((saves / "save.txt").c_str(), O_RDONLY);
    const LockAttempt lock = lock_file(walk_start(saves / "save.lock"), saves / "save.lock");
    const std::string said = fmt::format("open lock {}, list {}, read save {}, lock {}", lock_fd >= 0 ? "yes" : "no",
                                         listed != nullptr ? "yes" : "no", save_fd >= 0 ? "yes" : "no",
                                         lock.outcome == LockOutcome::Held ? "held" : "not held");
    (void)!::write(told[1], said.data(), said.size());
    ::close(told[1]);
    char ignored = 0;
    (void)!::read(hold[0], &ignored, 1);  // until the test closes its end
    ::_exit(0);
  }
  ::close(told[1]);
  ::close(hold[0]);
  t.release = hold[1];
  char chunk[256];
  for (ssize_t n = 0; (n = ::read(told[0], chunk, sizeof chunk)) > 0;) t.said.append(chunk, static_cast<std::size_t>(n));
  ::close(told[0]);
  return t;
}

void end_try(OtherUsersTry& t) {
  ::close(t.release);
  int status = 0;
  if (t.pid > 0) ::waitpid(t.pid, &status, 0);
}

TEST_F(StartInHome, AnotherUserCanNeitherReadTheSavesNorTakeTheLock) {
  WD_SKIP_UNLESS_ROOT("run a process as another user");
  ASSERT_EQ(start(022).status, 1);
  std::ofstream(saves / "save.txt") << "the player's village";
  fs::permissions(saves / "save.txt", fs::perms(0644));
  OtherUsersTry tried = other_user_tries(saves);
  EXPECT_EQ(tried.said, "open lock no, list no, read save no, lock not held");
  // The other user's try holds whatever it got while the player's game starts again.
  const testing::ProgramResult r = start(022);
  end_try(tried);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.find("the save folder is in use by another copy of the game"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("couldn't lock the save folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace wendle
