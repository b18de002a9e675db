// The real game in a real window, ended by a signal as a player's system ends it: the terminal that
// started it closing (SIGHUP to its process group), a shutdown or `kill` (SIGTERM), Ctrl-C (SIGINT).
// Each saves the village and ends with status 0, as closing the window does; a new village, which has
// no save yet, is saved whole.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "modes/run_program.h"
#include "shell/game_window.h"
#include "shell/modes/signal_keep.h"
#include "sim/save/save.h"
#include "support/x11_close.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

struct StopCase {
  const char* name;
  int sig;
};
// The row's signal by name, in the test's listing as in its failures.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// A fresh home folder and a server of the test's own, with the game started in a process group of its
// own, as a terminal's shell starts a job.
struct GameInAWindow : ::testing::Test {
  testing::TempFolder home;
  fs::path save = home.path / "DurivovWendle" / "save.txt";
  test::XvfbServer xvfb;  // before the program: it ends after it

  // `ignored` as nohup leaves it; otherwise each stop signal has its default action in the game, as it
  // has when started from a terminal, whatever this test process was started with.
  testing::StartedProgram start(const std::vector<int>& ignored = {}) {
    std::vector<KeptSignal> kept;
    for (const int sig : {SIGHUP, SIGTERM, SIGINT}) {
      kept.push_back(keep_signal(sig));
      ::signal(sig, SIG_DFL);
    }
    testing::StartedProgram program = testing::start_program({}, home.path, {{"SDL_AUDIODRIVER", "dummy"}}, ignored,
                                                             testing::ProcessGroup::Own);
    for (const KeptSignal& k : kept) restore_signal(k);
    return program;
  }
};

struct AStopSignal : GameInAWindow, ::testing::WithParamInterface<StopCase> {};

TEST_P(AStopSignal, SavesTheVillageAndEndsWithStatusZero) {
  ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb";
  const testing::StartedProgram program = start();
  ASSERT_GT(program.pid, 0);
  EXPECT_NE(test::wait_for_game_window(program.pid), 0u) << "the game window did not appear";
  EXPECT_FALSE(fs::exists(save)) << "the new village was saved before the signal";
  EXPECT_EQ(::kill(-program.pid, GetParam().sig), 0);
  const testing::ProgramResult r = testing::wait_program(program, 120.0);
  EXPECT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(testing::file_bytes(save)))) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, AStopSignal,
                         ::testing::Values(StopCase{"SIGHUP", SIGHUP}, StopCase{"SIGTERM", SIGTERM},
                                           StopCase{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<StopCase>& c) { return std::string(c.param.name); });

// The signals the game ignores, from /proc: the kernel drops an ignored signal when it is sent.
bool ignores(int pid, int sig) {
  std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigIgn:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1U) != 0;
  }
  return false;
}

// Under nohup the game outlives its terminal: the hangup stays ignored once the game has started, and
// the window closes it later as ever.
TEST_F(GameInAWindow, AHangupIgnoredAtTheStartStaysIgnored) {
  ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb";
  const testing::StartedProgram program = start({SIGHUP});
  ASSERT_GT(program.pid, 0);
  const unsigned long window = test::wait_for_game_window(program.pid);
  EXPECT_NE(window, 0u) << "the game window did not appear";
  EXPECT_TRUE(ignores(program.pid, SIGHUP));
  EXPECT_EQ(::kill(-program.pid, SIGHUP), 0);
  if (window != 0) {
    EXPECT_TRUE(test::send_close_request(xvfb.display, window));
  }
  const testing::ProgramResult r = testing::wait_program(program, 120.0);
  EXPECT_FALSE(r.timed_out) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(testing::file_bytes(save)))) << r.err;
}

}  // namespace
}  // namespace wendle
