// Pictures of the interface over a real village, rendered on the adapter and written as
// test-output/ui/ui_<state>.png, each with pixel checks that fail on a blank or misplaced frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "paint/draw_world.h"
#include "paint/paint_picture.h"
#include "paint/paint_scratch.h"
#include "sim/village_fixture.h"
#include "ui/cards.h"
#include "ui/dialogs.h"
#include "ui/panels.h"
#include "ui/treat_icons.h"
#include "ui/ui_text.h"
#include "ui/ui_frame.h"
#include "ui/ui_harness.h"
#include "ui/widgets.h"

namespace wendle {
namespace {

using Frame = test::UiFrame;

// Default picture size in pixels. Probe points in the tests are in canvas units instead, so a
// point such as {1700, 500} lies inside the frame though 1700 is more than this width.
constexpr std::uint32_t frame_w = 1400;
constexpr std::uint32_t frame_h = 630;

// The interface size setting shapes the canvas, so a test must change that setting before it asks
// for the canvas. Otherwise its scrolls and probes are worked out for a different layout than the
// one compose draws.
UiCanvas canvas_of(const GameState& game, std::uint32_t w = frame_w, std::uint32_t h = frame_h) {
  return ui_canvas(static_cast<float>(w), static_cast<float>(h), game.settings.interface_size);
}

// The world, then the interface's draw pass, as a frame composes them.
Frame compose(GameState& game, const std::string& name, std::uint32_t w = frame_w, std::uint32_t h = frame_h,
              std::optional<UiPoint> hover = std::nullopt,
              const std::function<void(UiContext&)>& extra = nullptr) {
  Frame f;
  f.canvas = canvas_of(game, w, h);
  DrawList list;
  // The list's space is set before each half is drawn: the world goes in under 0 and the interface
  // under 1. Moving either assignment past its draw call would put items in the wrong space.
  list.space = 0;
  draw_world(game, list, paint_scratch_of(game));
  list.space = 1;
  // A sheet of loose widgets takes the place of the interface's own draw pass. In that case
  // `hover` is ignored and f.run keeps its default value, so checks that look up logged texts or
  // buttons work only on frames made without `extra`. The fixed time keeps the drawing independent
  // of when the test runs.
  if (extra) {
    UiContext ctx;
    ctx.list = &list;
    ctx.root = f.canvas.root;
    ctx.time = 1.0f;
    extra(ctx);
  } else {
    // The run's log records the texts and buttons as laid out, which lets later checks find a
    // button by its label instead of by fixed coordinates.
    f.run = test::draw_pass(game, list, f.canvas.root, hover);
  }
  // The picture is filled in here, so the pixel checks have to come after it. The name becomes
  // part of the file name, and two frames sharing a name would write to the same file.
  test::render_ui_frame(f, list, w, h, game.camera.zoom, "ui_" + name);
  // Four bytes to a pixel: the default 1400 by 630 frame must hold 3,528,000 bytes.
  EXPECT_EQ(f.picture.rgba.size(), std::size_t{w} * h * 4) << name;
  // Something was drawn, and the frame is not one flat colour (a dialog's dim may cover all of it).
  EXPECT_GT(f.picture.painted_pixels(), std::size_t{20}) << name;
  // The size check above does not stop the test when it fails, so an empty picture has to be kept
  // away from the pixel reads here. Flat means that nine tenths or more of the pixels lie within 4
  // of the top left one.
  if (!f.picture.rgba.empty()) {
    const std::uint8_t* first = f.picture.at(0, 0);
    EXPECT_LT(f.picture.pixels_near(first[0], first[1], first[2], 4), std::size_t{w} * h * 9 / 10) << name << ": flat";
  }
  return f;
}

// Upper limits only, so pure black passes too. Callers probe 5 units in and 40 down from the
// canvas root's corner, where the top bar lies.
bool dark_bar(const std::uint8_t* p) { return p[0] < 80 && p[1] < 90 && p[2] < 80; }

// Near the bottom of a button's body, away from label and highlight.
void expect_body(const Frame& f, std::string_view label, int r, int g, int b, const std::string& name) {
  // The button's place comes from the log of the same draw pass that made the picture. A missing
  // label ends only this helper, and the calling loop goes on to its next state.
  const auto rec = test::find_button(f.run.log, label);
  ASSERT_TRUE(rec) << name << ": " << label;
  // For a button 50 units tall whose top is at 20, the probe lands at 60, and 10 units in from the
  // left edge.
  const auto* p = f.at({rec->rect.x + 10.0f, rec->rect.y + 0.8f * rec->rect.h});
  // Each channel may be off by 40. The callers' 248, 175, 60 therefore accepts green from 135 to
  // 215 and blue from 20 to 100.
  EXPECT_NEAR(p[0], r, 40) << name << ": " << label;
  EXPECT_NEAR(p[1], g, 40) << name << ": " << label;
  EXPECT_NEAR(p[2], b, 40) << name << ": " << label;
}

// Scrolls region `which` (0 the side panel, 1 the dialog) to its end as the player can: a step's pass
// reports each region's largest scroll, and a scroll past that stops there. Gives the scroll reached.
float scroll_to_end(GameState& game, std::uint8_t which, const UiRect& root) {
  // The pass gets no player input, and of the actions it returns only the scroll limits are
  // applied. The limits have to be stored before the scroll below, which is held to them.
  for (const Action& a : test::input_pass(game, {}, root).actions) {
    if (a.tag == ActionTag::SetScrollMax) apply_action(game, a);
  }
  // A step this large is meant to overshoot the layout, so the scroll comes to rest on the stored
  // limit and not at a sum that depends on where it started.
  apply_action(game, byte_number_action(ActionTag::ScrollBy, which, 1e6f));
  return which == 0 ? game.ui.side_scroll : game.ui.dialog_scroll;
}

// Whether a logged line of text shows in the picture: pixels of its colour in its box. A line clipped
// away by its scroll region shows none.
bool text_shows(const Frame& f, const UiTextRecord& t) {
  const float w = text_width_at(t.text, t.size);
  const float left = t.alignment == 1 ? t.x - w / 2.0f : t.x;
  // Colours are logged as fractions from 0 to 1, while the picture holds bytes.
  const int r = static_cast<int>(t.colour.r * 255.0f), g = static_cast<int>(t.colour.g * 255.0f),
            b = static_cast<int>(t.colour.b * 255.0f);
  std::size_t near = 0;
  // The logged y is treated as the middle of the line, so the box reaches half the text size above
  // and below it. Stepping by one over the scale moves about one pixel at a time, which keeps thin
  // strokes from being stepped over.
  for (float y = t.y - 0.5f * t.size; y < t.y + 0.5f * t.size; y += 1.0f / f.canvas.scale) {
    for (float x = left; x < left + w; x += 1.0f / f.canvas.scale) {
      const std::uint8_t* p = f.at({x, y});
      near += std::abs(p[0] - r) <= 40 && std::abs(p[1] - g) <= 40 && std::abs(p[2] - b) <= 40 ? 1 : 0;
    }
  }
  // A few chance matches in the background must not count as text, hence at least five pixels.
  return near >= 5;
}

// Whether a button's body shows near its bottom: every style's body is far lighter than the panels.
bool button_shows(const Frame& f, const UiButtonRecord& b) {
  // The same spot that expect_body probes, but any light colour will do: the three channels must
  // average more than 100.
  const std::uint8_t* p = f.at({b.rect.x + 10.0f, b.rect.y + 0.8f * b.rect.h});
  return p[0] + p[1] + p[2] > 300;
}

// A picture of a region at the end of its scroll shows the region's last line or button, at the
// bottom of its view. The region's records are those a scroll one unit further moves up by one unit.
void expect_the_end_shows(GameState& game, std::uint8_t which, bool fits, const Frame& end, const std::string& name) {
  // A reference, so the game's own scroll is moved by one unit for the trial pass and put back
  // straight after it. The clip search further down draws from the same game and needs the
  // restored value.
  float& scroll = which == 0 ? game.ui.side_scroll : game.ui.dialog_scroll;
  const float at_end = scroll;
  scroll = at_end + 1.0f;
  const test::UiRun moved = test::draw_pass(game, end.canvas.root);
  scroll = at_end;
  const UiLog& log = end.run.log;
  // The two logs are compared entry by entry, which makes sense only if both passes recorded the
  // same number of texts and buttons in the same order.
  ASSERT_EQ(moved.log.texts.size(), log.texts.size()) << name;
  ASSERT_EQ(moved.log.buttons.size(), log.buttons.size()) << name;
  // The lowest bottom edge found so far, shared by both loops, so that a button must reach further
  // down than every scrolled text to replace it as the last record.
  float lowest = -1e9f;
  bool shows = false;
  std::string last;
  for (std::size_t i = 0; i < log.texts.size(); ++i) {
    const UiTextRecord& t = log.texts[i];
    // A text at 500 that moves to 499 gives a difference of 0 and belongs to the region. A fixed
    // heading at 40 stays at 40, gives 1 and is passed over. The small tolerance absorbs float
    // rounding.
    if (std::abs(t.y - 1.0f - moved.log.texts[i].y) > 0.01f || t.y + 0.5f * t.size <= lowest) continue;
    lowest = t.y + 0.5f * t.size;
    shows = text_shows(end, t);
    last = t.text;
  }
  for (std::size_t i = 0; i < log.buttons.size(); ++i) {
    const UiButtonRecord& b = log.buttons[i];
    // A button's y is its top edge, unlike a text's, so its bottom is y plus the full height.
    if (std::abs(b.rect.y - 1.0f - moved.log.buttons[i].rect.y) > 0.01f || b.rect.y + b.rect.h <= lowest) continue;
    lowest = b.rect.y + b.rect.h;
    shows = button_shows(end, b);
    last = "the button " + b.label;
  }
  // With no moved record there is no end to judge, and the checks below would work from the
  // starting value of `lowest`.
  ASSERT_FALSE(last.empty()) << name << ": nothing in the scroll region";
  EXPECT_TRUE(shows) << name << ": the region's last record, " << last << ", is not in the picture";
  // Not past the end either: the region's view ends just below that record. The view is the clip
  // that holds it.
  DrawList list;
  // The list that compose filled is gone by now, so the frame is drawn once more just to collect
  // its clip regions.
  test::draw_pass(game, list, end.canvas.root);
  std::optional<ClipRect> view;
  for (const ClipRegion& c : list.clip_regions) {
    // Clips without a rectangle are skipped. Half a unit of slack lets a record that ends right on
    // the view's edge still count as inside, and if several clips hold it the last one in the list
    // is used.
    if (c.rect && c.rect->y < lowest && lowest <= c.rect->y + c.rect->h + 0.5f) view = c.rect;
  }
  ASSERT_TRUE(view.has_value()) << name << ": no scroll view holds " << last;
  const float gap = view->y + view->h - lowest;
  // A layout that fits leaves the rest of its view empty; one that scrolls ends at its bottom padding.
  if (!fits) {
    // Sixty units allows for the padding below the last record. A larger gap means that the scroll
    // limit runs past the content.
    EXPECT_LT(gap, 60.0f) << name << ": " << gap << " empty units below " << last;
  }
}

GameState real_village() {
  // Tests compare frames of separately built villages pixel by pixel, so each call has to give the
  // same village.
  GameState game = new_game(7);
  test::fill_village(game, [](Pcg32& rng) { return "Mon" + std::to_string(next_u32(rng) % 1000); });
  // The order of these two matters. The states below take the last building to be the Pond and the
  // one before it to be the Hatchery, which breed_no_hatchery erases by position. Ids 90 and 91
  // are taken here, so buildings added later use others.
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 90, 400, 300));
  game.village.buildings.push_back(test::building(BuildingKind::Pond, 91, -400, 300));
  // The poor states lower single amounts from here: visitor_wild_poor cuts the first from 150 to
  // 1, and season_poor cuts the fourth from 6500 to 10.
  game.village.stock = {150.0, 80.0, 12.0, 6500.0};
  // A rise, a fall and a standstill are all present, so the top bar is pictured with each sign.
  game.rates = {0.01, -0.01, 0.0, 0.02};
  // Messages left over from setting the village up would otherwise lie over the pictures.
  game.ui.toasts.clear();
  return game;
}

