// The frame clock: time away for long gaps, the step count, the wake-up deadlines, the render size,
// the pacing of the loop, the autosave, and suspending and resuming.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/platform.h"
#include "shell/app.h"
#include "shell/event_loop.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"
#include "shell/window_gpu.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "support/captured_output.h"
#include "support/needs_root.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using test::file_bytes;

// A village whose saves go to a fresh folder of the test's own.
std::unique_ptr<App> saving_app(const fs::path& save) {
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), monotonic_secs());
  fs::remove_all(save.parent_path());
  app->game.save_path = save;
  app->game.slot_folder = save;
  return app;
}

TEST(FrameClock, LongGapsAreTimeAwayAndAFrameOwesAtMostAQuarterSecond) {
  const struct {
    float accumulator;
    float dt;
    int steps;
    std::optional<double> away;
  } rows[] = {
      {0.0f, 1.0f / 60.0f, 1, std::nullopt},
      {0.0f, 40.0f, 15, 40.0},
      {0.01f, 40.0f, 15, 40.0},  // the catch-up restarts the accumulator
      {0.0f, 30.0f, 15, std::nullopt},
      {0.0f, 0.01f, 0, std::nullopt},
      {0.01f, 0.01f, 1, std::nullopt},
  };
  for (const auto& r : rows) {
    FrameClock c = advance_frame_clock(r.accumulator, r.dt);
    EXPECT_EQ(c.time_away, r.away) << r.dt;
    EXPECT_EQ(take_steps(c.accumulator), r.steps) << r.dt;
    EXPECT_GE(c.accumulator, 0.0f);
    EXPECT_LT(c.accumulator, step_secs);
  }
}

TEST(FrameClock, Deadlines) {
  EXPECT_DOUBLE_EQ(idle_deadline(10.0, false, 0.01f), 10.0 + static_cast<double>(step_secs - 0.01f));
  EXPECT_DOUBLE_EQ(idle_deadline(10.0, false, 0.0165f), 10.0005);
  EXPECT_DOUBLE_EQ(idle_deadline(10.0, true, 0.0f), 10.1);
  EXPECT_DOUBLE_EQ(drawn_deadline(10.0, false, 0), 11.0);
  EXPECT_DOUBLE_EQ(drawn_deadline(10.0, false, 30), 10.0 + 1.0 / 30);
  EXPECT_DOUBLE_EQ(drawn_deadline(10.0, false, 60), 10.0 + 1.0 / 60);
  EXPECT_DOUBLE_EQ(drawn_deadline(10.0, true, 60), 10.1);
}

TEST(FrameClock, RenderSize) {
  const struct {
    std::uint32_t w, h;
    float res;
    std::uint32_t rw, rh;
  } rows[] = {
      {1600, 900, 0.75f, 1200, 675}, {1600, 900, 0.999f, 1600, 900}, {1600, 900, 1.0f, 1600, 900},
      {1, 1, 0.5f, 1, 1},            {1600, 900, -2.0f, 1, 1},       {1600, 900, std::nanf(""), 1600, 900},
  };
  for (const auto& r : rows) {
    const RenderSize s = render_size(r.w, r.h, r.res);
    EXPECT_EQ(s.width, r.rw) << r.res;
    EXPECT_EQ(s.height, r.rh) << r.res;
  }
}

TEST(FrameClock, HiddenWindowFlag) {
  EXPECT_FALSE(window_hidden(nullptr, 0));
  EXPECT_TRUE(window_hidden(nullptr, 1));
}

TEST(Pacing, SleepsUntilAFutureDeadlineElseAsksForARedraw) {
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), 0.0);
  LoopControl control;
  // Before the first resume there is no window: no redraw, wait for events.
  app->timing.next_deadline = 5.0;
  pace_frames(*app, control, 6.0);
  EXPECT_FALSE(app->timing.next_deadline.has_value());
  EXPECT_FALSE(control.redraw_requested);
  EXPECT_FALSE(control.wait_until.has_value());
  app->timing.next_deadline = 6.005;
  pace_frames(*app, control, 6.0);
  EXPECT_EQ(control.wait_until, 6.005);
  EXPECT_FALSE(control.redraw_requested);
}

