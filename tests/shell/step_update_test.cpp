// The step update: drag pan, arrow keys, wheel zoom about the pointer, fly-to, back key, taps on the
// world versus the interface, and the tap sounds of actions.
#include <gtest/gtest.h>

#include <cmath>

#include "base/platform.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/shell_fixture.h"
#include "shell/step_update.h"

namespace wendle {
namespace {

// One step at 60 a second, the rate that the run_frame test at the end of these tests also reckons
// with.
constexpr float dt = 1.0f / 60.0f;

// The window is centred on (1000, 450). With the camera at the origin and zoom 1, a pointer at
// (1500, 650) is therefore over the world point (500, 200).
FrameInput pointer_at(float x, float y) {
  FrameInput in;
  in.pointer = WindowPoint{x, y};
  return in;
}

TEST(StepUpdate, DragPansUnlessThePressWasOnTheInterface) {
  GameState s = test::shell_village();
  s.camera.zoom = 2.0f;
  s.ui.camera_follow = 1;
  FrameInput in = pointer_at(1000, 450);
  in.held = 1;
  in.drag = {40, -20};
  frame_update(s, dt, in);
  // The camera moves against the drag, and window lengths are divided by the zoom: -40 / 2 = -20
  // across and 20 / 2 = 10 down.
  EXPECT_FLOAT_EQ(s.camera.x, -20.0f);
  EXPECT_FLOAT_EQ(s.camera.y, 10.0f);
  EXPECT_EQ(s.ui.camera_follow, 0);

  // The same drag again would take the camera to -40; the flag for a press on the interface holds
  // it at -20.
  s.ui.press_on_interface = 1;
  frame_update(s, dt, in);
  EXPECT_FLOAT_EQ(s.camera.x, -20.0f);
}

TEST(StepUpdate, ArrowsPanOncePerDirectionPerStep) {
  GameState s = test::shell_village();
  FrameInput in;
  // The right key is listed twice but counts once, so the camera moves 70 and not 140.
  in.keys = {key_right, key_right, key_down};
  frame_update(s, dt, in);
  EXPECT_NEAR(s.camera.x, 70.0f, 1e-3f);
  EXPECT_NEAR(s.camera.y, 70.0f, 1e-3f);
  in.keys = {key_left, key_right, key_up, key_down};
  frame_update(s, dt, in);
  EXPECT_NEAR(s.camera.x, 70.0f, 1e-3f);
  EXPECT_NEAR(s.camera.y, 70.0f, 1e-3f);
}

TEST(StepUpdate, ZoomIsClampedAndKeepsThePointUnderThePointer) {
  struct Row {
    float zoom;
    float steps;
    float expected;
  };
  // A step from 2.4 or from 0.36 would pass a limit and stops at 2.5 or 0.35. The last row is free
  // of both limits and shows the plain factor of 1.12.
  for (const Row& r : {Row{2.4f, 1.0f, 2.5f}, Row{0.36f, -1.0f, 0.35f}, Row{1.0f, 1.0f, 1.12f}}) {
    GameState s = test::shell_village();
    s.camera.zoom = r.zoom;
    FrameInput in = pointer_at(1000, 450);
    in.zoom_steps = r.steps;
    in.zoom_centre = in.pointer;
    frame_update(s, dt, in);
    EXPECT_NEAR(s.camera.zoom, r.expected, 1e-5f);
    EXPECT_NEAR(s.camera.x, 0.0f, 1e-4f);  // centred pointer: the centre stays
  }
  GameState s = test::shell_village();
  // Off the centre, the camera itself has to move to hold the world point (500, 200) under the
  // pointer while the zoom grows.
  FrameInput in = pointer_at(1500, 650);
  in.zoom_steps = 2.0f;
  in.zoom_centre = in.pointer;
  frame_update(s, dt, in);
  ASSERT_TRUE(s.ui.pointer_world.has_value());
  EXPECT_NEAR(s.ui.pointer_world->first, 500.0f, 1e-2f);
  EXPECT_NEAR(s.ui.pointer_world->second, 200.0f, 1e-2f);
}

// The flight eases at a rate of 2.2 a second: half of the way there in ln 2 / 2.2 s, about 0.32 s.
TEST(StepUpdate, FlyToEasesHalfwayInItsHalfLifeAndAnyInputCancelsIt) {
  GameState s = test::shell_village();
  s.ui.fly_to = CameraSpot{300.0f, 100.0f, 1.5f};
  // This is about 18.9 steps of dt. The tolerance of one step below therefore accepts 18 or 19
  // steps.
  const float half_life = std::log(2.0f) / 2.2f;
  // The steps each of x, y and zoom takes to pass halfway from (0, 0, 1).
  int x_steps = 0, y_steps = 0, zoom_steps = 0;
  // The loop ends when the zoom passes halfway, so x and y must have passed by that same step or
  // their counts stay 0 and the comparisons fail.
  for (int i = 1; i <= 120 && zoom_steps == 0; ++i) {
    frame_update(s, dt, FrameInput{});
    EXPECT_LE(s.camera.x, 300.0f);
    if (x_steps == 0 && s.camera.x >= 150.0f) x_steps = i;
    if (y_steps == 0 && s.camera.y >= 50.0f) y_steps = i;
    if (zoom_steps == 0 && s.camera.zoom >= 1.25f) zoom_steps = i;
  }
  EXPECT_NEAR(static_cast<float>(x_steps) * dt, half_life, dt);
  EXPECT_EQ(y_steps, x_steps);
  EXPECT_EQ(zoom_steps, x_steps);
  // The flight must still be under way here, or its end below would not show that the wheel
  // cancelled it.
  EXPECT_TRUE(s.ui.fly_to.has_value());
  FrameInput wheel;
  wheel.zoom_steps = 1.0f;
  frame_update(s, dt, wheel);
  EXPECT_FALSE(s.ui.fly_to.has_value());
}

TEST(StepUpdate, CameraIsClampedToTheMap) {
  GameState s = test::shell_village();
  s.camera.x = 1e9f;
  frame_update(s, dt, FrameInput{});
  EXPECT_FLOAT_EQ(s.camera.x, s.map.half_width);
}

TEST(StepUpdate, FollowingSettlesBesideTheMonsterUnlessATabIsOpen) {
  for (const PanelTab tab : {PanelTab::None, PanelTab::Build}) {
    GameState s = test::shell_village();
    const Durivov& m = s.village.monsters.front();
    s.ui.selected_durivov = m.id;
    s.ui.camera_follow = 1;
    s.ui.open_tab = tab;
    for (int i = 0; i < 300; ++i) frame_update(s, dt, FrameInput{});
    // Looked up again after the steps, since the monster has moved meanwhile. The tolerance of 25
    // allows for the camera trailing behind it.
    const Durivov& now = s.village.monsters.front();
    const float beside = tab == PanelTab::None ? 330.0f / s.camera.zoom : 0.0f;
    EXPECT_NEAR(s.camera.x, now.x + beside, 25.0f) << "tab " << static_cast<int>(tab);
    EXPECT_EQ(s.ui.camera_follow, 1);
  }
  GameState s = test::shell_village();
  // No monster has this id, so there is nobody to follow and the follow ends.
  s.ui.selected_durivov = 9999;
  s.ui.camera_follow = 1;
  frame_update(s, dt, FrameInput{});
  EXPECT_EQ(s.ui.camera_follow, 0);
}

bool tapped(const GameState& s) { return s.ui.place_point.has_value() || s.ui.placement_problem.has_value(); }

TEST(StepUpdate, ShortReleasesTapTheWorldUnlessPressedOnTheInterface) {
  struct Row {
    float drag_length;
    std::uint8_t press_on_interface;
    bool tap;
  };
  // The limit of 12 is itself no tap. A gesture of several fingers carries multi_finger_drag as
  // its length and so fails the same test.
  const Row rows[] = {{11.9f, 0, true}, {12.0f, 0, false}, {multi_finger_drag, 0, false}, {0.0f, 1, false}};
  for (const Row& r : rows) {
    GameState s = test::shell_village();
    s.ui.placing_kind = BuildingKind::Den;  // a placing tap leaves a spot or a problem behind
    s.ui.press_on_interface = r.press_on_interface;
    FrameInput in = pointer_at(1100, 500);
    in.released = 1;
    in.drag_length = r.drag_length;
    frame_update(s, dt, in);
    EXPECT_EQ(tapped(s), r.tap) << "drag length " << r.drag_length;
  }
}

TEST(StepUpdate, BackClosesTheFirstThingThatIsOpen) {
  GameState s = test::shell_village();
  s.ui.settings_open = 1;
  s.ui.open_tab = PanelTab::Build;
  FrameInput back;
  back.keys = {key_back};
  frame_update(s, dt, back);
  EXPECT_EQ(s.ui.settings_open, 0);
  EXPECT_EQ(s.ui.open_tab, PanelTab::Build);
  frame_update(s, dt, back);
  EXPECT_EQ(s.ui.open_tab, PanelTab::None);
  // A prompt and a selection are both open now; the prompt goes first and the building waits for
  // the next press.
  s.ui.dig_up_target = test::add_planted_tree(s);
  s.ui.selected_building = 2;
  frame_update(s, dt, back);
  EXPECT_FALSE(s.ui.dig_up_target.has_value());
  EXPECT_TRUE(s.ui.selected_building.has_value());
  s.sound_cues.clear();
  // The back flag does the same work as key_back in the key list.
  FrameInput flag;
  flag.back = 1;
  frame_update(s, dt, flag);
  EXPECT_FALSE(s.ui.selected_building.has_value());
  for (const SoundCue& c : s.sound_cues) EXPECT_NE(c.kind, 0) << "the back key makes no tap sound";
}

TEST(StepUpdate, TimersRunDownAndTheHighlightClearsWhenItEnds) {
  GameState s = test::shell_village();
  // Both timers hold less than one step of 0.0167 s, so a single update must stop them at 0 and
  // not below.
  s.ui.fade = 0.01f;
  s.ui.highlight_timer = 0.01f;
  s.ui.unlock_highlights = {UnlockHighlight{0, 1}};
  frame_update(s, dt, FrameInput{});
  EXPECT_EQ(s.ui.fade, 0.0f);
  EXPECT_TRUE(s.ui.unlock_highlights.empty());
}

// A frame that owes three steps gives the gathered keys and clicks to the first step only.
TEST(FrameSteps, OnlyTheFirstStepOfAFrameGetsKeys) {
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), monotonic_secs());
  // The half step over three leaves room for the time that passes before run_frame reads the
  // clock; without it the count of steps owed could tip over.
  app->timing.last_frame = monotonic_secs() - 3.5 / 60.0;
  app->input.input.keys = {key_right};
  run_frame(*app);
  // One step with the key moves 70; if all three steps had seen it, the camera would be at 210.
  EXPECT_NEAR(app->game.camera.x, 70.0f, 1e-3f);
  EXPECT_TRUE(app->input.input.keys.empty());
  ASSERT_TRUE(app->timing.next_deadline.has_value());  // no GPU state: nothing drawn, a deadline set
}

}  // namespace
}  // namespace wendle
