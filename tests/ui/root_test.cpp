// The root: layout, the top bar's texts, tabs and their dots, which dialog wins, how a dialog takes
// the pointer, which card fills the side panel, and that both passes lay out alike.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "sim/step/offline.h"
#include "sim/village/calendar.h"
#include "sim/village/lookup.h"
#include "sim/village_fixture.h"
#include "ui/build_ui.h"
#include "ui/theme.h"
#include "ui/top_bar.h"
#include "ui/ui_harness.h"

namespace wendle {
namespace {

// The harness's passes, finders and taps.
using namespace test;

GameState village() { return test::quiet_village(11); }

// Puts one monster on a trip with 125 seconds left, shown as 2:05. It does not open the expedition
// view; tests that need it set that flag themselves.
void start_expedition_view(GameState& game, bool gathering = false) {
  Expedition e;
  e.members = {game.village.monsters.at(0).id};
  e.setting_off = gathering;
  e.time_left = 125.0f;
  game.expedition = e;
}

TEST(UiRoot, TabsShareTheWidthAndTheEssenceTabComesOnDayEleven) {
  GameState game = village();
  // A day lasts 300 seconds and the tab needs ten full days of play. 9.99 days are not enough,
  // while exactly ten, the start of day eleven, are.
  EXPECT_FALSE(essence_tab_unlocked(300.0f, 9.99 * 300.0));
  EXPECT_TRUE(essence_tab_unlocked(300.0f, 10.0 * 300.0));
  EXPECT_EQ(screen_layout(game, test::design_root).tabs, 4u);
  EXPECT_FLOAT_EQ(screen_layout(game, test::design_root).tab_width, 190.0f);
  EXPECT_FLOAT_EQ(screen_layout(game, {0, 0, 1400, 900}).tab_width, 168.0f);
  // Too narrow for four tabs of the least width beside the side panel: they end a gap before it.
  EXPECT_FLOAT_EQ(screen_layout(game, {0, 0, 1000, 900}).tab_width, 73.0f);
  // The panel's left edge lies 640 from the right edge of the root. In the 1000-wide root above
  // that puts it at 360; less the margin of 20, a gap of 12 before the panel and three gaps of 12
  // between the tabs, 292 remain for four tabs, 73 each.
  EXPECT_EQ(screen_layout(game, test::design_root).side, (UiRect{1360, 104, 620, 776}));
  const auto day1 = draw_pass(game);
  EXPECT_FALSE(find_button(day1.log, "Essence"));
  // The unlock follows the time played, not the village clock, which stays where it was.
  game.played = 10.0 * 300.0;
  game.settings.perf_stats = 1;
  const auto day11 = draw_pass(game);
  const auto essence = find_button(day11.log, "Essence");
  ASSERT_TRUE(essence);
  EXPECT_EQ(essence->icon, 21);
  // Essence takes the second place, not the last, so its left edge is 20 + 202 = 222 and the tabs
  // after it move along by one.
  EXPECT_EQ(essence->rect, (UiRect{20 + 1 * (190 + 12), 798, 190, 84}));
  // The performance line, switched on above, takes its room at the top and moves the side panel
  // down by 50, from 104 to 154.
  EXPECT_EQ(screen_layout(game, test::design_root).side.y, 154.0f);
}

TEST(UiRoot, TopBarGoodsMonstersAndDay) {
  GameState game = village();
  // Rates are kept per second and shown per minute, hence the division by 60. They come out as
  // -0.04, -0.06, +0.06 and 0: the first and last round to nothing and show a dash, the other two
  // show a tenth.
  game.rates = {-0.04 / 60.0, -0.06 / 60.0, 0.06 / 60.0, 0.0};
  game.village.stock = {150.0, 20.0, 0.0, 999.0};
  const auto run = draw_pass(game);
  EXPECT_EQ(find_text(run.log, "150 / 150")->colour, theme::gold);  // full Food
  EXPECT_EQ(find_text(run.log, "20 / 150")->colour, theme::cream);
  EXPECT_EQ(find_text(run.log, "999")->colour, theme::cream);  // Essence: no limit, never gold
  EXPECT_EQ(find_text(run.log, "—")->colour, theme::sage);
  EXPECT_EQ(find_text(run.log, "-0.1/min")->colour, theme::warning);
  EXPECT_EQ(find_text(run.log, "+0.1/min")->colour, theme::sage);
  EXPECT_TRUE(has_text(run.log, "Day 1"));
  EXPECT_TRUE(has_text(run.log, "07:10 · Spring"));
  EXPECT_TRUE(has_text(run.log, "monsters"));
  // The narrow bar leaves out the storage limit, so the amount stands alone.
  const auto narrow = draw_pass(game, {0, 0, 1000, 900});
  EXPECT_TRUE(has_text(narrow.log, "150"));
  EXPECT_FALSE(has_text(narrow.log, "150 / 150"));
  game.clock = 300.0 * 20.0;  // day 21, Summer
  EXPECT_EQ(day_text(game), "Day 21");
  EXPECT_EQ(clock_text(game), "07:10 · Summer");
  // The shift moves the season and leaves the day number alone. A season lasts 20 days, so day 21
  // with 20 more is reckoned as day 41, which falls in the third season.
  game.season_shift = 20;
  EXPECT_EQ(clock_text(game), "07:10 · Fall");
}

// The window sizes and interface sizes a player can pick, the widest interface on the narrowest room.
struct Window {
  float w, h, size;
};
constexpr Window windows[] = {{2000, 900, 1.0f}, {2000, 900, 1.25f}, {2000, 900, 1.5f}, {1400, 630, 1.5f},
                              {1280, 1024, 1.5f}, {3000, 900, 1.5f}, {1000, 900, 1.0f}};

TEST(UiRoot, TopBarTextsStayInsideTheirBoxes) {
  for (const Window& win : windows) {
    for (std::uint32_t shift : {0u, 20u, 40u, 60u}) {  // Spring, Summer, Fall, Winter
      GameState game = village();
      game.settings.interface_size = win.size;
      game.season_shift = shift;
      // 960 days are twelve whole years of 80 days, so the clock itself stands in Spring and the
      // shift alone chooses the season. The high day number also makes the day's text longer.
      game.clock = 300.0 * 960.0 + 2.0;  // day 961, 07:20
      game.village.stock = {12345.0, 150.0, 99999.0, 123456.0};
      game.rates = {-1.5, 2.25, 0.0, 1234.0};
      const UiRect root = ui_canvas(win.w, win.h, win.size).root;
      const auto run = draw_pass(game, root);
      // The boxes are worked out again from the layout's own goods width: four goods boxes with
      // gaps of 12, then 180 for the monsters, and after another gap of 12, hence 192, 170 for the
      // day and time.
      const float bw = goods_box_width(root);
      std::vector<std::pair<float, float>> boxes;  // left and right edges
      for (int i = 0; i < 4; ++i) boxes.emplace_back(root.x + 20 + i * (bw + 12), root.x + 20 + i * (bw + 12) + bw);
      const float monsters = root.x + 20 + 4 * (bw + 12);
      boxes.emplace_back(monsters, monsters + 180);
      boxes.emplace_back(monsters + 192, monsters + 192 + 170);
      const std::string where = fmt::format("{}x{} at {}, shift {}", win.w, win.h, win.size, shift);
      ASSERT_TRUE(has_text(run.log, fmt::format("07:20 \u00b7 {}", season_name(static_cast<Season>(shift / 20))))) << where;
      const float gear = find_button(run.log, "")->rect.x;
      std::size_t checked = 0;
      for (const UiTextRecord& t : run.log.texts) {
        // The bar's texts stand in two rows, 34 and 58 below the root's top. Anything in neither
        // row belongs to another part of the screen and is passed over.
        const bool upper = std::abs(t.y - (root.y + 34)) < 0.01f;
        if (!upper && std::abs(t.y - (root.y + 58)) >= 0.01f) continue;
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&](auto b) { return b.first <= t.x && t.x < b.second; });
        ASSERT_NE(box, boxes.end()) << where << ": " << t.text;
        EXPECT_LE(text_span(t).right, box->second) << where << ": " << t.text << " at " << t.size;
        EXPECT_LT(text_span(t).right, gear) << where << ": " << t.text;
        // Texts may shrink to fit their box, but not below this share of their full size, 26 in
        // the upper row and 18 in the lower.
        EXPECT_GE(t.size, fit_floor * (upper ? 26.0f : 18.0f)) << where << ": " << t.text;
        ++checked;
      }
      // Six boxes with two texts each make 12. Without this count the loop would pass even if the
      // rows moved and no text were checked at all.
      EXPECT_EQ(checked, 12u) << where;
    }
  }
}

