// The save folder removed while the game runs (a player who clears their data folder, a clean-up tool)
// is made again in full at the next save: locked, so that a copy started after it is the second one, and
// listed, so that the next start opens the village that was played; one that can't be made again is
// told once, with the reason, and the saves go on once the way is clear.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

#include "save_folder_fixture.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

class FolderRenewal : public test::SaveFolderTest {
 protected:
  // A copy of the game started on the save folder, as the run starts one: locked, then loaded.
  GameState started() const {
    SaveFolderLock held = lock_save_folder(base);
    LoadedGame loaded = load_or_fresh(base, 5, held.access, held_again(held.folder));
    loaded.state.save_lock = std::move(held.lock);
    return std::move(loaded.state);
  }
  std::size_t count(const std::string& text, const std::string& part) const {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(FolderRenewal, ACopyStartedAfterTheFolderWasMadeAgainIsTheSecondOne) {
  GameState first = started();
  ASSERT_TRUE(save_game(first));
  fs::remove_all(dir);
  test::capture_stderr();
  ASSERT_TRUE(save_game(first));
  GameState second = started();
  const std::string log = test::captured_stderr();
  EXPECT_EQ(second.unsaved_because, std::string(held_elsewhere_reason)) << log;
  EXPECT_EQ(second.ui.toasts.back().text, "This wendle is open in another window and won't be saved from this one.");
  EXPECT_NE(log.find("in use by another copy of the game"), std::string::npos) << log;
  const std::string saved = read(base);
  test::capture_stderr();
  EXPECT_FALSE(save_game(second));
  test::captured_stderr();
  EXPECT_EQ(read(base), saved);
  EXPECT_TRUE(save_game(first));  // the first copy saves on

  // Once the first copy has ended, the next one holds the folder.
  first = GameState{};
  GameState third = started();
  EXPECT_EQ(third.unsaved_because, std::nullopt);
  EXPECT_TRUE(save_game(third));
}

// A copy started while the folder was gone made it and holds it: this one is then the second, and is
// told so as at a start, and never saves over the other's village.
TEST_F(FolderRenewal, ACopyThatTookTheFolderFirstMakesThisOneTheSecond) {
  GameState first = started();
  ASSERT_TRUE(save_game(first));
  fs::remove_all(dir);
  GameState second = started();
  ASSERT_EQ(second.unsaved_because, std::nullopt);
  ASSERT_TRUE(save_game(second));
  const std::string theirs = read(base);
  test::capture_stderr();
  EXPECT_FALSE(save_game(first));
  test::captured_stderr();
  EXPECT_EQ(first.unsaved_because, std::string(held_elsewhere_reason));
  EXPECT_EQ(first.ui.toasts.back().text, "This wendle is open in another window and won't be saved from this one.");
  EXPECT_EQ(read(base), theirs);
}

// The list went with the folder: the one made again names the running village as the current one, so
// the Saves dialog shows it as played and the next start opens it, not a new village.
TEST_F(FolderRenewal, TheFolderMadeAgainListsTheRunningVillageAsCurrent) {
  for (const bool second_village : {false, true}) {
    SCOPED_TRACE(second_village ? "the second village" : "the first village");
    fresh_folder();
    GameState state = started();
    ASSERT_TRUE(save_game(state));
    test::capture_stderr();
    if (second_village) new_village(state);
    const std::uint32_t id = second_village ? 2 : 1;
    ASSERT_EQ(state.save_path, slot_file_path(base, id));
    fs::remove_all(dir);
    ASSERT_TRUE(save_game(state));
    test::captured_stderr();
    EXPECT_EQ(read_slots(state.save_folder, base).current, id);
    const std::vector<SlotSummary> rows = slot_summaries(state);
    const auto played = std::find_if(rows.begin(), rows.end(), [](const SlotSummary& row) { return row.current; });
    ASSERT_NE(played, rows.end());
    EXPECT_EQ(played->id, id);
    state = GameState{};  // the copy ends
    SaveFolderLock held = lock_save_folder(base);
    const LoadedGame next = load_or_fresh(base, 6, held.access, held_again(held.folder));
    EXPECT_EQ(next.state.save_path, slot_file_path(base, id));
    EXPECT_TRUE(next.text.has_value()) << "the next start opened a new village";
  }
}

// Something at the folder's name that is no folder: the save fails with that reason (not "No such file
// or directory"), said once however many saves are tried, and the saves go on once it is gone.
TEST_F(FolderRenewal, AFolderThatCantBeMadeAgainIsToldOnceWithItsReason) {
  GameState state = started();
  ASSERT_TRUE(save_game(state));
  fs::remove_all(dir);
  write(dir, "in the way");
  test::capture_stderr();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(save_game(state));
  const std::string log = test::captured_stderr();
  EXPECT_EQ(count(log, "was removed while the game ran; making it again"), 1u) << log;
  EXPECT_EQ(count(log, "save failed: "), 1u) << log;
  EXPECT_EQ(log.find("No such file or directory"), std::string::npos) << log;
  EXPECT_NE(log.find("can't be made again (Not a directory)"), std::string::npos) << log;
  EXPECT_EQ(state.unsaved_because, std::nullopt);
  fs::remove(dir);
  test::capture_stderr();
  EXPECT_TRUE(save_game(state));
  test::captured_stderr();
  EXPECT_EQ(state.ui.toasts.back().text, "Saved again: your wendle is safe.");
  EXPECT_NE(read(base), "(none)");
}

// As a player who is not root: a parent folder made read-only meanwhile is the reason told.
TEST_F(FolderRenewal, AReadOnlyParentIsTheReasonToldToAnOrdinaryPlayer) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  ASSERT_EQ(::chown(tests_own.c_str(), test::player_uid, test::player_gid), 0);
  ASSERT_EQ(::chown(dir.c_str(), test::player_uid, test::player_gid), 0);
  const std::string said = test::as_player([&] {
    GameState state = started();
    if (!save_game(state)) return std::string("no first save");
    fs::remove_all(dir);
    fs::permissions(tests_own, fs::perms(0555));
    test::capture_stderr();
    const bool saved = save_game(state) || save_game(state);
    const std::string log = test::captured_stderr();
    fs::permissions(tests_own, fs::perms(0755));
    if (saved) return std::string("saved");
    if (count(log, "save failed: ") != 1) return "told " + log;
    if (log.find("can't be made again (Permission denied)") == std::string::npos) return "reason " + log;
    return save_game(state) ? std::string() : std::string("not saved once the way was clear");
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace wendle
