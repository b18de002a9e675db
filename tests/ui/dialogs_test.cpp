// Settings, help, the season change and the saves list.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/events/treats.h"
#include "ui/dialogs.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

using test::find_button;
using test::find_text;
using test::has_text;
using test::without_scroll_max;

// Starting point of the Settings tests: a quiet village with the dialog already open.
GameState with_settings() {
  GameState game = test::quiet_village(81);
  game.ui.settings_open = 1;
  return game;
}

// Draws the game once and collects the labels of the buttons styled as Selected, in draw order.
// Comparing the whole list therefore also catches a row with two selected options or with none.
std::vector<std::string> selected_labels(const GameState& game) {
  std::vector<std::string> out;
  for (const auto& b : test::draw_pass(game).log.buttons) {
    if (b.style == static_cast<std::uint8_t>(ButtonStyle::Selected)) out.push_back(b.label);
  }
  return out;
}

// Stored settings need not equal an option exactly, so the first half uses values between or
// beyond the options and checks which button still lights up.
TEST(UiSettings, CurrentOptionOfEachRow) {
  GameState game = with_settings();
  // 1.1 lies 0.10 from 100% and 0.15 from 125%, so 100% is lit. The 1.249 further down lights
  // 125%, which rules out simply rounding down.
  game.settings.interface_size = 1.1f;
  game.settings.resolution_scale = 0.5f;
  // Midway between 30 and 60, and shown as 60.
  game.settings.fps_cap = 45;
  game.settings.effects = 1;
  // Neither 0, which is Off, nor 2, which is Normal: an out-of-range level lights Quiet.
  game.settings.sound_level = 7;
  game.settings.perf_stats = 1;
  // Size, resolution, frame rate, effects, sound, statistics.
  EXPECT_EQ(selected_labels(game), (std::vector<std::string>{"100%", "50%", "60", "Low", "Quiet", "On"}));
  game.settings.interface_size = 1.249f;
  game.settings.resolution_scale = 0.75f;
  game.settings.fps_cap = 30;
  game.settings.effects = 0;
  game.settings.sound_level = 0;
  game.settings.perf_stats = 0;
  EXPECT_EQ(selected_labels(game), (std::vector<std::string>{"125%", "75%", "30", "High", "Off", "Off"}));
}

