// A run's own folder beside a file another program writes: made for this user alone, refused when what
// is opened at its name is not what was made, and removed only while it still stands at its name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/platform.h"
#include "support/call_filter.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/place_of.h"
#include "support/removed_at_end.h"
#include "support/umask_for.h"
#include "support/without_proc.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using test::names_in;

std::string fixed_part() { return "Ab12cd"; }

struct FixedNames {
  FixedNames() { set_file_calls(FileCalls{.unique_name = fixed_part}); }
  ~FixedNames() { set_file_calls({}); }
  FixedNames(const FixedNames&) = delete;
  FixedNames& operator=(const FixedNames&) = delete;
};

TEST(PrivateFolder, IsThisUsersAloneAndHeldBesideTheTarget) {
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
  const FixedNames names;
  std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(dir.path / "out.mp4"));
  ASSERT_TRUE(std::holds_alternative<PrivateFolder>(made)) << std::get<std::string>(made);
  PrivateFolder& f = std::get<PrivateFolder>(made);
  EXPECT_EQ(f.name, ".out.mp4.Ab12cd.mp4");
  EXPECT_EQ(f.path, dir.path / ".out.mp4.Ab12cd.mp4");
  struct stat st {};
  ASSERT_EQ(::lstat(f.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(standing_at(f.path, Links::NotFollowed).id, f.id);
  EXPECT_EQ(standing_of(f.fd.fd).id, f.id);
  EXPECT_EQ(standing_of(f.parent.fd).id, standing_at(dir.path, Links::Followed).id);
  // Its held path leads into it, for this process and for a child that inherits the descriptor.
  EXPECT_EQ(held_path(f.fd.fd), fs::path("/proc/self/fd/" + std::to_string(f.fd.fd)));
  test::InTheWay::put(held_path(f.fd.fd) / "video.mp4", "bytes");
  EXPECT_EQ(test::InTheWay::bytes(f.path / "video.mp4"), "bytes");
  // A name that is taken gets another unique part: here every part is the same, so none is left.
  const std::variant<PrivateFolder, std::string> taken = make_private_folder(test::place_of(dir.path / "out.mp4"));
  ASSERT_TRUE(std::holds_alternative<std::string>(taken));
  EXPECT_EQ(std::get<std::string>(taken), "File exists");
  EXPECT_EQ(remove_private_folder(f, "video.mp4").what, FolderRemoval::Removed);
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{});
}

// A umask that takes some of the owner's own rights gives a new folder less than 0700; that is the folder
// made, not one put in its place, so it is taken and given its owner's rights back.
TEST(PrivateFolder, AUmaskThatTakesTheOwnersWriteStillGivesTheFolder) {
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
  const mode_t kept = ::umask(0277);
  std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(dir.path / "out.mp4"));
  ::umask(kept);
  ASSERT_TRUE(std::holds_alternative<PrivateFolder>(made)) << std::get<std::string>(made);
  PrivateFolder& f = std::get<PrivateFolder>(made);
  struct stat st {};
  ASSERT_EQ(::lstat(f.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  test::InTheWay::put(held_path(f.fd.fd) / "video.mp4", "bytes");
  EXPECT_EQ(test::InTheWay::bytes(f.path / "video.mp4"), "bytes");
  EXPECT_EQ(remove_private_folder(f, "video.mp4").what, FolderRemoval::Removed);
}

// Where neither fchmodat2 nor /proc is there (an older kernel in a chroot), the folder that the umask
// left less than 0700 can't be given its owner's rights back: the reason says why, and it goes.
TEST(PrivateFolder, WhereNoWayGivesItsModeTheReasonSaysWhy) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
  ASSERT_EQ(::chown(dir.path.c_str(), test::player_uid, test::player_gid), 0);
  const auto without_the_ways = [] { return test::hide_proc_here() && test::refuse_descriptor_calls_here(ENOSYS); };
  const std::string said = test::as_player(
      [&] {
        const test::UmaskFor umask(0277);
        std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(dir.path / "out.mp4"));
        return std::holds_alternative<std::string>(made) ? std::get<std::string>(made) : std::string("made");
      },
      without_the_ways);
  EXPECT_EQ(said, "/proc is not mounted, and the system has no other way to do it");
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{});
}

