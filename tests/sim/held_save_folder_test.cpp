// The save folder is held from the moment the start judged it: another user who renames the player's
// folder out of a parent that anyone may write, and puts a folder of theirs at its name, gets none of
// the run's saves, and the game reads and writes on in the player's own folder wherever it now is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using HeldSaveFolder = test::SaveFolderTest;

// The other user renames the player's save folder to `moved` and makes a folder of theirs at its name,
// one that anyone may write in; what went wrong, or nothing.
std::string swap_for_a_folder_of_theirs(const fs::path& saves, const fs::path& moved) {
  return test::as_other_user([&] {
    if (std::rename(saves.c_str(), moved.c_str()) != 0) return "no rename";
    if (::mkdir(saves.c_str(), 0777) != 0 || ::chmod(saves.c_str(), 0777) != 0) return "no folder";
    return "";
  });
}

TEST_F(HeldSaveFolder, AFolderSwappedInTheSharedParentGetsNoneOfTheSaves) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  fs::permissions(dir, fs::perms(0777));
  const fs::path saves = dir / "DurivovWendle";
  const fs::path moved = dir / "moved";
  const fs::path save = saves / "save.txt";
  ASSERT_FALSE(write_atomic({}, save, "the first village"));
  SaveFolderLock held = lock_save_folder(save);
  ASSERT_EQ(held.access, FolderAccess::Own);

  ASSERT_EQ(swap_for_a_folder_of_theirs(saves, moved), "");

  EXPECT_EQ(write_atomic(held.folder, save, "the village since"), std::nullopt);
  EXPECT_EQ(read(moved / "save.txt"), "the village since");
  const std::variant<std::string, FileError> back = read_save_file(held.folder, save);
  ASSERT_TRUE(std::holds_alternative<std::string>(back));
  EXPECT_EQ(std::get<std::string>(back), "the village since");
  EXPECT_EQ(names(saves), std::vector<std::string>{});

  // Without the held folder the name is walked again, and the other user's folder is refused.
  EXPECT_EQ(write_atomic({}, save, "after"), fmt::format("{} is another user's folder", saves.string()));
  EXPECT_EQ(names(saves), std::vector<std::string>{});
}

// A player who clears their data folder while the game runs, or a clean-up tool: the next save makes the
// folder again and saves, whether it is still missing or was made again by hand meanwhile; nothing of the
// play is lost.
// The save's text but its time of saving, which each save writes anew.
std::string without_saved_at(const std::string& text) {
  const std::size_t at = text.find("\nsaved_at ");
  return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at + 1));
}

TEST_F(HeldSaveFolder, AFolderRemovedMeanwhileIsMadeAgainAtTheNextSave) {
  const fs::path saves = dir / "share" / "DurivovWendle";
  const fs::path save = saves / "save.txt";
  for (const bool made_by_hand : {false, true}) {
    SCOPED_TRACE(made_by_hand ? "made again by hand" : "still missing");
    fs::remove_all(dir / "share");
    SaveFolderLock held = lock_save_folder(save);
    ASSERT_EQ(held.access, FolderAccess::Own);
    LoadedGame loaded = load_or_fresh(save, 5, held.access, held_again(held.folder));
    GameState& state = loaded.state;
    ASSERT_TRUE(save_game(state));
    fs::remove_all(dir / "share");
    if (made_by_hand) fs::create_directories(saves);
    test::capture_stderr();
    EXPECT_TRUE(save_game(state));
    const std::string log = test::captured_stderr();
    EXPECT_NE(log.find("was removed while the game ran; making it again"), std::string::npos) << log;
    EXPECT_EQ(without_saved_at(read(save)), without_saved_at(save_text(state)));
    if (!made_by_hand) {
      EXPECT_EQ(test::mode_of(saves), 0700u);
    }
    EXPECT_TRUE(save_game(state));  // the folder made again is the one held from then on
    EXPECT_EQ(without_saved_at(read(save)), without_saved_at(save_text(state)));
  }
}

// What the player meets after the swap, whichever village they play: the Saves dialog lists every
// village of the held folder (one they copied in since as well), and the autosave writes the village
// there, the one the game started with, a new one and one switched to alike.
TEST_F(HeldSaveFolder, AfterASwapTheGameListsAndSavesInTheHeldFolder) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  enum class Play : std::uint8_t { Started, New, SwitchedTo };
  struct Case {
    const char* what;
    Play play;
    const char* played;  // the file of the village played
    std::vector<std::uint32_t> listed;
  };
  const std::vector<Case> cases{
      {"the village it started with", Play::Started, "save.txt", {1, 2, 9}},
      {"a new village", Play::New, "save-3.txt", {1, 2, 3, 9}},
      {"a village switched to", Play::SwitchedTo, "save-2.txt", {1, 2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder();
    fs::permissions(dir, fs::perms(0777));
    const fs::path saves = dir / "DurivovWendle";
    const fs::path moved = dir / "moved";
    const fs::path save = saves / "save.txt";
    ASSERT_FALSE(write_atomic({}, saves / "save-2.txt", save_text(new_game(2))));
    SaveFolderLock held = lock_save_folder(save);
    ASSERT_EQ(held.access, FolderAccess::Own);
    LoadedGame loaded = load_or_fresh(save, 5, held.access, held_again(held.folder));
    GameState& state = loaded.state;
    if (c.play == Play::New) new_village(state);
    if (c.play == Play::SwitchedTo) switch_slot(state, 2);

    ASSERT_EQ(swap_for_a_folder_of_theirs(saves, moved), "");
    write(moved / "save-9.txt", save_text(new_game(9)));

    std::vector<std::uint32_t> listed;
    for (const SlotSummary& row : slot_summaries(state)) listed.push_back(row.id);
    EXPECT_EQ(listed, c.listed);
    state.played += 60.0;  // a minute played since, which only this autosave can have written
    state.since_save = state.tuning.autosave_interval;
    test::capture_stderr();
    autosave(state);
    const std::string log = test::captured_stderr();
    EXPECT_EQ(state.save_failure, std::nullopt) << log;
    EXPECT_EQ(without_saved_at(read(moved / c.played)), without_saved_at(save_text(state)));
    EXPECT_EQ(names(saves), std::vector<std::string>{});
  }
}

// The removed folder's name is in a parent that anyone may write: a folder that another user made there
// meanwhile is theirs, and gets none of the saves.
TEST_F(HeldSaveFolder, AnotherUsersFolderAtTheRemovedOnesNameGetsNoneOfTheSaves) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  fs::permissions(dir, fs::perms(0777));
  const fs::path saves = dir / "DurivovWendle";
  const fs::path save = saves / "save.txt";
  SaveFolderLock held = lock_save_folder(save);
  LoadedGame loaded = load_or_fresh(save, 5, held.access, held_again(held.folder));
  GameState& state = loaded.state;
  ASSERT_TRUE(save_game(state));
  fs::remove_all(saves);
  const std::string made = test::as_other_user([&] {
    return ::mkdir(saves.c_str(), 0777) == 0 && ::chmod(saves.c_str(), 0777) == 0 ? "" : "no folder";
  });
  ASSERT_EQ(made, "");
  test::capture_stderr();
  EXPECT_FALSE(save_game(state));
  test::captured_stderr();
  EXPECT_EQ(names(saves), std::vector<std::string>{});
  EXPECT_EQ(state.ui.toasts.back().text, "This wendle can't be saved: the save folder belongs to another user.");
}

}  // namespace
}  // namespace wendle
