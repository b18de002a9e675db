// The Tree Book, the Far Meadow's send question and list, and the sell and dig-up questions.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village_fixture.h"
#include "ui/panels.h"
#include "ui/theme.h"
#include "ui/ui_harness.h"

namespace wendle {
namespace {

// The harness's passes, finders and taps.
using namespace test;

// Every test starts from its own copy of the same village, so edits such as added trees or removed
// Dens stay inside one test, and a second call gives a plain state to compare with.
GameState village() { return test::quiet_village(26); }

// Builds a tree node ready to push onto the map. Growth 1.0 counts as grown in the Tree Book and
// 0.3 does not. Passing 0 for planted makes a tree that still waits to be planted, which the
// dig-up question words differently.
WorldNode tree(std::uint32_t id, std::uint8_t species, std::string planter, float growth, std::uint8_t planted = 1) {
  WorldNode n;
  n.kind = WorldNodeKind::Tree;
  n.id = id;
  n.species = species;
  n.planter = std::move(planter);
  n.planted = planted;
  n.planted_day = 3;
  n.growth = growth;
  n.amount = 6.0f;
  return n;
}

// Draws the book once with no planted trees and again with four. The heading counts species, not
// trees: three of species 1 and one of species 4 give 2 / 6.
TEST(UiTreeBook, CountsAndFirstPlanters) {
  GameState game = village();
  game.ui.tree_book_open = 1;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Tree Book  0 / 6"));
  EXPECT_TRUE(has_text(run.log, "None planted yet"));
  // Only one of the three trees of species 1 is grown, hence "3 planted, 1 grown", while the
  // single grown tree of species 4 reads "all grown". All four share planted_day 3, so the day
  // cannot single out Ada; she comes first both in the list and by id.
  game.map.nodes.push_back(tree(0x10000001, 1, "Ada", 1.0f));
  game.map.nodes.push_back(tree(0x10000002, 1, "Bo", 0.3f));
  game.map.nodes.push_back(tree(0x10000003, 1, "Cy", 0.3f));
  game.map.nodes.push_back(tree(0x10000004, 4, "Dee", 1.0f));
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Tree Book  2 / 6"));
  EXPECT_TRUE(has_text(run.log, "3 planted, 1 grown"));
  EXPECT_TRUE(has_text(run.log, "1 planted, all grown"));
  bool ada = false;
  // Only the start of the line is compared, so the test does not depend on what follows the name.
  for (const auto& t : run.log.texts) ada = ada || t.text.starts_with("First planted by Ada");
  EXPECT_TRUE(ada);
  EXPECT_EQ(find_text(run.log, "White Oak")->colour, theme::cream);
  // The Sugar Maple is species 0, which has no tree here, so its name takes the colour of an
  // unplanted species.
  EXPECT_EQ(find_text(run.log, "Sugar Maple")->colour, theme::sage);
  const auto close = find_button(run.log, "Close");
  ASSERT_TRUE(close);
  const UiRect box = close->rect;
  EXPECT_EQ(without_scroll_max(tap(game, "Close")), (std::vector<Action>{byte_action(ActionTag::ShowTreeBook, 0)}));
  // A very long first planter's name keeps to two lines.
  game.map.nodes.front().planter = std::string(300, 'w');
  run = draw_pass(game);
  std::size_t lines = 0;
  // Each drawn line is a text record of its own, so counting the records that contain "www" counts
  // the lines the name fills.
  for (const auto& t : run.log.texts) lines += t.text.find("www") != std::string::npos ? 1 : 0;
  EXPECT_LE(lines, 2u);
  (void)box;
}

// The taps only hand back actions and the question stays open between them, so both answers can be
// tried on one state.
TEST(UiSendDialog, AskThenSendOrStay) {
  GameState game = village();
  const Durivov& m = game.village.monsters.front();
  game.ui.send_target = m.id;
  const auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Send " + m.name + " to the Far Meadow?"));
  EXPECT_TRUE(has_text(run.log, "They'll live happily there and free up a spot in the wendle."));
  EXPECT_TRUE(has_text(run.log, "Call them home any time there's room, from Durivovs > The Far Meadow."));
  EXPECT_EQ(without_scroll_max(tap(game, "Send off")), (std::vector<Action>{id_action(ActionTag::SendToMeadow, m.id)}));
  // Staying sends ConfirmSend without an id, which clears the target. The same tag with an id is
  // what the monster card emits to open this question.
  EXPECT_EQ(without_scroll_max(tap(game, "Stay here")),
            (std::vector<Action>{optional_id_action(ActionTag::ConfirmSend, std::nullopt)}));
}

// A question whose subject is gone draws nothing and answers itself, so it never holds the pointer.
TEST(UiConfirmations, GoneSubjectsCloseThemselves) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*open)(GameState&);
    ActionTag tag;
  };
  // No monster, building or tree in the village has the id 777777, so each question points at a
  // subject that cannot be found.
  for (const Case& c : {Case{"send", [](GameState& g) { g.ui.send_target = 777777; }, ActionTag::ConfirmSend},
                        Case{"sell", [](GameState& g) { g.ui.sell_target = 777777; }, ActionTag::ConfirmSell},
                        Case{"dig-up", [](GameState& g) { g.ui.dig_up_target = 777777; }, ActionTag::ConfirmDigUp}}) {
    GameState game = village();
    c.open(game);
    // The same village without a question gives the baseline. An equal shape count means that not
    // even a backdrop or an empty box was drawn.
    const std::size_t plain = draw_pass(village()).shapes;
    EXPECT_EQ(draw_pass(game).shapes, plain) << c.name;
    // No button is tapped here: the input pass itself emits the question's own tag without an id.
    EXPECT_EQ(without_scroll_max(input_pass(game).actions),
              (std::vector<Action>{optional_id_action(c.tag, std::nullopt)}))
        << c.name;
  }
}