TEST(UiRoot, TheTabBarEndsBeforeTheSidePanel) {
  for (const Window& win : windows) {
    for (double played : {0.0, 3000.0}) {  // four tabs, then five with Essence
      GameState game = village();
      game.played = played;
      game.settings.interface_size = win.size;
      const UiRect root = ui_canvas(win.w, win.h, win.size).root;
      const ScreenLayout layout = screen_layout(game, root);
      const auto run = draw_pass(game, root);
      for (const char* label : {"Build", "Essence", "Durivovs", "Breed", "Upgrades"}) {
        const auto tab = find_button(run.log, label);
        // With four tabs there is no Essence button, and that is no failure in this test.
        if (!tab) continue;
        EXPECT_LE(tab->rect.x + tab->rect.w, layout.side.x - 12.0f)
            << win.w << "x" << win.h << " at " << win.size << ": " << label << " under the side panel";
        EXPECT_GT(tab->rect.w, 0.0f);
      }
    }
  }
  // Where there is room the tabs keep their widths.
  GameState game = village();
  game.played = 3000.0;
  EXPECT_FLOAT_EQ(screen_layout(game, ui_canvas(2000, 900, 1.25f).root).tab_width, 172.0f);
}

TEST(UiRoot, ToastsLieAboveTheDialogs) {
  struct Case {
    const char* name;
    void (*open)(GameState&);
    const char* title;
  };
  const Case cases[] = {
      {"saves", [](GameState& g) { g.ui.saves_list = std::vector<SlotSummary>{{"A", 1, 2, 3, true}}; }, "Your wendles"},
      {"help", [](GameState& g) { g.ui.help_open = 1; }, "How the wendle works"},
      {"expedition settings", [](GameState& g) { start_expedition_view(g); g.ui.expedition_view = 1; g.ui.settings_open = 1; },
       "Settings"},
  };
  for (const Case& c : cases) {
    GameState game = village();
    c.open(game);
    game.ui.toasts = {{"Saved to /home/pip/wendle.txt", 1.0f}};
    const auto& texts = draw_pass(game).log.texts;
    // Texts are logged in the order they are drawn, so a higher index lies on top. A text that is
    // not there gives the list's size, which the two asserts rule out before the places are
    // compared.
    const auto at = [&](std::string_view text) {
      return std::find_if(texts.begin(), texts.end(), [&](const UiTextRecord& t) { return t.text == text; }) - texts.begin();
    };
    ASSERT_LT(at(c.title), std::ssize(texts)) << c.name;
    ASSERT_LT(at("Saved to /home/pip/wendle.txt"), std::ssize(texts)) << c.name;
    EXPECT_GT(at("Saved to /home/pip/wendle.txt"), at(c.title)) << c.name << ": the toast is drawn under the dialog";
  }
}

