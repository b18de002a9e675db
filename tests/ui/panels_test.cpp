// The building and tree panels with the Trail Post, Pond and Tree Nursery sections: texts, actions,
// button styles and the scroll maximum that keeps the last control reachable.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/pond.h"
#include "sim/village_fixture.h"
#include "ui/panels.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"
#include "ui/ui_text.h"

namespace wendle {
namespace {

// The harness's passes, finders and taps.
using namespace test;

// The log keeps a button's style as a plain byte, so the enumerator is cast once here and compared
// as it is in the tests below.
constexpr std::uint8_t disabled = static_cast<std::uint8_t>(ButtonStyle::Disabled);

GameState village() {
  GameState game = test::quiet_village(16);
  // 500 of each good is enough for the purchases tapped below, so a disabled button there has
  // another reason than its price. Tests about cost lower the stock themselves.
  game.village.stock = {500.0, 500.0, 500.0, 500.0};
  return game;
}

// Adds a finished building of the kind and shows its panel.
Building& picked(GameState& game, BuildingKind kind, float progress = 1.0f) {
  // A fresh id from the village's own counter keeps several picked buildings in one test apart.
  // The returned reference points into the buildings vector, so the next call may leave it
  // dangling; tests that go on using a building keep its id and look it up again.
  const std::uint32_t id = game.village.next_building_id++;
  game.village.buildings.push_back(test::building(kind, id, 400.0f, 0.0f, progress));
  game.ui.selected_building = id;
  return game.village.buildings.back();
}

// Takes the first side-panel maximum in the list; choice 0 marks the side panel among the scroll
// areas. When there is none, the test is marked as failed but runs on with 0, so the caller needs
// no check of its own.
float side_scroll_max(const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    if (a.tag == ActionTag::SetScrollMax && a.choice == 0) return action_number(a);
  }
  ADD_FAILURE() << "no side-panel scroll maximum";
  return 0.0f;
}

// Scrolled to its end, the panel's last button lies wholly inside the side panel's view.
void expect_reachable(GameState& game, std::string_view label) {
  // The maximum comes from the input pass and is then applied to a draw pass, so the check covers
  // both: a maximum that is too small leaves the button's bottom below the view, one that is too
  // large pushes its top above it. The old scroll is put back so that the caller's later taps find
  // the panel where it was.
  const float before = game.ui.side_scroll;
  game.ui.side_scroll = side_scroll_max(input_pass(game).actions);
  const auto run = draw_pass(game);
  const auto b = find_button(run.log, label);
  ASSERT_TRUE(b) << label;
  const UiRect side = screen_layout(game, test::design_root).side;
  EXPECT_LE(b->rect.y + b->rect.h, side.y + side.h) << label;
  EXPECT_GE(b->rect.y, side.y) << label;
  game.ui.side_scroll = before;
}

TEST(UiBuildingPanel, TitlesWithAndWithoutTheLevel) {
  GameState game = village();
  struct Case {
    BuildingKind kind;
    std::uint32_t level;
    const char* title;
  };
  // The kind decides whether the level is shown, not its value: Trail Post names even level 1,
  // while Slide stays bare at level 2.
  for (const Case c : {Case{BuildingKind::Den, 3, "Den (level 3)"}, Case{BuildingKind::TrailPost, 1, "Trail Post (level 1)"},
                       Case{BuildingKind::Slide, 2, "Slide"}, Case{BuildingKind::TreeNursery, 1, "Tree Nursery"},
                       Case{BuildingKind::Campfire, 1, "Campfire"}}) {
    // Each round adds one more building and selects it, so the earlier ones stay in the village
    // but only the newest has its panel drawn.
    picked(game, c.kind).level = c.level;
    EXPECT_TRUE(has_text(draw_pass(game).log, c.title)) << c.title;
  }
}

TEST(UiBuildingPanel, BenefitLinesOfTheLevelSection) {
  GameState game = village();
  Building& farm = picked(game, BuildingKind::Farm);
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Level 2 brings:"));
  EXPECT_TRUE(has_text(run.log, "Food per harvest"));
  // The present benefit is cream and the next one gold. Each level above the first adds 20 points:
  // level 1 gives none and level 2 brings +20%, while level 3 below gives +40% and level 4 brings
  // +60%.
  EXPECT_EQ(find_text(run.log, "none")->colour, theme::cream);
  EXPECT_EQ(find_text(run.log, "+20%")->colour, theme::gold);
  farm.level = 3;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "+40%"));
  EXPECT_TRUE(has_text(run.log, "+60%"));
  EXPECT_TRUE(find_button(run.log, "Upgrade to level 4"));
  EXPECT_TRUE(find_button(run.log, "Sell"));
}