// The loop's own frames, each owed a fifth of a second as after a short stall: the save is written by
// the frame that completes the autosave interval of play, and not before.
TEST(Autosave, TheFrameThatCompletesTwentySecondsOfPlaySaves) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path save = removed.path / "saves" / "save.txt";
  std::unique_ptr<App> app = saving_app(save);
  ASSERT_EQ(app->game.tuning.autosave_interval, 20.0f);
  const double interval = static_cast<double>(app->game.tuning.autosave_interval);
  const double start = app->game.played;
  double played_before = 0.0;  // before the last frame run
  while (!fs::exists(save) && app->game.played - start < 2.0 * interval) {
    played_before = app->game.played - start;
    app->timing.last_frame = monotonic_secs() - 0.2;
    run_frame(*app);
  }
  const double played = app->game.played - start;
  ASSERT_TRUE(fs::exists(save)) << "no save after " << played << " s of play";
  // The play time sums the steps in double and the autosave's clock in f32: a step of rounding apart.
  EXPECT_LT(played_before, interval + static_cast<double>(step_secs));
  EXPECT_GE(played, interval - 1e-3);
  EXPECT_LT(app->game.since_save, 0.25f);  // counted again from this save
  EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(file_bytes(save))));
}

// Frames of a fifth of a second each, as after short stalls, for `seconds` of play: the play times at
// which a toast of `text` was raised (a toast is new while its age is 0).
std::vector<double> told_while_playing(App& app, double seconds, std::string_view text) {
  std::vector<double> at;
  const double start = app.game.played;
  while (app.game.played - start < seconds) {
    app.timing.last_frame = monotonic_secs() - 0.2;
    run_frame(app);
    for (const Toast& t : app.game.ui.toasts) {
      if (t.age == 0.0f && t.text == text) at.push_back(app.game.played - start);
    }
  }
  return at;
}

// Told once for a few seconds is easily missed: while the village isn't being saved, the player hears
// it again as each autosave falls due, every twenty seconds of play.
TEST(Autosave, ASecondCopyIsToldAgainAsEachAutosaveFallsDue) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path save = removed.path / "saves" / "save.txt";
  fs::remove_all(save.parent_path());
  GameState game;
  install_world(game, load_or_fresh(save, 5, FolderAccess::HeldElsewhere));
  std::unique_ptr<App> app = app_new(std::move(game), new_mixer(), monotonic_secs());
  const std::string text = "This wendle is open in another window and won't be saved from this one.";
  ASSERT_EQ(app->game.ui.toasts.back().text, text);
  test::capture_stderr();
  const std::vector<double> told = told_while_playing(*app, 50.0, text);
  test::captured_stderr();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NEAR(told[0], 20.0, 0.25);
  EXPECT_NEAR(told[1], 40.0, 0.25);
  EXPECT_FALSE(fs::exists(save.parent_path()));
}

// A failing autosave is tried again every frame, told as each autosave falls due, and the first save
// that works again says so.
TEST(Autosave, AFailingSaveIsToldAtEachAutosaveAndItsEndToo) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path save = removed.path / "saves" / "save.txt";
  std::unique_ptr<App> app = saving_app(save);
  // A folder where the save goes, which the save refuses to replace.
  const fs::path in_the_way = save / "x";
  fs::create_directories(in_the_way);
  test::capture_stderr();
  const std::vector<double> told = told_while_playing(*app, 45.0, fmt::format("Couldn't save this wendle: {}: it is a folder, not a file", save.string()));
  test::captured_stderr();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NEAR(told[0], 20.0, 0.25);
  EXPECT_NEAR(told[1], 40.0, 0.25);
  EXPECT_TRUE(fs::is_directory(in_the_way));

  fs::remove_all(in_the_way.parent_path());
  app->timing.last_frame = monotonic_secs() - 0.2;
  run_frame(*app);
  EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(file_bytes(save))));
  EXPECT_EQ(app->game.ui.toasts.back().text, "Saved again: your wendle is safe.");
  EXPECT_LT(app->game.since_save, 0.25f);
}