// A group's shared folder (set-group-id, 2775) hands every folder made in it its bit: the folder made is
// 02700, the run's own all the same, and the player's output is written there and leaves nothing behind.
TEST(PrivateFolder, AGroupsSharedFolderGivesTheFolderItsBitAndTheOutputIsWritten) {
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
  const fs::path group = dir.path / "group";
  fs::create_directory(group);
  ASSERT_EQ(::chmod(group.c_str(), 02775), 0);
  std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(group / "out.mp4"));
  ASSERT_TRUE(std::holds_alternative<PrivateFolder>(made)) << std::get<std::string>(made);
  PrivateFolder& f = std::get<PrivateFolder>(made);
  struct stat st {};
  ASSERT_EQ(::lstat(f.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02700u);
  EXPECT_EQ(remove_private_folder(f, nullptr).what, FolderRemoval::Removed);

  const FileWrite w = write_file_atomic(walk_start(group / "a.wdsave"), group / "a.wdsave",
      "a village", Placement::ReplaceFileOnly);
  EXPECT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(test::InTheWay::bytes(group / "a.wdsave"), "a village");
  EXPECT_EQ(names_in(group), std::vector<std::string>{"a.wdsave"});
}

// What another user, or a program of the player's, could put at the name between the making and the
// opening. The tests' own mkdirat makes the folder and then puts this there instead.
enum class PutThere : std::uint8_t { Nothing, ALinkToAFolder, AFile, AnotherUsersFolder, AFolderWithAFile,
                                      AnOwnersAloneFolderWithAFile };

PutThere g_put_there = PutThere::Nothing;
fs::path g_players_folder;

int make_then_replace(int parent, const char* name, unsigned mode) {
  if (::mkdirat(parent, name, mode) != 0) return -1;
  if (::unlinkat(parent, name, AT_REMOVEDIR) != 0) return -1;
  switch (g_put_there) {
    case PutThere::Nothing: return 0;
    case PutThere::ALinkToAFolder: return ::symlinkat(g_players_folder.c_str(), parent, name);
    case PutThere::AFile: {
      const int fd = ::openat(parent, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      return fd < 0 ? -1 : ::close(fd);
    }
    case PutThere::AnotherUsersFolder:
      if (::mkdirat(parent, name, 0700) != 0) return -1;
      return ::fchownat(parent, name, test::other_uid, test::other_gid, AT_SYMLINK_NOFOLLOW);
    case PutThere::AFolderWithAFile: return ::renameat(AT_FDCWD, g_players_folder.c_str(), parent, name);
    // Its mode is a folder just made's: only what it holds tells it from the one made.
    case PutThere::AnOwnersAloneFolderWithAFile:
      if (::chmod(g_players_folder.c_str(), 0700) != 0) return -1;
      return ::renameat(AT_FDCWD, g_players_folder.c_str(), parent, name);
  }
  return -1;
}

// Nothing of what stands at the name is used, changed or removed, and the player's folder the link
// leads to keeps its file.
TEST(PrivateFolder, WhatIsPutAtTheNameBeforeItIsOpenedIsRefusedAndLeft) {
  struct Case {
    PutThere put;
    std::string label;
    FileKind standing;  // what stands at the name afterwards, as it was put
  };
  const std::vector<Case> cases{
      {PutThere::Nothing, "nothing", FileKind::Nothing},
      {PutThere::ALinkToAFolder, "a link to the player's folder", FileKind::Link},
      {PutThere::AFile, "a file", FileKind::Regular},
      {PutThere::AnotherUsersFolder, "another user's folder", FileKind::Folder},
      {PutThere::AFolderWithAFile, "the player's folder of 0755 with a file", FileKind::Folder},
      {PutThere::AnOwnersAloneFolderWithAFile, "the player's folder of 0700 with a file", FileKind::Folder},
  };
  const FixedNames names;
  for (const Case& c : cases) {
    // chown needs root; the test then says that row was left out.
    if (c.put == PutThere::AnotherUsersFolder && !test::running_as_root()) continue;
    const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
    g_players_folder = dir.path / "players";
    fs::create_directory(g_players_folder);
    fs::permissions(g_players_folder, fs::perms(0755));
    test::InTheWay::put(g_players_folder / "kept.txt", "the player's\n");
    g_put_there = c.put;
    set_file_calls(FileCalls{.make_folder = make_then_replace, .unique_name = fixed_part});
    const std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(dir.path / "out.mp4"));
    set_file_calls(FileCalls{.unique_name = fixed_part});
    const fs::path name = dir.path / ".out.mp4.Ab12cd.mp4";
    ASSERT_TRUE(std::holds_alternative<std::string>(made)) << c.label;
    EXPECT_EQ(std::get<std::string>(made),
              "the folder " + name.string() +
                  " made for it was replaced before it could be opened; what stands there was left as it is")
        << c.label;
    const Standing there = standing_at(name, Links::NotFollowed);
    EXPECT_EQ(there.kind, c.standing) << c.label;
    const bool moved = c.put == PutThere::AFolderWithAFile || c.put == PutThere::AnOwnersAloneFolderWithAFile;
    const fs::path players = moved ? name : g_players_folder;
    EXPECT_EQ(test::InTheWay::bytes(players / "kept.txt"), "the player's\n") << c.label;
    EXPECT_EQ(names_in(players), std::vector<std::string>{"kept.txt"}) << c.label;
    EXPECT_EQ(test::mode_of(players), c.put == PutThere::AnOwnersAloneFolderWithAFile ? 0700u : 0755u) << c.label;
  }
  WD_SKIP_UNLESS_ROOT("give a folder to another user (the row of another user's folder)");
}

