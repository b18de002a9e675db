// The real game's window under the test's own X server: a test holds the program by it, as it appears
// only once the start is done (the folder locked, the village read, the window system's signal
// handling in place).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "modes/run_program.h"
#include "support/x11_close.h"
#include "support/xserver.h"

namespace wendle::test {

// Whether the program has ended, without waiting for it or taking its status, which wait_program reads.
inline bool ended_already(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// The game's window, or 0 when the program ended first (its status then tells why) or none came.
inline unsigned long wait_for_game_window(pid_t pid) {
  unsigned long window = 0;
  wait_for(
      [&] {
        window = std::strtoul(xdotool({"search", "--name", "^Durivov Wendle$"}).c_str(), nullptr, 10);
        return window != 0 || ended_already(pid);
      },
      120.0);
  return window;
}

// The game's window asked to close, as a player closes it (the close saves the village), and the
// program's end, whatever it was; a failure when no window came.
inline testing::ProgramResult closed_by_its_window(const XvfbServer& xvfb, const testing::StartedProgram& program) {
  const unsigned long window = wait_for_game_window(program.pid);
  EXPECT_NE(window, 0u) << "the game window did not appear";
  if (window != 0) {
    EXPECT_TRUE(send_close_request(xvfb.display, window));
  }
  return testing::wait_program(program, 120.0);
}

}  // namespace wendle::test