TEST(UiBuildingPanel, HearthAtItsHighestLevelKeepsItsUpgradeButHasNoSell) {
  GameState game = village();
  // The quiet village's first building is its Hearth, so nothing has to be added here, and the
  // level is set on that same building further down.
  game.ui.selected_building = game.village.buildings.front().id;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Build area"));
  EXPECT_TRUE(has_text(draw_pass(game).log, "New land to explore"));
  game.village.buildings.front().level = 10;
  const auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Room for"));
  EXPECT_TRUE(has_text(run.log, "Storage (each good)"));
  // The first level still promises a larger build area; at level 10 that line is gone while room
  // and storage go on growing. The upgrade button therefore has to remain, and with no Sell button
  // it is the last control to scroll to.
  EXPECT_FALSE(has_text(run.log, "Build area"));
  EXPECT_TRUE(find_button(run.log, "Upgrade to level 11"));
  EXPECT_FALSE(find_button(run.log, "Sell"));
  expect_reachable(game, "Upgrade to level 11");
}

TEST(UiBuildingPanel, ALevelFromASaveNeverWrapsToZero) {
  GameState game = village();
  // This is the largest 32-bit value. Adding one in 32 bits would give 0, so the label's next
  // level has to be worked out in a wider type to read 4294967296.
  picked(game, BuildingKind::Den).level = 0xffffffffu;
  const auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Den (level 4294967295)"));
  EXPECT_TRUE(find_button(run.log, "Upgrade to level 4294967296"));
}

TEST(UiBuildingPanel, DenUnderConstructionAndTheBuildJobWarning) {
  GameState game = village();
  // With every monster foraging nobody holds the Build job, which is what brings up the warning;
  // one builder, set further down, is enough to remove it.
  for (Durivov& m : game.village.monsters) m.job = Job::Forage;
  picked(game, BuildingKind::Den, 0.25f);
  const std::string warning = "Nobody is building, so it's slow. Give a monster the Build job.";
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Under construction 25%"));
  // An unfinished Den offers no room yet, so both the count and the capacity read 0.
  EXPECT_TRUE(has_text(run.log, "Residents 0/0"));
  EXPECT_FALSE(has_text(run.log, "Upgrade cost:"));
  EXPECT_TRUE(find_button(run.log, "Sell"));
  bool warned = false;
  // The warning is wrapped, so the log may hold it as several texts. Comparing only the first ten
  // characters, "Nobody is ", recognises its first line wherever the wrap falls, and the colour
  // keeps other texts from matching.
  for (const auto& t : run.log.texts) warned = warned || (t.colour == theme::warning && warning.starts_with(t.text.substr(0, 10)));
  EXPECT_TRUE(warned);
  game.village.monsters.front().job = Job::Build;
  run = draw_pass(game);
  for (const auto& t : run.log.texts) EXPECT_FALSE(t.text.starts_with("Nobody is building")) << t.text;
  expect_reachable(game, "Sell");
}