TEST(Lifecycle, SuspendSavesAndResumeCreditsTheTimeAway) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path save = removed.path / "saves" / "save.txt";
  std::unique_ptr<App> app = saving_app(save);
  app->timing.last_frame = 3.0;
  on_suspend(*app, 1000.0);
  ASSERT_TRUE(fs::exists(save));
  EXPECT_EQ(app->suspended_at, 1000.0);
  EXPECT_EQ(app->gpu, nullptr);
  const std::string suspended = file_bytes(save);
  const float age = app->game.village.monsters.front().age;

  // A window kept over the suspension and an empty GPU state stand in for the display, so the resume
  // builds nothing and only its bookkeeping runs.
  app->window = ShellWindow{};
  app->gpu = std::make_unique<GpuState>();
  LoopControl control;
  on_resume(*app, control, 1000.0 + 600.0);
  EXPECT_FALSE(app->suspended_at.has_value());
  EXPECT_FALSE(app->timing.last_frame.has_value());  // the frame clock does not count the gap again
  ASSERT_TRUE(app->game.ui.report.has_value());
  EXPECT_TRUE(app->game.ui.report->starts_with("Your monsters kept busy for 10 minutes.\n")) << *app->game.ui.report;
  EXPECT_NEAR(app->game.village.monsters.front().age, age + 600.0f, 1e-3f);
  EXPECT_NE(file_bytes(save), suspended) << "the credited village is saved at once";
}

// What `body` gives back when it runs in a child whose boot clock stands `ahead` seconds past this
// process's while its monotonic clock is the same: a machine that slept that long, as a process sees it
// after the resume. A time namespace of its own gives the child that clock (it needs root: a test that
// uses it skips without); the first child only makes the namespace, which its own child enters.
std::string after_a_sleep(double ahead, const std::function<std::string()>& body) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t maker = ::fork();
  if (maker == 0) {
    ::close(out[0]);
    const std::string offsets = fmt::format("boottime {} 0\n", static_cast<long long>(ahead));
    const int fd = ::unshare(CLONE_NEWTIME) == 0 ? ::open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC) : -1;
    if (fd < 0 || ::write(fd, offsets.data(), offsets.size()) != static_cast<ssize_t>(offsets.size())) {
      const std::string why = std::string("no time namespace: ") + std::strerror(errno);
      (void)!::write(out[1], why.data(), why.size());
      ::_exit(2);
    }
    ::close(fd);
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
      const std::string told = body();
      (void)!::write(out[1], told.data(), told.size());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(sleeper, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
  }
  ::close(out[1]);
  std::string told;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    told.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(maker, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) told += fmt::format(" (the child ended with {})", status);
  return told;
}

// A lid closed with the game open: the frame after the resume sees the whole sleep as its gap, credits
// it once as time away (capped as any time away is), and the frame after that is an ordinary frame.
TEST(Lifecycle, ASleepWithTheGameOpenIsCreditedOnceAndCapped) {
  WD_SKIP_UNLESS_ROOT("make a time namespace, whose boot clock stands ahead");
  const struct {
    double slept;
    std::string_view report;
    float aged;
  } rows[] = {
      {7200.0, "Your monsters kept busy for 2.0 hours.\n", 7200.0f},
      {100000.0, "Your monsters kept busy for 8.0 hours.\n", 28800.0f},
  };
  for (const auto& r : rows) {
    const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
    const fs::path save = removed.path / "saves" / "save.txt";
    std::unique_ptr<App> app = saving_app(save);
    app->timing.last_frame = monotonic_secs();
    const std::string told = after_a_sleep(r.slept, [&] {
      const float age = app->game.village.monsters.front().age;
      run_frame(*app);
      const float first = app->game.village.monsters.front().age - age;
      const std::string report = app->game.ui.report.value_or("no report");
      run_frame(*app);
      const float second = app->game.village.monsters.front().age - age - first;
      return fmt::format("{}|{}|{}", report.substr(0, report.find('\n') + 1), first, second);
    });
    const std::size_t bar = told.find('|');
    ASSERT_NE(bar, std::string::npos) << told;
    EXPECT_EQ(told.substr(0, bar), r.report) << r.slept;
    const std::size_t second_bar = told.find('|', bar + 1);
    ASSERT_NE(second_bar, std::string::npos) << told;
    EXPECT_NEAR(std::stof(told.substr(bar + 1, second_bar - bar - 1)), r.aged, 1.0f) << told;
    EXPECT_LT(std::stof(told.substr(second_bar + 1)), 1.0f) << "the sleep was credited twice: " << told;
  }
}

}  // namespace
}  // namespace wendle
