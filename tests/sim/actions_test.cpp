/*
 * Feeds small Action records to apply_action and checks what they leave in a GameState:
 * selections, tabs, scrolls, settings, jobs, buildings, planting, expeditions and save slots. Most
 * tests are tables of cases: run_cases builds a new village for each row, lets the row prepare it,
 * applies the row's actions in order and then inspects the end state. Rows are therefore
 * independent of each other, while the actions within a row build on one another. Refusals are
 * mostly seen through the toasts they leave, which toast_texts collects. The slot test alone works
 * on real files, in a folder that is removed at its end.
 */
#include "sim/player/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sim/save/save_files.h"
#include "sim/village/buildings.h"
#include "sim/village/state.h"
#include "sim/village/upgrades.h"
#include "support/removed_at_end.h"
#include "village_fixture.h"

namespace wendle {
namespace {

using Tag = ActionTag;

// The default age of 300 is that of a grown monster; the job tests use 100 for a youngster. The
// genome depends on the seed alone, so monsters made with the default seed share one genome and
// come out the same in each run. Monsters stand in a row along y = 0, with id 3 at x = 300.
Durivov monster(std::uint32_t id, float age = 300.0f, std::uint64_t seed = 1) {
  Pcg32 rng = pcg32_new(seed);
  return new_durivov(id, fmt::format("M{}", id), random_genome(rng), 100.0f * static_cast<float>(id), 0.0f, age);
}

// The Hearth, three grown monsters (ids 1-3) and some goods; no map.
GameState village() {
  GameState s;
  s.village.buildings.push_back(test::building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  // The buildings and monsters are pushed in by hand, so the next free ids must be set by hand as
  // well: 2 after the Hearth, and 4 after monsters 1 to 3. An id left behind could be given out
  // twice.
  s.village.next_building_id = 2;
  for (std::uint32_t id = 1; id <= 3; ++id) s.village.monsters.push_back(monster(id));
  s.next_durivov_id = 4;
  // The first three goods suffice for the cheap purchases tested here. The fourth starts at 0, so
  // that a gain shows as an exact number, such as the 1.0 after a granted snack.
  s.village.stock = {100.0, 100.0, 100.0, 0.0};
  return s;
}

// The texts come in the order in which the toasts were added, so a comparison with a list checks
// the order of the messages too, and back() is the latest one.
std::vector<std::string> toast_texts(const GameState& s) {
  std::vector<std::string> out;
  for (const Toast& t : s.ui.toasts) out.push_back(t.text);
  return out;
}

// Nothing is checked between the actions, so a case sees only the state after the last of them.
// Where a step in the middle matters, the numbers are chosen so that it shows in the end.
void apply_all(GameState& s, const std::vector<Action>& actions) {
  for (const Action& a : actions) apply_action(s, a);
}

// An empty id selects nobody, which is an action of its own and not the same as sending none.
Action select(std::optional<std::uint32_t> id) { return optional_id_action(Tag::SelectDurivov, id); }
Action tab(PanelTab t) { return byte_action(Tag::ToggleTab, static_cast<std::uint8_t>(t)); }

TEST(ActionRecord, TwelveBytesInFieldOrder) {
  // The size is checked while compiling and the offsets when the test runs. With tag and choice in
  // bytes 0 and 1 and the payload at 4, bytes 2 and 3 belong to no field checked here.
  static_assert(sizeof(Action) == 12);
  EXPECT_EQ(offsetof(Action, tag), 0u);
  EXPECT_EQ(offsetof(Action, choice), 1u);
  EXPECT_EQ(offsetof(Action, payload), 4u);
  EXPECT_EQ(offsetof(Action, second_id), 8u);
  // The tags count from 0, so the last one is 58 and the count is 59. A new tag put in before
  // SellBuilding shifts the numbers and fails here.
  EXPECT_EQ(static_cast<int>(Tag::SellBuilding), 58);
  EXPECT_EQ(action_tag_count, 59u);

  EXPECT_EQ(action_optional_id(optional_id_action(Tag::SelectTree, 0u)), 0u);  // id 0 is still some id
  EXPECT_EQ(action_optional_id(optional_id_action(Tag::SelectTree, std::nullopt)), std::nullopt);
  // For an optional id the payload is only the mark that an id is present: it is 1 here, not 7.
  // That is how id 0 stays apart from no id.
  EXPECT_EQ(optional_id_action(Tag::SelectTree, 7u).payload, 1u);
  EXPECT_EQ(action_number(number_action(Tag::ScrollBy, -2.5f)), -2.5f);
  // A number travels as the bits of its float, not as a rounded integer; 0x3f800000 is 1.0 in IEEE
  // 754 single precision.
  EXPECT_EQ(number_action(Tag::SetInterfaceSize, 1.0f).payload, 0x3f800000u);
  // A pair fills both id fields, the first parent in payload and the second in second_id, while
  // choice stays 0.
  EXPECT_EQ(pair_action(Tag::Breed, 4, 9), (Action{Tag::Breed, 0, 4, 9}));
}

// One row of a table. The setup may be null when the plain village will do, but the check is
// called without a test and must be given, since calling an empty std::function throws.
struct Case {
  const char* name;
  std::function<void(GameState&)> setup;
  std::vector<Action> actions;
  std::function<void(const GameState&)> check;
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Names the row in each failure below. An ASSERT inside a check leaves only that check's
    // lambda, so the rows after it still run.
    SCOPED_TRACE(c.name);
    // Made anew for each row, so no row can lean on what an earlier one left behind.
    GameState s = village();
    if (c.setup) c.setup(s);
    apply_all(s, c.actions);
    c.check(s);
  }
}

TEST(ApplyAction, SelectionAndTabs) {
  run_cases({
      {"selecting with the Breed tab open keeps it",
       [](GameState& s) { s.ui.open_tab = PanelTab::Breed; },
       {select(2u)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::Breed);
         EXPECT_EQ(s.ui.selected_durivov, 2u);
         EXPECT_EQ(s.ui.camera_follow, 1);
         // Ids start at 1 and indexes at 0, so monsters[1] is the monster with id 2. A selected
         // monster answers with a bounce.
         EXPECT_EQ(s.village.monsters[1].rig.bounce, 1.0f);
       }},
      {"selecting with another tab closes it",
       [](GameState& s) {
         // Opens everything that selecting a monster has to close, so that each of the four checks
         // below would fail if its line were missed.
         s.ui.open_tab = PanelTab::Build;
         s.ui.selected_building = 1;
         s.ui.selected_tree = 5;
         s.ui.visitor_card = 1;
       },
       {select(2u)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         EXPECT_FALSE(s.ui.selected_building);
         EXPECT_FALSE(s.ui.selected_tree);
         EXPECT_EQ(s.ui.visitor_card, 0);
       }},
      {"the same monster again keeps the scroll",
       [](GameState& s) {
         // Nobody is selected yet, so the first select resets the scroll from 40 to 0, the scroll
         // adds 30, and the second select of the same monster keeps it. Without the first reset
         // the end would be 70, which is still below the maximum of 100.
         s.ui.side_scroll_max = 100.0f;
         s.ui.side_scroll = 40.0f;
       },
       {select(2u), byte_number_action(Tag::ScrollBy, 0, 30.0f), select(2u)},
       [](const GameState& s) { EXPECT_EQ(s.ui.side_scroll, 30.0f); }},
      {"another monster resets the scroll",
       [](GameState& s) {
         // Monster 2 is already selected, so the first action keeps the scroll at 40 and only the
         // change to monster 3 sets it to 0.
         s.ui.selected_durivov = 2;
         s.ui.side_scroll_max = 100.0f;
         s.ui.side_scroll = 40.0f;
       },
       {select(2u), select(3u)},
       [](const GameState& s) { EXPECT_EQ(s.ui.side_scroll, 0.0f); }},
      {"selecting nobody ends the follow and keeps the tab",
       [](GameState& s) {
         s.ui.selected_durivov = 2;
         s.ui.camera_follow = 1;
         s.ui.open_tab = PanelTab::Upgrades;
       },
       {select(std::nullopt)},
       [](const GameState& s) {
         EXPECT_FALSE(s.ui.selected_durivov);
         EXPECT_EQ(s.ui.camera_follow, 0);
         // Selecting a monster would have closed this tab; selecting nobody leaves it open.
         EXPECT_EQ(s.ui.open_tab, PanelTab::Upgrades);
       }},
      {"the open tab again closes it and clears the tree and panel",
       [](GameState& s) {
         // Choosing the tab that is already open acts as a toggle. It also ends the placing of a
         // building and drops the selected tree and monster.
         s.ui.open_tab = PanelTab::Durivovs;
         s.ui.selected_tree = 5;
         s.ui.selected_durivov = 1;
         s.ui.placing_kind = BuildingKind::Farm;
       },
       {tab(PanelTab::Durivovs)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         EXPECT_FALSE(s.ui.selected_tree);
         EXPECT_FALSE(s.ui.selected_durivov);
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
       }},
      {"tab none keeps the selected tree",
       [](GameState& s) {
         s.ui.open_tab = PanelTab::Build;
         s.ui.selected_tree = 5;
         s.ui.selected_building = 1;
       },
       {tab(PanelTab::None)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         // Unlike the toggle in the case before, asking for no tab spares the tree, though it
         // still drops the selected building.
         EXPECT_EQ(s.ui.selected_tree, 5u);
         EXPECT_FALSE(s.ui.selected_building);
       }},
      {"Build with a building unlock pending starts the highlight",
       [](GameState& s) {
         // The first number of an unlock tells its sort, 0 for a building kind and 1 for a treat;
         // the second is the kind's byte. The glow starts above 0 so that its clearing can be
         // seen.
         s.ui.build_glow = 3.0f;
         s.ui.unlock_highlights = {{0, static_cast<std::uint8_t>(BuildingKind::Slide)}};
       },
       {tab(PanelTab::Build)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::Build);
         EXPECT_EQ(s.ui.build_glow, 0.0f);
         // Opening the tab ends its glow, starts the highlight at 9 and asks for a scroll to the
         // new entry.
         EXPECT_EQ(s.ui.highlight_timer, 9.0f);
         EXPECT_EQ(s.ui.scroll_pending, 1);
       }},
      {"a decoration unlock lights Essence, not Build",
       [](GameState& s) { s.ui.unlock_highlights = {{0, static_cast<std::uint8_t>(BuildingKind::Campfire)}}; },
       {tab(PanelTab::Build)},
       [](const GameState& s) {
         // The Campfire unlock has sort 0 like the Slide, so the sort alone does not decide: the
         // kind must be looked at too, and a decoration leaves the Build tab unlit.
         EXPECT_EQ(s.ui.highlight_timer, 0.0f);
         EXPECT_EQ(s.ui.scroll_pending, 0);
       }},
      {"Essence with a treat unlock pending",
       [](GameState& s) {
         s.ui.essence_glow = 2.0f;
         // Sort 1 marks a treat, and this is what the Essence tab lights up for.
         s.ui.unlock_highlights = {{1, 4}};
       },
       {tab(PanelTab::Essence)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.essence_glow, 0.0f);
         EXPECT_EQ(s.ui.highlight_timer, 9.0f);
       }},
      {"Upgrades never highlights",
       [](GameState& s) { s.ui.unlock_highlights = {{0, 1}, {1, 4}}; },
       {tab(PanelTab::Upgrades)},
       [](const GameState& s) {
         // One unlock of each sort is pending, and the tab still opens without a highlight or a
         // scroll.
         EXPECT_EQ(s.ui.open_tab, PanelTab::Upgrades);
         EXPECT_EQ(s.ui.highlight_timer, 0.0f);
         EXPECT_EQ(s.ui.scroll_pending, 0);
       }},
      {"a tab byte past the table changes nothing",
       [](GameState& s) { s.ui.selected_durivov = 1; },
       {byte_action(Tag::ToggleTab, 9)},
       [](const GameState& s) { EXPECT_EQ(s.ui.selected_durivov, 1u); }},
      {"building, tree and visitor selections exclude each other",
       [](GameState& s) { s.ui.open_tab = PanelTab::Build; },
       {select(1u), optional_id_action(Tag::SelectBuilding, 1u), optional_id_action(Tag::SelectTree, 77u)},
       [](const GameState& s) {
         // The three selections come one after another and only the last one stays. The village
         // has no map and so no tree 77: the id is stored without being looked up.
         EXPECT_EQ(s.ui.selected_tree, 77u);
         EXPECT_FALSE(s.ui.selected_building);
         EXPECT_FALSE(s.ui.selected_durivov);
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
       }},
      {"the visitor card",
       [](GameState& s) {
         Visitor v;
         // The visitor is held apart from the village's monsters, so id 9 need not follow on from
         // 1 to 3, and the bounce must land on the visitor's own monster.
         v.durivov = monster(9);
         s.visitor = v;
         s.ui.selected_durivov = 1;
         s.ui.side_scroll = 5.0f;
       },
       {plain_action(Tag::ViewVisitor)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.visitor_card, 1);
         EXPECT_FALSE(s.ui.selected_durivov);
         EXPECT_EQ(s.ui.side_scroll, 0.0f);
         EXPECT_EQ(s.visitor->durivov.rig.bounce, 1.0f);
       }},
  });
}