TEST(UiBuildingPanel, ResidentsCardsSelectTheirMonster) {
  GameState game = village();
  Building& nest = picked(game, BuildingKind::Nest);
  const std::uint32_t nest_id = nest.id;
  auto& first = game.village.monsters.front();
  first.home = nest_id;
  first.name = "";  // a save may carry an empty name: no fault
  game.village.monsters.at(1).home = nest_id;
  game.village.monsters.at(1).name = std::string("Bad\xff\xfe");
  const auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, fmt::format("Residents 2/{}", building_capacity(*find_building(game, nest_id)))));
  // The first card sits at the content's left, 30 below the residents line.
  const auto line = find_text(run.log, "Residents 2/" + std::to_string(building_capacity(*find_building(game, nest_id))));
  // The tap goes 60 below the residents line, which is 30 inside the card that starts 30 below it,
  // and 20 in from its left edge.
  const auto tapped = test::tap_at(game, {line->x + 20.0f, line->y + 60.0f}).actions;
  // An input pass also reports scroll maxima, whether or not anything was tapped. They are
  // stripped here so that the comparison sees only what the tap itself caused, and the first
  // resident in village order must own the first card.
  EXPECT_EQ(without_scroll_max(tapped), (std::vector<Action>{optional_id_action(ActionTag::SelectDurivov, first.id)}));
}

TEST(UiBuildingPanel, UpgradeAndSellEmitTheBuildingsId) {
  GameState game = village();
  const std::uint32_t id = picked(game, BuildingKind::Storehouse).id;
  // The expected text is built from the same storage rule the game uses, so a change to the
  // amounts does not break this test; only the wording and the compact form are fixed here.
  const std::string adds = "Adds " + compact_number(building_storage(*find_building(game, id))) + " storage";
  EXPECT_TRUE(has_text(draw_pass(game).log, adds)) << adds;
  EXPECT_EQ(without_scroll_max(tap(game, "Upgrade to level 2")), (std::vector<Action>{id_action(ActionTag::UpgradeBuilding, id)}));
  // Sell only raises the question, with the building's id as its target, whereas the upgrade above
  // is ordered at once.
  EXPECT_EQ(without_scroll_max(tap(game, "Sell")), (std::vector<Action>{optional_id_action(ActionTag::ConfirmSell, id)}));
  // With every good at zero the draw pass must show the button as disabled and the input pass must
  // ignore a tap on it, so both passes have to judge the price alike.
  game.village.stock = {};
  EXPECT_EQ(find_button(draw_pass(game).log, "Upgrade to level 2")->style, disabled);
  EXPECT_TRUE(without_scroll_max(tap(game, "Upgrade to level 2")).empty());
}

TEST(UiBuildingPanel, DecorationLines) {
  GameState game = village();
  struct Case {
    double expires_in_days;
    const char* text;
  };
  for (const Case c : {Case{1.2, "Burns for 2 more days"}, Case{0.4, "Burns for less than a day"},
                       Case{-3.0, "Burns for less than a day"}}) {
    Building& fire = picked(game, BuildingKind::Campfire);
    game.clock = 1000.0;
    // A day is 300 clock units. For 1.2 days the end lies at 1000 + 360 = 1360, and the days left
    // are rounded up to 2. For 0.4 days it lies at 1120, under one day; for -3 it lies at 100,
    // already past, and must read the same rather than show a negative number.
    fire.expires_at = game.clock + c.expires_in_days * 300.0;
    EXPECT_TRUE(has_text(draw_pass(game).log, c.text)) << c.text;
  }
  // An end time of zero means that the clock has not started for this decoration, so the panel
  // explains that instead of treating it as long expired.
  picked(game, BuildingKind::LampPost).expires_at = 0.0;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Its time starts once it's built."));
}

TEST(UiBuildingPanel, PlayersOfPlayEquipment) {
  GameState game = village();
  const std::uint32_t id = picked(game, BuildingKind::Seesaw).id;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Nobody playing right now"));
  auto& ms = game.village.monsters;
  ASSERT_GE(ms.size(), 3u);
  ms[0].name = "Ada";
  // Monsters are matched by the building id inside their activity. Those still on their way count
  // as players too, and the names are joined in village order, which gives "Ada, Bo" without the
  // monster whose activity points at another building.
  ms[0].activity = Playing{id, 0, 5.0f};
  ms[1].activity = Playing{id + 99, 0, 5.0f};  // another building's
  ms[2].name = "Bo";
  ms[2].activity = GoingToPlay{id, 1};
  EXPECT_TRUE(has_text(draw_pass(game).log, "Playing: Ada, Bo"));
}