TEST(UiPictures, ToolkitSheet) {
  GameState game = real_village();
  // The sheet is drawn after the world, so the changes made to the game inside this function
  // affect only the widgets and not the village behind them.
  const Frame f = compose(game, "toolkit", 1400, 630, std::nullopt, [&](UiContext& ctx) {
    float y = 20;
    const ButtonStyle styles[] = {ButtonStyle::Normal, ButtonStyle::Accent, ButtonStyle::Selected, ButtonStyle::Disabled};
    // One row for each style, with tops at 20, 120, 220 and 320. The step of 100 leaves room for
    // the tallest button, which is 84.
    for (int s = 0; s < 4; ++s) {
      button(ctx, {20, y, 150, 50}, no_icon, "Label", styles[s]);
      button(ctx, {190, y, 80, 50}, 7, "", styles[s]);
      button(ctx, {290, y, 150, 84}, 0, "Tall", styles[s]);
      button(ctx, {460, y, 200, 50}, 9, "Side", styles[s]);
      y += 100;
    }
    // A copy of the context keeps the held pointer away from the other widgets, while both
    // contexts still draw into the same list. The point (740, 45) lies inside the button, which
    // spans 680 to 830 across and 20 to 70 down.
    UiContext pressed = ctx;
    pressed.pointer = UiPoint{740, 45};
    pressed.held = true;
    button(pressed, {680, 20, 150, 50}, no_icon, "Pressed", ButtonStyle::Accent);
    panel_frame(ctx, {860, 20, 300, 150});
    titled_panel(ctx, {1200, 20, 500, 300}, "A titled panel");
    const UiRect view{860, 200, 280, 200};
    // Rows are placed from the returned offset, and scroll_end has to close the region with the
    // same number and view. Ten rows of 70 make 700 units of content behind a view only 200 tall,
    // so rows run past the view at a scroll of 100.
    const float t = scroll_begin(ctx, 0, view, 100);
    for (int i = 0; i < 10; ++i) button(ctx, {870, t + 70.0f * i, 250, 60}, no_icon, "Row", ButtonStyle::Normal);
    scroll_end(ctx, 0, view, 700, 100);
    progress_bar(ctx, {20, 430, 300, 28}, 0.0f, rgb8(232, 121, 74), "Empty");
    progress_bar(ctx, {20, 480, 300, 28}, 0.5f, rgb8(90, 160, 224), "Half");
    progress_bar(ctx, {20, 530, 300, 28}, 1.0f, rgb8(242, 201, 76), "Full");
    // The first four amounts are the same in both rows. The second set is larger in the upper row
    // and smaller in the lower one, so the two outcomes can be compared.
    cost_row(ctx, 360, 450, {8, 20, 0, 0}, {10, 30, 0, 0}, 24);
    cost_row(ctx, 360, 500, {8, 20, 0, 0}, {1, 1, 0, 0}, 24);
    Durivov& m = game.village.monsters.at(0);
    for (int talent = 0; talent < 5; ++talent) m.plan.speed = 16.0f * static_cast<float>(talent + 1);
    stat_stars(ctx, m, 1200, 360, 500);
    const Gait gaits[] = {Gait::Walker, Gait::Goo, Gait::Flier};
    float px = 1200;
    for (Gait g : gaits) {
      // The first resident with this gait stands for it. If there is none, its place stays empty,
      // because px moves on either way and the others keep their positions.
      for (Durivov& d : game.village.monsters) {
        if (d.plan.gait == g) {
          durivov_portrait(ctx, d, {px, 500, 160, 150}, 1.0f, rgb8(127, 191, 102));
          break;
        }
      }
      px += 180;
    }
    game.ui.toasts = {{"Fading in", 0.1f}, {"Shown", 2.0f}, {"Fading out", 4.5f}, {"Almost gone", 4.9f}};
    draw_toasts(game, ctx, 620, 380, 1960);
    // The fade is limited to a small rectangle so that it does not tint the widgets being
    // pictured.
    fade_overlay(0.2f, ctx.list, {1600, 700, 300, 150});
  });
  // The matches for the two shades are added together, so neither has to reach 500 by itself.
  EXPECT_GT(f.picture.pixels_near(255, 211, 90, 30) + f.picture.pixels_near(240, 154, 43, 30), 500u);  // Accent bodies
}