TEST(UiRoot, PerformanceLineForms) {
  PerfStats p;
  p.shape_count = 12345;
  p.render_width = 1400;
  p.render_height = 630;
  p.frame_ms = 20.0f;
  p.cpu_step_ms = 2.0f;
  p.cpu_build_ms = 1.5f;
  p.gpu_ms = 4.0f;
  p.gpu_time_valid = true;
  // A frame of 20 ms gives 50 fps. Headroom is the frame time over the larger of the processor's
  // 2.0 + 1.5 = 3.5 ms and the graphics card's 4.0 ms, so 20 / 4 = 5.
  EXPECT_EQ(perf_line_text(p), "50 fps · cpu 2.0 + 1.5 ms · gpu 4.0 ms · 5× headroom · 12k shapes · 1400×630");
  p.gpu_time_valid = false;
  p.software_adapter = true;
  // With so small and uncertain a graphics time, marked by the tilde, the processor's 3.5 ms
  // decides: 20 / 3.5 is about 5.7, shown as 6.
  p.gpu_ms = 0.01f;
  EXPECT_EQ(perf_line_text(p), "software renderer (no GPU) · 50 fps · cpu 2.0 + 1.5 ms · gpu ~0.0 ms · 6× headroom · "
                               "12k shapes · 1400×630");
  p.software_adapter = false;
  // A clock sample replaces the measured time and the headroom. Half busy at half the full clock
  // is 25% of what the card can do, and 25% of a 20 ms frame is 5.0 ms.
  p.gpu_clock = GpuClockSample{0.5f, 600.0f, 1200.0f};
  EXPECT_EQ(perf_line_text(p), "50 fps · cpu 2.0 + 1.5 ms · gpu 50% busy at 600/1200 MHz = 25% of full (5.0 ms at full "
                               "clock) · 12k shapes · 1400×630");
  PerfStats idle;
  // A frame time of zero must not be divided by and reads as 0 fps. The very long frame after it
  // shows that the headroom stops at 99.
  idle.frame_ms = 0.0f;
  EXPECT_EQ(perf_line_text(idle).substr(0, 6), "0 fps ");
  idle.frame_ms = 5000.0f;
  EXPECT_NE(perf_line_text(idle).find("99× headroom"), std::string::npos);
}