// Taps only return the actions they would cause; nothing applies them to the game. The layout
// drawn once at the top therefore stays valid for every tap before the scroll is changed.
TEST(UiSettings, RowsTextsAndActions) {
  GameState game = with_settings();
  const auto run = test::draw_pass(game);
  for (const char* t : {"Interface size", "Bigger buttons and text", "Resolution", "Lower = cooler, longer battery",
                        "Frame rate", "30 saves battery", "Effects", "Low: flat shading; no grass, flowers or fireflies",
                        "Sound", "Meadow, fire and soft taps", "Performance stats", "Frame time under the top bar",
                        "Wendles", "Several villages, each saved on its own"}) {
    EXPECT_TRUE(has_text(run.log, t)) << t;
  }
  EXPECT_EQ(find_text(run.log, "cpu = simulation + drawing setup. gpu with ~ is measured every few seconds.")->size, 17.0f);
  // Each drawn line is a text record of its own, so this wrapped note is looked up as two pieces.
  EXPECT_TRUE(has_text(run.log, "Phones slow their GPU clock when there is spare time, so gpu ms drifts toward"));
  EXPECT_TRUE(has_text(run.log, "the frame budget even when there is room. A steady fps is the real test."));
  // Two rows share the labels "100%": tap each by its place.
  std::vector<const UiButtonRecord*> hundred;
  // In draw order this gives 100% and 125% from the interface size row, then 100% and 75% from the
  // resolution row, which is what the indexes below rely on. The pointers lead into run, which
  // must outlive them.
  for (const auto& b : run.log.buttons) {
    if (b.label == "100%" || b.label == "125%" || b.label == "75%") hundred.push_back(&b);
  }
  ASSERT_EQ(hundred.size(), 4u);
  // The input pass also reports SetScrollMax, which is dropped here so that the comparison sees
  // just what the tap caused.
  const auto tap_record = [&](const UiButtonRecord* b) {
    return without_scroll_max(test::tap_at(game, test::centre(b->rect)).actions);
  };
  EXPECT_EQ(tap_record(hundred[1]), (std::vector<Action>{number_action(ActionTag::SetInterfaceSize, 1.25f)}));
  EXPECT_EQ(tap_record(hundred[3]), (std::vector<Action>{number_action(ActionTag::SetResolution, 0.75f)}));
  EXPECT_EQ(tap_record(hundred[0]), (std::vector<Action>{number_action(ActionTag::SetInterfaceSize, 1.0f)}));  // current again
  EXPECT_EQ(without_scroll_max(test::tap(game, "30")), (std::vector<Action>{id_action(ActionTag::SetFrameRate, 30)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Low")), (std::vector<Action>{byte_action(ActionTag::SetEffects, 1)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Normal")), (std::vector<Action>{byte_action(ActionTag::SetSoundLevel, 2)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "On")), (std::vector<Action>{byte_action(ActionTag::SetPerfStats, 1)}));
  game.ui.dialog_scroll = 208.0f;  // the last row lies below the view until scrolled
  // Order matters in the expected list: Settings closes first, then the saves list opens.
  EXPECT_EQ(without_scroll_max(test::tap(game, "Saves...")),
            (std::vector<Action>{byte_action(ActionTag::ShowSettings, 0), byte_action(ActionTag::ShowSaves, 1)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Done")), (std::vector<Action>{byte_action(ActionTag::ShowSettings, 0)}));
  // The build line has to be the last text drawn; anything else leaves a null pointer and stops
  // the test at the assertion.
  const auto* line = run.log.texts.back().text.starts_with("build ") ? &run.log.texts.back() : nullptr;
  ASSERT_TRUE(line);
  EXPECT_EQ(line->alignment, 2);
  // The commit and date change with each build, so the length alone is compared, against a sample
  // of the same shape.
  EXPECT_EQ(line->text.size(), std::string("build 0000000 · 2026-10-18 20:53 UTC").size());
}

// Pairs each row text with a button at its height and checks that the text ends before that button
// starts.
TEST(UiSettings, NoRowTextRunsUnderItsButtons) {
  GameState game = with_settings();
  // The design canvas, then narrower roots whose dialog box leaves the texts less room.
  for (const UiRect root : {test::design_root, UiRect{0, 0, 1000, 900}, UiRect{0, 0, 900, 900}}) {
    const auto run = test::draw_pass(game, root);
    // Repeats the dialog's own layout: a box at most 1000 wide with 20 free on each side, centred,
    // its texts 50 in. For a root 900 wide the box is 860, its left edge 20 and the texts start at
    // 70. If the dialog's margins change, this must follow, or no text matches and the row count
    // below fails.
    const float row_x = root.x + (root.w - std::min(1000.0f, root.w - 40.0f)) / 2.0f + 50.0f;
    // The dialog's buttons, laid out after everything under it.
    const auto& all = run.log.buttons;
    const auto first = std::find_if(all.begin(), all.end(), [](const UiButtonRecord& b) { return b.label == "100%"; });
    std::size_t rows = 0;
    for (const UiTextRecord& t : run.log.texts) {
      // The rows' labels and descriptions; the notes under them (size 17) have no buttons beside them.
      if (std::abs(t.x - row_x) > 0.01f || t.size == 17.0f) continue;
      // A button is beside a text when its vertical span holds the text's middle and it starts
      // further right. The search takes the first such button in draw order.
      const auto beside = std::find_if(first, all.end(), [&](const UiButtonRecord& b) {
        return b.rect.y <= t.y && t.y < b.rect.y + b.rect.h && b.rect.x > t.x;
      });
      if (beside == all.end()) continue;
      EXPECT_LE(test::text_span(t).right, beside->rect.x) << root.w << ": " << t.text << " at " << t.size;
      ++rows;
    }
    // Without this count the loop could pass by matching nothing. It includes the last row, which
    // lies below the unscrolled view on the design canvas: Settings logs its rows even when they
    // are scrolled out of sight.
    EXPECT_EQ(rows, 14u) << root.w << ": a label and a description in each of seven rows";
  }
  // Where it fits the effects line keeps its words and shrinks.
  const auto effects = find_text(test::draw_pass(game).log, "Low: flat shading; no grass, flowers or fireflies");
  ASSERT_TRUE(effects);
  // 18 is the size to beat: a smaller one shows that the line was shrunk to fit and not cut or
  // wrapped, since the full text was found in one record.
  EXPECT_LT(effects->size, 18.0f);
}

// The second argument is a Unix time in decimal text, shown in UTC. Seconds are cut off, not
// rounded: the first example falls at 20:53:44 and reads 20:53.
TEST(UiSettings, BuildLineDates) {
  EXPECT_EQ(build_line("fa44b9c", "1792356824"), "build fa44b9c · 2026-10-18 20:53 UTC");
  // One bad character voids the whole number; the digits before it are not used, and the date
  // falls back to time zero, as it does for empty text.
  EXPECT_EQ(build_line("fa44b9c", "17923568x4"), "build fa44b9c · 1970-01-01 00:00 UTC");
  EXPECT_EQ(build_line("0000000", ""), "build 0000000 · 1970-01-01 00:00 UTC");
  EXPECT_EQ(build_line("abcdef0", "1709208000"), "build abcdef0 · 2024-02-29 12:00 UTC");  // a leap day
  // 4102444800 is above 2147483647, the largest signed 32-bit value, so a 32-bit time would show a
  // wrong date.
  EXPECT_EQ(build_line("abcdef0", "4102444800"), "build abcdef0 · 2100-01-01 00:00 UTC");  // past 2038
  // The leading zero must not switch parsing to octal. The date also covers the 400-year rule, by
  // which 2000 is a leap year although 2100 is not.
  EXPECT_EQ(build_line("abcdef0", "0951825600"), "build abcdef0 · 2000-02-29 12:00 UTC");
}

TEST(UiHelp, ElevenParagraphsWrappedAndScrolled) {
  GameState game = new_world(91);
  game.ui.help_open = 1;
  ASSERT_EQ(help_paragraphs().size(), 11u);
  EXPECT_EQ(help_paragraphs()[7], "Wild monsters visit now and then. Tap the one with the \"!\" to invite it in.");
  const auto run = test::draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "How the wendle works"));
  const auto first = find_text(run.log, "Tap a monster to see it and choose its job: forage berries, chop wood, mine");
  std::string joined;
  for (const auto& t : run.log.texts) {
    // Puts the wrapped lines back together with single spaces, so a paragraph is found whole only
    // if wrapping broke it at spaces and lost no word. Size and colour pick the body text out from
    // the title and the rest of the screen.
    if (t.size == 24.0f && t.colour == theme::cream) joined += t.text + " ";
  }
  for (std::string_view p : help_paragraphs()) EXPECT_NE(joined.find(p), std::string::npos) << p;
  (void)first;
  const auto input = test::input_pass(game);
  ASSERT_FALSE(input.actions.empty());
  EXPECT_EQ(input.actions[0].tag, ActionTag::SetScrollMax);
  EXPECT_EQ(input.actions[0].choice, 1);
  // A maximum above zero means the text is taller than its view. The paragraphs are nevertheless
  // all found above, so the log also holds lines that are out of sight.
  EXPECT_GT(action_number(input.actions[0]), 0.0f);
  EXPECT_EQ(without_scroll_max(test::tap(game, "Got it")), (std::vector<Action>{byte_action(ActionTag::ShowHelp, 0)}));
}

TEST(UiSeason, PriceCardsAndChange) {
  GameState game = test::quiet_village(101);
  game.ui.season_dialog_open = 1;
  ASSERT_EQ(season_change_price(game.tuning), 6000.0);
  // One short of the price: the price turns to the warning colour and tapping another season does
  // nothing.
  game.village.stock[3] = 5999.0;
  const auto poor = test::draw_pass(game);
  EXPECT_EQ(find_text(poor.log, "Summer")->colour, theme::sage);
  EXPECT_EQ(find_text(poor.log, "Spring")->colour, theme::cream);
  EXPECT_EQ(find_text(poor.log, "Now")->colour, theme::gold);
  // Matched by size as well as text, so that a "6.0k" drawn elsewhere in another size is not taken
  // for the price.
  const auto price = std::find_if(poor.log.texts.begin(), poor.log.texts.end(),
                                  [](const UiTextRecord& t) { return t.text == "6.0k" && t.size == 24.0f; });
  ASSERT_NE(price, poor.log.texts.end());
  EXPECT_EQ(price->colour, theme::warning);
  const UiPoint summer{find_text(poor.log, "Summer")->x, find_text(poor.log, "Summer")->y};
  EXPECT_TRUE(test::tap_at(game, summer).actions.empty());
  // Exactly the price is enough, so the comparison with the stock has to include equality.
  game.village.stock[3] = 6000.0;
  EXPECT_EQ(test::tap_at(game, summer).actions, (std::vector<Action>{byte_action(ActionTag::ChangeSeason, 1)}));
  const UiPoint spring{find_text(poor.log, "Spring")->x, find_text(poor.log, "Spring")->y};
  // The season already running cannot be bought, even with the stock to pay for it.
  EXPECT_TRUE(test::tap_at(game, spring).actions.empty());
  EXPECT_EQ(test::tap(game, "Close"), (std::vector<Action>{byte_action(ActionTag::ShowSeasonDialog, 0)}));
  game.clock = 300.0 * 45.0;
  // Asks the function directly, without a draw: the clock at 13500 alone moves the season on to
  // Fall.
  EXPECT_EQ(dialog_season(game), Season::Fall);
}

// Ids start at 1 while the names count from 0, so "Wendle 1" has id 2. The first slot is the one
// being played.
std::vector<SlotSummary> slots(std::size_t n) {
  std::vector<SlotSummary> out;
  for (std::uint32_t i = 0; i < n; ++i) out.push_back({"Wendle " + std::to_string(i), i + 1, 14, 9, i == 0});
  return out;
}

TEST(UiSaves, RowsAndButtons) {
  GameState game = test::quiet_village(111);
  game.ui.saves_list = slots(2);
  const auto run = test::draw_pass(game);
  EXPECT_EQ(find_text(run.log, "Day 14  ·  9 monsters")->colour, theme::sage);
  EXPECT_EQ(find_text(run.log, "Playing")->colour, theme::gold);
  // The current save shows "Playing" in place of a button, so two saves give one Play button.
  EXPECT_EQ(std::count_if(run.log.buttons.begin(), run.log.buttons.end(), [](const auto& b) { return b.label == "Play"; }), 1);
  // Id 2 belongs to the second row, the one not being played. Switching comes before closing the
  // list; starting a new wendle follows the same order, while export and import leave the list
  // open.
  EXPECT_EQ(without_scroll_max(test::tap(game, "Play")),
            (std::vector<Action>{id_action(ActionTag::SwitchSlot, 2), byte_action(ActionTag::ShowSaves, 0)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "New wendle")),
            (std::vector<Action>{plain_action(ActionTag::NewVillage), byte_action(ActionTag::ShowSaves, 0)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Export this one")), (std::vector<Action>{plain_action(ActionTag::ExportSave)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Import")), (std::vector<Action>{plain_action(ActionTag::ImportHint)}));
  EXPECT_EQ(without_scroll_max(test::tap(game, "Done")), (std::vector<Action>{byte_action(ActionTag::ShowSaves, 0)}));
}

// Unlike Settings and help, the saves list draws only the rows that reach its view, so has_text
// can tell which rows were laid out.
TEST(UiSaves, RowsOutsideTheViewAreSkipped) {
  GameState game = new_world(112);
  game.ui.saves_list = slots(12);
  const auto run = test::draw_pass(game);
  EXPECT_FALSE(has_text(run.log, "Wendle 11"));
  const auto input = test::input_pass(game);
  // Twelve rows of 106 make 1272, and the view is 780 - 286 = 494 high, which leaves 778 to
  // scroll. Row 11 starts at 1166, well below the unscrolled view.
  EXPECT_EQ(input.actions.back(), byte_number_action(ActionTag::SetScrollMax, 1, 106.0f * 12 - (780.0f - 286.0f)));
  // Slightly past the maximum of 778; the last row must still show, while row 0, which ends at
  // 106, is gone.
  game.ui.dialog_scroll = 800.0f;
  EXPECT_TRUE(has_text(test::draw_pass(game).log, "Wendle 11"));
  EXPECT_FALSE(has_text(test::draw_pass(game).log, "Wendle 0"));
}

TEST(UiSeasonIcon, EachSeasonDrawsItsShapes) {
  // Indexed by the season's number, and counting shapes only: positions and colours are not
  // checked. Adding or removing a shape in an icon means changing its count here.
  const std::size_t counts[] = {11, 10, 8, 6 * 4};
  for (std::uint8_t s = 0; s < 4; ++s) {
    // A new list for each season, as the shapes of the earlier ones would otherwise be counted
    // too.
    DrawList list;
    list.space = 1;
    draw_season_icon(list, static_cast<Season>(s), 0, 0, 1);
    EXPECT_EQ(list.instances.size(), counts[s]) << int(s);
  }
}

}  // namespace
}  // namespace wendle
