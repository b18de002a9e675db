// The real program's start on a save folder, in a real window: the first copy locks the folder before it
// reads the village and holds it until it ends, and a close that could not save says so last.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/platform.h"
#include "modes/run_program.h"
#include "shell/game_window.h"
#include "shell/start_fixture.h"
#include "sim/save/save_files.h"
#include "support/needs_root.h"
#include "support/small_disk.h"
#include "support/x11_close.h"

namespace wendle {
namespace {

// A real window under a server of the test's own holds the program for as long as the test likes: the
// window appears only once the start has locked the folder and read the village, and the program ends
// when the window is asked to close. The lock is looked at from this process while the window stands,
// and again once the program has ended.
TEST_F(StartOnAFolder, TheFirstCopyHoldsTheFolderUntilItEnds) {
  test::XvfbServer xvfb;  // before the program: it ends after it
  ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb";
  const testing::StartedProgram program = testing::start_program({}, home.path, {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_GT(program.pid, 0);
  const unsigned long window = test::wait_for_game_window(program.pid);
  EXPECT_NE(window, 0u) << "the game window did not appear";
  EXPECT_EQ(lock_file(walk_start(save_lock_path(saves / "save.txt")),
      save_lock_path(saves / "save.txt")).outcome, LockOutcome::HeldElsewhere);
  if (window != 0) {
    EXPECT_TRUE(test::send_close_request(xvfb.display, window));
  }
  const testing::ProgramResult r = testing::wait_program(program, 120.0);
  EXPECT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("in use by another copy"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("was not saved"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.bad"), "garbage");
  EXPECT_EQ(lock_file(walk_start(save_lock_path(saves / "save.txt")),
      save_lock_path(saves / "save.txt")).outcome, LockOutcome::Held);
}

// The close saves last, so a village it could not save is what the log ends with, and why: the player
// who looks at the end of the log learns it there, not from a warning minutes up the log (an autosave's,
// which the close's same failure does not repeat). A run without saves asked for none and says nothing.
TEST_F(StartOnAFolder, TheLastLineTellsAVillageTheCloseCouldNotSave) {
  enum class Setup : std::uint8_t { HeldElsewhere, FullDisk, Fresh };
  struct Case {
    Setup setup;
    std::string last;  // empty: no line says the village was not saved
  };
  const std::vector<Case> cases{
      {Setup::HeldElsewhere, "the village was not saved: it is open in another window"},
      {Setup::Fresh, ""},
      {Setup::FullDisk, fmt::format("the village was not saved: {}: No space left on device; free some space on its disk",
                                     (saves / "save.txt").string())},
  };
  test::XvfbServer xvfb;  // before the program: it ends after it
  ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last.empty() ? "--fresh" : c.last);
    if (c.setup == Setup::FullDisk && !test::running_as_root()) continue;
    std::optional<SaveFolderLock> held;
    if (c.setup == Setup::HeldElsewhere) held.emplace(lock_save_folder(saves / "save.txt"));
    std::optional<test::SmallDisk> disk;
    if (c.setup == Setup::FullDisk) {
      disk.emplace(saves, 16);
      ASSERT_TRUE(disk->mounted);
      disk->fill();
    }
    const std::vector<std::string> args = c.setup == Setup::Fresh ? std::vector<std::string>{"--fresh"}
                                                                  : std::vector<std::string>{};
    const testing::StartedProgram program = testing::start_program(args, home.path, {{"SDL_AUDIODRIVER", "dummy"}});
    const unsigned long window = test::wait_for_game_window(program.pid);
    EXPECT_NE(window, 0u) << "the game window did not appear";
    if (window != 0) {
      EXPECT_TRUE(test::send_close_request(xvfb.display, window));
    }
    const testing::ProgramResult r = testing::wait_program(program, 120.0);
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.last.empty()) {
      EXPECT_EQ(r.err.find("was not saved"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(testing::last_log_message(r.err), c.last) << r.err;
    }
  }
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
}

}  // namespace
}  // namespace wendle