TEST(UiRoot, RateTexts) {
  EXPECT_EQ(rate_text(0.0), "—");
  // A rate that would round to 0.0 shows the dash, with no sign. Larger rates such as 12 lose
  // their decimal.
  EXPECT_EQ(rate_text(-0.04), "—");
  EXPECT_EQ(rate_text(0.06), "+0.1/min");
  EXPECT_EQ(rate_text(-0.06), "-0.1/min");
  EXPECT_EQ(rate_text(12.0), "+12/min");
}

TEST(UiRoot, TheRoundButtonsToggleHelpAndSettings) {
  GameState game = village();
  EXPECT_EQ(without_scroll_max(tap(game, "?")), (std::vector<Action>{byte_action(ActionTag::ShowHelp, 1)}));
  const auto run = draw_pass(game);
  // The settings button carries a picture and no words, so it is found by its empty label.
  const auto gear = find_button(run.log, "");
  ASSERT_TRUE(gear);
  EXPECT_EQ(gear->rect, (UiRect{1840, 12, 64, 64}));
  EXPECT_EQ(test::tap_at(game, test::centre(gear->rect)).actions,
            (std::vector<Action>{byte_action(ActionTag::ShowSettings, 1)}));
}

TEST(UiRoot, TapsCountTheLeftAndTopEdgesOnly) {
  GameState game = village();
  const UiRect r = find_button(draw_pass(game).log, "Durivovs")->rect;
  const Action opens = byte_action(ActionTag::ToggleTab, 2);
  // A rectangle holds its left and top edges but not its right and bottom ones, so a point on the
  // line between two touching buttons belongs to only one of them.
  const std::pair<UiPoint, bool> points[] = {{test::centre(r), true},
                                             {{r.x, r.y + 10}, true},
                                             {{r.x + 10, r.y}, true},
                                             {{r.x + r.w, r.y + 10}, false},
                                             {{r.x + 10, r.y + r.h}, false}};
  for (auto [p, hits] : points) {
    const auto actions = test::tap_at(game, p).actions;
    EXPECT_EQ(!actions.empty() && actions[0] == opens, hits) << p.x << "," << p.y;
  }
}

TEST(UiRoot, APressWithoutAReleaseOrAfterALongDragClicksNothing) {
  GameState game = village();
  const UiRect r = find_button(draw_pass(game).log, "Build")->rect;
  // The shell turns a release after 12 pixels of dragging into no click at all.
  const auto held = input_pass(game, {test::centre(r), false, true, {0, 14}, 0});
  EXPECT_TRUE(held.actions.empty());
  // Though it clicks nothing, the press still belongs to the interface, so the world must not take
  // it up.
  EXPECT_TRUE(held.over_interface);
}

