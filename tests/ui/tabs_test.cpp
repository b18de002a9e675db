// The Build, Essence, Durivovs, Breed and Upgrades tabs: what they list, their texts and the actions of
// their cards and buttons.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sim/events/treats.h"
#include "sim/monster/social.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "sim/village/upgrades.h"
#include "sim/village_fixture.h"
#include "ui/panels.h"
#include "ui/queries.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

// The harness's passes, finders and taps.
using namespace test;

// These casts let the tests compare a recorded button style directly with a ButtonStyle
// enumerator.
constexpr std::uint8_t disabled = static_cast<std::uint8_t>(ButtonStyle::Disabled);
constexpr std::uint8_t accent = static_cast<std::uint8_t>(ButtonStyle::Accent);
constexpr std::uint8_t selected = static_cast<std::uint8_t>(ButtonStyle::Selected);

// Builds a village whose play time puts it at the start of the given day, with one panel tab open.
// Days count from 1 and last 300 units of play time, so day 1 gives played 0 and day 40 gives
// 11700. The subtraction is unsigned, so day 0 would wrap to a huge time. The clock is not touched
// here; a test that depends on night or season sets it itself.
GameState tab(PanelTab t, std::uint32_t day = 1) {
  GameState game = test::quiet_village(61);
  game.played = 300.0 * (day - 1);
  game.ui.open_tab = t;
  return game;
}

// Picks the card names out of everything drawn by their text size and by lying right of x = 1400,
// and returns them in drawing order with duplicates kept. The size comparison is exact, so a
// change to the size of card names empties the result and fails the tests that compare the whole
// list.
std::vector<std::string> card_names(const UiLog& log, float size = 26.0f) {
  std::vector<std::string> out;
  for (const auto& t : log.texts) {
    if (t.size == size && t.x > 1400.0f) out.push_back(t.text);
  }
  return out;
}

// Runs an input pass and takes the scroll limit that the pass itself reports under choice 0, the
// value the tests then store in side_scroll. With no such report the answer is 0, which leaves the
// panel at its top.
float side_scroll_end(const GameState& game) {
  for (const Action& a : input_pass(game).actions) {
    if (a.tag == ActionTag::SetScrollMax && a.choice == 0) return action_number(a);
  }
  return 0.0f;
}

// The centre of the card whose name is drawn at (x + 126, y + 26).
UiPoint card_centre(const UiTextRecord& name) { return {name.x + 100.0f, name.y + 34.0f}; }

// The flag chooses which set of unlocks is searched: day 10 without it skips ahead to day 74,
// while day 11 with it finds Fireworks on day 18. An unlock that arrives today is no longer to
// come, and past the last unlock there is no text at all.
TEST(UiNextUnlock, NearestUnlockStillToCome) {
  struct Case {
    std::uint32_t day;
    bool essence;
    std::optional<std::string> text;
  };
  // Days 59 and 60 show both edges: on 59 the gap is one day, so the text says tomorrow, and on 60
  // the season change has arrived, so the search moves on to day 67.
  for (const Case& c : std::vector<Case>{{1, false, "Coming tomorrow: Nest"},
                                         {11, true, "Coming on day 18: Fireworks"},
                                         {39, true, "Coming on day 46: Bird Feeder"},
                                         {55, true, "Coming on day 60: Change the Season"},
                                         {60, true, "Coming on day 67: Dance Party"},
                                         {59, true, "Coming tomorrow: Change the Season"},
                                         {10, false, "Coming on day 74: Tetherball"},
                                         {123, false, std::nullopt},
                                         {110, true, std::nullopt}}) {
    EXPECT_EQ(next_unlock_text(c.day, c.essence), c.text) << c.day << " " << c.essence;
  }
}