TEST(UiBuildingPanel, HatcheryFarmAndWell) {
  GameState game = village();
  Building& hatchery = picked(game, BuildingKind::Hatchery);
  // Only the number of eggs reaches the panel, so default eggs will do. The reference must not be
  // used after the farm is added below, since that may move the buildings.
  hatchery.eggs.resize(2);
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Eggs: 2"));
  EXPECT_TRUE(has_text(run.log, "Eggs hatch faster"));
  Building& farm = picked(game, BuildingKind::Farm);
  farm.crop_growth = 0.5f;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Crop 50% ripe"));
  picked(game, BuildingKind::WishingWell);
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Glum monsters make less."));
  EXPECT_TRUE(has_text(run.log, "Essence an hour"));
}

TEST(UiPondSection, EnlargeDockAndSplashPad) {
  GameState game = village();
  Building& pond = picked(game, BuildingKind::Pond);
  const std::uint32_t id = pond.id;
  // At 0.8 the pond is below the size a dock needs, so the dock's button is disabled and its label
  // says what to do first. That label and the enlarge button's differ only by the last word, so
  // the finders have to match whole labels.
  pond.size = 0.8f;
  auto run = draw_pass(game);
  EXPECT_EQ(find_button(run.log, "Make the pond bigger first")->style, disabled);
  EXPECT_TRUE(without_scroll_max(tap(game, "Make the pond bigger first")).empty());
  EXPECT_EQ(without_scroll_max(tap(game, "Make the pond bigger")), (std::vector<Action>{id_action(ActionTag::EnlargePond, id)}));
  EXPECT_EQ(without_scroll_max(tap(game, "Build a splash pad")), (std::vector<Action>{id_action(ActionTag::BuildSplashPad, id)}));
  // The smallest dock size itself is already enough; the limit is inclusive.
  find_building(game, id)->size = dock_size_min;
  EXPECT_EQ(without_scroll_max(tap(game, "Build a fishing dock")), (std::vector<Action>{id_action(ActionTag::BuildDock, id)}));
  Building& big = *find_building(game, id);
  big.size = pond_size_max;
  big.has_dock = true;
  big.has_splash_pad = true;
  // Four catches of one kind count once, because the book counts kinds: "1 of 10". Its button
  // shows here on a pond that has its dock.
  game.fish_book[2] = 4;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Biggest it can be!"));
  EXPECT_FALSE(find_button(run.log, "Make the pond bigger"));
  EXPECT_FALSE(find_button(run.log, "Build a splash pad"));
  EXPECT_EQ(without_scroll_max(tap(game, "Fish Book (1 of 10)")), (std::vector<Action>{byte_action(ActionTag::ShowFishBook, 1)}));
  expect_reachable(game, "Sell");
}

TEST(UiPondSection, ReturnedPens) {
  GameState game = village();
  // The section is called directly with a pond that is not in the village, since it lays out the
  // building it is handed. What it returns is the pen below its last control, where the rest of
  // the panel goes on.
  Building pond = test::building(BuildingKind::Pond, 9);
  UiContext ctx;
  pond.size = 1.0f;
  // Enlarge (42 + 78), dock (36 + 78), splash pad (36 + 78).
  EXPECT_FLOAT_EQ(pond_section(game, ctx, pond, 0.0f, 500.0f, 100.0f), 100.0f + 120.0f + 114.0f + 114.0f);
  pond.size = pond_size_max;
  pond.has_dock = true;
  pond.has_splash_pad = true;
  // With nothing left to build, only 42 + 78 remain below the starting pen, so the section ends at
  // 220 instead of the 448 above.
  EXPECT_FLOAT_EQ(pond_section(game, ctx, pond, 0.0f, 500.0f, 100.0f), 100.0f + 42.0f + 78.0f);
}