TEST(UiPictures, TopBarAtThreeWindowSizesWithThePerformanceLine) {
  GameState game = real_village();
  game.settings.perf_stats = 1;
  // The last value leaves the GPU clock unset, so the first picture shows the performance line
  // without a sample, and the two after it show it with one.
  game.perf = PerfStats{12345, 1400, 630, 16.7f, 2.1f, 0.9f, 3.3f, true, false, std::nullopt};
  struct Size {
    std::uint32_t w, h;
    const char* name;
  };
  for (const Size& s : {Size{1400, 630, "top_bar"}, Size{1000, 900, "top_bar_narrow"}, Size{2560, 720, "top_bar_wide"}}) {
    const Frame f = compose(game, s.name, s.w, s.h);
    // Measured from the canvas root, because the root's position may differ with the shape of the
    // window.
    EXPECT_TRUE(dark_bar(f.at({f.canvas.root.x + 5.0f, f.canvas.root.y + 40.0f}))) << s.name;
    // These changes come after the picture is made and so affect the next size. The adapter flag
    // flips each time, which makes the third picture match the first in that respect.
    game.perf.gpu_clock = GpuClockSample{0.4f, 500.0f, 1000.0f};
    game.perf.software_adapter = !game.perf.software_adapter;
    game.clock += 150.0;  // night for the next one
  }
}