// The same card is tapped twice at the same point, first with plenty in stock and then with
// nothing, so affordability is the one thing that differs between the two results.
TEST(UiBuildTab, DayOneOffersDenAndFarmAndTapsPlaceOnlyWhenAffordable) {
  GameState game = tab(PanelTab::Build);
  auto run = draw_pass(game);
  EXPECT_EQ(card_names(run.log), (std::vector<std::string>{"Den", "Farm"}));
  EXPECT_TRUE(has_text(run.log, "Coming tomorrow: Nest"));
  const auto den = *find_text(run.log, "Den");
  game.village.stock = {1000.0, 1000.0, 1000.0, 0.0};
  // A pass also reports scroll limits, as side_scroll_end relies on, so those are stripped before
  // the comparison and the list holds what the tap caused.
  EXPECT_EQ(without_scroll_max(tap_at(game, card_centre(den)).actions),
            (std::vector<Action>{byte_action(ActionTag::StartPlacing, static_cast<std::uint8_t>(BuildingKind::Den))}));
  game.village.stock = {};
  const auto poor = tap_at(game, card_centre(den));
  EXPECT_TRUE(without_scroll_max(poor.actions).empty());
  // A card that can't be afforded sends no action, but the tap still counts as landing on the
  // interface.
  EXPECT_TRUE(poor.over_interface);
}

// Two ways of reaching a building limit are compared: one Hatchery removes its card from the list,
// while three Slides keep theirs, with the name in sage and a note that all are built.
TEST(UiBuildTab, UniqueKindsVanishAndLimitedKindsGreyOut) {
  GameState game = tab(PanelTab::Build, 10);
  // Ample stock rules out price as the reason why the tap on the Slide card does nothing.
  game.village.stock = {1000.0, 1000.0, 1000.0, 0.0};
  for (int i = 0; i < 3; ++i) game.village.buildings.push_back(test::building(BuildingKind::Slide, 100 + i));
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 110));
  const auto run = draw_pass(game);
  const auto names = card_names(run.log);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Hatchery"), 0);
  const auto slide = find_text(run.log, "Slide");
  // Stops the test here if the card is missing, since the lines below read its colour and
  // position.
  ASSERT_TRUE(slide);
  EXPECT_EQ(slide->colour, theme::sage);
  EXPECT_TRUE(has_text(run.log, "All 3 built"));
  EXPECT_TRUE(has_text(run.log, "×3"));
  game.ui.side_scroll = 0.0f;
  const auto tapped = tap_at(game, card_centre(*slide));
  EXPECT_TRUE(without_scroll_max(tapped.actions).empty());
  EXPECT_TRUE(tapped.over_interface);
}

// First means first in the panel, not in the highlight list: Seesaw leads the list below, yet the
// scroll has to go to the Nest.
TEST(UiBuildTab, OneScrollPerPassToTheFirstHighlightedCard) {
  GameState game = tab(PanelTab::Build, 10);
  game.ui.unlock_highlights = {UnlockHighlight{0, static_cast<std::uint8_t>(BuildingKind::Seesaw)},
                               UnlockHighlight{0, static_cast<std::uint8_t>(BuildingKind::Nest)}};
  game.ui.highlight_timer = 5.0f;
  game.ui.scroll_pending = 1;
  // Starting from a scrolled panel shows that the target is measured in the content and not on the
  // screen: the expected value is 110 whatever the current scroll, not 110 less 40.
  game.ui.side_scroll = 40.0f;
  const auto run = input_pass(game);
  std::vector<Action> scrolls;
  for (const Action& a : run.actions) {
    if (a.tag == ActionTag::ScrollPanelTo) scrolls.push_back(a);
  }
  ASSERT_EQ(scrolls.size(), 1u);
  // The Nest is the second card, 130 below the first: its offset in the content less 20.
  EXPECT_FLOAT_EQ(action_number(scrolls[0]), 130.0f - 20.0f);
  // The pending flag is still set, so this shows that a highlight whose time has run out is enough
  // to stop the scroll.
  game.ui.highlight_timer = 0.0f;
  for (const Action& a : input_pass(game).actions) EXPECT_NE(a.tag, ActionTag::ScrollPanelTo);
}