TEST(UiRoot, NoActionFromADrawPass) {
  GameState game = village();
  game.ui.help_open = 1;
  DrawList list;
  // The pointer is handed to the draw pass on purpose, over an open dialog. The list must be
  // wholly empty, without even the scroll maxima that an input pass reports.
  const auto run = draw_pass(game, list, test::design_root, test::centre(test::design_root));
  EXPECT_TRUE(run.actions.empty());
}

TEST(UiRoot, BothPassesLayOutTheSameControls) {
  std::vector<GameState> states;
  states.push_back(village());
  states.push_back(village());
  states.back().ui.selected_durivov = states.back().village.monsters.at(0).id;
  states.push_back(village());
  states.back().ui.settings_open = 1;
  states.push_back(village());
  states.back().ui.placing_kind = BuildingKind::Den;
  // Placing a building needs both its kind and a point in the world.
  states.back().ui.place_point = std::pair{0.0f, 0.0f};
  states.push_back(village());
  states.back().ui.saves_list = std::vector<SlotSummary>{{"A", 1, 2, 3, true}, {"B", 2, 2, 3, false}};
  states.push_back(village());
  states.back().ui.season_dialog_open = 1;
  states.push_back(village());
  states.back().ui.fish_book_open = 1;
  states.push_back(village());
  start_expedition_view(states.back());
  states.back().ui.expedition_view = 1;
  states.push_back(village());
  Visitor v;
  v.durivov = states.back().village.monsters.at(1);
  states.back().visitor = v;
  states.back().ui.visitor_card = 1;
  for (const GameState& game : states) {
    const auto drawn = draw_pass(game);
    // The pointer rests in the corner and nothing is pressed, so this pass only lays out the
    // controls and takes no tap.
    const auto input = input_pass(game, {UiPoint{1, 1}, false, false, {}, 0});
    EXPECT_EQ(drawn.log.buttons, input.log.buttons);
    // Two empty lists would also be equal, so each state has to show some buttons for the
    // comparison above to mean anything.
    EXPECT_FALSE(drawn.log.buttons.empty());
  }
}

// The functions are plain pointers, so the cases must be lambdas without captures. The closing
// action is compared only for a case with an empty title; the others leave it at its default.
struct DialogCase {
  const char* name;
  void (*open)(GameState&);
  const char* title;  // empty: a question about something gone, which answers itself
  Action closing;
};

TEST(UiRoot, TheFirstOpenDialogWinsAndTakesEveryTap) {
  // The order of these cases is the order in which dialogs win, and the test depends on it: round
  // i opens case i and all that follow, and only case i may show. A new dialog must be put in at
  // its own rank.
  const DialogCase cases[] = {
      {"report", [](GameState& g) { g.ui.report = "Hi"; }, "Welcome back!", {}},
      {"settings", [](GameState& g) { g.ui.settings_open = 1; }, "Settings", {}},
      {"help", [](GameState& g) { g.ui.help_open = 1; }, "How the wendle works", {}},
      {"fish", [](GameState& g) { g.ui.fish_book_open = 1; }, "Fish Book  0 / 10", {}},
      {"tree book", [](GameState& g) { g.ui.tree_book_open = 1; }, "Tree Book  0 / 6", {}},
      {"send", [](GameState& g) { g.village.monsters.front().name = "Pip"; g.ui.send_target = g.village.monsters.front().id; },
       "Send Pip to the Far Meadow?", {}},
      {"meadow", [](GameState& g) { g.ui.meadow_list_open = 1; }, "The Far Meadow (0)", {}},
      {"season", [](GameState& g) { g.ui.season_dialog_open = 1; }, "Change the Season", {}},
      {"sell", [](GameState& g) { g.ui.sell_target = g.village.buildings.front().id; }, "Sell the Hearth?", {}},
      {"dig", [](GameState& g) { g.ui.dig_up_target = 1; }, "", optional_id_action(ActionTag::ConfirmDigUp, std::nullopt)},
      {"saves", [](GameState& g) { g.ui.saves_list = std::vector<SlotSummary>{}; }, "Your wendles", {}},
  };
  const char* titles[] = {"Welcome back!", "Settings", "How the wendle works", "Fish Book  0 / 10", "Tree Book  0 / 6",
                          "Send Pip to the Far Meadow?", "The Far Meadow (0)", "Change the Season", "Sell the Hearth?",
                          "Your wendles"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    GameState game = village();
    // This dialog and every one after it are open; only this one is laid out.
    for (std::size_t j = i; j < std::size(cases); ++j) cases[j].open(game);
    const auto run = draw_pass(game);
    // Every title is checked in every round, so each dialog that is open but outranked must be
    // absent. For the dig question, whose tree does not exist, no title at all may show, even
    // though the saves list is open behind it.
    for (const char* t : titles) EXPECT_EQ(has_text(run.log, t), std::string_view(t) == cases[i].title) << cases[i].name;
    // The tab is still drawn beneath the dialog, which gives a real button to tap. The tap must
    // count as over the interface and bring no action of the tab, only the answer with no id that
    // clears a question about a missing tree.
    const UiRect tab = find_button(run.log, "Build")->rect;
    const auto tapped = test::tap_at(game, test::centre(tab));
    EXPECT_TRUE(tapped.over_interface) << cases[i].name;
    const auto actions = without_scroll_max(tapped.actions);
    if (std::string_view(cases[i].title).empty()) {
      EXPECT_EQ(actions, (std::vector<Action>{cases[i].closing})) << cases[i].name;
    } else {
      EXPECT_TRUE(actions.empty()) << cases[i].name;
    }
  }
}