// A pair holds two and a new pick pushes out the oldest: 1, 2, 3 leaves {2, 3}. The explorers hold
// three and a further pick is refused instead: 1, 2, 3, 4 and then 2 again leaves {1, 3}.
TEST(ApplyAction, PicksScrollsAndSettings) {
  run_cases({
      {"a third pair pick drops the oldest",
       nullptr,
       {id_action(Tag::TogglePairPick, 1), id_action(Tag::TogglePairPick, 2), id_action(Tag::TogglePairPick, 3)},
       [](const GameState& s) { EXPECT_EQ(s.ui.breeding_pair, (std::vector<std::uint32_t>{2, 3})); }},
      {"a picked parent toggles off",
       nullptr,
       {id_action(Tag::TogglePairPick, 1), id_action(Tag::TogglePairPick, 2), id_action(Tag::TogglePairPick, 1)},
       [](const GameState& s) { EXPECT_EQ(s.ui.breeding_pair, (std::vector<std::uint32_t>{2})); }},
      {"ClearPair empties the pair and leaves the explorers",
       nullptr,
       {id_action(Tag::TogglePairPick, 1), id_action(Tag::TogglePairPick, 2), id_action(Tag::ToggleExplorer, 3),
        plain_action(Tag::ClearPair)},
       [](const GameState& s) {
         // Monsters 1 and 2 were picked as parents and 3 as an explorer; the two lists are kept
         // apart, so clearing one must not touch the other.
         EXPECT_TRUE(s.ui.breeding_pair.empty());
         EXPECT_EQ(s.ui.chosen_explorers, (std::vector<std::uint32_t>{3}));
       }},
      {"a fourth explorer is not taken; a picked one toggles off",
       nullptr,
       {id_action(Tag::ToggleExplorer, 1), id_action(Tag::ToggleExplorer, 2), id_action(Tag::ToggleExplorer, 3),
        id_action(Tag::ToggleExplorer, 4), id_action(Tag::ToggleExplorer, 2)},
       [](const GameState& s) { EXPECT_EQ(s.ui.chosen_explorers, (std::vector<std::uint32_t>{1, 3})); }},
      {"scrolling stops at both ends",
       [](GameState& s) {
         // The action's byte names the scroll: 0 is the side panel and 1 the dialog. Adding 80
         // stops at the maximum of 50, and taking 5 from 0 stops at 0.
         s.ui.side_scroll_max = 50.0f;
         s.ui.dialog_scroll_max = 20.0f;
       },
       {byte_number_action(Tag::ScrollBy, 0, 80.0f), byte_number_action(Tag::ScrollBy, 1, -5.0f)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.side_scroll, 50.0f);
         EXPECT_EQ(s.ui.dialog_scroll, 0.0f);
       }},
      {"a smaller maximum pulls the scroll down; a negative one counts as 0",
       [](GameState& s) {
         // Lowering the maximum to 25 moves a scroll of 40 down at once, without waiting for the
         // next scroll. The maximum of -10 is stored as 0, so the scroll by 5 that follows has
         // nowhere to go.
         s.ui.side_scroll_max = 50.0f;
         s.ui.side_scroll = 40.0f;
         s.ui.dialog_scroll_max = 50.0f;
         s.ui.dialog_scroll = 40.0f;
       },
       {byte_number_action(Tag::SetScrollMax, 0, 25.0f), byte_number_action(Tag::SetScrollMax, 1, -10.0f),
        byte_number_action(Tag::ScrollBy, 1, 5.0f)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.side_scroll_max, 25.0f);
         EXPECT_EQ(s.ui.side_scroll, 25.0f);
         EXPECT_EQ(s.ui.dialog_scroll_max, 0.0f);
         EXPECT_EQ(s.ui.dialog_scroll, 0.0f);
       }},
      {"a NaN delta leaves the scroll",
       [](GameState& s) {
         // A NaN added to the scroll would make the scroll NaN, and no later scroll by a number
         // could bring it back, so the old value of 30 has to stay.
         s.ui.side_scroll_max = 50.0f;
         s.ui.side_scroll = 30.0f;
       },
       {byte_number_action(Tag::ScrollBy, 0, std::nanf(""))},
       [](const GameState& s) { EXPECT_EQ(s.ui.side_scroll, 30.0f); }},
      {"scrolling the panel to a point ends the pending unlock scroll",
       [](GameState& s) { s.ui.scroll_pending = 1; },
       {number_action(Tag::ScrollPanelTo, -12.0f)},
       [](const GameState& s) {
         // The target of -12 is clamped to 0 like any other scroll. The pending scroll is dropped,
         // so that it cannot move the panel again afterwards.
         EXPECT_EQ(s.ui.side_scroll, 0.0f);
         EXPECT_EQ(s.ui.scroll_pending, 0);
       }},
      {"settings are clamped",
       nullptr,
       {id_action(Tag::SetFrameRate, 45), byte_action(Tag::SetSoundLevel, 7),
        number_action(Tag::SetInterfaceSize, 3.0f), number_action(Tag::SetResolution, 0.2f),
        byte_action(Tag::SetEffects, 1), byte_action(Tag::SetHelpOut, 0), byte_action(Tag::SetPerfStats, 1)},
       [](const GameState& s) {
         // Values out of range go to something valid instead of being refused: 45 frames become
         // 60, sound level 7 becomes 2, size 3.0 becomes 1.5 and resolution 0.2 becomes 0.5.
         EXPECT_EQ(s.settings.fps_cap, 60u);
         EXPECT_EQ(s.settings.sound_level, 2);
         EXPECT_EQ(s.settings.interface_size, 1.5f);
         EXPECT_EQ(s.settings.resolution_scale, 0.5f);
         EXPECT_EQ(s.settings.effects, 1);
         EXPECT_EQ(s.settings.help_out, 0);
         EXPECT_EQ(s.settings.perf_stats, 1);
       }},
      {"30 frames a second, and NaN sizes change nothing",
       [](GameState& s) { s.settings.interface_size = 1.2f; },
       {id_action(Tag::SetFrameRate, 30), number_action(Tag::SetInterfaceSize, std::nanf(""))},
       [](const GameState& s) {
         EXPECT_EQ(s.settings.fps_cap, 30u);
         // Clamping cannot mend a NaN, so here the old size of 1.2 is kept instead of a limit.
         EXPECT_EQ(s.settings.interface_size, 1.2f);
       }},
      {"dialogs reset their scroll; settings close help; the season dialog keeps it",
       [](GameState& s) {
         // Help sets the scroll to 0 and 30 is added; settings set it to 0 again and another 30 is
         // added; the season dialog then leaves it. If settings kept the scroll the end would be
         // 60, and if the season dialog reset it the end would be 0.
         s.ui.dialog_scroll_max = 100.0f;
         s.ui.dialog_scroll = 60.0f;
       },
       {byte_action(Tag::ShowHelp, 1), byte_number_action(Tag::ScrollBy, 1, 30.0f), byte_action(Tag::ShowSettings, 1),
        byte_number_action(Tag::ScrollBy, 1, 30.0f), byte_action(Tag::ShowSeasonDialog, 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.help_open, 0);
         EXPECT_EQ(s.ui.settings_open, 1);
         EXPECT_EQ(s.ui.season_dialog_open, 1);
         EXPECT_EQ(s.ui.dialog_scroll, 30.0f);
       }},
      {"the saves list is read afresh on opening and dropped on closing",
       [](GameState& s) { s.ui.dialog_scroll = 10.0f; },
       {byte_action(Tag::ShowSaves, 1)},
       [](const GameState& s) {
         // The list is an optional, so it must be seen to exist, and to have an entry, before
         // front() may be used.
         ASSERT_TRUE(s.ui.saves_list);
         ASSERT_EQ(s.ui.saves_list->size(), 1u);  // no save folder: only the running village
         EXPECT_TRUE(s.ui.saves_list->front().current);
         // The count comes from the three monsters of the running village, as there is no file to
         // read it from.
         EXPECT_EQ(s.ui.saves_list->front().population, 3u);
         EXPECT_EQ(s.ui.dialog_scroll, 0.0f);
       }},
      {"closing the saves list",
       [](GameState& s) { s.ui.saves_list = std::vector<SlotSummary>(2); },
       {byte_action(Tag::ShowSaves, 0)},
       [](const GameState& s) { EXPECT_FALSE(s.ui.saves_list); }},
      {"report, confirmations and the import hint",
       [](GameState& s) { s.ui.report = "Welcome back!"; },
       {plain_action(Tag::DismissReport), optional_id_action(Tag::ConfirmSell, 1u),
        optional_id_action(Tag::ConfirmSend, 2u), optional_id_action(Tag::ConfirmDigUp, 3u),
        optional_id_action(Tag::ConfirmSend, std::nullopt), plain_action(Tag::ImportHint)},
       [](const GameState& s) {
         // The confirm actions only set or clear the target of a prompt; nothing is sold, sent
         // away or dug up by them. Sending was set to 2 and then cleared by the empty id, and the
         // other two prompts keep their own targets.
         EXPECT_FALSE(s.ui.report);
         EXPECT_EQ(s.ui.sell_target, 1u);
         EXPECT_FALSE(s.ui.send_target);
         EXPECT_EQ(s.ui.dig_up_target, 3u);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Drop a .wdsave file onto the window to import it."});
       }},
  });
}