// One village is taken through the states that decide whether a treat can start: the wrong time of
// day, the right one, the treat already playing, and too little in stock. The card positions found
// in the first pass are reused throughout, so the cards must not move between these states.
TEST(UiEssenceTab, TreatsInTheirOwnOrderWithTheirConditions) {
  GameState game = tab(PanelTab::Essence, 40);
  // Index 3 is the stock this tab spends. It is set far above the prices so that the first
  // refusals can't come from cost.
  game.village.stock[3] = 100000.0;
  game.clock = 0.0;  // morning
  auto run = draw_pass(game);
  const auto names = card_names(run.log);
  EXPECT_EQ(names, (std::vector<std::string>{"Lamp Post", "Bubble Machine", "Lantern Festival", "Fireworks",
                                             "Fireworks Bonanza"}));
  EXPECT_TRUE(has_text(run.log, "Decorations"));
  EXPECT_TRUE(has_text(run.log, "Treats"));
  EXPECT_TRUE(has_text(run.log, "At night:"));
  const auto fireworks = *find_text(run.log, "Fireworks");
  // By day the night treat refuses the tap although it is affordable.
  EXPECT_TRUE(without_scroll_max(tap_at(game, card_centre(fireworks)).actions).empty());
  const auto bubbles = *find_text(run.log, "Bubble Machine");
  EXPECT_EQ(without_scroll_max(tap_at(game, card_centre(bubbles)).actions),
            (std::vector<Action>{byte_action(ActionTag::StartTreat, 0)}));
  // Time 180 of a 300 long day, which already counts as night. The same tap as before now starts
  // the treat, and its byte 2 is the place of Fireworks among the treats, counted from zero after
  // the two decorations.
  game.clock = 300.0 * 0.6;  // night
  EXPECT_EQ(without_scroll_max(tap_at(game, card_centre(fireworks)).actions),
            (std::vector<Action>{byte_action(ActionTag::StartTreat, 2)}));
  ActiveTreat running;
  running.kind = TreatKind::BubbleMachine;
  // 65 seconds are one minute and five seconds, so the card has to read 1:05, with the seconds
  // padded to two digits.
  running.time_left = 65.0f;
  game.treats.push_back(running);
  run = draw_pass(game);
  EXPECT_EQ(find_text(run.log, "Playing now: 1:05 left")->colour, theme::gold);
  EXPECT_TRUE(without_scroll_max(tap_at(game, card_centre(bubbles)).actions).empty());
  // Ending the running treat leaves the low stock as the one reason for the next refusal.
  game.treats.clear();
  game.village.stock[3] = 10.0;
  run = draw_pass(game);
  EXPECT_EQ(find_text(run.log, "300")->colour, theme::warning);
  EXPECT_TRUE(without_scroll_max(tap_at(game, card_centre(bubbles)).actions).empty());
}

// Covers the season card on the day it unlocks, the day before, and a much later day on which a
// treat is out of season.
TEST(UiEssenceTab, SeasonalTreatOutOfSeasonAndTheSeasonCard) {
  GameState game = tab(PanelTab::Essence, 60);
  // With nothing in stock the season card still has to open its dialog, so opening it must not
  // depend on the price.
  game.village.stock[3] = 0.0;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Change the Season"));
  EXPECT_TRUE(has_text(run.log, "Coming on day 67: Dance Party"));
  // The card is brought into reach by scrolling to the end. The pass has to be drawn again
  // afterwards, because a text's recorded position moves with the scroll and the tap is aimed from
  // it.
  game.ui.side_scroll = side_scroll_end(game);
  run = draw_pass(game);
  const auto season = *find_text(run.log, "Change the Season");
  // The test fixes the wording but not which season day 60 falls in, so one match out of the four
  // is enough.
  EXPECT_TRUE(has_text(run.log, fmt::format("It's {} now. Pick another season.", "spring")) ||
              has_text(run.log, fmt::format("It's {} now. Pick another season.", "summer")) ||
              has_text(run.log, fmt::format("It's {} now. Pick another season.", "fall")) ||
              has_text(run.log, fmt::format("It's {} now. Pick another season.", "winter")));
  EXPECT_EQ(without_scroll_max(tap_at(game, card_centre(season)).actions),
            (std::vector<Action>{byte_action(ActionTag::ShowSeasonDialog, 1)}));
  game = tab(PanelTab::Essence, 59);
  // The finder compares whole texts, so a line such as "Coming tomorrow: Change the Season" does
  // not count as the card's name.
  EXPECT_FALSE(has_text(draw_pass(game).log, "Change the Season"));
  game = tab(PanelTab::Essence, 123);
  game.clock = 0.0;  // spring
  game.ui.side_scroll = side_scroll_end(game);
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "In summer:") || has_text(run.log, "In fall:"));
}

