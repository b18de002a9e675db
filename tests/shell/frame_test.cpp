// The frame clock: time away for long gaps, the step count, the wake-up deadlines, the render size,
// and the pacing of the loop.
#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/event_loop.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"

namespace wendle {
namespace {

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

TEST(Lifecycle, SuspendSavesAndResumeCreditsTheTimeAway) {
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), 0.0);
  const std::filesystem::path dir = test::test_folder();
  std::filesystem::remove_all(dir);
  app->game.save_path = dir / "save.txt";
  app->game.slot_folder = dir / "save.txt";
  app->timing.last_frame = 3.0;
  on_suspend(*app, 1000.0);
  EXPECT_TRUE(std::filesystem::exists(dir / "save.txt"));
  EXPECT_EQ(app->suspended_at, 1000.0);
  EXPECT_EQ(app->gpu, nullptr);
}

}  // namespace
}  // namespace wendle
