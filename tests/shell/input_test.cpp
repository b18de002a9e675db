// Window events into the FrameInput: drag paths, clicks, keys, the wheel, touch and pinch; what the back
// key closes; and what the window's own events do to the flags and the save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "shell/app.h"
#include "shell/frame_input.h"
#include "shell/sdl_events.h"
#include "shell/shell_fixture.h"
#include "shell/step_update.h"
#include "shell/window_events.h"

namespace wendle {
namespace {

// The drag length adds up the path and the drag is the net offset. Five to the right and then six
// down give a length of 11 and an offset of (5, 6), whose straight distance would be only about
// 7.8. Eleven is one short of the 12 that the pinch test below takes as past a click.
TEST(PointerInput, DragPathLengthDecidesTheClick) {
  InputGather g;
  // This move comes with no button down, so it only places the pointer. Without it the press on
  // the next line would be dropped, as the next test shows.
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

// A press needs a pointer position, and no event has given one yet. The release is counted all the
// same, so whatever reads `released` has to cope with one that had no press before it.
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
  // With no pointer position known the steps still count, but they have no centre. The later half
  // step adds to the first, 1 + 0.5 = 1.5, and takes the pointer's place at that moment as the
  // centre.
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
  // Only the precise field is filled, so the fraction has to come from it: half a line stays half
  // a line instead of being rounded to a whole one.
  e.wheel.preciseY = 0.5f;
  std::optional<WindowEvent> w = translate_sdl_event(e, nullptr);
  ASSERT_TRUE(w && std::holds_alternative<win::Wheel>(*w));
  EXPECT_EQ(std::get<win::Wheel>(*w).lines, 0.5f);
  // A flipped wheel reports its movement with the opposite sign, so the translation negates it and
  // 0.5 becomes -0.5.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_EQ(std::get<win::Wheel>(*translate_sdl_event(e, nullptr)).lines, -0.5f);
  // SDL_Event is a union, so the wheel fields written above share memory with the button fields.
  // Starting from an empty event keeps leftover bytes out of `which` and the others.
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

// Characters and named keys end up in the same list, in the order they came, and an auto-repeated
// key is listed again each time. 'A' (0x41) is stored as 0x61, so Shift makes no difference to a
// letter key, while 0xDF is already lower case and stays. The back key goes into the list and also
// raises the `back` count.
TEST(KeyInput, NamedKeysAndTypedCharacters) {
  InputGather g;
  on_key_text(g, 'A');    // Shift+A
  on_key_text(g, 0xDF);   // ß
  on_named_key(g, key_right);
  on_named_key(g, key_right);  // auto-repeat
  on_named_key(g, key_back);
  EXPECT_EQ(g.input.keys, (std::vector<std::uint32_t>{0x61, 0xDF, key_right, key_right, key_back}));
  EXPECT_EQ(g.input.back, 1);
  // The bytes c3 9f are one two-byte UTF-8 sequence: (0x03 << 6) | 0x1f = 0xDF. The x behind it is
  // ignored. An empty text and the byte ff, which UTF-8 never uses, give no code point.
  EXPECT_EQ(first_code_point("\xc3\x9f" "x"), 0xDFu);
  EXPECT_EQ(first_code_point(""), std::nullopt);
  EXPECT_EQ(first_code_point("\xff"), std::nullopt);
}

TEST(KeyInput, SdlTranslationTakesNamedKeysFromPressesAndCharactersFromText) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  // The event is marked as a repeat and still has to come through, so holding a named key keeps
  // sending it.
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
  // The translation leaves the capital as it is; the lower-casing is done later, by on_key_text.
  EXPECT_EQ(std::get<win::KeyText>(*w).first_code_point, static_cast<std::uint32_t>('A'));
}

TEST(TouchInput, PinchCountsStepsInUnitsOfLnOnePointOne) {
  InputGather g;
  on_touch(g, TouchPhase::Started, 11, 100, 300);
  on_touch(g, TouchPhase::Started, 22, 200, 300);
  // The second finger sets the drag length outright, before either finger has moved. That is what
  // keeps a two-finger tap from ending as a click.
  EXPECT_FLOAT_EQ(g.input.drag_length, multi_finger_drag);
  on_touch(g, TouchPhase::Moved, 22, 300, 300);
  EXPECT_NEAR(g.input.zoom_steps, 7.2725f, 1e-3f);
  EXPECT_EQ(g.input.zoom_centre, (WindowPoint{200, 300}));
  // Lifting one finger jumps the pointer to the other, with no drag.
  on_touch(g, TouchPhase::Ended, 11, 100, 300);
  EXPECT_EQ(g.input.pointer, (WindowPoint{300, 300}));
  EXPECT_EQ(g.input.drag, (WindowPoint{0, 0}));
  EXPECT_FALSE(g.pinch.has_value());
  // Only the last finger to lift counts as the release, and the length set by the second finger is
  // still there when it comes.
  on_touch(g, TouchPhase::Ended, 22, 300, 300);
  EXPECT_EQ(g.input.released, 1);
  EXPECT_GE(g.input.drag_length, 12.0f);  // never a click
}

// The fingers start half a pixel apart. Taken as a ratio, 50 / 0.5 would be a jump of about 48
// steps from one move, so such a small starting distance gives none. The new distance of 50 is
// recorded regardless, leaving a usable one for a further move.
TEST(TouchInput, TinyRecordedDistanceAddsNoStepsButIsRecorded) {
  InputGather g;
  on_touch(g, TouchPhase::Started, 1, 100, 100);
  on_touch(g, TouchPhase::Started, 2, 100.5f, 100);
  on_touch(g, TouchPhase::Moved, 2, 150, 100);
  EXPECT_FLOAT_EQ(g.input.zoom_steps, 0.0f);
  ASSERT_TRUE(g.pinch.has_value());
  EXPECT_FLOAT_EQ(*g.pinch, 50.0f);
}

// A lone finger acts as the left button does, but it brings its own position, so its press counts
// without an earlier move. The move of 3 across and 4 down is measured straight: sqrt(9 + 16) = 5.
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

// Two functions drop the one-step parts: later_step_input returns a reduced copy and leaves its
// argument alone, while clear_one_step_input changes the input in place. They differ on the drag
// length, which is 0 in the copy but survives the clearing, so a press held over several frames
// keeps the path it has covered so far.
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

// A dialog of the interface: how a test opens it and whether it is still open.
struct OpenDialog {
  // Used only in the failure messages, to tell which row went wrong.
  const char* name;
  // Sets the interface state directly instead of clicking through to the dialog. Some rows take
  // the first monster or building of the village, so the village must have at least one of each.
  void (*open)(GameState& game);
  bool (*is_open)(const GameState& game);
};

// The village view's dialogs, the one the interface shows on top first.
constexpr OpenDialog village_dialogs[] = {
    {"report", [](GameState& g) { g.ui.report = "Hi"; }, [](const GameState& g) { return g.ui.report.has_value(); }},
    {"settings", [](GameState& g) { g.ui.settings_open = 1; }, [](const GameState& g) { return g.ui.settings_open != 0; }},
    {"help", [](GameState& g) { g.ui.help_open = 1; }, [](const GameState& g) { return g.ui.help_open != 0; }},
    {"fish book", [](GameState& g) { g.ui.fish_book_open = 1; }, [](const GameState& g) { return g.ui.fish_book_open != 0; }},
    {"tree book", [](GameState& g) { g.ui.tree_book_open = 1; }, [](const GameState& g) { return g.ui.tree_book_open != 0; }},
    {"send", [](GameState& g) { g.ui.send_target = g.village.monsters.front().id; },
     [](const GameState& g) { return g.ui.send_target.has_value(); }},
    {"far meadow", [](GameState& g) { g.ui.meadow_list_open = 1; }, [](const GameState& g) { return g.ui.meadow_list_open != 0; }},
    {"season", [](GameState& g) { g.ui.season_dialog_open = 1; }, [](const GameState& g) { return g.ui.season_dialog_open != 0; }},
    {"sell", [](GameState& g) { g.ui.sell_target = g.village.buildings.front().id; },
     [](const GameState& g) { return g.ui.sell_target.has_value(); }},
    {"dig up", [](GameState& g) { g.ui.dig_up_target = test::add_planted_tree(g); },
     [](const GameState& g) { return g.ui.dig_up_target.has_value(); }},
    {"saves", [](GameState& g) { g.ui.saves_list = std::vector<SlotSummary>{}; },
     [](const GameState& g) { return g.ui.saves_list.has_value(); }},
};

// One frame of a sixtieth of a second whose only input is the back key. With no pointer and no
// button in it, a dialog that closes can't have been closed by a click.
void press_back(GameState& game) {
  FrameInput back;
  back.keys = {key_back};
  frame_update(game, 1.0f / 60.0f, back);
}

// The row order of the table is part of what is tested. For row 2, help, the dialogs from help to
// saves are all open; the press must close help and leave the eight after it. A new dialog
// therefore belongs at the row that matches its place on screen.
TEST(BackKey, ClosesTheDialogOnTopAndKeepsWhatLiesBehindIt) {
  for (std::size_t i = 0; i < std::size(village_dialogs); ++i) {
    GameState game = test::shell_village();
    game.ui.open_tab = PanelTab::Durivovs;
    // This dialog and every one after it wait; the interface shows this one.
    for (std::size_t j = i; j < std::size(village_dialogs); ++j) village_dialogs[j].open(game);
    // Forgets any sounds made before the press, so that the loop at the end judges the press
    // alone.
    game.sound_cues.clear();
    press_back(game);
    const char* name = village_dialogs[i].name;
    EXPECT_FALSE(village_dialogs[i].is_open(game)) << name;
    for (std::size_t j = i + 1; j < std::size(village_dialogs); ++j) {
      EXPECT_TRUE(village_dialogs[j].is_open(game)) << name << " closed " << village_dialogs[j].name << " too";
    }
    EXPECT_EQ(game.ui.open_tab, PanelTab::Durivovs) << name;
    for (const SoundCue& c : game.sound_cues) EXPECT_NE(c.kind, 0) << name << ": the back key makes no tap sound";
  }
}

// Each press takes away exactly one layer, and the checks between presses show that the next one
// is still there. The saves list goes first here, although it is the last row of the village
// view's table.
TEST(BackKey, OverTheExpeditionViewAndPlacingTheDialogGoesFirst) {
  GameState game = test::shell_village();
  Expedition e;
  e.members = {game.village.monsters.at(0).id};
  // The expedition is under way with 100 seconds left, far more than these few short frames use
  // up, so the view closes because of the key and not because the expedition ended.
  e.setting_off = false;
  e.time_left = 100.0f;
  game.expedition = e;
  game.ui.expedition_view = 1;
  game.ui.help_open = 1;
  game.ui.settings_open = 1;
  game.ui.saves_list = std::vector<SlotSummary>{};
  game.ui.sell_target = game.village.buildings.front().id;  // waits for the village view
  // The view's own order: the saves list, Settings, help; then the view itself.
  press_back(game);
  EXPECT_FALSE(game.ui.saves_list.has_value());
  EXPECT_EQ(game.ui.settings_open, 1);
  press_back(game);
  EXPECT_EQ(game.ui.settings_open, 0);
  EXPECT_EQ(game.ui.help_open, 1);
  press_back(game);
  EXPECT_EQ(game.ui.help_open, 0);
  EXPECT_EQ(game.ui.expedition_view, 1);
  press_back(game);
  EXPECT_EQ(game.ui.expedition_view, 0);
  EXPECT_TRUE(game.ui.sell_target.has_value());
  press_back(game);
  EXPECT_FALSE(game.ui.sell_target.has_value());

  // Placing a building gives way to a dialog too: the first press closes the list and keeps the
  // chosen kind, and the second drops the placing.
  game.ui.placing_kind = BuildingKind::Den;
  game.ui.meadow_list_open = 1;
  press_back(game);
  EXPECT_EQ(game.ui.meadow_list_open, 0);
  EXPECT_EQ(game.ui.placing_kind, BuildingKind::Den);
  press_back(game);
  EXPECT_EQ(game.ui.placing_kind, BuildingKind::None);
}

// The members depend on their order. The folder is made before the app and, as destruction runs
// backwards, removed only after the app is gone.
struct SavedApp : testing::Test {
  test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  std::filesystem::path dir = removed.path;
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), 0.0);
  LoopControl control;
  void SetUp() override {
    app->game.save_path = dir / "save.txt";
    app->game.slot_folder = dir / "save.txt";
  }
  // Only tells whether the file exists, so once a save has happened it stays true. A check that
  // nothing was saved has to come before the first event that saves.
  bool saved() const { return std::filesystem::exists(dir / "save.txt"); }
};

TEST_F(SavedApp, CloseSavesThenExits) {
  handle_window_event(*app, control, win::CloseRequested{});
  EXPECT_TRUE(saved());
  EXPECT_TRUE(control.exit);
}

// A size of 0 by 0 hides the window as occlusion does, but without a save. The flag `dirty` is
// cleared before the events so that a 1 afterwards must come from them.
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