// The video's file goes through the folder's own descriptor, wherever the folder was moved; the folder
// goes only while it stands at its name.
TEST(PrivateFolder, ItIsRemovedOnlyWhileItStandsAtItsName) {
  enum class After : std::uint8_t { LeftAlone, MovedAway, MovedAndALinkPut, MovedAndAnEmptyFolderPut, SomethingAdded };
  struct Case {
    After after;
    std::string label;
    FolderRemoval removal;
  };
  const std::vector<Case> cases{
      {After::LeftAlone, "left alone", FolderRemoval::Removed},
      {After::MovedAway, "moved away", FolderRemoval::Replaced},
      {After::MovedAndALinkPut, "a link put in its place", FolderRemoval::Replaced},
      {After::MovedAndAnEmptyFolderPut, "an empty folder put in its place", FolderRemoval::Replaced},
      {After::SomethingAdded, "something else put in it", FolderRemoval::Failed},
  };
  for (const Case& c : cases) {
    const test::RemovedAtEnd dir = test::fresh_test_folder("wd_private_");
    const fs::path players = dir.path / "players";
    fs::create_directory(players);
    std::variant<PrivateFolder, std::string> made = make_private_folder(test::place_of(dir.path / "out.mp4"));
    ASSERT_TRUE(std::holds_alternative<PrivateFolder>(made)) << c.label;
    PrivateFolder& f = std::get<PrivateFolder>(made);
    test::InTheWay::put(f.path / "out.mp4", "video");
    const fs::path moved = dir.path / "moved";
    if (c.after != After::LeftAlone && c.after != After::SomethingAdded) fs::rename(f.path, moved);
    if (c.after == After::MovedAndALinkPut) fs::create_directory_symlink(players, f.path);
    if (c.after == After::MovedAndAnEmptyFolderPut) fs::rename(players, f.path);
    if (c.after == After::SomethingAdded) test::InTheWay::put(f.path / "other", "other");
    const std::uint64_t standing = standing_at(f.path, Links::NotFollowed).id.inode;
    const FolderRemoved removed = remove_private_folder(f, "out.mp4");
    EXPECT_EQ(removed.what, c.removal) << c.label;
    switch (c.after) {
      case After::LeftAlone: EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"players"}); break;
      case After::SomethingAdded:
        EXPECT_EQ(removed.error, ENOTEMPTY);
        EXPECT_EQ(names_in(f.path), std::vector<std::string>{"other"});
        break;
      default:
        // The video went from the moved folder, and what stands at the name is as it was put there.
        EXPECT_EQ(names_in(moved), std::vector<std::string>{}) << c.label;
        EXPECT_EQ(standing_at(f.path, Links::NotFollowed).id.inode, standing) << c.label;
        break;
    }
  }
}

}  // namespace
}  // namespace wendle
