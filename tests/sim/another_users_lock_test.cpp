// A save.lock of another user's in the player's save folder (put there while the folder was open to
// others) is not the lock: whoever made it could hold it and keep every start from saving. It goes aside
// and the player's own is made; the player's own lock held by another copy still makes this the second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "save_folder_fixture.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using AnotherUsersLock = test::SaveFolderTest;

// The lock at `lock` held as another copy of the game (or its maker) holds it, for as long as it lives.
struct HeldLock {
  explicit HeldLock(const fs::path& lock) : fd(::open(lock.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~HeldLock() {
    if (fd >= 0) ::close(fd);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  int fd = -1;
};

TEST_F(AnotherUsersLock, IsPutAsideAndThePlayersOwnIsMade) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path saves = dir / "DurivovWendle";
  const fs::path lock = saves / "save.lock";
  // The start as a player: `body` is run as root, or as the ordinary player in a folder of theirs.
  const auto start = [&](const std::function<std::string()>& body, bool as_player) {
    return as_player ? test::as_player(body) : body();
  };
  for (const bool as_player : {false, true}) {
    SCOPED_TRACE(as_player ? "an ordinary player" : "root");
    fresh_folder();
    fs::create_directories(saves);
    if (as_player) {
      ASSERT_EQ(::chown(saves.c_str(), test::player_uid, test::player_gid), 0);
    }
    fs::permissions(saves, fs::perms(0777));
    test::other_users_file(lock, "", 0644);
    const HeldLock theirs(lock);
    ASSERT_GE(theirs.fd, 0);
    const std::string said = start([&] {
      test::capture_stderr();
      const SaveFolderLock got = lock_save_folder(saves / "save.txt");
      const std::string log = test::captured_stderr();
      if (got.access != FolderAccess::Own || got.lock.fd < 0) return "not locked: " + log;
      if (log.find("save.lock was another user's file; it was put aside as") == std::string::npos) return "not told: " + log;
      struct stat st {};
      if (::fstat(got.lock.fd, &st) != 0 || st.st_uid != ::geteuid()) return std::string("the lock is not the player's");
      return std::string();
    }, as_player);
    EXPECT_EQ(said, "");
    EXPECT_EQ(fs::status(saves / "save.lock.bad").type(), fs::file_type::regular);
    struct stat aside {};
    ASSERT_EQ(::stat((saves / "save.lock.bad").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_uid, test::other_uid);
  }
}

// The ordinary case beside it: the player's own lock, held by another copy, makes this one the second.
TEST_F(AnotherUsersLock, ThePlayersOwnLockHeldElsewhereStaysTheLock) {
  const fs::path saves = dir / "DurivovWendle";
  fs::create_directories(saves);
  write(saves / "save.lock", "");
  const HeldLock other_copy(saves / "save.lock");
  ASSERT_GE(other_copy.fd, 0);
  test::capture_stderr();
  const SaveFolderLock got = lock_save_folder(saves / "save.txt");
  test::captured_stderr();
  EXPECT_EQ(got.access, FolderAccess::HeldElsewhere);
  EXPECT_FALSE(fs::exists(saves / "save.lock.bad"));
}

}  // namespace
}  // namespace wendle