TEST(UiTrailPostSection, SetUpPicksAndCost) {
  GameState game = village();
  picked(game, BuildingKind::TrailPost);
  // 15 lies between the two prices this test meets: the cost shown is 10 with nobody picked, which
  // it covers, and 20 with two explorers, which it does not. The start button is therefore
  // disabled first for want of explorers and later for want of goods.
  game.village.stock[0] = 15.0;
  for (Durivov& m : game.village.monsters) m.age = 0.0f;  // no grown monster at home
  auto run = draw_pass(game);
  EXPECT_EQ(find_button(run.log, "Deep Woods")->style, static_cast<std::uint8_t>(ButtonStyle::Selected));
  EXPECT_TRUE(has_text(run.log, "Lots of wood. Wild eggs here hatch land monsters."));
  EXPECT_EQ(find_button(run.log, "Set off!")->style, disabled);
  EXPECT_EQ(find_text(run.log, "10")->colour, theme::cream);
  EXPECT_EQ(without_scroll_max(tap(game, "Cliffs")), (std::vector<Action>{byte_action(ActionTag::ChooseSite, 2)}));
  for (Durivov& m : game.village.monsters) m.age = 1000.0f;
  game.ui.chosen_explorers = {game.village.monsters.at(0).id, game.village.monsters.at(1).id};
  run = draw_pass(game);
  EXPECT_EQ(find_text(run.log, "20")->colour, theme::warning);
  EXPECT_EQ(find_button(run.log, "Set off!")->style, disabled);
  game.village.stock[0] = 100.0;
  EXPECT_EQ(without_scroll_max(tap(game, "Set off!")), (std::vector<Action>{plain_action(ActionTag::SetOff)}));
  expect_reachable(game, "Sell");
}

TEST(UiTrailPostSection, UnderWay) {
  GameState game = village();
  picked(game, BuildingKind::TrailPost);
  Expedition trip;
  // The second id belongs to no monster; the line of names must skip it instead of failing or
  // leaving a gap.
  trip.members = {game.village.monsters.at(0).id, 999999};
  trip.destination = Destination::Riverbank;
  trip.setting_off = true;
  game.expedition = trip;
  const std::string names = game.village.monsters.at(0).name + " in the Riverbank";
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, names));
  EXPECT_TRUE(has_text(run.log, "Setting off..."));
  EXPECT_FALSE(find_button(run.log, "Watch them explore"));
  game.expedition->setting_off = false;
  // 95 seconds are shown as one minute and 35 seconds. The button to watch appears only now that
  // the party has left.
  game.expedition->time_left = 95.0f;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Back in 1:35"));
  EXPECT_EQ(without_scroll_max(tap(game, "Watch them explore")), (std::vector<Action>{byte_action(ActionTag::ShowExpedition, 1)}));
}

// The next level's heading keeps the same room below the section's last control in both branches,
// the gathering party's bar included.
TEST(UiTrailPostSection, TheLinesBelowTheProgressKeepClearOfIt) {
  struct Case {
    bool gathering;
    const char* bar_label;
    float pen;  // the section's end from a pen of 100
  };
  // Both start with 100 + 68. Gathering adds just the 30-high bar, while a trip under way adds
  // 108, the same bar plus 78 for the watch button. The closing 16 is common to both, so the pens
  // end at 214 and 292.
  const Case cases[] = {{true, "Setting off...", 100.0f + 68.0f + 30.0f + 16.0f},
                        {false, "Back in 1:35", 100.0f + 68.0f + 108.0f + 16.0f}};
  std::vector<float> gaps;
  for (const Case& c : cases) {
    GameState game = village();
    picked(game, BuildingKind::TrailPost);
    Expedition trip;
    trip.members = {game.village.monsters.at(0).id};
    trip.setting_off = c.gathering;
    trip.time_left = 95.0f;
    game.expedition = trip;
    // The section is measured alone first, for its pen, and then drawn inside the whole panel,
    // where the distance to the next heading can be seen.
    UiContext ctx;
    EXPECT_FLOAT_EQ(trail_post_section(game, ctx, 0.0f, 500.0f, 100.0f), c.pen) << c.bar_label;
    const auto run = draw_pass(game);
    const auto label = find_text(run.log, c.bar_label);
    const auto next = find_text(run.log, "Level 2 brings:");
    ASSERT_TRUE(label && next) << c.bar_label;
    const float bar_bottom = label->y + 15.0f;  // the label sits in the middle of the 30-high bar
    // The lowest control is the bar itself while the party gathers and the watch button once it
    // has left; the gap is measured from whichever applies.
    float above = bar_bottom;
    if (const auto watch = find_button(run.log, "Watch them explore")) {
      EXPECT_GE(watch->rect.y, bar_bottom);
      above = watch->rect.y + watch->rect.h;
    }
    // A text's y is its middle, so half its size is taken off to reach the top edge.
    const float next_top = next->y - next->size / 2.0f;
    EXPECT_GT(next_top, bar_bottom) << c.bar_label << ": the next line is drawn across the bar";
    gaps.push_back(next_top - above);
  }
  EXPECT_FLOAT_EQ(gaps[0], gaps[1]);
}

