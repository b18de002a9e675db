// Pictures of what must stay in its room: the top bar and the tab bar at the largest interface size, the
// Settings rows, monster portraits on their cards, and a toast over a dialog. Rendered on the adapter and
// written as test-output/ui/fit_<name>.png, each with pixel checks that fail when something spills.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "paint/draw_world.h"
#include "paint/paint_picture.h"
#include "paint/paint_scratch.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_files.h"
#include "sim/village_fixture.h"
#include "ui/dialog_cases.h"
#include "ui/theme.h"
#include "ui/build_ui.h"
#include "ui/ui_frame.h"
#include "ui/ui_harness.h"
#include "ui/widgets.h"

namespace wendle {
namespace {

using Frame = test::UiFrame;

// The village and then the interface's draw pass, or, given `only`, that alone on a flat backdrop.
Frame compose(GameState& game, const std::string& name, std::uint32_t w, std::uint32_t h,
              const std::function<void(UiContext&)>& only = nullptr) {
  Frame f;
  f.canvas = ui_canvas(static_cast<float>(w), static_cast<float>(h), game.settings.interface_size);
  DrawList list;
  if (only) {
    list.space = 1;
    UiContext ctx;
    ctx.list = &list;
    ctx.root = f.canvas.root;
    only(ctx);
  } else {
    list.space = 0;
    draw_world(game, list, paint_scratch_of(game));
    f.run = test::draw_pass(game, list, f.canvas.root);
  }
  test::render_ui_frame(f, list, w, h, game.camera.zoom, "fit_" + name);
  EXPECT_EQ(f.picture.rgba.size(), std::size_t{w} * h * 4) << name;
  EXPECT_GT(f.picture.painted_pixels(), std::size_t{20}) << name;
  return f;
}

GameState real_village() {
  GameState game = new_game(7);
  test::fill_village(game, [](Pcg32& rng) { return "Mon" + std::to_string(next_u32(rng) % 1000); });
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 90, 400, 300));
  game.village.stock = {150.0, 80.0, 12.0, 6500.0};
  game.ui.toasts.clear();
  game.clock = 2.0;            // 07:20
  game.season_shift = 20;      // Summer: the longest clock line
  return game;
}

// A Normal button's cream body, also where the side panel's soft shadow darkens it.
bool normal_body(const std::uint8_t* p) { return p[0] > 180 && p[1] > 160 && p[2] > 120 && p[0] > p[2] + 40; }

TEST(FitPictures, TopBarAndTabBarAtTheLargestInterfaceSize) {
  GameState game = real_village();
  game.played = 3000.0;  // five tabs
  game.ui.open_tab = PanelTab::Durivovs;
  game.settings.interface_size = 1.5f;
  const Frame f = compose(game, "top_bar_150", 2000, 900);
  const UiRect side = screen_layout(game, f.canvas.root).side;
  const auto upgrades = test::find_button(f.run.log, "Upgrades");
  ASSERT_TRUE(upgrades);
  // Just left of the side panel, at the tabs' height, lies no tab.
  const UiPoint gap{side.x - 4.0f, upgrades->rect.y + 0.55f * upgrades->rect.h};  // beside the icon, above the label
  EXPECT_FALSE(normal_body(f.at(gap))) << "a tab slides under the side panel";
  // And the middle of the last tab is a tab.
  EXPECT_TRUE(normal_body(f.at({upgrades->rect.x + 10.0f, gap.y})));
  game.settings.interface_size = 1.0f;
  compose(game, "top_bar_summer", 1400, 630);
}

TEST(FitPictures, SettingsRowsEndBeforeTheirButtons) {
  GameState game = real_village();
  game.ui.settings_open = 1;
  for (const auto& [name, w] : {std::pair{"settings", 1400u}, std::pair{"settings_narrow", 700u}}) {
    const Frame f = compose(game, name, w, 630);
    const auto high = test::find_button(f.run.log, "High");
    ASSERT_TRUE(high) << name;
    // The effects line's last letters would darken the gap before the "High" button.
    const std::uint8_t* before = f.at({high->rect.x - 6.0f, high->rect.y + 52.0f});
    const std::uint8_t* panel = f.at({high->rect.x - 6.0f, high->rect.y + 6.0f});
    EXPECT_NEAR(before[1], panel[1], 12) << name;
  }
}

