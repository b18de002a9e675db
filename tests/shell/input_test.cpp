// Window events into the FrameInput: drag paths, clicks, keys, the wheel, touch and pinch; and what the
// window's own events do to the flags and the save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "shell/app.h"
#include "shell/frame_input.h"
#include "shell/sdl_events.h"
#include "shell/shell_fixture.h"
#include "shell/window_events.h"

namespace wendle {
namespace {

TEST(PointerInput, DragPathLengthDecidesTheClick) {
  InputGather g;
  track_drag(g, 100, 100);
  on_left_button(g, true);
  track_drag(g, 105, 100);
  track_drag(g, 105, 106);
  on_left_button(g, false);
  EXPECT_FLOAT_EQ(g.input.drag_length, 11.0f);
  EXPECT_EQ(g.input.drag, (WindowPoint{5, 6}));
  EXPECT_EQ(g.input.released, 1);
  EXPECT_EQ(g.input.held, 0);
  // Moves after the release add nothing.
  track_drag(g, 200, 200);
  EXPECT_FLOAT_EQ(g.input.drag_length, 11.0f);
}

TEST(PointerInput, PressBeforeAnyMoveIsDroppedButTheReleaseCounts) {
  InputGather g;
  on_left_button(g, true);
  EXPECT_EQ(g.input.pressed, 0);
  EXPECT_EQ(g.input.held, 0);
  on_left_button(g, false);
  EXPECT_EQ(g.input.released, 1);
}

TEST(PointerInput, WheelAddsStepsCentredOnThePointer) {
  InputGather g;
  on_wheel(g, 1.0f);
  EXPECT_FLOAT_EQ(g.input.zoom_steps, 1.0f);
  EXPECT_FALSE(g.input.zoom_centre.has_value());
  track_drag(g, 30, 40);
  on_wheel(g, 0.5f);
  EXPECT_FLOAT_EQ(g.input.zoom_steps, 1.5f);
  EXPECT_EQ(g.input.zoom_centre, (WindowPoint{30, 40}));
}

TEST(PointerInput, SdlTranslationOfWheelAndButtons) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = 0.5f;
  std::optional<WindowEvent> w = translate_sdl_event(e, nullptr);
  ASSERT_TRUE(w && std::holds_alternative<win::Wheel>(*w));
  EXPECT_EQ(std::get<win::Wheel>(*w).lines, 0.5f);
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_EQ(std::get<win::Wheel>(*translate_sdl_event(e, nullptr)).lines, -0.5f);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(translate_sdl_event(e, nullptr));
  e.button.button = SDL_BUTTON_LEFT;
  w = translate_sdl_event(e, nullptr);
  ASSERT_TRUE(w && std::holds_alternative<win::LeftButton>(*w));
  EXPECT_TRUE(std::get<win::LeftButton>(*w).down);
  e.button.which = SDL_TOUCH_MOUSEID;  // a touch comes as its finger events
  EXPECT_FALSE(translate_sdl_event(e, nullptr));
}

TEST(KeyInput, NamedKeysAndTypedCharacters) {
  InputGather g;
  on_key_text(g, 'A');    // Shift+A
  on_key_text(g, 0xDF);   // ß
  on_named_key(g, key_right);
  on_named_key(g, key_right);  // auto-repeat
  on_named_key(g, key_back);
  EXPECT_EQ(g.input.keys, (std::vector<std::uint32_t>{0x61, 0xDF, key_right, key_right, key_back}));
  EXPECT_EQ(g.input.back, 1);
  EXPECT_EQ(first_code_point("\xc3\x9f" "x"), 0xDFu);
  EXPECT_EQ(first_code_point(""), std::nullopt);
  EXPECT_EQ(first_code_point("\xff"), std::nullopt);
}

TEST(KeyInput, SdlTranslationTakesNamedKeysFromPressesAndCharactersFromText) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.repeat = 1;
  std::optional<WindowEvent> w = translate_sdl_event(e, nullptr);
  ASSERT_TRUE(w && std::holds_alternative<win::NamedKey>(*w));
  EXPECT_EQ(std::get<win::NamedKey>(*w).code, key_back);
  e.type = SDL_KEYUP;
  EXPECT_FALSE(translate_sdl_event(e, nullptr));
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;  // its character comes as text
  EXPECT_FALSE(translate_sdl_event(e, nullptr));
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, " ");  // Space already came as its named key
  EXPECT_FALSE(translate_sdl_event(e, nullptr));
  std::snprintf(e.text.text, sizeof e.text.text, "A");
  w = translate_sdl_event(e, nullptr);
  ASSERT_TRUE(w && std::holds_alternative<win::KeyText>(*w));
  EXPECT_EQ(std::get<win::KeyText>(*w).first_code_point, static_cast<std::uint32_t>('A'));
}