TEST(UiPictures, TabBarCardsBarsAndDialogs) {
  // Each entry is one picture: `set` alters a freshly built village, and the remaining fields
  // choose which checks its frame gets.
  struct State {
    const char* name;
    std::function<void(GameState&)> set;
    const char* accent;  // an Accent button whose body is checked, or none
    bool dim;
    // Numbered as in scroll_to_end: 0 is the side panel and 1 the dialog. The default of -1 leaves
    // the scroll as `set` made it.
    int end_of = -1;  // a scroll region pictured at its end, or none
  };
  // Selecting a resident opens its card. The reference returned lets a state alter that same
  // resident in one expression.
  const auto pick = [](GameState& g, std::size_t i) -> Durivov& {
    g.ui.selected_durivov = g.village.monsters.at(i).id;
    return g.village.monsters.at(i);
  };
  const auto expedition = [](GameState& g) {
    Expedition e;
    e.members = {g.village.monsters.at(3).id};
    e.setting_off = false;
    // The tabs_day1 state looks for the button "Watch 1:35", and 95 seconds is one minute and 35
    // seconds, so the two have to change together.
    e.time_left = 95.0f;
    e.collected = {14, 6, 0, 0};
    e.egg_found = true;
    g.expedition = e;
  };
  const auto visitor = [](GameState& g, bool meadow) {
    Visitor v;
    // The visitor is a copy, so the new name does not touch the resident it was made from.
    v.durivov = g.village.monsters.at(5);
    v.durivov.name = "Pip";
    v.from_meadow = meadow;
    v.leaves_at = g.clock + 40;
    g.visitor = v;
    g.ui.visitor_card = 1;
  };
  const State states[] = {
      {"tabs_day1", [&](GameState& g) { g.ui.build_glow = 3; expedition(g); }, "Watch 1:35", false},
      {"tabs_day11", [](GameState& g) { g.played = 3000; g.ui.essence_glow = 2; }, nullptr, false},
      {"card_hatchling", [&](GameState& g) { pick(g, 0).age = 30; }, nullptr, false},
      {"card_snack", [&](GameState& g) { pick(g, 1).wish = WishKind::Snack; }, "Give 8", false},
      {"card_pat_helping", [&](GameState& g) { auto& m = pick(g, 2); m.wish = WishKind::Pat; m.help_job = Job::Lumber; }, "Pat", false},
      {"card_home_friend", [&](GameState& g) { auto& m = pick(g, 3); m.wish = WishKind::Home; m.home = 9999;
                                               // One parent is a resident, while the other is a
                                               // made-up id, so the card is also drawn with a
                                               // parent it may not be able to name.
                                               m.parents = std::pair{g.village.monsters[4].id, 77777u};
                                               g.best_friend_of[m.id] = g.village.monsters[6].id; }, nullptr, false},
      {"card_scrolled_end", [&](GameState& g) { pick(g, 4).wish = WishKind::Splash; }, nullptr, false, 0},
      {"card_friend_full", [&](GameState& g) { auto& m = pick(g, 5); m.wish = WishKind::Friend; m.job = Job::Lumber;
                                               m.help_job = Job::Forage; g.village.stock[1] = 1e4; }, nullptr, false},
      {"card_send_disabled", [&](GameState& g) { pick(g, 6).home = g.village.buildings.back().id;
                                                 // Everyone except the selected resident is sent
                                                 // exploring, which leaves that one alone in the
                                                 // village.
                                                 for (std::size_t i = 0; i < g.village.monsters.size(); ++i)
                                                   if (i != 6) g.village.monsters[i].activity = Exploring{};
                                                 g.ui.side_scroll = 400; }, nullptr, false},
      {"visitor_meadow", [&](GameState& g) { visitor(g, true); }, nullptr, false},
      {"visitor_meadow_housing", [&](GameState& g) { visitor(g, true); g.village.buildings.resize(1); }, nullptr, false},
      {"visitor_wild", [&](GameState& g) { visitor(g, false); }, nullptr, false},
      {"visitor_wild_poor", [&](GameState& g) { visitor(g, false); g.village.stock[0] = 1; }, nullptr, false},
      {"visitor_wild_housing", [&](GameState& g) { visitor(g, false); g.village.buildings.resize(1); }, nullptr, false},
      {"placement_hint", [](GameState& g) { g.ui.placing_kind = BuildingKind::Pond; }, nullptr, false},
      {"planting_chosen", [](GameState& g) { g.ui.planting = Planting{1, TreeSpecies::WhiteOak}; g.ui.place_point = std::pair{1.f, 1.f}; },
       "Plant here", false},
      {"report_one_line", [](GameState& g) { g.ui.report = "You were away for 5 minutes."; }, "Lovely!", true},
      {"fish_book_empty", [](GameState& g) { g.ui.fish_book_open = 1; }, "Close", true},
      {"expedition_heading_home", [&](GameState& g) { expedition(g); g.ui.expedition_view = 1; ExpeditionScene sc;
                                                      sc.scene_clock = 170; g.expedition_scene = sc; }, "Back home", false},
      {"season_affordable", [](GameState& g) { g.ui.season_dialog_open = 1; }, "Close", true},
      {"saves_one", [](GameState& g) { g.ui.saves_list = std::vector<SlotSummary>{{"My wendle", 1, 14, 9, true}}; }, "Done", true},
      {"placement_problem", [](GameState& g) { g.ui.placing_kind = BuildingKind::Den;
                                               g.ui.placement_problem = "Too close to the Hearth. Pick a spot a little further out, on the green."; }, nullptr, false},
      {"placement_chosen", [](GameState& g) { g.ui.placing_kind = BuildingKind::Den; g.ui.place_point = std::pair{1.f, 1.f}; }, "Build here", false},
      {"planting", [](GameState& g) { g.ui.planting = Planting{1, TreeSpecies::WhiteOak}; }, nullptr, false},
      {"report", [](GameState& g) { g.ui.report = "You were away 2 hours.\nThe village gathered 120 Food.\nPip hatched!"; }, "Lovely!", true},
      {"fish_book", [](GameState& g) { g.ui.fish_book_open = 1; g.fish_book = {3, 0, 1, 0, 0, 7, 0, 0, 1, 0}; }, "Close", true},
      {"expedition_hud", [&](GameState& g) { expedition(g); g.ui.expedition_view = 1; }, "Back home", false},
      // The report waits behind the view, which stays undimmed and keeps its own button.
      {"expedition_report_waiting", [&](GameState& g) { expedition(g); g.ui.expedition_view = 1;
                                                        g.ui.report = "You were away 2 hours."; }, "Back home", false},
      {"trail_post_gathering", [&](GameState& g) { expedition(g); g.expedition->setting_off = true;
                                                   // Id 92 follows the two that real_village hands out,
                                                   // and the selection below refers to it by that id.
                                                   g.village.buildings.push_back(test::building(BuildingKind::TrailPost, 92, 0, 420));
                                                   g.ui.selected_building = 92; }, nullptr, false},
      {"expedition_settings", [&](GameState& g) { expedition(g); g.ui.expedition_view = 1; g.ui.settings_open = 1; }, "Done", true},
      {"settings", [](GameState& g) { g.ui.settings_open = 1; g.settings.interface_size = 1.1f; g.settings.sound_level = 7; }, "Done", true},
      {"settings_end", [](GameState& g) { g.ui.settings_open = 1; }, "Done", true, 1},
      {"help", [](GameState& g) { g.ui.help_open = 1; }, "Got it", true},
      {"help_end", [](GameState& g) { g.ui.help_open = 1; }, "Got it", true, 1},
      {"season_poor", [](GameState& g) { g.ui.season_dialog_open = 1; g.village.stock[3] = 10; }, "Close", true},
      {"saves_twelve", [](GameState& g) {
         std::vector<SlotSummary> s;
         // Twelve entries make a long list, and only the third carries the flag.
         for (std::uint32_t i = 0; i < 12; ++i) s.push_back({"Wendle " + std::to_string(i + 1), i, 3 + i, 5 + i, i == 2});
         g.ui.saves_list = s; g.ui.dialog_scroll = 300; }, nullptr, true},
      {"dialog_over_panel", [&](GameState& g) { pick(g, 1); g.ui.help_open = 1; }, "Got it", true},
  };
  // The undimmed reference is rendered once and shared by the states that keep the default
  // interface size.
  const Frame plain = [&] {
    GameState g = real_village();
    return compose(g, "village");
  }();
  for (const State& s : states) {
    GameState game = real_village();
    // `set` has to run before the scroll and the canvas are worked out, since it decides what is
    // laid out and may change the interface size.
    s.set(game);
    if (s.end_of >= 0) {
      // The scroll is found before the frame is composed, so the picture already shows the region
      // at its end.
      const float scroll = scroll_to_end(game, static_cast<std::uint8_t>(s.end_of), canvas_of(game).root);
      EXPECT_GT(scroll, 0.0f) << s.name << ": the layout fits, nothing to scroll";
    }
    const Frame f = compose(game, s.name);
    if (s.end_of >= 0) expect_the_end_shows(game, static_cast<std::uint8_t>(s.end_of), false, f, s.name);
    if (s.accent) expect_body(f, s.accent, 248, 175, 60, s.name);
    // The dim covers everything: the corner under the top bar is darker than without the dialog.
    const UiPoint corner{f.canvas.root.x + 4.0f, f.canvas.root.y + 300.0f};
    // The green value times 10 must stay below the plain one times 7, which means under 70%. Where
    // the plain ground has 100, the limit is 70 and a 45% dim gives about 55.
    if (s.dim) {
      // Compared with the same village at the same interface size, so both look at the same ground.
      Frame same_size;
      const Frame* undimmed = &plain;
      // Of the states above only "settings" changes the size, so it alone pays for a second
      // reference picture.
      if (game.settings.interface_size != real_village().settings.interface_size) {
        GameState g = real_village();
        g.settings.interface_size = game.settings.interface_size;
        same_size = compose(g, s.name + std::string("_undimmed"));
        undimmed = &same_size;
      }
      // The dim is 45% black, so whatever lies there keeps at most about 55% of its brightness.
      EXPECT_LT(f.at(corner)[1] * 10, undimmed->at(corner)[1] * 7) << s.name;
    }
    EXPECT_TRUE(dark_bar(f.at({f.canvas.root.x + 5.0f, f.canvas.root.y + 40.0f}))) << s.name;
  }
  GameState season = real_village();
  season.ui.season_dialog_open = 1;
  // The pointer rests at x = 883.5. Nothing is checked beyond what compose itself checks.
  compose(season, "season_hover", 1400, 630, UiPoint{1000 - 459.5f + 233 + 110, 400});
}