TEST(FitPictures, PortraitsPaintNothingOutsideTheirCards) {
  GameState game = real_village();
  // Every monster of the village on a card of the Trail Post's shape, spaced on a flat backdrop.
  constexpr float cw = 185.0f, ch = 150.0f, gap = 120.0f;
  std::vector<UiRect> cards;
  const Frame f = compose(game, "portraits", 2000, 900, [&](UiContext& ctx) {
    for (std::size_t i = 0; i < game.village.monsters.size() && i < 18; ++i) {
      const UiRect card{gap + static_cast<float>(i % 6) * (cw + gap), 100.0f + static_cast<float>(i / 6) * (ch + gap),
                        cw, ch};
      cards.push_back(card);
      durivov_portrait(ctx, game.village.monsters[i], card, 1.0f, rgb8(95, 154, 80));
    }
  });
  ASSERT_FALSE(cards.empty());
  std::size_t spilled = 0;
  for (std::uint32_t y = 0; y < f.picture.h; ++y) {
    for (std::uint32_t x = 0; x < f.picture.w; ++x) {
      const UiPoint p{f.canvas.root.x + (static_cast<float>(x) + 0.5f) / f.canvas.scale,
                      f.canvas.root.y + (static_cast<float>(y) + 0.5f) / f.canvas.scale};
      // The outline rings each card 2 units out; the renderer's edge softening a little further.
      const bool near_card = std::any_of(cards.begin(), cards.end(), [&](const UiRect& c) {
        return contains({c.x - 5.0f, c.y - 5.0f, c.w + 10.0f, c.h + 10.0f}, p);
      });
      if (near_card) continue;
      const std::uint8_t* px = f.picture.at(x, y);
      if (std::abs(px[0] - 115) + std::abs(px[1] - 158) + std::abs(px[2] - 92) > 12) ++spilled;
    }
  }
  EXPECT_EQ(spilled, 0u) << "pixels painted outside the cards";
}

TEST(FitPictures, PortraitCardsOfTheTrailPostTheBreedTabAndTheSendDialog) {
  const std::pair<const char*, std::function<void(GameState&)>> states[] = {
      {"trail_post_candidates", [](GameState& g) {
         g.village.buildings.push_back(test::building(BuildingKind::TrailPost, 200, 500, -300));
         g.ui.selected_building = 200; g.ui.side_scroll = 250; }},
      {"breed_candidates", [](GameState& g) { g.ui.open_tab = PanelTab::Breed; g.ui.side_scroll = 200; }},
      {"send_dialog", [](GameState& g) { g.ui.send_target = g.village.monsters[2].id; }},
  };
  for (const auto& [name, set] : states) {
    GameState game = real_village();
    set(game);
    const Frame f = compose(game, name, 1400, 630);
    EXPECT_FALSE(f.run.log.texts.empty()) << name;
  }
}

// Cream letters in a canvas rectangle of the frame.
std::size_t letter_pixels(const Frame& f, const UiRect& r) {
  std::size_t n = 0;
  for (float y = r.y; y < r.y + r.h; y += 0.5f / f.canvas.scale) {
    for (float x = r.x; x < r.x + r.w; x += 0.5f / f.canvas.scale) {
      const std::uint8_t* p = f.at({x, y});
      if (p[0] > 170 && p[1] > 160 && p[2] > 130) ++n;
    }
  }
  return n;
}

std::optional<UiTextRecord> first_text_from(const UiLog& log, std::string_view start) {
  for (const UiTextRecord& t : log.texts) {
    if (t.text.starts_with(start)) return t;
  }
  return std::nullopt;
}

