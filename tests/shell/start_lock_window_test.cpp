// The real program's start on a save folder, in a real window: the first copy locks the folder before it
// reads the village and holds it until it ends.
#include <gtest/gtest.h>

#include <string>

#include "base/platform.h"
#include "modes/run_program.h"
#include "shell/game_window.h"
#include "shell/start_fixture.h"
#include "sim/save/save_files.h"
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
  EXPECT_EQ(lock_file(save_lock_path(saves / "save.txt")).outcome, LockOutcome::HeldElsewhere);
  if (window != 0) {
    EXPECT_TRUE(test::send_close_request(xvfb.display, window));
  }
  const testing::ProgramResult r = testing::wait_program(program, 120.0);
  EXPECT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("in use by another copy"), std::string::npos) << r.err;
  EXPECT_EQ(testing::file_bytes(saves / "save.bad"), "garbage");
  EXPECT_EQ(lock_file(save_lock_path(saves / "save.txt")).outcome, LockOutcome::Held);
}

}  // namespace
}  // namespace wendle