TEST(ApplyAction, JobsAndWishes) {
  run_cases({
      {"the same job interrupts nothing",
       [](GameState& s) { s.village.monsters[0].activity = Wandering{5.0f, 5.0f}; },
       {byte_id_action(Tag::SetJob, static_cast<std::uint8_t>(Job::Forage), 1)},
       [](const GameState& s) { EXPECT_EQ(activity_tag(s.village.monsters[0].activity), 1); }},
      {"a grown worker drops what it does",
       [](GameState& s) { s.village.monsters[0].activity = Wandering{5.0f, 5.0f}; },
       {byte_id_action(Tag::SetJob, static_cast<std::uint8_t>(Job::Mine), 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.village.monsters[0].job, Job::Mine);
         // The old activity gives way to a loaf of only 0.1, after which the worker is free to
         // look for work in the new job.
         EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, Loafing{0.1f}));
       }},
      {"a sleeper sleeps on, a youngster keeps its play",
       [](GameState& s) {
         // Two reasons to leave the activity alone: monster 1 is asleep, and monster 2 at age 100
         // is not grown yet. Both still take the new job.
         s.village.monsters[0].activity = Sleeping{};
         s.village.monsters[1].age = 100.0f;
         s.village.monsters[1].activity = Wandering{1.0f, 2.0f};
       },
       {byte_id_action(Tag::SetJob, static_cast<std::uint8_t>(Job::Build), 1),
        byte_id_action(Tag::SetJob, static_cast<std::uint8_t>(Job::Build), 2)},
       [](const GameState& s) {
         EXPECT_EQ(s.village.monsters[0].job, Job::Build);
         EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, Sleeping{}));
         EXPECT_EQ(s.village.monsters[1].job, Job::Build);
         EXPECT_TRUE(activity_eq(s.village.monsters[1].activity, Wandering{1.0f, 2.0f}));
       }},
      {"a job byte past the table and a missing monster do nothing",
       nullptr,
       {byte_id_action(Tag::SetJob, 9, 1), byte_id_action(Tag::SetJob, 2, 99)},
       [](const GameState& s) { EXPECT_EQ(s.village.monsters[0].job, Job::Forage); }},
      {"everyone takes their best job",
       nullptr,
       {plain_action(Tag::AutoAssignJobs)},
       [](const GameState& s) {
         // The expected job comes from best_job itself, so this checks that each monster is given
         // its own result and not which job that is.
         for (const Durivov& d : s.village.monsters) EXPECT_EQ(d.job, best_job(d.plan));
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Everyone took the job they're best at."});
       }},
      {"a snack the stock can't pay",
       [](GameState& s) {
         // Just short of the price of 8, so a check that rounded the stock up would let it
         // through. A refusal must leave the stock, the hunger and the wish as they were.
         s.village.stock[0] = 7.5;
         s.village.monsters[0].wish = WishKind::Snack;
         s.village.monsters[0].hunger = 0.6f;
       },
       {id_action(Tag::GrantWish, 1)},
       [](const GameState& s) {
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"A snack needs 8 food."});
         EXPECT_EQ(s.village.stock[0], 7.5);
         EXPECT_EQ(s.village.monsters[0].hunger, 0.6f);
         EXPECT_EQ(s.village.monsters[0].wish, WishKind::Snack);
       }},
      {"a snack paid for",
       [](GameState& s) {
         // The snack costs 8, which leaves 10 - 8 = 2. Granting it also ends the hunger, clears
         // the wish and adds 1 to the fourth good.
         s.village.stock[0] = 10.0;
         s.village.monsters[0].wish = WishKind::Snack;
         s.village.monsters[0].hunger = 0.6f;
       },
       {id_action(Tag::GrantWish, 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.village.stock[0], 2.0);
         EXPECT_EQ(s.village.monsters[0].hunger, 0.0f);
         EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
         EXPECT_EQ(s.village.stock[3], 1.0);
       }},
      {"a pat bounces; other wishes wait for their own way",
       [](GameState& s) {
         // A pat is granted on the spot, but a splash cannot be given by this action, so that wish
         // has to be still there afterwards.
         s.village.monsters[0].wish = WishKind::Pat;
         s.village.monsters[1].wish = WishKind::Splash;
       },
       {id_action(Tag::GrantWish, 1), id_action(Tag::GrantWish, 2)},
       [](const GameState& s) {
         EXPECT_EQ(s.village.monsters[0].wish, WishKind::None);
         EXPECT_EQ(s.village.monsters[0].rig.bounce, 1.0f);
         EXPECT_EQ(s.village.monsters[1].wish, WishKind::Splash);
       }},
  });
}