// The first monster is made young and the second grown with a job and a different job to help
// with, so one pass shows both kinds of status line.
TEST(UiDurivovsTab, ButtonsAndStatusLines) {
  GameState game = tab(PanelTab::Durivovs);
  auto& ms = game.village.monsters;
  ASSERT_GE(ms.size(), 2u);
  ms[0].age = 10.0f;
  ms[1].age = 1000.0f;
  ms[1].job = Job::Forage;
  ms[1].help_job = Job::Lumber;
  game.settings.help_out = 1;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, fmt::format("Durivovs ({})", ms.size())));
  EXPECT_TRUE(has_text(run.log, fmt::format("Hatchling · {}", activity_label(ms[0].activity))));
  // A helper's own job is drawn by itself in sage, and the job it helps with follows in gold
  // together with the activity.
  EXPECT_EQ(find_text(run.log, "Forage")->colour, theme::sage);
  EXPECT_EQ(find_text(run.log, fmt::format("Lumber · {}", activity_label(ms[1].activity)))->colour, theme::gold);
  EXPECT_EQ(find_button(run.log, "Help out when a job is full: On")->style, selected);
  // The label tells the current state and the action carries the opposite one, so On sends 0 and,
  // further down, Off sends 1.
  EXPECT_EQ(without_scroll_max(tap(game, "Help out when a job is full: On")),
            (std::vector<Action>{byte_action(ActionTag::SetHelpOut, 0)}));
  game.settings.help_out = 0;
  EXPECT_EQ(without_scroll_max(tap(game, "Help out when a job is full: Off")),
            (std::vector<Action>{byte_action(ActionTag::SetHelpOut, 1)}));
  EXPECT_EQ(without_scroll_max(tap(game, "Auto-assign best jobs")), (std::vector<Action>{plain_action(ActionTag::AutoAssignJobs)}));
  EXPECT_EQ(without_scroll_max(tap(game, "The Far Meadow (0)")), (std::vector<Action>{byte_action(ActionTag::ShowFarMeadow, 1)}));
  // The row is found by the monster's name, but the action must carry its id.
  const auto name = *find_text(run.log, ms[1].name);
  EXPECT_EQ(without_scroll_max(tap_at(game, {name.x, name.y}).actions),
            (std::vector<Action>{optional_id_action(ActionTag::SelectDurivov, ms[1].id)}));
}

// The job buttons (68 high) with the gold capsule drawn above them.
std::vector<std::string> capped_job_buttons(const DrawList& list, const UiLog& log) {
  // Labels are collected in the order the buttons were logged. A button with no matching shape
  // adds nothing, and one with two matching shapes would appear twice.
  std::vector<std::string> out;
  for (const UiButtonRecord& b : log.buttons) {
    if (b.rect.h != 68.0f) continue;
    const Vec4 above{b.rect.x, b.rect.y - 4.0f, b.rect.x + b.rect.w, b.rect.y - 4.0f};
    for (const ShapeInstance& s : list.instances) {
      if (s.info[0] == 1.0f && s.p0 == above && s.c0 == pack_rgba8(theme::gold)) out.push_back(b.label);
    }
  }
  return out;
}