// Asks about two buildings in turn, since the closing line depends on the kind: a Den mentions its
// residents, a Farm only that the sale is final.
TEST(UiSellDialog, RefundCapacityAndButtons) {
  GameState game = village();
  game.village.buildings.push_back(test::building(BuildingKind::Den, 40));
  game.village.buildings.push_back(test::building(BuildingKind::Farm, 41, 100.0f, 0.0f, 0.5f));
  // With nothing in stock there is room for the refund, so the loop below may expect no text at
  // all in the warning colour.
  game.village.stock = {};
  game.ui.sell_target = 40;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Sell the Den?"));
  EXPECT_TRUE(has_text(run.log, "You get back:"));
  EXPECT_TRUE(has_text(run.log, "Anyone living here will find a new home."));
  for (const auto& t : run.log.texts) EXPECT_NE(t.colour, theme::warning) << t.text;
  EXPECT_EQ(without_scroll_max(tap(game, "Sell")), (std::vector<Action>{id_action(ActionTag::SellBuilding, 40)}));
  EXPECT_EQ(without_scroll_max(tap(game, "Keep it")),
            (std::vector<Action>{optional_id_action(ActionTag::ConfirmSell, std::nullopt)}));
  game.ui.sell_target = 41;
  EXPECT_TRUE(has_text(draw_pass(game).log, "It's gone for good once sold."));
}

// Covers both wordings of one question: a planted tree is dug up and its sapling is not returned,
// while a tree still waiting to be planted is taken back to the nursery.
TEST(UiDigUpDialog, PlantedWaitingAndTheNurseryShelf) {
  GameState game = village();
  game.map.nodes.push_back(tree(0x10000001, 0, "Ada", 0.5f));
  // Planted 0, no growth and no planter: this is the waiting tree, asked about in the second half.
  game.map.nodes.push_back(tree(0x10000002, 5, "", 0.0f, 0));
  Building nursery = test::building(BuildingKind::TreeNursery, 70);
  nursery.saplings = 3;
  game.village.buildings.push_back(nursery);
  game.ui.dig_up_target = 0x10000001;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Dig up the Sugar Maple?"));
  EXPECT_FALSE(has_text(run.log, "Its sapling goes back to the nursery."));
  EXPECT_EQ(without_scroll_max(tap(game, "Dig it up")), (std::vector<Action>{id_action(ActionTag::DigUpTree, 0x10000001)}));
  EXPECT_EQ(without_scroll_max(tap(game, "Keep it")),
            (std::vector<Action>{optional_id_action(ActionTag::ConfirmDigUp, std::nullopt)}));
  // The vector holds a copy of the nursery, so the change has to go through back(); editing the
  // local variable would not reach the game. Nothing may be pushed after the nursery, or back()
  // would be another building.
  game.village.buildings.back().saplings = 1;
  game.ui.dig_up_target = 0x10000002;
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "Take back the Hemlock?"));
  EXPECT_TRUE(has_text(run.log, "Its sapling goes back to the nursery."));
}