// A grown monster finishes eating, sleeping, hatchery visits and trips before it takes up new work;
// anything else is dropped for a short loaf so that it picks the new job at once.
TEST(ApplyAction, JobChangeInterruptsAllButTheProtectedActivities) {
  struct Row {
    // What the monster is doing when its job changes, and whether it must still be doing it
    // afterwards.
    Activity activity;
    bool kept;
  };
  // Takes a value only for its type and builds an Activity holding a default one of exactly that
  // type, so the rows can list activities without filling in their fields.
  const auto of = []<class T>(T) { return Activity{std::in_place_type<T>}; };
  const Row rows[] = {
      {of(GoingToEat{}), true},        {of(Eating{}), true},          {of(Sleeping{}), true},
      {of(GoingToHatchery{}), true},   {of(SettingOff{}), true},      {of(Exploring{}), true},
      {of(GoingToMeadow{}), true},     {of(LeavingForMeadow{}), true}, {of(GoingToBed{}), false},
      {of(Stretching{}), false},       {of(Constructing{}), false},   {of(HaulingGoods{}), false},
      {of(Playing{}), false},          {of(Fishing{}), false},        {of(JumpingInLeaves{}), false},
  };
  for (const Row& row : rows) {
    // Names the activity in a failure, since the rows have no names of their own.
    SCOPED_TRACE(activity_label(row.activity));
    GameState s = village();
    s.village.monsters[0].activity = row.activity;
    // The monsters start as foragers, so Hunt is a real change. Setting Forage would interrupt
    // nothing and the rows that expect a drop would fail.
    apply_action(s, byte_id_action(Tag::SetJob, static_cast<std::uint8_t>(Job::Hunt), 1));
    EXPECT_EQ(s.village.monsters[0].job, Job::Hunt);
    EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, row.kept ? row.activity : Activity{Loafing{0.1f}}));
  }
}