TEST(TouchInput, PinchCountsStepsInUnitsOfLnOnePointOne) {
  InputGather g;
  on_touch(g, TouchPhase::Started, 11, 100, 300);
  on_touch(g, TouchPhase::Started, 22, 200, 300);
  EXPECT_FLOAT_EQ(g.input.drag_length, multi_finger_drag);
  on_touch(g, TouchPhase::Moved, 22, 300, 300);
  EXPECT_NEAR(g.input.zoom_steps, 7.2725f, 1e-3f);
  EXPECT_EQ(g.input.zoom_centre, (WindowPoint{200, 300}));
  // Lifting one finger jumps the pointer to the other, with no drag.
  on_touch(g, TouchPhase::Ended, 11, 100, 300);
  EXPECT_EQ(g.input.pointer, (WindowPoint{300, 300}));
  EXPECT_EQ(g.input.drag, (WindowPoint{0, 0}));
  EXPECT_FALSE(g.pinch.has_value());
  on_touch(g, TouchPhase::Ended, 22, 300, 300);
  EXPECT_EQ(g.input.released, 1);
  EXPECT_GE(g.input.drag_length, 12.0f);  // never a click
}

TEST(TouchInput, TinyRecordedDistanceAddsNoStepsButIsRecorded) {
  InputGather g;
  on_touch(g, TouchPhase::Started, 1, 100, 100);
  on_touch(g, TouchPhase::Started, 2, 100.5f, 100);
  on_touch(g, TouchPhase::Moved, 2, 150, 100);
  EXPECT_FLOAT_EQ(g.input.zoom_steps, 0.0f);
  ASSERT_TRUE(g.pinch.has_value());
  EXPECT_FLOAT_EQ(*g.pinch, 50.0f);
}

TEST(TouchInput, OneFingerPressesAndDrags) {
  InputGather g;
  on_touch(g, TouchPhase::Started, 5, 10, 10);
  EXPECT_EQ(g.input.pressed, 1);
  EXPECT_EQ(g.input.held, 1);
  on_touch(g, TouchPhase::Moved, 5, 13, 14);
  EXPECT_FLOAT_EQ(g.input.drag_length, 5.0f);
  on_touch(g, TouchPhase::Ended, 5, 13, 14);
  EXPECT_EQ(g.input.released, 1);
  EXPECT_EQ(g.input.held, 0);
}

TEST(StepInput, OnlyTheFirstStepSeesTheOneStepParts) {
  FrameInput in;
  in.keys = {key_left};
  in.drag = {3, 4};
  in.pointer = WindowPoint{1, 2};
  in.zoom_centre = WindowPoint{1, 2};
  in.drag_length = 5;
  in.zoom_steps = 2;
  in.held = 1;
  in.pressed = 1;
  in.released = 1;
  in.back = 1;
  const FrameInput later = later_step_input(in);
  EXPECT_EQ(later.pointer, in.pointer);
  EXPECT_EQ(later.held, 1);
  EXPECT_TRUE(later.keys.empty());
  EXPECT_EQ(later.drag_length, 0.0f);
  EXPECT_EQ(later.pressed + later.released + later.back, 0);
  clear_one_step_input(in);
  EXPECT_TRUE(in.keys.empty());
  EXPECT_EQ(in.drag, (WindowPoint{0, 0}));
  EXPECT_FALSE(in.zoom_centre.has_value());
  EXPECT_EQ(in.zoom_steps, 0.0f);
  EXPECT_EQ(in.pressed + in.released + in.back, 0);
  EXPECT_EQ(in.pointer, (WindowPoint{1, 2}));
  EXPECT_EQ(in.held, 1);
  EXPECT_EQ(in.drag_length, 5.0f);
}

struct SavedApp : testing::Test {
  std::filesystem::path dir = test::test_folder();
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), 0.0);
  LoopControl control;
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app->game.save_path = dir / "save.txt";
    app->game.slot_folder = dir / "save.txt";
  }
  bool saved() const { return std::filesystem::exists(dir / "save.txt"); }
};

TEST_F(SavedApp, CloseSavesThenExits) {
  handle_window_event(*app, control, win::CloseRequested{});
  EXPECT_TRUE(saved());
  EXPECT_TRUE(control.exit);
}

TEST_F(SavedApp, OcclusionSavesAndHidesResizeDoesNot) {
  app->timing.dirty = 0;
  handle_window_event(*app, control, win::Resized{0, 0});
  EXPECT_EQ(app->timing.hidden, 1);
  EXPECT_EQ(app->timing.dirty, 1);
  handle_window_event(*app, control, win::Resized{800, 600});
  EXPECT_EQ(app->timing.hidden, 0);
  EXPECT_FALSE(saved());
  app->timing.dirty = 0;
  handle_window_event(*app, control, win::Occluded{true});
  EXPECT_EQ(app->timing.hidden, 1);
  EXPECT_TRUE(saved());
  handle_window_event(*app, control, win::Occluded{false});
  EXPECT_EQ(app->timing.hidden, 0);
  EXPECT_EQ(app->timing.dirty, 1);
  EXPECT_FALSE(control.exit);
}

}  // namespace
}  // namespace wendle