TEST(UiNurserySection, ShelfRefusalAndPlanting) {
  GameState game = village();
  Building& nursery = picked(game, BuildingKind::TreeNursery);
  const std::uint32_t id = nursery.id;
  nursery.saplings = 3;
  for (Durivov& m : game.village.monsters) m.job = Job::Farm;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Saplings ready: 3 of 3"));
  EXPECT_FALSE(has_text(run.log, "Next sapling coming up"));
  EXPECT_TRUE(has_text(run.log, "Trees planted: 0 of 30"));
  const auto maple = find_text(run.log, "Sugar Maple");
  ASSERT_TRUE(maple);
  // The check returns a refusal, or nothing when planting is allowed. Asking it keeps the test
  // true to the village's rules, and the label's colour and the tap must both follow its answer.
  const bool can_plant = !tree_planting_check(game, id);
  EXPECT_EQ(maple->colour, can_plant ? theme::cream : theme::sage);
  // The name stands under its picture, so a point 60 above it lands on the card. The same point is
  // tapped again below once the shelf is empty, when it must do nothing.
  const auto planted = test::tap_at(game, {maple->x, maple->y - 60.0f}).actions;
  if (can_plant) {
    EXPECT_EQ(without_scroll_max(planted), (std::vector<Action>{byte_id_action(ActionTag::StartPlanting, 0, id)}));
  }
  find_building(game, id)->saplings = 0;
  run = draw_pass(game);
  EXPECT_EQ(find_text(run.log, "Sugar Maple")->colour, theme::sage);
  EXPECT_TRUE(without_scroll_max(test::tap_at(game, {maple->x, maple->y - 60.0f}).actions).empty());
  EXPECT_TRUE(has_text(run.log, "Next sapling coming up"));
  // The book's button lies low in the panel, so the panel is scrolled to its end for this tap and
  // back to the top afterwards.
  game.ui.side_scroll = side_scroll_max(input_pass(game).actions);
  EXPECT_EQ(without_scroll_max(tap(game, "Tree Book (0 of 6)")), (std::vector<Action>{byte_action(ActionTag::ShowTreeBook, 1)}));
  game.ui.side_scroll = 0.0f;
  for (Durivov& m : game.village.monsters) m.job = Job::Forage;
  run = draw_pass(game);
  bool warned = false;
  for (const auto& t : run.log.texts) warned = warned || t.colour == theme::warning;
  EXPECT_TRUE(warned);
  expect_reachable(game, "Sell");
}

using test::planted_tree;