TEST(ApplyAction, PlacingBuildingsThroughTheDispatcher) {
  run_cases({
      {"start, choose the spot, build",
       [](GameState& s) { s.ui.open_tab = PanelTab::Build; },
       {byte_action(Tag::StartPlacing, static_cast<std::uint8_t>(BuildingKind::Den)), plain_action(Tag::PlaceHere)},
       [](const GameState& s) {
         // PlaceHere without a chosen spot neither builds nor ends the placing, so the player can
         // still choose one.
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::Den);  // no spot yet: nothing built
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         EXPECT_EQ(s.village.buildings.size(), 1u);
       }},
      {"built at the chosen spot",
       [](GameState& s) {
         // The spot is set directly, in place of a tap on the map. The old problem text is there
         // to show that a successful build clears it.
         s.ui.placing_kind = BuildingKind::Den;
         s.ui.place_point = std::pair{400.0f, 0.0f};
         s.ui.placement_problem = "old";
       },
       {plain_action(Tag::PlaceHere)},
       [](const GameState& s) {
         // Must hold before buildings[1] is read; index 0 is the Hearth.
         ASSERT_EQ(s.village.buildings.size(), 2u);
         EXPECT_EQ(s.village.buildings[1].x, 400.0f);
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
         EXPECT_FALSE(s.ui.place_point);
         EXPECT_FALSE(s.ui.placement_problem);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Den site placed. Assign a builder!"});
       }},
      {"a refused site keeps the spot",
       [](GameState& s) {
         s.ui.placing_kind = BuildingKind::Den;
         s.ui.place_point = std::pair{400.0f, 0.0f};
         // With every good at 0 the site cannot be paid for. The spot stays chosen, so the player
         // need not pick it again once there is enough.
         s.village.stock = {};
       },
       {plain_action(Tag::PlaceHere)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.place_point, (std::pair{400.0f, 0.0f}));
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Not enough resources."});
       }},
      {"cancel ends placing and planting",
       [](GameState& s) {
         // Both modes are set at once here so that one cancel can be seen to end either of them,
         // together with the shared spot.
         s.ui.placing_kind = BuildingKind::Den;
         s.ui.planting = Planting{4, TreeSpecies::Hemlock};
         s.ui.place_point = std::pair{1.0f, 2.0f};
       },
       {plain_action(Tag::CancelPlacing)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
         EXPECT_FALSE(s.ui.planting);
         EXPECT_FALSE(s.ui.place_point);
       }},
      {"a kind byte past the table is ignored",
       nullptr,
       {byte_action(Tag::StartPlacing, 19), byte_action(Tag::BuyUpgrade, 7)},
       [](const GameState& s) {
         // Byte 19 is past the building kinds and byte 7 past the upgrades. The unchanged stock
         // shows that the second action bought nothing.
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
         EXPECT_EQ(s.village.stock, (Goods{100, 100, 100, 0}));
       }},
      {"upgrade and sell by id, the sell prompt cleared",
       [](GameState& s) {
         // Actions name buildings by id and not by index: the Den has id 2 but sits at index 1,
         // and the Farm has id 3 at index 2.
         s.village.buildings.push_back(test::building(BuildingKind::Den, 2, 400.0f, 0.0f));
         s.village.buildings.push_back(test::building(BuildingKind::Farm, 3, -400.0f, 0.0f));
         s.ui.sell_target = 3;
       },
       {id_action(Tag::UpgradeBuilding, 2), id_action(Tag::SellBuilding, 3)},
       [](const GameState& s) {
         // The Farm is gone from the list, which leaves the Hearth and the Den, and the Den keeps
         // its index.
         EXPECT_EQ(s.village.buildings.size(), 2u);
         EXPECT_EQ(s.village.buildings[1].level, 2u);
         EXPECT_FALSE(s.ui.sell_target);
         EXPECT_EQ(toast_texts(s),
                   (std::vector<std::string>{"Den upgrading to level 2", "Sold the Farm: +7 Food, 12 Wood"}));
       }},
      {"the Hearth stays",
       [](GameState& s) { s.ui.sell_target = 1; },
       {id_action(Tag::SellBuilding, 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.village.buildings.size(), 1u);
         // The prompt closes even though the sale is refused, so it cannot stay open over a
         // building that may not be sold.
         EXPECT_FALSE(s.ui.sell_target);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"The Hearth is the heart of the wendle."});
       }},
  });
}