// A monster whose new job is the one it was helping with reads as not helping, in the list's status
// line, the card's line and the capsules over the card's job buttons alike.
TEST(UiDurivovsTab, HelpingWithItsOwnJobReadsAsNoHelping) {
  struct Case {
    Job job, help;
    std::optional<Job> shown;
  };
  // The three cases are helping with its own job, helping with another job, and not helping. The
  // middle one alone has a help job to show.
  const Case cases[] = {{Job::Mine, Job::Mine, std::nullopt},
                        {Job::Forage, Job::Lumber, Job::Lumber},
                        {Job::Mine, Job::None, std::nullopt}};
  for (const Case& c : cases) {
    GameState game = tab(PanelTab::Durivovs);
    for (Durivov& d : game.village.monsters) d.help_job = Job::None;  // no other row shows a lone job name
    Durivov& m = game.village.monsters.at(0);
    // A monster below this age would be listed as a hatchling, without the job this test looks
    // for.
    m.age = game.tuning.grown_age;
    m.job = c.job;
    m.help_job = c.help;
    const std::string where = fmt::format("{} helping {}", job_label(c.job), job_label(c.help));
    EXPECT_EQ(shown_help_job(m), c.shown) << where;
    const std::string_view activity = activity_label(m.activity);
    const auto list = draw_pass(game);
    // The line names the help job if one is shown and the own job otherwise: Forage helping Lumber
    // begins with Lumber, Mine helping Mine begins with Mine.
    const std::string status = fmt::format("{} · {}", job_label(c.shown.value_or(c.job)), activity);
    const auto line = find_text(list.log, status);
    ASSERT_TRUE(line) << where;
    EXPECT_EQ(line->colour, c.shown ? theme::gold : theme::sage) << where;
    // Because whole texts are compared, the own job inside "Mine · ..." does not count. A lone job
    // name is drawn just when there is a help job to point to.
    EXPECT_EQ(has_text(list.log, job_label(c.job)), c.shown.has_value()) << where << ": the own job before the arrow";

    // Closing the tab and selecting the monster swaps the list for its card. This pass is given
    // its own draw list because the capsules are shapes and don't appear among the logged texts
    // and buttons.
    game.ui.open_tab = PanelTab::None;
    game.ui.selected_durivov = m.id;
    DrawList drawn;
    const auto card = draw_pass(game, drawn, {0, 0, 2000, 1400});
    bool helping_line = false;
    for (const UiTextRecord& t : card.log.texts) helping_line = helping_line || t.text.starts_with("Helping with");
    EXPECT_EQ(helping_line, c.shown.has_value()) << where;
    // Compares the full list, so a capsule over a wrong button fails as surely as a missing one.
    EXPECT_EQ(capped_job_buttons(drawn, card.log),
              c.shown ? std::vector<std::string>{std::string(job_label(*c.shown))} : std::vector<std::string>{})
        << where;
  }
}

// Guards the list against drawing rows outside the view, while the scroll range must still cover
// all the rows.
TEST(UiDurivovsTab, FiftyMonstersDrawOnlyTheRowsInView) {
  GameState game = tab(PanelTab::Durivovs);
  // The counter kept inside the lambda gives each monster a name of its own, M0, M1 and so on.
  // Whole-text matching then keeps M1 from being counted when M10 is drawn.
  test::fill_village(game, [n = 0](Pcg32&) mutable { return fmt::format("M{}", n++); });
  const auto& ms = game.village.monsters;
  auto run = draw_pass(game);
  std::size_t drawn = 0;
  for (const auto& m : ms) drawn += has_text(run.log, m.name) ? 1 : 0;
  EXPECT_GT(drawn, 0u);
  EXPECT_LT(drawn, 8u);
  const float max = side_scroll_end(game);
  const UiRect side = screen_layout(game, test::design_root).side;
  // Fifty rows of 120 make 6000 of content. The scroll limit must exceed that less the panel's
  // height, or the last rows could not be reached.
  EXPECT_GT(max, 50.0f * 120.0f - side.h);
  // Scrolled to the end, the last row is drawn and clickable.
  game.ui.side_scroll = max;
  run = draw_pass(game);
  const auto last = find_text(run.log, ms.back().name);
  ASSERT_TRUE(last);
  EXPECT_FALSE(has_text(run.log, ms.front().name));
  EXPECT_EQ(without_scroll_max(tap_at(game, {last->x, last->y}).actions),
            (std::vector<Action>{optional_id_action(ActionTag::SelectDurivov, ms.back().id)}));
}

TEST(UiBreedTab, WithoutAFinishedHatcheryOnlyTheExplanation) {
  GameState game = tab(PanelTab::Breed);
  // The last argument leaves the Hatchery half built, and a half-built one has to count as none.
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 50, 0, 0, 0.5f));
  const auto run = draw_pass(game);
  EXPECT_FALSE(has_text(run.log, "Pick a parent"));
  // The button switches tabs and places nothing itself.
  EXPECT_EQ(without_scroll_max(tap(game, "Build a Hatchery")), (std::vector<Action>{byte_action(ActionTag::ToggleTab, 0)}));
}

// Sets up what laying an egg needs: a finished Hatchery, three Dens for room, grown monsters and
// 100 food against a cost of 40. No parents are picked here, and the tests take away single
// conditions from this state.
GameState breeding() {
  GameState game = tab(PanelTab::Breed);
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, 50));
  for (int i = 0; i < 3; ++i) game.village.buildings.push_back(test::building(BuildingKind::Den, 60 + i));
  for (Durivov& m : game.village.monsters) m.age = 1000.0f;
  game.village.stock[0] = 100.0;
  return game;
}