TEST(UiRoot, UnderADialogTheTopBarAndSidePanelAreDeadButTheDialogWorks) {
  GameState game = village();
  game.ui.selected_durivov = game.village.monsters.at(0).id;
  game.ui.help_open = 1;
  const auto run = draw_pass(game);
  // The first is in the top bar, the other two in the selected monster's panel. They stay drawn
  // under the dialog, so each is found in the log and tapped at its centre, and only the tap has
  // to come to nothing.
  for (const char* label : {"?", "Forage", "Loaf"}) {
    const auto b = find_button(run.log, label);
    ASSERT_TRUE(b) << label;
    EXPECT_TRUE(without_scroll_max(test::tap_at(game, test::centre(b->rect)).actions).empty()) << label;
  }
  EXPECT_EQ(without_scroll_max(tap(game, "Got it")), (std::vector<Action>{byte_action(ActionTag::ShowHelp, 0)}));
}

TEST(UiRoot, ExpeditionViewShowsOnlySavesSettingsAndHelpInThatOrder) {
  GameState game = village();
  start_expedition_view(game);
  game.ui.expedition_view = 1;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Back in 2:05"));
  EXPECT_EQ(tap(game, "Back home"), (std::vector<Action>{byte_action(ActionTag::ShowExpedition, 0)}));
  EXPECT_FALSE(find_button(draw_pass(game).log, "Build"));
  // The flags are set from the lowest rank to the highest and never cleared, so each newly opened
  // dialog has to cover those opened before it: help, then settings, then the saves list.
  game.ui.help_open = 1;
  EXPECT_TRUE(has_text(draw_pass(game).log, "How the wendle works"));
  game.ui.settings_open = 1;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Settings"));
  EXPECT_FALSE(has_text(draw_pass(game).log, "How the wendle works"));
  game.ui.saves_list = std::vector<SlotSummary>{};
  EXPECT_TRUE(has_text(draw_pass(game).log, "Your wendles"));
  EXPECT_FALSE(has_text(draw_pass(game).log, "Settings"));
}