TEST(ApplyAction, PlantingPondsAndUpgrades) {
  // Returns a setup for a village with a nursery of id 4 that holds the given saplings. The number
  // is captured by value because the returned function runs after this call has ended. Other rows
  // call the result in place and add to it.
  const auto nursery = [](std::uint8_t saplings) {
    return [saplings](GameState& s) {
      Building n = test::building(BuildingKind::TreeNursery, 4, 500.0f, 0.0f);
      n.saplings = saplings;
      s.village.buildings.push_back(n);
      // A tab, a selected building and a placing are left open on purpose: starting to plant must
      // close all three, and a refusal must leave the placing alone.
      s.ui.open_tab = PanelTab::Build;
      s.ui.selected_building = 4;
      s.ui.placing_kind = BuildingKind::Den;
    };
  };
  const auto oak = static_cast<std::uint8_t>(TreeSpecies::WhiteOak);
  run_cases({
      {"no sapling ready: the nursery's reason", nursery(0), {byte_id_action(Tag::StartPlanting, oak, 4)},
       [](const GameState& s) {
         EXPECT_FALSE(s.ui.planting);
         // The refusal comes before anything is changed, so the placing that was under way goes
         // on.
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::Den);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"No saplings ready yet. Farmers are raising more."});
       }},
      {"a sapling ready: planting mode", nursery(1), {byte_id_action(Tag::StartPlanting, oak, 4)},
       [](const GameState& s) {
         ASSERT_TRUE(s.ui.planting);
         // The action's id is the nursery and its byte the species; both are remembered until a
         // spot is chosen.
         EXPECT_EQ(s.ui.planting->nursery, 4u);
         EXPECT_EQ(s.ui.planting->species, TreeSpecies::WhiteOak);
         EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         EXPECT_FALSE(s.ui.selected_building);
       }},
      {"a species byte past the table", nursery(1), {byte_id_action(Tag::StartPlanting, 6, 4)},
       [](const GameState& s) { EXPECT_FALSE(s.ui.planting); }},
      {"planted at the chosen spot",
       [&](GameState& s) {
         // Runs the shared setup first and then skips ahead to the planting mode. Capturing by
         // reference is enough, since run_cases returns before the nursery lambda goes away.
         nursery(1)(s);
         s.ui.planting = Planting{4, TreeSpecies::WhiteOak};
         s.ui.place_point = std::pair{-400.0f, 300.0f};
       },
       {plain_action(Tag::PlantHere)},
       [](const GameState& s) {
         EXPECT_FALSE(s.ui.planting);
         EXPECT_FALSE(s.ui.place_point);
         // The village starts without a map, so the new tree is the only node and can be read at
         // index 0.
         ASSERT_EQ(s.map.nodes.size(), 1u);
         EXPECT_EQ(s.map.nodes[0].x, -400.0f);
         // The sapling is taken when the tree is planted: 1 - 1 = 0. The nursery was pushed last,
         // so it is at the back.
         EXPECT_EQ(s.village.buildings.back().saplings, 0);
       }},
      {"no spot chosen: nothing planted",
       [&](GameState& s) {
         nursery(1)(s);
         s.ui.planting = Planting{4, TreeSpecies::WhiteOak};
       },
       {plain_action(Tag::PlantHere)},
       [](const GameState& s) {
         // Without a spot the mode stays on and waits, just as PlaceHere does for buildings.
         EXPECT_TRUE(s.ui.planting);
         EXPECT_TRUE(s.map.nodes.empty());
       }},
      {"a small pond gets no dock",
       [](GameState& s) {
         s.village.buildings.push_back(test::building(BuildingKind::Pond, 5, 600.0f, 400.0f));
         // Half size is too small for a dock, so the action must answer with its reason and leave
         // the pond as it is.
         s.village.buildings.back().size = 0.5f;
       },
       {id_action(Tag::BuildDock, 5)},
       [](const GameState& s) {
         EXPECT_FALSE(s.village.buildings.back().has_dock);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Make the pond bigger first."});
       }},
      {"a village upgrade bought",
       nullptr,
       {byte_action(Tag::BuyUpgrade, static_cast<std::uint8_t>(UpgradeKind::SharpClaws))},
       [](const GameState& s) {
         EXPECT_EQ(upgrade_level(s.village.upgrade_levels, UpgradeKind::SharpClaws), 1u);
         // The first level costs 40 of the first good and 20 of the third: 100 - 40 = 60 and 100 -
         // 20 = 80.
         EXPECT_EQ(s.village.stock, (Goods{60, 100, 80, 0}));
       }},
  });
}