TEST(UiPictures, BuildingTreatAndSeasonIconSheet) {
  GameState game = real_village();
  const Frame f = compose(game, "icon_sheet", 1400, 630, std::nullopt, [](UiContext& ctx) {
    DrawList& list = *ctx.list;
    const auto cell = [&](int i, int row) {
      // Fifteen columns, 120 units apart. The row comes from the caller, so cell 16 in row 1 is
      // centred at (180, 190).
      const float x = 60.0f + 120.0f * static_cast<float>(i % 15), y = 60.0f + 130.0f * static_cast<float>(row);
      push_rounded_rect(list, x - 50.0f, y - 50.0f, 100.0f, 100.0f, 12.0f, rgb8(127, 191, 102));
      return UiPoint{x, y};
    };
    // Kinds 0 to 14 fill the first row and 15 to 18 start the second. The count is written out by
    // hand, so a new kind shows up here only once it is raised.
    for (int k = 0; k < 19; ++k) {
      const UiPoint c = cell(k, k / 15);
      draw_building_icon(list, static_cast<BuildingKind>(k), c.x, c.y);
    }
    for (int k = 0; k < 9; ++k) {
      const UiPoint c = cell(k, 2);
      draw_treat_icon(list, static_cast<TreatKind>(k), c.x, c.y);
    }
    // Seasons share the third row with the treats and start at column 9, just after the last of
    // them.
    for (int k = 0; k < 4; ++k) {
      const UiPoint c = cell(9 + k, 2);
      draw_season_icon(list, static_cast<Season>(k), c.x, c.y, 100.0f / 90.0f);
    }
  });
  // The Hearth's cell stays the backdrop's green at its centre; the Den's does not.
  const auto* hearth = f.at({60.0f, 60.0f});
  const auto* den = f.at({180.0f, 60.0f});
  // The two checks leave a gap: within 12 of the backdrop's green counts as bare, more than 20
  // away as covered.
  EXPECT_NEAR(hearth[1], 191, 12);
  EXPECT_GT(std::abs(static_cast<int>(den[1]) - 191), 20);
}