// A village dialog that opens while the player watches the explorers waits unseen, leaves the view's
// controls working, and shows (taking the taps) once the player is back in the village.
TEST(UiRoot, AVillageDialogWaitsBehindTheExpeditionViewWithoutTakingTaps) {
  const DialogCase cases[] = {
      {"report", [](GameState& g) { apply_offline_progress(g, 90.0); }, "Welcome back!", {}},
      {"sell", [](GameState& g) { g.ui.sell_target = g.village.buildings.front().id; }, "Sell the Hearth?", {}},
      {"fish", [](GameState& g) { g.ui.fish_book_open = 1; }, "Fish Book  0 / 10", {}},
  };
  for (const DialogCase& c : cases) {
    GameState game = village();
    start_expedition_view(game);
    game.ui.expedition_view = 1;
    c.open(game);
    // The dialog's state is already set but it is held back while the view is open. It must
    // neither be drawn nor block taps, since the player could not see what was swallowing them.
    const auto watched = draw_pass(game);
    EXPECT_FALSE(has_text(watched.log, c.title)) << c.name;
    EXPECT_EQ(without_scroll_max(tap(game, "?")), (std::vector<Action>{byte_action(ActionTag::ShowHelp, 1)})) << c.name;
    EXPECT_FALSE(test::tap_at(game, {700, 400}).over_interface) << c.name << ": a tap on the view reaches the explorers";
    const auto home = tap(game, "Back home");
    EXPECT_EQ(home, (std::vector<Action>{byte_action(ActionTag::ShowExpedition, 0)})) << c.name;
    // The view is closed by applying the button's own action, not by writing the flag, so the
    // dialog is shown to return by the route a player takes.
    for (const Action& a : home) apply_action(game, a);
    ASSERT_EQ(game.ui.expedition_view, 0) << c.name;
    const auto back = draw_pass(game);
    EXPECT_TRUE(has_text(back.log, c.title)) << c.name;
    const auto tab = find_button(back.log, "Build");
    ASSERT_TRUE(tab) << c.name;
    const auto tapped = test::tap_at(game, test::centre(tab->rect));
    EXPECT_TRUE(tapped.over_interface) << c.name;
    EXPECT_TRUE(without_scroll_max(tapped.actions).empty()) << c.name;
  }
}

TEST(UiRoot, WatchButtonOnceTheExplorersHaveSetOff) {
  GameState game = village();
  start_expedition_view(game, true);
  EXPECT_FALSE(find_button(draw_pass(game).log, "Watch 2:05"));
  game.expedition->setting_off = false;
  const auto watch = find_button(draw_pass(game).log, "Watch 2:05");
  ASSERT_TRUE(watch);
  EXPECT_EQ(watch->style, static_cast<std::uint8_t>(ButtonStyle::Accent));
  // After four tabs of 190 with gaps of 12 the next place begins at 20 + 4 * 202 = 828, and the
  // button stands a further 12 along, at 840.
  EXPECT_EQ(watch->rect, (UiRect{20 + 4 * 202 + 12, 798, 210, 84}));
  EXPECT_EQ(tap(game, "Watch 2:05"), (std::vector<Action>{byte_action(ActionTag::ShowExpedition, 1)}));
  // The time left can run below zero before the trip ends; the label stops at 0:00. An open tab,
  // set just below, hides the button altogether.
  game.expedition->time_left = -4.0f;
  EXPECT_TRUE(find_button(draw_pass(game).log, "Watch 0:00"));
  game.ui.open_tab = PanelTab::Build;
  EXPECT_FALSE(find_button(draw_pass(game).log, "Watch 0:00"));
}

// With five tabs the button would reach under the side panel, so a planted tree's panel hides it.
TEST(UiRoot, WatchButtonGivesWayToATreePanel) {
  GameState game = village();
  start_expedition_view(game, true);
  game.expedition->setting_off = false;
  WorldNode tree;
  tree.kind = WorldNodeKind::Tree;
  tree.id = 0x10000001;
  // Being planted is not enough for a panel: without a planter's name the tree counts as wild.
  // Giving it the name below is the only change between the two draws, so that alone brings the
  // panel and hides the button.
  tree.planted = 1;
  game.map.nodes.push_back(tree);
  game.ui.selected_tree = tree.id;
  EXPECT_TRUE(find_button(draw_pass(game).log, "Watch 2:05"));  // a wild tree shows no panel
  game.map.nodes.back().planter = "Ada";
  const auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Planted by Ada on day 0"));
  EXPECT_FALSE(find_button(run.log, "Watch 2:05"));
}