// The longest names a save keeps, on a monster's card and in the Durivovs list: the title ends before the
// close button and each row's name before its row's edge, where the panel shows through.
TEST(FitPictures, TheLongestNamesEndInsideTheCardAndTheirRows) {
  GameState game = real_village();
  for (Durivov& m : game.village.monsters) m.name = std::string(saved_name_length, 'W');
  game.ui.selected_durivov = game.village.monsters.front().id;
  const Frame card = compose(game, "long_name_card", 1400, 630);
  const UiRect side = screen_layout(game, card.canvas.root).side;
  const auto close = std::find_if(card.run.log.buttons.begin(), card.run.log.buttons.end(),
                                  [](const UiButtonRecord& b) { return b.icon == 8 && b.label.empty(); });
  ASSERT_NE(close, card.run.log.buttons.end());
  const float title_y = side.y + 42.0f;
  EXPECT_GT(letter_pixels(card, {side.x + 28.0f, title_y - 12.0f, 200.0f, 24.0f}), 20u) << "no title";
  EXPECT_EQ(letter_pixels(card, {close->rect.x - 12.0f, title_y - 12.0f, 8.0f, 24.0f}), 0u)
      << "the title runs under the close button";

  game.ui.selected_durivov.reset();
  game.ui.open_tab = PanelTab::Durivovs;
  const Frame list = compose(game, "long_name_list", 1400, 630);
  const auto name = first_text_from(list.run.log, "WWW");
  ASSERT_TRUE(name);
  const float row_right = side.x + side.w - 22.0f;
  EXPECT_GT(letter_pixels(list, {name->x, name->y - 8.0f, 200.0f, 16.0f}), 20u) << "no name";
  EXPECT_EQ(letter_pixels(list, {row_right - 10.0f, name->y - 8.0f, 7.0f, 16.0f}), 0u)
      << "the name runs to the row's edge";
}

TEST(FitPictures, AToastShowsOverTheSavesDialog) {
  GameState game = real_village();
  game.ui.saves_list = std::vector<SlotSummary>{{"My wendle", 1, 14, 9, true}};
  game.ui.toasts = {{"Saved to /home/pip/My wendle.txt", 1.0f}};
  const Frame f = compose(game, "toast_over_saves", 1400, 630);
  // The toast's body at full strength, not under the dialog's dim.
  const std::uint8_t* body = f.at({f.canvas.root.x + 30.0f, f.canvas.root.y + 145.0f});
  EXPECT_NEAR(body[0], 250, 12);
  EXPECT_NEAR(body[1], 237, 12);
  EXPECT_NEAR(body[2], 204, 12);
}

bool toast_body(const std::uint8_t* p) {
  return std::abs(p[0] - 250) < 12 && std::abs(p[1] - 237) < 12 && std::abs(p[2] - 204) < 12;
}

// The longest names in two toasts and on a slide's panel: each toast's body ends before the side
// panel, and the players' line ends inside the panel's margin.
TEST(FitPictures, TheLongestNamesInToastsAndOnAPlayBuilding) {
  GameState game = real_village();
  for (Durivov& m : game.village.monsters) m.name = std::string(saved_name_length, 'W');
  game.village.buildings.push_back(test::building(BuildingKind::Slide, 201, 300, 200));
  game.ui.selected_building = 201;
  game.village.monsters.at(0).activity = Playing{201, 0, 5.0f};
  game.village.monsters.at(1).activity = GoingToPlay{201, 1};
  const std::string& a = game.village.monsters.at(0).name;
  push_toast(game, toast_text({ToastName{a}, " and ", ToastName{a}, " laid an egg!"}));
  const std::string path = fmt::format("/home/pip/Downloads/{}", export_file_name(a));
  push_toast_path(game, "Saved to ", path, "");
  for (Toast& t : game.ui.toasts) t.age = 1.0f;
  const Frame f = compose(game, "long_names_toasts_and_players", 1400, 630);
  const UiRect side = screen_layout(game, f.canvas.root).side;
  for (const float row : {126.0f, 186.0f}) {  // above each toast's letters
    EXPECT_TRUE(toast_body(f.at({f.canvas.root.x + 30.0f, f.canvas.root.y + row}))) << row;
    EXPECT_FALSE(toast_body(f.at({side.x - 12.0f, f.canvas.root.y + row}))) << "a toast runs to the side panel";
  }
  const auto players = first_text_from(f.run.log, "Playing: ");
  ASSERT_TRUE(players);
  // Between the content's edge and the panel's, the line's height looks like the panel just above it.
  const float margin = side.x + side.w - 14.0f;
  const std::uint8_t* beside = f.at({margin, players->y});
  const std::uint8_t* above = f.at({margin, players->y - 16.0f});
  EXPECT_NEAR(beside[1], above[1], 12) << "the players' line runs into the panel's edge";
}

// Dark toast letters in a canvas rectangle of the frame.
std::size_t toast_letter_pixels(const Frame& f, const UiRect& r) {
  std::size_t n = 0;
  for (float y = r.y; y < r.y + r.h; y += 0.5f / f.canvas.scale) {
    for (float x = r.x; x < r.x + r.w; x += 0.5f / f.canvas.scale) {
      const std::uint8_t* p = f.at({x, y});
      if (p[0] < 120 && p[1] < 120 && p[2] < 120) ++n;
    }
  }
  return n;
}