TEST(UiBreedTab, CostBestFriendsAndTheBreedButton) {
  GameState game = breeding();
  const auto& ms = game.village.monsters;
  ASSERT_GE(ms.size(), 2u);
  const std::uint32_t a = ms[0].id;
  const std::uint32_t b = ms[1].id;
  // With one parent chosen the cost is already shown, but the button stays disabled and the empty
  // slot still asks for a pick.
  game.ui.breeding_pair = {a};
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "40"));
  EXPECT_EQ(find_button(run.log, "Lay an egg")->style, disabled);
  EXPECT_TRUE(has_text(run.log, "Pick a parent"));
  game.ui.breeding_pair = {a, b};
  // Friendship is stored once per pair under the smaller id first, so the key has to be sorted
  // whatever the order of picking. 0.49 lies just below the level for best friends and 0.5, set
  // further down, is exactly on it.
  game.friendships[{std::min(a, b), std::max(a, b)}] = 0.49f;
  run = draw_pass(game);
  EXPECT_FALSE(has_text(run.log, "Best friends: half the food!"));
  EXPECT_EQ(find_button(run.log, "Lay an egg")->style, accent);
  EXPECT_EQ(without_scroll_max(tap(game, "Lay an egg")), (std::vector<Action>{pair_action(ActionTag::Breed, a, b)}));
  game.friendships[{std::min(a, b), std::max(a, b)}] = 0.5f;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Best friends: half the food!"));
  // Half of the 40 asked before.
  EXPECT_TRUE(has_text(run.log, "20"));
}

// Two reasons block breeding here, too little housing and a full wendle. Once both hold, the
// button has to name the full wendle, since more housing would not help.
TEST(UiBreedTab, HousingAndAFullWendle) {
  GameState game = breeding();
  // Removing the Dens makes housing run out long before the wendle is full. The loop after this
  // adds copies of the first monster until the housing check reports a problem.
  std::erase_if(game.village.buildings, [](const Building& b) { return b.kind == BuildingKind::Den; });
  while (!housing_check(game)) game.village.monsters.push_back(game.village.monsters.front());
  // Makes sure that the first message is tested well short of the full wendle, so that the two
  // causes stay apart.
  ASSERT_LT(game.village.monsters.size(), 49u);
  auto run = draw_pass(game);
  EXPECT_EQ(find_button(run.log, "Need more housing")->style, disabled);
  EXPECT_FALSE(has_text(run.log, "Send someone to the Far Meadow to make room."));
  while (game.village.monsters.size() < 49) game.village.monsters.push_back(game.village.monsters.front());
  for (Building& b : game.village.buildings) {
    // An unhatched egg takes up a place too: 49 monsters and one egg make 50.
    if (b.kind == BuildingKind::Hatchery) b.eggs.resize(1);
  }
  run = draw_pass(game);
  EXPECT_EQ(find_button(run.log, "The wendle is full")->style, disabled);
  EXPECT_TRUE(has_text(run.log, "Send someone to the Far Meadow to make room."));
}

TEST(UiBreedTab, CandidatesTogglePicks) {
  GameState game = breeding();
  const auto run = draw_pass(game);
  const Durivov& m = game.village.monsters.front();
  const auto name = find_text(run.log, m.name);
  ASSERT_TRUE(name);
  // The tap lands 60 above the name, which shows that the candidate's card reacts there as well
  // and not just on its text.
  EXPECT_EQ(without_scroll_max(tap_at(game, {name->x, name->y - 60.0f}).actions),
            (std::vector<Action>{id_action(ActionTag::TogglePairPick, m.id)}));
}

