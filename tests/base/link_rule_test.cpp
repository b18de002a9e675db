// Links that another user puts in a folder the player writes: followed only where no one but the player
// could have put them, wherever they stand on the way to a file the game reads or writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "base/platform.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST(LinkRule, ALinkIsFollowedWhenItsOwnerIsTheUserRootOrTheFoldersOwner) {
  struct Case {
    uid_t link, folder, user;
    bool followed;
  };
  const Case cases[] = {
      {1000, 65534, 1000, true},   // the user's own
      {0, 65534, 1000, true},      // root's
      {65534, 65534, 1000, true},  // the folder's owner's, who could put anything there anyway
      {65534, 1000, 1000, false},  // another user's in the user's own folder
      {65534, 0, 0, false},        // another user's in a shared folder of root's, for a root player
  };
  for (const Case& c : cases) {
    EXPECT_EQ(link_may_be_followed(c.link, c.folder, c.user), c.followed) << c.link << " " << c.folder << " " << c.user;
  }
}

// A shared folder that any user may write in (0777, no sticky bit), and a private file of the player's
// outside it that another user must never reach through the game.
struct InASharedFolder : ::testing::Test {
  test::RemovedAtEnd top = test::fresh_test_folder("wd-link-rule-");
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
TEST_F(InASharedFolder, AnotherUsersLinkIsNeverFollowed) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  using Act = std::function<std::string(const fs::path&)>;
  const auto write_as = [](Placement placement) {
    return [placement](const fs::path& p) { return write_file_atomic(p, "the game's bytes", placement).error; };
  };
  struct Case {
    const char* what;
    Act act;
  };
  const Case cases[] = {
      {"a player's output", write_as(Placement::ReplaceFileOnly)},
      {"the game's own file", write_as(Placement::Replace)},
      {"a read", [](const fs::path& p) {
         auto read = read_regular_file(p);
         return std::holds_alternative<FileError>(read) ? std::get<FileError>(read).message : "read";
       }},
      {"the output's check", [](const fs::path& p) { return output_problem(p).value_or("no problem"); }},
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
TEST_F(InASharedFolder, TheUsersOwnLinkAndTheFolderOwnersAreFollowed) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path own = shared / "own.png";
  fs::create_symlink(notes, own);
  const FileWrite w = write_file_atomic(own, "a picture", Placement::ReplaceFileOnly);
  ASSERT_EQ(w.outcome, NewFileOutcome::Written) << w.error;
  EXPECT_EQ(w.written, notes);
  EXPECT_EQ(test::InTheWay::bytes(notes), "a picture");
  EXPECT_EQ(fs::symlink_status(own).type(), fs::file_type::symlink);

  const fs::path theirs = top.path / "theirs";
  fs::create_directories(theirs);
  test::other_users_folder(theirs);
  fs::permissions(theirs, fs::perms(0777));
  others_link(shared / "target.png", theirs / "out.png");
  const FileWrite through = write_file_atomic(theirs / "out.png", "another picture", Placement::ReplaceFileOnly);
  ASSERT_EQ(through.outcome, NewFileOutcome::Written) << through.error;
  EXPECT_EQ(test::InTheWay::bytes(shared / "target.png"), "another picture");
}

// A player who is not root: another user's link is refused, root's and the player's own are followed, and
// another user's file at the output lends the new one nothing of its mode.
TEST_F(InASharedFolder, AnOrdinaryPlayerFollowsOnlyTheirOwnAndRootsLinks) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  ::lchown(mine.c_str(), test::player_uid, test::player_gid);
  ::lchown(notes.c_str(), test::player_uid, test::player_gid);
  others_link(notes, shared / "theirs.png");
  fs::create_symlink(shared / "made-by-root.png", shared / "roots.png");
  test::other_users_file(shared / "open.png", "theirs to write", 0666);
  const std::string said = test::as_player([&] {
    const std::string refused = write_file_atomic(shared / "theirs.png", "x", Placement::ReplaceFileOnly).error;
    if (refused != another_users_link_text(shared / "theirs.png")) return "not refused: " + refused;
    if (::symlink(notes.c_str(), (shared / "own.png").c_str()) != 0) return std::string("no link");
    for (const char* name : {"roots.png", "own.png", "open.png"}) {
      const FileWrite w = write_file_atomic(shared / name, "a picture", Placement::ReplaceFileOnly);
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
TEST_F(InASharedFolder, TheGamesOwnFileIsNotWrittenInAnotherUsersFolder) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const fs::path theirs = top.path / "theirs";
  fs::create_directories(theirs);
  test::other_users_folder(theirs);
  fs::permissions(theirs, fs::perms(0777));
  const FileWrite w = write_file_atomic(theirs / "save.txt", "a village", Placement::Replace);
  EXPECT_EQ(w.outcome, NewFileOutcome::Failed);
  EXPECT_EQ(w.error, fmt::format("{} is another user's folder", theirs.string()));
  EXPECT_EQ(test::names_in(theirs), std::vector<std::string>{});
}

// Under a umask that takes its owner's bits the lock would be made 0000 or 0200, which a later start
// of an ordinary user can't open for writing, and a second copy then saves over the first.
TEST(LockMode, TheLockIsItsOwnersToReadAndWriteWhateverTheUmask) {
  const test::RemovedAtEnd dir = test::fresh_test_folder("wd-lock-mode-");
  for (const mode_t mask : {mode_t{0777}, mode_t{0400}, mode_t{0022}}) {
    SCOPED_TRACE(mask);
    const fs::path lock = dir.path / fmt::format("save-{:o}.lock", mask);
    const mode_t old = ::umask(mask);
    LockAttempt attempt = lock_file(lock);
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
    LockAttempt attempt = lock_file(lock);
    ASSERT_EQ(attempt.outcome, LockOutcome::Held) << attempt.error;
    EXPECT_EQ(test::mode_of(lock), there == 0640u ? 0640u : (there | 0600u));
  }
}

}  // namespace
}  // namespace wendle
