// The real program's start on a save folder, in a real window: the first copy locks the folder before it
// reads the village and holds it until it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "base/platform.h"
#include "modes/run_program.h"
#include "shell/start_fixture.h"
#include "sim/save/save_files.h"
#include "support/x11_close.h"
#include "support/xserver.h"

namespace wendle {
namespace {

// Whether the program has ended, without waiting for it or taking its status, which wait_program reads.
bool ended_already(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// A real window under a server of the test's own holds the program for as long as the test likes: the
// window appears only once the start has locked the folder and read the village, and the program ends
// when the window is asked to close. The lock is looked at from this process while the window stands,
// and again once the program has ended.
TEST_F(StartOnAFolder, TheFirstCopyHoldsTheFolderUntilItEnds) {
  test::XvfbServer xvfb;  // before the program: it ends after it
  ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb";
  const testing::StartedProgram program = testing::start_program({}, home.path, {{"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_GT(program.pid, 0);
  unsigned long window = 0;
  const bool shown = test::wait_for(
      [&] {
        window = std::strtoul(test::xdotool({"search", "--name", "^Durivov Wendle$"}).c_str(), nullptr, 10);
        return window != 0 || ended_already(program.pid);
      },
      120.0);
  EXPECT_TRUE(shown && window != 0) << "the game window did not appear";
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