TEST(UiTreeSummary, FirstPlanterIgnoresEmptyNamesButCountsTheirTrees) {
  std::vector<WorldNode> nodes{planted_tree(1, 0, "", 2, 1.0f), planted_tree(2, 0, "Ada", 5, 0.5f),
                               planted_tree(3, 0, "Bo", 5, 1.0f), planted_tree(4, 1, "Cy", 1, 1.0f)};
  WorldNode wild;
  wild.kind = WorldNodeKind::Tree;
  nodes.push_back(wild);
  WorldNode ordered = planted_tree(6, 0, "Dee", 0, 0.0f);
  ordered.planted = 0;
  nodes.push_back(ordered);
  const TreeSpeciesSummary s = tree_species_summary(nodes, 0);
  // Trees 1, 2 and 3 count. The one with an empty planter name is still a planted tree; the wild
  // tree, the ordered but unplanted one and the tree of species 1 are not counted. Of the three,
  // only 1 and 3 are at full growth, which gives 2.
  EXPECT_EQ(s.planted, 3u);
  EXPECT_EQ(s.grown, 2u);
  EXPECT_EQ(s.first_planter, "Ada");  // earliest day; Bo ties and comes later
  EXPECT_EQ(s.first_day, 5u);
  EXPECT_FALSE(tree_species_summary(nodes, 4).first_planter);
  // Species 0 and 1 each have at least one full-grown tree, and further trees of the same species
  // add nothing.
  EXPECT_EQ(grown_species_count(nodes), 2u);
}

TEST(UiTreePanel, PlantedWaitingAndItsButton) {
  GameState game = village();
  game.map.nodes.push_back(planted_tree(0x10000001, 2, "Ada", 7, 0.42f));
  game.ui.selected_tree = 0x10000001;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Tulip Tree"));
  EXPECT_TRUE(has_text(run.log, "Planted by Ada on day 7"));
  EXPECT_TRUE(has_text(run.log, "42% grown"));
  EXPECT_EQ(without_scroll_max(tap(game, "Dig up this tree...")),
            (std::vector<Action>{optional_id_action(ActionTag::ConfirmDigUp, 0x10000001)}));
  WorldNode& tree = game.map.nodes.back();
  tree.growth = 1.0f;
  // Growth and amount are separate: the tree is still full grown in age, but so little wood is
  // left that it reads as cut down. Raising the amount to 6 brings back "Full grown".
  tree.amount = 0.5f;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Cut down, growing back"));
  tree.amount = 6.0f;
  EXPECT_TRUE(has_text(draw_pass(game).log, "Full grown"));
  // Being unplanted goes before everything else: growth and amount still describe a full tree, yet
  // the panel must show only that it waits for a farmer, with the button's other wording.
  tree.planted = 0;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Waiting for a farmer to plant it"));
  EXPECT_FALSE(has_text(run.log, "Full grown"));
  EXPECT_TRUE(find_button(run.log, "Don't plant it here..."));
  // A long name from a save wraps beside the picture; a bad byte is no fault.
  tree.planted = 1;
  tree.planter = std::string(200, 'x') + "\xff";
  run = draw_pass(game);
  for (const auto& t : run.log.texts) EXPECT_LE(t.text.size(), 260u);
  // A wild tree has no panel and leaves the pointer to the world.
  tree.planter.reset();
  const UiRect side = screen_layout(game, test::design_root).side;
  test::UiInput hover;
  hover.pointer = test::centre(side);
  EXPECT_FALSE(input_pass(game, hover).over_interface);
}


// The input pass taps what the draw pass shows: both lay out the same buttons at the same places.
TEST(UiPanels, BothPassesLayOutAlike) {
  // The logged buttons are compared as whole lists, so a button that is missing, extra, moved or
  // in another order in one pass fails the test.
  const auto same = [](const GameState& game, const char* name) {
    EXPECT_EQ(input_pass(game).log.buttons, draw_pass(game).log.buttons) << name;
  };
  GameState game = village();
  picked(game, BuildingKind::TrailPost);
  same(game, "trail post");
  picked(game, BuildingKind::Pond).size = 0.8f;
  same(game, "pond");
  picked(game, BuildingKind::TreeNursery);
  same(game, "nursery");
  game.ui.selected_building.reset();
  for (PanelTab t : {PanelTab::Build, PanelTab::Durivovs, PanelTab::Breed, PanelTab::Upgrades}) {
    game.ui.open_tab = t;
    same(game, "tab");
  }
  game.ui.meadow_list_open = 1;
  same(game, "far meadow");
}

}  // namespace
}  // namespace wendle