// The dispatcher passes the reason for a refusal on to the player as a toast. These rows also
// check what happens to the dialog, tab or prompt the action came from, which differs from one
// action to the next.
TEST(ApplyAction, HandsRefusalsOnAsToasts) {
  run_cases({
      {"breeding without a Hatchery", nullptr, {pair_action(Tag::Breed, 1, 2)},
       [](const GameState& s) { EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Build a Hatchery first."}); }},
      {"breeding one monster with itself", nullptr, {pair_action(Tag::Breed, 1, 1)},
       [](const GameState& s) {
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Pick two different monsters."});
       }},
      {"a season change too early, the dialog stays open",
       [](GameState& s) { s.ui.season_dialog_open = 1; },
       {byte_action(Tag::ChangeSeason, 2)},
       [](const GameState& s) {
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Changing the season isn't open yet."});
         // A refused change leaves the dialog open, so the player can read the reason and choose
         // again.
         EXPECT_EQ(s.ui.season_dialog_open, 1);
       }},
      {"a season change that goes through closes the dialog",
       [](GameState& s) {
         // The village has been played for 18000 and holds exactly the 6000 of the fourth good
         // that the change uses up, so the stock ends at 0.
         s.played = 60.0 * 300.0;
         s.village.stock[3] = 6000.0;
         s.ui.season_dialog_open = 1;
       },
       {byte_action(Tag::ChangeSeason, 2)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.season_dialog_open, 0);
         EXPECT_EQ(s.village.stock[3], 0.0);
       }},
      {"a treat closes the tab, bought or not",
       [](GameState& s) { s.ui.open_tab = PanelTab::Essence; },
       {byte_action(Tag::StartTreat, static_cast<std::uint8_t>(TreatKind::Fireworks))},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         // No treat has started, yet the tab is closed: closing it does not depend on the
         // purchase.
         EXPECT_TRUE(s.treats.empty());
       }},
      {"sending away clears the prompt",
       [](GameState& s) { s.ui.send_target = 9; },
       {id_action(Tag::SendToMeadow, 9)},
       [](const GameState& s) {
         EXPECT_FALSE(s.ui.send_target);
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"That monster is gone."});
       }},
      {"no visitor to invite", nullptr, {plain_action(Tag::InviteVisitor), plain_action(Tag::InviteVisitorToMeadow)},
       [](const GameState& s) {
         // Each of the two actions adds its own toast; the equal texts are not merged into one.
         EXPECT_EQ(toast_texts(s), (std::vector<std::string>{"No visitor right now.", "No visitor right now."}));
       }},
      {"digging up clears the prompt and the selection",
       [](GameState& s) {
         // There is no tree 5 in this village, and the prompt and the selection are cleared even
         // so.
         s.ui.dig_up_target = 5;
         s.ui.selected_tree = 5;
       },
       {id_action(Tag::DigUpTree, 5)},
       [](const GameState& s) {
         EXPECT_FALSE(s.ui.dig_up_target);
         EXPECT_FALSE(s.ui.selected_tree);
       }},
  });
}