// A saved name may be 64 characters long; under a parent's portrait it keeps to its own slot.
TEST(UiBreedTab, AParentsLongNameKeepsToItsSlot) {
  GameState game = breeding();
  auto& ms = game.village.monsters;
  ASSERT_GE(ms.size(), 2u);
  // Long runs of wide letters make a name that is left unshortened spill well past its slot.
  ms[0].name = std::string(64, 'W');
  ms[1].name = std::string(64, 'M');
  game.ui.breeding_pair = {ms[0].id, ms[1].id};
  const auto run = draw_pass(game);
  // Names are matched by their first three letters because a shortened name no longer equals the
  // full one. The list of candidates may draw them again, hence at least two and not exactly two.
  std::vector<TextSpan> names;
  for (const UiTextRecord& t : run.log.texts) {
    if (t.text.starts_with("WWW") || t.text.starts_with("MMM")) names.push_back(text_span(t));
  }
  ASSERT_GE(names.size(), 2u);
  // The parents are drawn first, left then right, with 60 between their slots.
  EXPECT_GE(names[1].left - names[0].right, 60.0f);
}

// The rows are shown in one order while levels and purchases use the kind's number, so a row's
// position must never be sent as the kind.
TEST(UiUpgradesTab, RowsReadByDisplayOrderButBuyByKind) {
  GameState game = tab(PanelTab::Upgrades);
  game.village.stock = {1e9, 1e9, 1e9, 1e9};
  // Levels are indexed by kind. Kind 3 is at its highest level, 8, so six of the seven rows keep a
  // Buy button.
  game.village.upgrade_levels = {0, 0, 0, 8, 0, 0, 0};
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Lv 0/10"));
  EXPECT_TRUE(has_text(run.log, "Now: Not yet"));
  EXPECT_TRUE(has_text(run.log, "Lv 8/8"));
  EXPECT_TRUE(has_text(run.log, "Maxed"));
  EXPECT_TRUE(has_text(run.log, "Next: +25% gathering, +15% regrowth"));
  // Row 1 (Berry Lore) sends kind 1, row 2 (Sharp Claws) kind 0.
  std::vector<UiButtonRecord> buys;
  for (const auto& b : run.log.buttons) {
    if (b.label == "Buy") buys.push_back(b);
  }
  ASSERT_EQ(buys.size(), 6u);
  EXPECT_EQ(without_scroll_max(tap_at(game, test::centre(buys[0].rect)).actions),
            (std::vector<Action>{byte_action(ActionTag::BuyUpgrade, 1)}));
  EXPECT_EQ(without_scroll_max(tap_at(game, test::centre(buys[1].rect)).actions),
            (std::vector<Action>{byte_action(ActionTag::BuyUpgrade, 0)}));
  // A level past the highest from a save reads as maxed.
  game.village.upgrade_levels[0] = 4000000000u;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Lv 4000000000/10"));
  std::size_t maxed = 0;
  for (const auto& t : run.log.texts) maxed += t.text == "Maxed" ? 1 : 0;
  EXPECT_EQ(maxed, 2u);
  // With nothing in stock the Buy buttons that are drawn have to be disabled.
  game.village.stock = {};
  for (const auto& b : draw_pass(game).log.buttons) {
    if (b.label == "Buy") {
      EXPECT_EQ(b.style, disabled);
    }
  }
}

TEST(UiUpgradesTab, EffectTextsInTheShortestForm) {
  struct Case {
    UpgradeKind kind;
    std::uint64_t level;
    const char* text;
  };
  // Whole numbers appear without decimals. The carry texts build on the 5.0 passed to each call
  // and add 2 per level: 5 + 2 gives 7 at level 1, and 5 + 16 gives 21 at level 8. The percentages
  // grow evenly too, such as 25 per level for Sharp Claws, which makes 250 at level 10.
  for (const Case c : {Case{UpgradeKind::BerryLore, 1, "+25% gathering, +15% regrowth"},
                       Case{UpgradeKind::SharpClaws, 10, "+250% food from hunting"},
                       Case{UpgradeKind::RichSoil, 1, "Crops ripen 25% faster"},
                       Case{UpgradeKind::StrongBacks, 1, "Carry 7 per trip"},
                       Case{UpgradeKind::StrongBacks, 8, "Carry 21 per trip"},
                       Case{UpgradeKind::CozyBedding, 6, "Rest 150% faster, a bit happier"},
                       Case{UpgradeKind::LuckyEggs, 1, "Eggs hatch 20% faster, more mutations"},
                       Case{UpgradeKind::Attunement, 8, "+400% Essence from wishing wells"}}) {
    EXPECT_EQ(upgrade_effect_text(static_cast<std::uint8_t>(c.kind), c.level, 5.0f), c.text);
  }
}

}  // namespace
}  // namespace wendle