TEST(UiRoot, SidePanelChooser) {
  GameState game = village();
  const Durivov& m = game.village.monsters.at(0);
  game.ui.selected_durivov = m.id;
  EXPECT_TRUE(has_text(draw_pass(game).log, m.name));
  game.ui.open_tab = PanelTab::Breed;  // picking parents leaves the Breed tab in view
  EXPECT_FALSE(has_text(draw_pass(game).log, m.name));
  game.ui.open_tab = PanelTab::None;
  game.ui.selected_durivov = 999999;  // gone: the side panel stays empty
  EXPECT_FALSE(find_button(draw_pass(game).log, "Forage"));
  game.ui.visitor_card = 1;  // the card flag without a visitor shows nothing
  game.ui.selected_durivov = m.id;
  // The visitor's card ranks above the selected monster even when there is no visitor, so the
  // panel stays empty instead of falling back to the selection.
  EXPECT_FALSE(has_text(draw_pass(game).log, m.name));
}

TEST(UiRoot, NewsItemsAndDots) {
  GameState game = village();
  EXPECT_TRUE(tab_news_items(game, PanelTab::Breed).empty());  // no Hatchery yet
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 50));
  game.village.buildings.push_back(test::building(BuildingKind::Den, 51));
  for (Durivov& d : game.village.monsters) d.age = game.tuning.grown_age;
  // Breed has a single news item whose value is the number of monsters ready to breed; reaching
  // the grown age exactly is enough. One that is exploring is left out below, which changes the
  // value and so makes it a new item.
  EXPECT_EQ(tab_news_items(game, PanelTab::Breed), (std::vector<std::uint64_t>{game.village.monsters.size()}));
  game.village.monsters[0].activity = Exploring{};
  EXPECT_EQ(tab_news_items(game, PanelTab::Breed), (std::vector<std::uint64_t>{game.village.monsters.size() - 1}));
  game.village.stock = {1e6, 1e6, 1e6, 1e6};
  const auto upgrades = tab_news_items(game, PanelTab::Upgrades);
  ASSERT_FALSE(upgrades.empty());
  // An upgrade's item is its kind times 65536 plus its level, so the next level of the same
  // upgrade is a different item and counts as unseen again. Kind 0 at level 0 gives plain 0, which
  // is a valid item.
  EXPECT_EQ(upgrades[0], std::uint64_t{1} * 65536u);  // Berry Lore first, kind 1, level 0
  EXPECT_EQ(upgrades[1], 0u);                         // Sharp Claws, kind 0
  EXPECT_TRUE(tab_news_items(game, PanelTab::Build).empty());
  const std::size_t dots_unseen = draw_pass(game).shapes;
  // Once every item of both tabs is recorded as seen, their dots must go. The record keeps the tab
  // with the item, so equal numbers on two tabs do not hide each other.
  for (std::uint64_t item : upgrades) game.ui.seen_items.push_back({PanelTab::Upgrades, item});
  for (std::uint64_t item : tab_news_items(game, PanelTab::Breed)) game.ui.seen_items.push_back({PanelTab::Breed, item});
  EXPECT_EQ(draw_pass(game).shapes, dots_unseen - 4);  // two dots of two discs each are gone
}

TEST(UiRoot, TapsRunThroughTheHandlers) {
  GameState game = village();
  // Every action of the tap is applied, the scroll maxima included, as these are part of what an
  // input pass hands on. The later steps build on the state the earlier ones leave.
  for (const Action& a : tap(game, "Durivovs")) apply_action(game, a);
  EXPECT_EQ(game.ui.open_tab, PanelTab::Durivovs);
  for (const Action& a : tap(game, "?")) apply_action(game, a);
  EXPECT_EQ(game.ui.help_open, 1);
  for (const Action& a : tap(game, "Got it")) apply_action(game, a);
  EXPECT_EQ(game.ui.help_open, 0);
  // Under a dialog a tap on the world is over the interface, so the world never sees it.
  game.ui.settings_open = 1;
  EXPECT_TRUE(test::tap_at(game, {700, 500}).over_interface);
}

}  // namespace
}  // namespace wendle
