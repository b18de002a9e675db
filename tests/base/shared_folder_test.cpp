// What another user (uid 65534) does in a folder the player writes, one that any user may write in and
// that has no sticky bit: the links they put there, followed only where no one but the player could have
// put them, wherever they stand on the way to a file the game reads or writes; the mode a new file gets
// from what stood at its name; and a swap of everything in the folder while a file is being written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/platform.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/open_seam.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST(LinkRule, ALinkIsFollowedWhenItsOwnerIsTheUserRootOrTheFoldersOwner) {
  struct Case {
    uid_t link, user;
    bool followed;
  };
  const Case cases[] = {
      {1000, 1000, true},    // the user's own
      {0, 1000, true},       // root's
      {65534, 1000, false},  // another user's, in a folder of theirs or anyone's
      {65534, 0, false},     // another user's, for a root player
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link_may_be_followed(c.link, c.user), c.followed) << c.link << " " << c.user;
  }
}

// A shared folder that any user may write in (0777, no sticky bit), and a private file of the player's
// outside it that another user must never reach through the game.
struct SharedFolder : ::testing::Test {
  test::RemovedAtEnd top = test::fresh_test_folder("wd-shared-");
  mode_t kept_mask = ::umask(022);
  fs::path shared = top.path / "shared";
  fs::path mine = top.path / "mine";
  fs::path notes = mine / "notes.txt";

  void SetUp() override {
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(0777));
    fs::create_directories(mine);
    fs::permissions(mine, fs::perms(0700));
    test::InTheWay::put(notes, "the player's notes");
    fs::permissions(notes, fs::perms(0600));
  }
  void TearDown() override {
    set_file_calls({});
    ::umask(kept_mask);
  }

  // A link made by the other user's own process, so that it is theirs.
  static void others_link(const fs::path& to, const fs::path& at) {
    const std::string said = test::as_other_user([&] { return ::symlink(to.c_str(), at.c_str()) == 0 ? "" : "no link"; });
    ASSERT_EQ(said, "") << at;
  }

  void expect_notes_untouched() const {
    EXPECT_EQ(test::InTheWay::bytes(notes), "the player's notes");
    EXPECT_EQ(test::mode_of(notes), 0600u);
    EXPECT_EQ(test::names_in(mine), std::vector<std::string>{"notes.txt"});
  }
};

// Whatever reads or writes through another user's link is refused with the line that names the link,
// and nothing is written anywhere: not where it leads, not beside it.
TEST_F(SharedFolder, AnotherUsersLinkIsNeverFollowed) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  using Act = std::function<std::string(const fs::path&)>;
  const auto write_as = [](Placement placement) {
    return [placement](const fs::path& p) { return write_file_atomic(walk_start(p), p,
        "the game's bytes", placement).error; };
  };
  struct Case {
    const char* what;
    Act act;
  };
  const Case cases[] = {
      {"a player's output", write_as(Placement::ReplaceFileOnly)},
      {"the game's own file", write_as(Placement::Replace)},
      {"a read", [](const fs::path& p) {
         auto read = read_regular_file(walk_start(p), p);
         return std::holds_alternative<FileError>(read) ? std::get<FileError>(read).message : "read";
       }},
      {"the output's check", [](const fs::path& p) {
         auto checked = check_output(p);
         return std::holds_alternative<std::string>(checked) ? std::get<std::string>(checked) : "no problem";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // At the name itself, and as a folder on the way to it.
    const fs::path at = shared / "out.png";
    others_link(notes, at);
    EXPECT_EQ(c.act(at), another_users_link_text(at));
    fs::remove(at);
    const fs::path on_the_way = shared / "sub";
    others_link(mine, on_the_way);
    EXPECT_EQ(c.act(on_the_way / "notes.txt"), another_users_link_text(on_the_way));
    fs::remove(on_the_way);
    expect_notes_untouched();
    EXPECT_EQ(test::names_in(shared), std::vector<std::string>{});
  }
}

// The player's own link, and one of the folder's owner, lead where they point, as the README says.
TEST_F(SharedFolder, TheUsersOwnLinkIsFollowedAndTheFolderOwnersIsNot) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path own = shared / "own.png";
  fs::create_symlink(notes, own);
  const FileWrite w = write_file_atomic(walk_start(own), own, "a picture", Placement::ReplaceFileOnly);
  ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(w.written, notes);
  EXPECT_EQ(test::InTheWay::bytes(notes), "a picture");
  EXPECT_EQ(fs::symlink_status(own).type(), fs::file_type::symlink);

  // In a folder of their own, shared or sticky, the owner's link is theirs all the same: it would let
  // them choose which of the player's files the output replaces.
  const fs::path players = top.path / "players";
  fs::create_directories(players);
  test::InTheWay::put(players / "notes.txt", "the ordinary player's notes");
  fs::permissions(players / "notes.txt", fs::perms(0600));
  ::lchown(players.c_str(), test::player_uid, test::player_gid);
  ::lchown((players / "notes.txt").c_str(), test::player_uid, test::player_gid);
  for (const unsigned mode : {0777u, 01777u}) {
    const fs::path theirs = top.path / fmt::format("theirs-{:o}", mode);
    fs::create_directories(theirs);
    test::other_users_folder(theirs);
    fs::permissions(theirs, fs::perms(mode));
    others_link(notes, theirs / "root.png");
    others_link(players / "notes.txt", theirs / "player.wdsave");
    EXPECT_EQ(write_file_atomic(walk_start(theirs / "root.png"), theirs / "root.png",
        "their picture", Placement::ReplaceFileOnly).error,
              another_users_link_text(theirs / "root.png"))
        << fmt::format("{:o}, root", mode);
    const std::string said = test::as_player([&] {
      return write_file_atomic(walk_start(theirs / "player.wdsave"), theirs / "player.wdsave",
          "a village", Placement::ReplaceFileOnly).error;
    });
    EXPECT_EQ(said, another_users_link_text(theirs / "player.wdsave")) << fmt::format("{:o}, an ordinary player", mode);
    EXPECT_EQ(test::InTheWay::bytes(notes), "a picture") << fmt::format("{:o}", mode);
    EXPECT_EQ(test::InTheWay::bytes(players / "notes.txt"), "the ordinary player's notes") << fmt::format("{:o}", mode);
  }
}

