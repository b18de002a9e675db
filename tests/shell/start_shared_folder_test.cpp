// The real program started and closed in a real window with its save folder where another user may write:
// a folder of theirs is only looked at, a link of theirs is never followed, and the player's own links are.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modes/run_program.h"
#include "shell/game_window.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/x11_close.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view notes_text = "my private notes\nnobody else reads these\n";

bool is_link(const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }

// XDG_DATA_HOME is a folder every user may write (0777, no sticky bit), and the player's private notes
// (0600, in a folder of their own) are what another user would like the game to write over.
struct StartInSharedFolder : ::testing::Test {
  testing::TempFolder home;
  fs::path shared = home.path / "shared";
  fs::path saves = shared / "DurivovWendle";
  fs::path notes = home.path / "private" / "notes.txt";

  void SetUp() override {
    fs::permissions(home.path, fs::perms(0755));  // the other user may pass through to the shared folder
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(0777));
    fs::create_directories(notes.parent_path());
    fs::permissions(notes.parent_path(), fs::perms(0700));
    std::ofstream(notes, std::ios::binary) << notes_text;
    fs::permissions(notes, fs::perms(0600));
  }

  // A start and a close of the window, as a player plays: the close saves the village.
  testing::ProgramResult start_and_close() const {
    test::XvfbServer xvfb;  // before the program: it ends after it
    if (!xvfb.start(240)) {
      ADD_FAILURE() << "cannot start Xvfb";
      return {};
    }
    const testing::StartedProgram program = testing::start_program(
        {}, home.path, {{"SDL_AUDIODRIVER", "dummy"}, {"APPDATA", std::nullopt}, {"XDG_DATA_HOME", shared.string()}});
    testing::ProgramResult r = test::closed_by_its_window(xvfb, program);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }

  void expect_notes_untouched() const {
    EXPECT_EQ(testing::file_bytes(notes), notes_text);
    EXPECT_EQ(test::mode_of(notes), 0600u);
    EXPECT_FALSE(is_link(notes));
  }
};

// The other user makes the save folder, theirs and open to all, and a link at save.txt to the notes: the
// game neither reads nor writes there, and plays on without saving.
TEST_F(StartInSharedFolder, AnotherUsersSaveFolderIsOnlyLookedAt) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const std::string made = test::as_other_user([&] {
    const bool ok = ::mkdir(saves.c_str(), 0777) == 0 && ::chmod(saves.c_str(), 0777) == 0 &&
                    ::symlink(notes.c_str(), (saves / "save.txt").c_str()) == 0;
    return std::string(ok ? "made" : "failed");
  });
  ASSERT_EQ(made, "made");

  const testing::ProgramResult r = start_and_close();
  expect_notes_untouched();
  EXPECT_EQ(test::names_in(saves), std::vector<std::string>{"save.txt"});
  EXPECT_TRUE(is_link(saves / "save.txt"));
  EXPECT_NE(r.err.find(fmt::format("the save folder {} belongs to another user; nothing will be saved", saves.string())),
            std::string::npos) << r.err;
  // The close tried to save and was refused for that reason; nothing was loaded from there.
  EXPECT_NE(r.err.find("save failed: the save folder belongs to another user"), std::string::npos) << r.err;
  EXPECT_EQ(testing::last_log_message(r.err), "the village was not saved: the save folder belongs to another user")
      << r.err;
  EXPECT_EQ(r.err.find("could not load save"), std::string::npos) << r.err;
}

// The same link of the other user's in the player's own folder, which anyone may write: the folder
// becomes the player's alone, the link is put aside as it stands, and the village is saved as a file.
TEST_F(StartInSharedFolder, AnotherUsersLinkInTheOwnFolderIsPutAsideNotFollowed) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  fs::create_directory(saves);
  fs::permissions(saves, fs::perms(0777));
  const std::string made = test::as_other_user([&] {
    return std::string(::symlink(notes.c_str(), (saves / "save.txt").c_str()) == 0 ? "made" : "failed");
  });
  ASSERT_EQ(made, "made");

  const testing::ProgramResult r = start_and_close();
  expect_notes_untouched();
  EXPECT_EQ(test::mode_of(saves), 0700u);
  EXPECT_NE(r.err.find(fmt::format("the save folder {} could be written by other users (mode 0777); it is now its "
                                   "owner's alone (0700)", saves.string())),
            std::string::npos) << r.err;
  EXPECT_FALSE(is_link(saves / "save.txt"));
  EXPECT_TRUE(fs::is_regular_file(saves / "save.txt"));
  EXPECT_NE(testing::file_bytes(saves / "save.txt"), notes_text);
  EXPECT_TRUE(is_link(saves / "save.bad")) << "the other user's link is kept aside as it stands";
  EXPECT_EQ(fs::read_symlink(saves / "save.bad"), notes);
}

// A link the player made at save.txt to a save of theirs is followed, as before: the village loads from
// it and is saved back through it, and the link stays.
TEST_F(StartInSharedFolder, ThePlayersOwnLinkIsFollowed) {
  fs::create_directory(saves);
  fs::permissions(saves, fs::perms(0700));
  const testing::ProgramResult first = start_and_close();
  ASSERT_TRUE(fs::is_regular_file(saves / "save.txt")) << first.err;
  const fs::path village = notes.parent_path() / "village.txt";
  fs::rename(saves / "save.txt", village);
  fs::create_symlink(village, saves / "save.txt");

  const testing::ProgramResult r = start_and_close();
  EXPECT_TRUE(is_link(saves / "save.txt"));
  EXPECT_EQ(fs::read_symlink(saves / "save.txt"), village);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(village)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves / "save.bad")));
  EXPECT_EQ(r.err.find("could not load save"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("save failed"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace wendle