// Sites are chosen by a byte: 2 is taken and 3, past the last site, leaves the choice at 2. The
// view of an expedition opens only once the party has left the post; opening saves the village
// camera and closing puts it back.
TEST(ApplyAction, Expeditions) {
  run_cases({
      {"a refused set-off keeps the picks",
       [](GameState& s) { s.ui.chosen_explorers = {3, 1}; },
       {plain_action(Tag::SetOff)},
       [](const GameState& s) {
         // The picks stay in the order they were made, 3 before 1, so the player can set off with
         // them later.
         EXPECT_EQ(s.ui.chosen_explorers, (std::vector<std::uint32_t>{3, 1}));
         EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Build a Trail Post first."});
         EXPECT_FALSE(s.expedition);
       }},
      {"the site byte",
       nullptr,
       {byte_action(Tag::ChooseSite, 2), byte_action(Tag::ChooseSite, 3)},
       [](const GameState& s) { EXPECT_EQ(s.ui.chosen_site, 2); }},
      {"no view while the party gathers at the post",
       [](GameState& s) {
         s.expedition = Expedition{};
         // The party has been formed but has not left yet, so there is nothing to show. No camera
         // may be saved either, as no closing would follow to use it.
         s.expedition->setting_off = true;
       },
       {byte_action(Tag::ShowExpedition, 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.expedition_view, 0);
         EXPECT_FALSE(s.ui.saved_camera);
       }},
      {"open on the explorers, close back to the village",
       [](GameState& s) {
         s.expedition = Expedition{};
         s.expedition->setting_off = false;
         ExpeditionScene scene;
         scene.explorers.resize(2);
         // The view opens at the middle of the explorers: x is (-1000 - 900) / 2 = -950 and y is
         // (100 + 300) / 2 = 200.
         scene.explorers[0].x = -1000.0f;
         scene.explorers[0].y = 100.0f;
         scene.explorers[1].x = -900.0f;
         scene.explorers[1].y = 300.0f;
         s.expedition_scene = scene;
         // A village camera unlike any expected value, so that a view which failed to move or
         // reset the zoom would be noticed.
         s.camera.x = 40.0f;
         s.camera.y = -30.0f;
         s.camera.zoom = 1.7f;
         s.ui.selected_durivov = 1;
         s.ui.open_tab = PanelTab::Durivovs;
       },
       {byte_action(Tag::ShowExpedition, 1)},
       [](const GameState& s) {
         EXPECT_EQ(s.ui.expedition_view, 1);
         // The switch of scene starts a fade of 0.45, and the camera follows the party from then
         // on.
         EXPECT_EQ(s.ui.fade, 0.45f);
         EXPECT_EQ(s.ui.camera_follow, 1);
         EXPECT_FALSE(s.ui.selected_durivov);
         EXPECT_EQ(s.ui.open_tab, PanelTab::None);
         EXPECT_EQ(s.camera.zoom, 1.0f);
         EXPECT_EQ(s.camera.x, -950.0f);
         EXPECT_EQ(s.camera.y, 200.0f);
       }},
  });

  // Close after open: the camera saved on opening comes back, and the saved one is dropped.
  GameState s = village();
  // Here the expedition has no scene, so there are no explorers whose middle could be taken.
  s.expedition = Expedition{};
  s.expedition->setting_off = false;
  s.camera.x = 40.0f;
  s.camera.zoom = 1.7f;
  apply_action(s, byte_action(Tag::ShowExpedition, 1));
  EXPECT_EQ(s.camera.x, 0.0f);  // no scene yet: the middle of the site
  apply_action(s, byte_action(Tag::ShowExpedition, 0));
  EXPECT_EQ(s.ui.expedition_view, 0);
  // The follow set on opening must end with the view, or it would carry on in the village.
  EXPECT_EQ(s.ui.camera_follow, 0);
  EXPECT_EQ(s.camera.x, 40.0f);
  EXPECT_EQ(s.camera.zoom, 1.7f);
  // Once used, the saved camera is dropped, so that closing again cannot bring back an outdated
  // place.
  EXPECT_FALSE(s.ui.saved_camera);
  apply_action(s, byte_action(Tag::ShowExpedition, 0));  // already closed: the camera stays
  EXPECT_EQ(s.camera.x, 40.0f);
}

TEST(ApplyAction, SlotsThroughTheDispatcher) {
  namespace fs = std::filesystem;
  // Declared first and so destroyed last: the folder is removed only after the state that uses it
  // is gone.
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path dir = removed.path / "saves";  // made by the first load
  const fs::path base = dir / "save.txt";
  GameState s = std::move(load_or_fresh(base, 5).state);
  // The slot actions need the folder that loading from a path sets; the villages of the other
  // tests have none.
  ASSERT_TRUE(s.slot_folder);

  apply_action(s, plain_action(Tag::NewVillage));
  EXPECT_EQ(toast_texts(s).back(), "A brand new wendle: Wendle 2!");
  // The new village gets a file of its own beside save.txt, named by its slot number.
  EXPECT_TRUE(fs::exists(dir / "save-2.txt"));
  apply_action(s, byte_action(Tag::ShowSaves, 1));
  ASSERT_TRUE(s.ui.saves_list);
  // The first village and the new one are both listed, unlike the single entry of a village
  // without a folder.
  EXPECT_EQ(s.ui.saves_list->size(), 2u);
  // Slot 1 is the village first loaded from save.txt, and the welcome names it.
  apply_action(s, id_action(Tag::SwitchSlot, 1));
  EXPECT_EQ(toast_texts(s).back(), "Welcome back to My Wendle!");
  apply_action(s, id_action(Tag::SwitchSlot, 9));  // no such slot: nothing
  EXPECT_EQ(toast_texts(s).back(), "Welcome back to My Wendle!");
}

TEST(ApplyAction, TagsPastTheTableAreIgnored) {
  GameState s = village();
  s.ui.selected_durivov = 2;
  // 59 is the first number past the table, equal to action_tag_count, and 255 is the largest a tag
  // byte can hold. Both must be dropped without a change to the selection and without a toast.
  apply_action(s, Action{static_cast<ActionTag>(59), 1, 1, 1});
  apply_action(s, Action{static_cast<ActionTag>(255), 0, 0, 0});
  EXPECT_EQ(s.ui.selected_durivov, 2u);
  EXPECT_TRUE(s.ui.toasts.empty());
}

}  // namespace
}  // namespace wendle