TEST(UiPictures, PanelsTabsAndBooks) {
  // Like the State of the test above, but the end is always that of the side panel, and dimming is
  // not checked.
  struct State {
    const char* name;
    std::function<void(GameState&)> set;
    const char* accent;  // an Accent button whose body is checked, or none
    bool at_end = false;  // the side panel pictured at the end of its scroll
    bool fits = false;    // and the whole of it fits, so that end is at a scroll of 0
  };
  const auto open = [](GameState& g, BuildingKind kind, float progress = 1.0f) -> Building& {
    // The id is 200 plus the number of buildings before this one joins, which keeps it clear of 90
    // to 92. The reference returned is good only until another building is added, so states use it
    // at once.
    g.village.buildings.push_back(test::building(kind, 200 + static_cast<std::uint32_t>(g.village.buildings.size()),
                                                 500, -300, progress));
    g.ui.selected_building = g.village.buildings.back().id;
    return g.village.buildings.back();
  };
  const auto tree = [](GameState& g, std::uint8_t species, float growth, std::uint8_t planted) {
    WorldNode n;
    n.kind = WorldNodeKind::Tree;
    // Counting the nodes already on the map gives each added tree an id of its own, even when one
    // state adds two.
    n.id = 0x10000100u + static_cast<std::uint32_t>(g.map.nodes.size());
    n.species = species;
    n.planter = "Mon1";
    n.planted = planted;
    n.planted_day = 4;
    n.growth = growth;
    // A grown tree has little left, so tree_cut with growth 1 gets 0.5 while tree_growing with 0.4
    // gets 6.
    n.amount = growth >= 1.0f ? 0.5f : 6.0f;
    n.x = 700;
    n.y = 200;
    g.map.nodes.push_back(n);
    return n.id;
  };
  // `played` runs in days of 300: 2700 is nine full days and so day 10, and 300 * 54 is the start
  // of day 55.
  const State states[] = {
      {"build_day1", [](GameState& g) { g.ui.open_tab = PanelTab::Build; g.village.monsters.resize(3); }, nullptr},
      {"build_day10", [](GameState& g) { g.ui.open_tab = PanelTab::Build; g.played = 2700; }, nullptr},
      {"build_built_up", [](GameState& g) {
         g.ui.open_tab = PanelTab::Build; g.played = 300 * 130;
         for (std::uint32_t i = 0; i < 3; ++i) g.village.buildings.push_back(test::building(BuildingKind::Slide, 300 + i, 200.0f * i, -500));
         g.ui.unlock_highlights = {UnlockHighlight{0, static_cast<std::uint8_t>(BuildingKind::Sandbox)}};
         g.ui.highlight_timer = 5; g.ui.side_scroll = 900; }, nullptr},
      {"essence_day11", [](GameState& g) { g.ui.open_tab = PanelTab::Essence; g.played = 3000; }, nullptr},
      {"essence_day55_night", [](GameState& g) { g.ui.open_tab = PanelTab::Essence; g.played = 300 * 54; g.clock = 270; }, nullptr},
      {"essence_day70_running", [](GameState& g) {
         g.ui.open_tab = PanelTab::Essence; g.played = 300 * 120; ActiveTreat t; t.kind = TreatKind::BubbleMachine;
         t.time_left = 65; g.treats.push_back(t); g.ui.side_scroll = 600; }, nullptr},
      {"hearth_level1", [](GameState& g) { g.ui.selected_building = g.village.buildings.front().id; g.village.stock = {9e3, 9e3, 9e3, 9e3}; }, "Upgrade to level 2"},
      {"hearth_level10_end", [](GameState& g) { g.village.buildings.front().level = 10; g.ui.selected_building = g.village.buildings.front().id; },
       nullptr, true, true},
      {"den_building", [&](GameState& g) { open(g, BuildingKind::Den, 0.3f); for (auto& m : g.village.monsters) m.job = Job::Forage; }, nullptr},
      {"nest_residents", [&](GameState& g) { const auto id = open(g, BuildingKind::Nest).id;
                                             // The first four residents get the new building as
                                             // their home. Only its id was kept, not the
                                             // reference.
                                             for (int i = 0; i < 4; ++i) g.village.monsters[i].home = id; }, nullptr},
      {"farm", [&](GameState& g) { open(g, BuildingKind::Farm).crop_growth = 0.6f; }, nullptr},
      {"hatchery_eggs", [&](GameState& g) { open(g, BuildingKind::Hatchery).eggs.resize(2); }, nullptr},
      {"wishing_well", [&](GameState& g) { open(g, BuildingKind::WishingWell); }, nullptr},
      {"pond_small", [&](GameState& g) { open(g, BuildingKind::Pond).size = 0.8f; }, nullptr},
      {"pond_dock_pad", [&](GameState& g) { auto& p = open(g, BuildingKind::Pond); p.has_dock = true; p.has_splash_pad = true; p.size = 1.5f; }, "Fish Book (0 of 10)"},
      {"trail_post_setup", [&](GameState& g) { open(g, BuildingKind::TrailPost);
                                               g.ui.chosen_explorers = {g.village.monsters[0].id, g.village.monsters[1].id}; }, nullptr},
      {"trail_post_under_way", [&](GameState& g) { open(g, BuildingKind::TrailPost); Expedition e;
                                                   e.members = {g.village.monsters[0].id}; e.setting_off = false; e.time_left = 95;
                                                   g.expedition = e; }, "Watch them explore"},
      {"seesaw_players", [&](GameState& g) { const auto id = open(g, BuildingKind::Seesaw).id;
                                             g.village.monsters[0].activity = Playing{id, 0, 3.0f}; }, nullptr},
      {"nursery", [&](GameState& g) { open(g, BuildingKind::TreeNursery).saplings = 2; }, nullptr},
      {"nursery_end", [&](GameState& g) { open(g, BuildingKind::TreeNursery).saplings = 3; }, nullptr, true},
      {"campfire_days", [&](GameState& g) { open(g, BuildingKind::Campfire).expires_at = g.clock + 360; }, nullptr},
      {"tree_growing", [&](GameState& g) { g.ui.selected_tree = tree(g, 2, 0.4f, 1); }, nullptr},
      {"tree_cut", [&](GameState& g) { g.ui.selected_tree = tree(g, 5, 1.0f, 1); }, nullptr},
      {"tree_waiting", [&](GameState& g) { g.ui.selected_tree = tree(g, 0, 0.0f, 0); }, nullptr},
      {"durivovs_top", [](GameState& g) { g.ui.open_tab = PanelTab::Durivovs; g.village.monsters[1].help_job = Job::Lumber;
                                          g.village.monsters[0].age = 20; }, nullptr},
      {"durivovs_middle", [](GameState& g) { g.ui.open_tab = PanelTab::Durivovs; g.ui.side_scroll = 3000; }, nullptr},
      {"breed_no_hatchery", [](GameState& g) { g.ui.open_tab = PanelTab::Breed; g.village.buildings.erase(g.village.buildings.end() - 2); }, "Build a Hatchery"},
      {"breed_pair", [](GameState& g) { g.ui.open_tab = PanelTab::Breed; g.ui.breeding_pair = {g.village.monsters[0].id, g.village.monsters[1].id}; }, nullptr},
      {"upgrades_mixed", [](GameState& g) { g.ui.open_tab = PanelTab::Upgrades; g.village.upgrade_levels = {3, 0, 10, 8, 1, 0, 2}; }, nullptr},
      {"tree_book", [&](GameState& g) { tree(g, 1, 1.0f, 1); tree(g, 1, 0.3f, 1); g.ui.tree_book_open = 1; }, "Close"},
      {"send_confirm", [](GameState& g) { g.ui.send_target = g.village.monsters[2].id; }, "Stay here"},
      {"far_meadow_empty", [](GameState& g) { g.ui.meadow_list_open = 1; }, "Close"},
      {"far_meadow_full", [](GameState& g) { g.ui.meadow_list_open = 1;
                                             for (int i = 0; i < 3; ++i) g.meadow_residents.push_back({g.village.monsters[i], 100.0 * i}); }, "Close"},
      {"sell_confirm", [](GameState& g) { g.ui.sell_target = g.village.buildings[1].id; }, "Keep it"},
      {"dig_up_confirm", [&](GameState& g) { g.ui.dig_up_target = tree(g, 3, 0.5f, 1); }, "Keep it"},
  };
  const Frame plain = [&] {
    GameState g = real_village();
    // The other test already writes a picture called "village", so this reference has a name of
    // its own.
    return compose(g, "village_panels_plain");
  }();
  for (const State& s : states) {
    GameState game = real_village();
    s.set(game);
    if (s.at_end) {
      const float scroll = scroll_to_end(game, 0, canvas_of(game).root);
      // A layout that fits must not scroll at all, and one that does not must scroll by some
      // amount. Either mismatch means that `fits` no longer describes the panel.
      EXPECT_EQ(scroll > 0.0f, !s.fits) << s.name << ": scrolled to " << scroll;
    }
    const Frame f = compose(game, s.name);
    if (s.at_end) expect_the_end_shows(game, 0, s.fits, f, s.name);
    if (s.accent) expect_body(f, s.accent, 248, 175, 60, s.name);
    // The side panel or the dialog's dim changed the frame there.
    const UiPoint probe{1700.0f, 500.0f};
    const auto* a = f.at(probe);
    const auto* b = plain.at(probe);
    // The channel differences are added up, so 5, 5 and 3 make 13 and just pass. This works
    // against one plain frame because no state here changes the interface size.
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 12) << s.name;
  }
}

}  // namespace
}  // namespace wendle