// At the largest interface size, the toasts whose words one line beside the side panel can't hold take
// a second line: four of them, under the placement bar and the performance line, with a tab open. Every
// line's letters show on its toast's body, no body reaches the side panel, and the lowest ends inside
// the canvas.
TEST(FitPictures, ToastsOfTwoLinesAtTheLargestInterfaceSize) {
  GameState game = real_village();
  game.settings.interface_size = 1.5f;
  game.settings.perf_stats = 1;
  game.ui.placing_kind = BuildingKind::Den;
  game.ui.open_tab = PanelTab::Durivovs;
  const std::string longest(saved_name_length, 'W');
  for (const std::string& name : {longest, std::string("Pip"), longest, std::string("Pip")}) {
    const std::string file = name + ".wdsave";
    push_toast(game, toast_text({ToastName{file}, " was cut short (it ends mid-line); imported ", ToastName{name},
                                 " as far as it reads. Find it in Saves."}));
  }
  for (Toast& t : game.ui.toasts) t.age = 1.0f;
  const Frame f = compose(game, "toasts_of_two_lines_150", 1400, 630);
  const UiRect side = screen_layout(game, f.canvas.root).side;
  const UiRect& root = f.canvas.root;
  std::vector<UiTextRecord> lines;
  for (const UiTextRecord& t : f.run.log.texts) {
    if (t.x == root.x + 45.0f && t.colour.r < 0.2f) lines.push_back(t);
  }
  ASSERT_EQ(lines.size(), 8u);
  for (const UiTextRecord& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_TRUE(toast_body(f.at({root.x + 30.0f, line.y}))) << "no body beside the line";
    EXPECT_FALSE(toast_body(f.at({side.x - 12.0f, line.y}))) << "a toast runs to the side panel";
    const float w = text_width_at(line.text, line.size);
    EXPECT_GT(toast_letter_pixels(f, {line.x, line.y - 6.0f, w, 12.0f}), static_cast<std::size_t>(w / 2.0f))
        << "the line's letters do not show";
  }
  // Below the lowest line its body goes on, inside the canvas.
  const float last = lines.back().y;
  EXPECT_LE(last + 25.0f, root.y + root.h);
  EXPECT_TRUE(toast_body(f.at({root.x + 30.0f, last + 18.0f})));
}

// The share of a canvas row's pixels from x0 to x1 that are a card's colour.
float card_share(const Frame& f, float y, float x0, float x1) {
  std::size_t cards = 0, all = 0;
  for (float x = x0; x < x1; x += 1.0f / f.canvas.scale, ++all) {
    const std::uint8_t* p = f.at({x, y});
    const auto near = [](std::uint8_t v, float c) { return std::abs(static_cast<float>(v) - 255.0f * c) < 6.0f; };
    if (near(p[0], theme::card.r) && near(p[1], theme::card.g) && near(p[2], theme::card.b)) ++cards;
  }
  return all == 0 ? 0.0f : static_cast<float>(cards) / static_cast<float>(all);
}

// Each book in the game's first window at the largest interface size: its cards end a gap above Close.
TEST(FitPictures, TheBooksKeepTheirCardsAboveCloseAtTheLargestInterfaceSize) {
  for (const test::DialogCase& book :
       {test::DialogCase{"tree_book_150", test::open_tree_book}, test::DialogCase{"fish_book_150", test::open_fish_book}}) {
    const std::string name = book.name;
    GameState game = real_village();
    game.settings.interface_size = 1.5f;
    book.open(game);
    const Frame f = compose(game, name, 1400, 630);
    ASSERT_EQ(f.run.log.dialogs.size(), 1u) << name;
    const UiRect box = f.run.log.dialogs.front().box;
    const auto close = test::find_button(f.run.log, "Close");
    ASSERT_TRUE(close) << name;
    // The second row's cards stand across the box a little above Close, and none reaches the gap over it.
    EXPECT_GT(card_share(f, close->rect.y - 30.0f, box.x, box.x + box.w), 0.3f) << name;
    EXPECT_LT(card_share(f, close->rect.y - 7.0f, box.x, box.x + box.w), 0.01f) << name;
  }
}

}  // namespace
}  // namespace wendle