// A player who is not root: another user's link is refused, root's and the player's own are followed, and
// another user's file at the output lends the new one nothing of its mode.
TEST_F(SharedFolder, AnOrdinaryPlayerFollowsOnlyTheirOwnAndRootsLinks) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  ::lchown(mine.c_str(), test::player_uid, test::player_gid);
  ::lchown(notes.c_str(), test::player_uid, test::player_gid);
  others_link(notes, shared / "theirs.png");
  fs::create_symlink(shared / "made-by-root.png", shared / "roots.png");
  test::other_users_file(shared / "open.png", "theirs to write", 0666);
  const std::string said = test::as_player([&] {
    const std::string refused = write_file_atomic(walk_start(shared / "theirs.png"), shared / "theirs.png",
        "x", Placement::ReplaceFileOnly).error;
    if (refused != another_users_link_text(shared / "theirs.png")) return "not refused: " + refused;
    if (::symlink(notes.c_str(), (shared / "own.png").c_str()) != 0) return std::string("no link");
    for (const char* name : {"roots.png", "own.png", "open.png"}) {
      const FileWrite w = write_file_atomic(walk_start(shared / name), shared / name,
          "a picture", Placement::ReplaceFileOnly);
      if (w.outcome != NewFileOutcome::Written) return fmt::format("{}: {}", name, w.error);
    }
    return std::string();
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(test::InTheWay::bytes(shared / "made-by-root.png"), "a picture");
  EXPECT_EQ(test::InTheWay::bytes(notes), "a picture");
  EXPECT_EQ(fs::symlink_status(shared / "theirs.png").type(), fs::file_type::symlink);
  struct stat st {};
  ASSERT_EQ(::stat((shared / "open.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test::player_uid);
  EXPECT_EQ(st.st_mode & 07777, new_file_mode());
}

// The game's own files go only into a folder of the user's: a folder someone else made is theirs to read.
TEST_F(SharedFolder, TheGamesOwnFileIsNotWrittenInAnotherUsersFolder) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path theirs = top.path / "theirs";
  fs::create_directories(theirs);
  test::other_users_folder(theirs);
  fs::permissions(theirs, fs::perms(0777));
  const FileWrite w = write_file_atomic(walk_start(theirs / "save.txt"), theirs / "save.txt",
      "a village", Placement::Replace);
  EXPECT_EQ(w.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(w.error, fmt::format("{} is another user's folder", theirs.string()));
  EXPECT_EQ(test::names_in(theirs), std::vector<std::string>{});
}

uid_t owner_of(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// A file of another user's lends the player's new file no mode; one of the player's lends its
// permission bits, never a set-id bit.
TEST_F(SharedFolder, TheNewFilesModeIsLentOnlyByThePlayersOwnFile) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  struct Case {
    const char* what;
    bool theirs;
    unsigned mode, expected;
  };
  const std::vector<Case> cases{
      {"another user's 0666 file", true, 0666, 0644},
      {"the player's 0640 file", false, 0640, 0640},
      {"the player's 04755 file", false, 04755, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = shared / "out.png";
    fs::remove(out);
    test::InTheWay::put(out, "old picture");
    if (c.theirs) test::give_to_other_user(out);
    ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
    const FileWrite w = write_file_atomic(walk_start(out), out, "new picture", Placement::ReplaceFileOnly);
    ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
    EXPECT_EQ(test::InTheWay::bytes(out), "new picture");
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

// What the other user does in the shared folder once the writer's temporary file exists: every name
// there renamed away and a link to the player's private file put at it.
fs::path g_shared;
fs::path g_secret;
int g_swaps = 0;

std::string swap_everything() {
  std::vector<std::string> done;
  for (const std::string& name : test::names_in(g_shared)) {
    const fs::path at = g_shared / name;
    if (::rename(at.c_str(), (g_shared / ("gone" + name)).c_str()) != 0) continue;
    if (::symlink(g_secret.c_str(), at.c_str()) == 0) done.push_back(name);
  }
  return std::to_string(done.size());
}

// The temporary file is opened first, so that it exists, and then the other user acts, once.
int open_then_swap(int folder, const char* name, int flags, int mode) {
  if (test::only_a_look(flags)) return ::openat(folder, name, flags, mode);
  const int fd = ::openat(folder, name, flags, mode);
  const bool in_shared = test::path_at(folder, name).string().starts_with(test::spelled(g_shared).string());
  if ((flags & O_CREAT) != 0 && in_shared && g_swaps++ == 0) {
    (void)test::as_other_user(swap_everything);
  }
  return fd;
}

TEST_F(SharedFolder, ASwapWhileTheFileIsWrittenPutsNoLinkAtTheOutput) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path out = shared / "out.png";
  test::InTheWay::put(out, "old picture");
  g_shared = shared;
  g_secret = notes;
  g_swaps = 0;
  set_file_calls(FileCalls{.open = open_then_swap});
  const FileWrite w = write_file_atomic(walk_start(out), out, "new picture", Placement::ReplaceFileOnly);
  set_file_calls({});
  ASSERT_EQ(g_swaps, 1) << "the temporary file was never opened through the seam";
  ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(fs::symlink_status(out).type(), fs::file_type::regular);
  EXPECT_EQ(test::InTheWay::bytes(out), "new picture");
  EXPECT_EQ(owner_of(out), ::geteuid());
  EXPECT_EQ(test::InTheWay::bytes(notes), "the player's notes");
  EXPECT_EQ(test::mode_of(notes), 0600u);
  EXPECT_EQ(test::names_in(mine), std::vector<std::string>{"notes.txt"});
}

// Under a umask that takes its owner's bits the lock would be made 0000 or 0200, which a later start
// of an ordinary user can't open for writing, and a second copy then saves over the first.
TEST(LockMode, TheLockIsItsOwnersToReadAndWriteWhateverTheUmask) {
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd-lock-mode-");
  for (const mode_t mask : {mode_t{0777}, mode_t{0400}, mode_t{0022}}) {
    SCOPED_TRACE(mask);
    const fs::path lock = dir.path / fmt::format("save-{:o}.lock", mask);
    const mode_t old = ::umask(mask);
    LockAttempt attempt = lock_file(walk_start(lock), lock);
    ::umask(old);
    ASSERT_EQ(attempt.outcome, LockOutcome::Held) << attempt.error;
    EXPECT_EQ(test::mode_of(lock), 0600u);
  }
  // A lock made so by an earlier start gets its owner's read and write back; one that has them keeps its mode.
  for (const unsigned there : {0000u, 0200u, 0640u}) {
    SCOPED_TRACE(there);
    const fs::path lock = dir.path / fmt::format("there-{:o}.lock", there);
    test::InTheWay::put(lock, "");
    fs::permissions(lock, fs::perms(there));
    LockAttempt attempt = lock_file(walk_start(lock), lock);
    ASSERT_EQ(attempt.outcome, LockOutcome::Held) << attempt.error;
    EXPECT_EQ(test::mode_of(lock), there == 0640u ? 0640u : (there | 0600u));
  }
}

}  // namespace
}  // namespace wendle