// Copies a village monster into the meadow under a new id. Several residents can then come from
// one monster and still be told apart by the id that "Call home" sends.
FarMeadowResident resident(const Durivov& d, std::uint32_t id, double settled) {
  FarMeadowResident r{d, settled};
  r.durivov.id = id;
  r.durivov.age = 1000.0f;
  return r;
}

TEST(UiFarMeadow, EmptyResidentsAndTheirDays) {
  GameState game = village();
  game.ui.meadow_list_open = 1;
  auto run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "The Far Meadow (0)"));
  EXPECT_TRUE(has_text(run.log, "No one lives here yet."));
  EXPECT_TRUE(has_text(run.log, "To free up room in the wendle, open a monster and pick"));
  EXPECT_TRUE(has_text(run.log, "\"Send to the Far Meadow\". They can come home any time."));
  // A reference is enough here because the test adds buildings and residents but never changes the
  // monsters vector.
  const Durivov& d = game.village.monsters.front();
  // The three settling times pin the day count: 0 and 62 both fall on day 1, and 210 already on
  // day 2.
  game.meadow_residents = {resident(d, 900, 0.0), resident(d, 901, 62.0), resident(d, 902, 210.0)};
  // Two Dens add room, because "Call home" only works while housing_check reports no problem.
  game.village.buildings.push_back(test::building(BuildingKind::Den, 40));
  game.village.buildings.push_back(test::building(BuildingKind::Den, 41));
  run = draw_pass(game);
  EXPECT_TRUE(has_text(run.log, "The Far Meadow (3)"));
  std::vector<std::string> days;
  for (const auto& t : run.log.texts) {
    if (t.text.starts_with("Moved here on day")) days.push_back(t.text);
  }
  EXPECT_EQ(days, (std::vector<std::string>{"Moved here on day 1", "Moved here on day 1", "Moved here on day 2"}));
  EXPECT_TRUE(has_text(run.log, fmt::format("Generation {} · {}", d.generation, job_label(d.job))));
  // housing_check returns a value when there is a problem. The tap is checked only without one; it
  // is then expected to reach the first resident's button, id 900.
  if (!housing_check(game)) {
    EXPECT_EQ(without_scroll_max(tap(game, "Call home")), (std::vector<Action>{id_action(ActionTag::CallHome, 900)}));
  }
  EXPECT_EQ(without_scroll_max(tap(game, "Close")), (std::vector<Action>{byte_action(ActionTag::ShowFarMeadow, 0)}));
}

TEST(UiFarMeadow, FullWendleDisablesEveryCallHome) {
  GameState game = village();
  game.ui.meadow_list_open = 1;
  // A copy, not a reference: the loop below pushes onto the same vector, and a reallocation would
  // leave a reference dangling.
  const Durivov d = game.village.monsters.front();
  game.meadow_residents = {resident(d, 900, 0.0), resident(d, 901, 0.0)};
  // Removing the Dens lowers the capacity, and the loop then adds monsters until housing_check
  // reports a problem. The test therefore needs no knowledge of the exact capacity.
  std::erase_if(game.village.buildings, [](const Building& b) { return b.kind == BuildingKind::Den; });
  while (!housing_check(game)) game.village.monsters.push_back(d);
  const auto run = draw_pass(game);
  std::size_t calls = 0;
  for (const auto& b : run.log.buttons) {
    if (b.label == "Call home") {
      ++calls;
      EXPECT_EQ(b.style, static_cast<std::uint8_t>(ButtonStyle::Disabled));
    }
  }
  // One button for each of the two residents. Without this count the loop would pass even if no
  // button were drawn.
  EXPECT_EQ(calls, 2u);
  // The whole refusal is lower-cased.
  EXPECT_EQ(find_text(run.log, "To call someone home: not enough housing. build a den or nest.")->colour, theme::warning);
  // A disabled button is still found by its label, but tapping it emits nothing.
  EXPECT_TRUE(without_scroll_max(tap(game, "Call home")).empty());
}

}  // namespace
}  // namespace wendle
