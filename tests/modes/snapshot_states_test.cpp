// The interface states of the snapshot mode, applied to scenario worlds without a GPU: what each recipe
// sets, and how it falls back when its object is missing.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/modes/scenario.h"
#include "shell/modes/snapshot_states.h"
#include "sim/save/save.h"
#include "sim/step/tick.h"
#include "sim/village/calendar.h"
#include "support/death.h"

namespace wendle {
namespace {

// Applies each named interface state to a small world and checks what it changed. The main test is
// driven by a table: cases() pairs a state's name with a starting world and a check, and the loop
// builds that world twice, changes one copy through apply_ui_state and hands both to the check.
// States that depend on environment variables, or that end the process, have tests of their own.
// These tests have no fixture, so each one sets or unsets the variables it relies on.
constexpr double fixed_saved_at = 1.7e9;

enum class World { Village, Nursery, Plain, OneMonster, TwoMonsters };

// Uses one fixed seed, so two calls with the same value give equal worlds; the table test needs
// that to compare before with after. The cut-down villages keep the first monsters of the list and
// everything else, to reach the branches where a recipe finds too few of them.
GameState world(World w) {
  switch (w) {
    case World::Village: return build_scenario(5, "village");
    case World::Nursery: return build_scenario(5, "nursery");
    case World::Plain: return build_scenario(5, "new");
    case World::OneMonster: {
      GameState s = build_scenario(5, "village");
      s.village.monsters.resize(1);
      return s;
    }
    case World::TwoMonsters: {
      GameState s = build_scenario(5, "village");
      s.village.monsters.resize(2);
      return s;
    }
  }
  // Reached just for a value outside the enumerators; it gives the function a result on every
  // path.
  return new_world(5);
}

// Returns the first match in list order, or null. The pointer goes into s.village.buildings, so it
// is good only while s lives and that list does not change.
const Building* first_kind(const GameState& s, BuildingKind kind) {
  for (const Building& b : s.village.buildings) {
    if (b.kind == kind) return &b;
  }
  return nullptr;
}

// A missing kind gives 0, not an empty optional. A check that compares it with an empty selection
// therefore fails, instead of passing because both the building and the selection are absent.
std::uint32_t id_of_kind(const GameState& s, BuildingKind kind) {
  const Building* b = first_kind(s, kind);
  return b ? b->id : 0;
}

// Widened to double because the clock and play time it is compared with are computed in double.
double day(const GameState& s) { return static_cast<double>(s.tuning.day_length); }

// Checks the state after the recipe against the one before it.
using Check = std::function<void(const GameState& before, const GameState& after)>;

// One name may appear with several worlds: the usual one, and one that lacks what the recipe looks
// for.
struct StateCase {
  const char* name;
  World world;
  Check check;
};

// Both worlds are saved with the same time stamp, so the texts can differ only through the state.
// The tab and the selection are compared on their own, so the check does not depend on the save
// text holding them.
void expect_unchanged(const GameState& before, const GameState& after) {
  EXPECT_EQ(save_text_at(before, fixed_saved_at), save_text_at(after, fixed_saved_at));
  EXPECT_EQ(after.ui.open_tab, PanelTab::None);
  EXPECT_EQ(after.ui.selected_building, before.ui.selected_building);
}

// The checks capture nothing and take both states as const. A failed ASSERT inside one returns
// from that lambda alone, so the loop goes on to the next case. The last two entries show that
// names are matched with their case, "Build" not being "build", and that an unknown name leaves
// the world as it was.
std::vector<StateCase> cases() {
  return {
      {"build", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.open_tab, PanelTab::Build); }},
      {"monsters", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.open_tab, PanelTab::Durivovs); }},
      {"upgrades", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.open_tab, PanelTab::Upgrades); }},
      {"breed", World::Village,
       [](auto&, auto& a) {
         EXPECT_EQ(a.ui.open_tab, PanelTab::Breed);
         // The pair is the first two monsters in list order, in that order.
         EXPECT_EQ(a.ui.breeding_pair,
                   (std::vector<std::uint32_t>{a.village.monsters[0].id, a.village.monsters[1].id}));
       }},
      {"pulse", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.build_glow, 4.5f); }},
      {"help", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.help_open, 1); }},
      {"fishbook", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.fish_book_open, 1); }},
      {"treebook", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.tree_book_open, 1); }},
      {"season", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.season_dialog_open, 1); }},
      {"welcome", World::Village,
       [](auto&, auto& a) {
         EXPECT_EQ(a.ui.report, "Your monsters kept busy for 2.5 hours.\n+340 food, +120 wood, +40 stone");
       }},
      {"durivov", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_durivov, a.village.monsters[1].id); }},
      {"durivov", World::OneMonster, [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_durivov, std::nullopt); }},
      {"hearth", World::Village,
       [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, id_of_kind(a, BuildingKind::Hearth)); }},
      {"building", World::Village,
       [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, id_of_kind(a, BuildingKind::Den)); }},
      {"pond", World::Village,
       [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, id_of_kind(a, BuildingKind::Pond)); }},
      {"pond", World::Plain, [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, std::nullopt); }},
      {"nursery", World::Nursery,
       [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, id_of_kind(a, BuildingKind::TreeNursery)); }},
      {"nursery", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.selected_building, std::nullopt); }},
      {"sell", World::Village,
       [](auto&, auto& a) {
         // The demo village's Dens: two near the Hearth and a third placed later.
         std::uint32_t last = 0;
         for (const Building& b : a.village.buildings) {
           if (b.kind == BuildingKind::Den) last = b.id;
         }
         // Proves there is more than one Den; with a single one, first and last would be the same
         // and the next check could not tell them apart.
         EXPECT_NE(last, id_of_kind(a, BuildingKind::Den));
         EXPECT_EQ(a.ui.sell_target, last);
       }},
      {"trail", World::Village,
       [](auto&, auto& a) {
         const Building* post = first_kind(a, BuildingKind::TrailPost);
         // Stops here if there is no post, since the lines below read through the pointer.
         ASSERT_NE(post, nullptr);
         EXPECT_EQ(a.ui.selected_building, post->id);
         EXPECT_EQ(a.camera.zoom, 1.4f);
         // The camera is placed relative to the post: for a post at (100, 200) it would stand at
         // (360, 140).
         EXPECT_EQ(a.camera.x, post->x + 260.0f);
         EXPECT_EQ(a.camera.y, post->y - 60.0f);
         EXPECT_EQ(a.ui.chosen_explorers.size(), 2u);
       }},
      {"trail", World::Plain,
       [](auto& b, auto& a) {
         EXPECT_EQ(a.ui.selected_building, std::nullopt);
         // Without a post the recipe must leave the camera alone as well as the selection.
         EXPECT_EQ(a.camera.zoom, b.camera.zoom);
       }},
      {"pondall", World::Village,
       [](auto&, auto& a) {
         const Building* pond = first_kind(a, BuildingKind::Pond);
         ASSERT_NE(pond, nullptr);
         EXPECT_TRUE(pond->has_dock);
         EXPECT_TRUE(pond->has_splash_pad);
       }},
      {"night", World::Village, [](auto& b, auto& a) { EXPECT_DOUBLE_EQ(a.clock, b.clock + 0.55 * day(b)); }},
      {"nightzoom", World::Village,
       [](auto& b, auto& a) {
         // The clock is moved forward by 0.55 of a day, not set to a fixed time: with a day of 100
         // s, a clock at 10 would go to 65.
         EXPECT_DOUBLE_EQ(a.clock, b.clock + 0.55 * day(b));
         EXPECT_EQ(a.camera.zoom, 2.2f);
         EXPECT_EQ(a.camera.y, -40.0f);
       }},
      {"plop", World::Village,
       [](auto& b, auto& a) {
         // An ASSERT because back() below needs a puff to exist; the recipe adds four, and the
         // last of them is the one examined.
         ASSERT_EQ(a.puffs.size(), b.puffs.size() + 4);
         EXPECT_EQ(a.puffs.back().x, 300.0f);
         EXPECT_EQ(a.puffs.back().age, 0.65f);
         EXPECT_EQ(a.camera.zoom, 1.8f);
       }},
      {"poke", World::Village,
       [](auto&, auto& a) {
         for (const Durivov& d : a.village.monsters) EXPECT_EQ(d.rig.bounce, 0.9f);
       }},
      {"stretch", World::Village,
       [](auto&, auto& a) {
         for (const Durivov& d : a.village.monsters) {
           EXPECT_EQ(d.rig.stretch_clock, 1.15f);
           EXPECT_EQ(d.rig.stretch_length, 2.4f);
         }
         EXPECT_EQ(a.camera.zoom, 2.0f);
       }},
      {"wish", World::Village,
       [](auto&, auto& a) {
         const auto& m = a.village.monsters;
         // The first four monsters get one wish each by their place in the list, so the order of
         // the list decides who wishes what.
         EXPECT_EQ(m[0].wish, WishKind::Snack);
         EXPECT_EQ(m[1].wish, WishKind::Splash);
         EXPECT_EQ(m[2].wish, WishKind::Friend);
         EXPECT_EQ(m[3].wish, WishKind::Pat);
         EXPECT_EQ(m[3].wish_age, 100.0f);
         const Building* pond = first_kind(a, BuildingKind::Pond);
         ASSERT_NE(pond, nullptr);
         EXPECT_TRUE(std::holds_alternative<Splashing>(m[4].activity));
         // The fifth monster splashes 90 to the right of the pond's centre and the second stands
         // 90 to its left, so both positions depend on the pond having been found.
         EXPECT_EQ(m[4].x, pond->x + 90.0f);
         EXPECT_EQ(m[1].x, pond->x - 90.0f);
         EXPECT_EQ(a.camera.zoom, 1.3f);
         EXPECT_EQ(a.ui.selected_durivov, m[0].id);
       }},
      {"wish", World::Plain,
       [](auto& b, auto& a) {
         // The plain world has no pond. The part of the recipe that needs none still works, the
         // first monster's wish and selection, but that monster is not moved and no emote is
         // added.
         EXPECT_EQ(a.village.monsters[0].wish, WishKind::Snack);
         EXPECT_EQ(a.village.monsters[0].x, b.village.monsters[0].x);
         EXPECT_EQ(a.ui.selected_durivov, a.village.monsters[0].id);
         EXPECT_TRUE(a.emotes.size() == b.emotes.size());
       }},
      {"fresh", World::Village,
       [](auto&, auto& a) {
         EXPECT_EQ(a.ui.open_tab, PanelTab::Build);
         EXPECT_EQ(a.ui.side_scroll, 690.0f);
         EXPECT_TRUE(a.ui.toasts.empty());
         // Just a lower bound, with 0.2 of slack below five full days.
         EXPECT_GT(a.played, 5.0 * day(a) - 0.2);
       }},
      {"treats", World::Village,
       [](auto&, auto& a) {
         // Exact equality of doubles holds only if the recipe sets the time to this same product;
         // adding to the time already played would fail here.
         EXPECT_EQ(a.played, 40.0 * day(a));
         EXPECT_EQ(a.ui.open_tab, PanelTab::Essence);
       }},
      {"essence", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.played, 70.0 * day(a)); }},
      {"decor-build", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.played, 60.0 * day(a)); }},
      {"placing", World::Village, [](auto&, auto& a) { EXPECT_EQ(a.ui.placing_kind, BuildingKind::SwingSet); }},
      {"planting", World::Nursery,
       [](auto&, auto& a) {
         // The species is read through the optional, so an empty one has to stop the check first.
         ASSERT_TRUE(a.ui.planting.has_value());
         EXPECT_EQ(a.ui.planting->species, static_cast<TreeSpecies>(4));
       }},
      {"planting", World::Village, [](auto&, auto& a) { EXPECT_FALSE(a.ui.planting.has_value()); }},
      {"settings", World::Village,
       [](auto&, auto& a) {
         EXPECT_EQ(a.ui.settings_open, 1);
         EXPECT_EQ(a.settings.perf_stats, 1);
         // The recipe fills in these performance figures as constants, so they can be compared
         // exactly though no GPU has run.
         EXPECT_EQ(a.perf.shape_count, 4400u);
         EXPECT_EQ(a.perf.render_width, 1500u);
         EXPECT_EQ(a.perf.gpu_ms, 3.1f);
         ASSERT_TRUE(a.perf.gpu_clock.has_value());
         EXPECT_EQ(a.perf.gpu_clock->clock_mhz, 315.0f);
         EXPECT_EQ(a.perf.gpu_clock->max_clock_mhz, 840.0f);
       }},
      {"lanterns", World::Village,
       [](auto&, auto& a) {
         // Looks through the whole list, as the world may have other treats running beside this
         // one.
         EXPECT_TRUE(std::any_of(a.treats.begin(), a.treats.end(),
                                 [](const ActiveTreat& t) { return t.kind == TreatKind::LanternFestival; }));
         EXPECT_TRUE(is_night(a.clock, a.tuning.day_length));
       }},
      {"fireworks", World::Village,
       [](auto&, auto& a) {
         EXPECT_TRUE(std::any_of(a.treats.begin(), a.treats.end(),
                                 [](const ActiveTreat& t) { return t.kind == TreatKind::FireworksBonanza; }));
       }},
      {"decor", World::Village,
       [](auto&, auto& a) {
         const Building* fire = first_kind(a, BuildingKind::Campfire);
         ASSERT_NE(fire, nullptr);
         EXPECT_EQ(fire->progress, 1.0f);
         EXPECT_NE(first_kind(a, BuildingKind::BirdFeeder), nullptr);
         EXPECT_TRUE(a.ui.toasts.empty());
       }},
      {"decor-night", World::Village,
       [](auto&, auto& a) {
         EXPECT_NE(first_kind(a, BuildingKind::LampPost), nullptr);
         // Accepts the very start of the next day too: a time of day of 0.02 passes even if it no
         // longer counts as night, while 0.04 passes only if it does.
         EXPECT_TRUE(is_night(a.clock, a.tuning.day_length) ||
                     time_of_day(a.clock, a.tuning.day_length) < 0.04);
       }},
      {"visitor", World::Village,
       [](auto&, auto& a) {
         EXPECT_TRUE(a.visitor.has_value());
         EXPECT_EQ(a.ui.visitor_card, 1);
         EXPECT_EQ(a.tuning.visitor_interval, 1.0f);
       }},
      {"visitor-full", World::Village,
       [](auto& b, auto& a) {
         // The recipe lowers the limit to what the village already holds, and eggs count towards
         // it: 12 monsters and 2 eggs would give a limit of 14. The count is taken from the state
         // before the recipe, so a later change of the village cannot hide a wrong limit.
         std::size_t eggs = 0;
         for (const Building& x : b.village.buildings) eggs += x.eggs.size();
         EXPECT_EQ(a.tuning.max_monsters, eggs + b.village.monsters.size());
         EXPECT_TRUE(a.visitor.has_value());
       }},
      {"meadow", World::Village,
       [](auto& b, auto& a) {
         // The three are moved, not copied: what the meadow gains the village loses.
         EXPECT_EQ(a.meadow_residents.size(), b.meadow_residents.size() + 3);
         EXPECT_EQ(a.village.monsters.size(), b.village.monsters.size() - 3);
         EXPECT_EQ(a.ui.meadow_list_open, 1);
       }},
      {"meadow", World::TwoMonsters,
       [](auto& b, auto& a) {
         // Two monsters are too few for the move, so nobody goes, yet the list still opens.
         EXPECT_EQ(a.meadow_residents.size(), b.meadow_residents.size());
         EXPECT_EQ(a.ui.meadow_list_open, 1);
       }},
      {"farewell", World::Village,
       [](auto&, auto& a) { EXPECT_EQ(a.ui.send_target, a.village.monsters[1].id); }},
      {"farewell", World::OneMonster, [](auto&, auto& a) { EXPECT_EQ(a.ui.send_target, std::nullopt); }},
      {"meadow-visit", World::Village,
       [](auto&, auto& a) {
         // Read through the optional next, so a missing visitor must end the check here.
         ASSERT_TRUE(a.visitor.has_value());
         EXPECT_TRUE(a.visitor->from_meadow);
       }},
      {"explore_woods", World::Village,
       [](auto&, auto& a) {
         ASSERT_TRUE(a.expedition.has_value());
         EXPECT_EQ(a.expedition->destination, Destination::DeepWoods);
         EXPECT_TRUE(a.expedition->egg_found);
         EXPECT_EQ(a.ui.expedition_view, 1);
         EXPECT_EQ(a.ui.fade, 0.0f);
       }},
      {"explore_river", World::Village,
       [](auto&, auto& a) {
         ASSERT_TRUE(a.expedition.has_value());
         EXPECT_EQ(a.expedition->destination, Destination::Riverbank);
       }},
      {"explore_cliffs", World::Village,
       [](auto&, auto& a) {
         ASSERT_TRUE(a.expedition.has_value());
         EXPECT_EQ(a.expedition->destination, Destination::Cliffs);
       }},
      {"explore_village", World::Village,
       [](auto&, auto& a) {
         ASSERT_TRUE(a.expedition.has_value());
         // Here the trip has already set off but the view stays on the village, unlike the
         // explore_woods case, where the view is open.
         EXPECT_FALSE(a.expedition->setting_off);
         EXPECT_EQ(a.ui.expedition_view, 0);
       }},
      // No Trail Post: the refusal ends the recipe after the Food.
      {"explore_woods", World::Plain,
       [](auto& b, auto& a) {
         EXPECT_FALSE(a.expedition.has_value());
         // The stock is added before the trip is tried and is not taken back when the trip is
         // refused.
         EXPECT_EQ(a.village.stock[0], b.village.stock[0] + 100.0);
       }},
      {"Build", World::Village, expect_unchanged},
      {"no-such-state", World::Village, expect_unchanged},
  };
}

TEST(SnapshotStates, EveryRecipeSetsWhatItNames) {
  // Values from the surrounding environment would change how long the expedition recipes step or
  // what time of day they end at.
  unsetenv("WD_EXPLORE_T");
  unsetenv("WD_EXPLORE_NIGHT");
  unsetenv("WD_DANCE_AT");
  for (const StateCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // Built separately instead of copied, so nothing the recipe does to one can reach the other.
    const GameState before = world(c.world);
    GameState after = world(c.world);
    apply_ui_state(after, c.name);
    c.check(before, after);
  }
}

// Repeats the choice with a plain loop over the map and compares the result with the recipe's, for
// both states that need a tree.
TEST(SnapshotStates, TreePicksTheMostGrownPlantedTreeLastAmongEquals) {
  for (const char* name : {"tree", "dig"}) {
    GameState s = world(World::Nursery);
    std::optional<std::uint32_t> expected;
    // Below any real growth, so a tree that has not grown at all can still be chosen.
    float best = -1.0f;
    for (const WorldNode& n : s.map.nodes) {
      // Only a strictly smaller growth is skipped, so an equal one replaces the earlier choice:
      // growths of 1.0, 0.4 and 1.0 select the third tree. Nodes without a planter or a planting
      // time do not count.
      if (!n.planter || n.planted == 0 || n.growth < best) continue;
      best = n.growth;
      expected = n.id;
    }
    ASSERT_EQ(best, 1.0f);  // several full-grown trees: the last of them wins
    apply_ui_state(s, name);
    EXPECT_EQ(s.ui.selected_tree, expected) << name;
    // Made into a string because == on two char pointers would compare addresses, not text.
    if (std::string(name) == "dig") {
      EXPECT_EQ(s.ui.dig_up_target, expected);
    }
  }
}

TEST(SnapshotStates, DanceRunsTheStepsWdDanceAtAsks) {
  struct Case {
    const char* value;  // none: unset
    double seconds;
  };
  // Zero is a real value and runs no steps; an unset variable and a text that is not a number both
  // mean 20 seconds.
  for (const Case c : {Case{"0", 0.0}, Case{"2.5", 2.5}, Case{nullptr, 20.0}, Case{"soon", 20.0}}) {
    // setenv needs a real string, so the null value takes the other branch, which also removes
    // what the previous round set.
    if (c.value) {
      setenv("WD_DANCE_AT", c.value, 1);
    } else {
      unsetenv("WD_DANCE_AT");
    }
    GameState s = world(World::Village);
    const double start = s.clock;
    apply_ui_state(s, "dance");
    EXPECT_TRUE(std::any_of(s.treats.begin(), s.treats.end(),
                            [](const ActiveTreat& t) { return t.kind == TreatKind::DanceParty; }));
    // The clock is the sum of many small steps, so it is compared with a tolerance. The null value
    // is replaced because streaming a null char pointer is not allowed.
    EXPECT_NEAR(s.clock - start, c.seconds, 1e-3) << (c.value ? c.value : "unset");
  }
  unsetenv("WD_DANCE_AT");
}

TEST(SnapshotStates, ExpeditionStepsAndNightFollowTheVariables) {
  // With no steps run, the trip keeps its whole 180 s, and the clock can differ only by the jump
  // to night.
  setenv("WD_EXPLORE_T", "0", 1);
  setenv("WD_EXPLORE_NIGHT", "", 1);
  GameState s = world(World::Village);
  const double start = s.clock;
  apply_ui_state(s, "explore_village");
  ASSERT_TRUE(s.expedition.has_value());
  EXPECT_EQ(s.expedition->time_left, 180.0f);  // no step of the trip ran
  EXPECT_DOUBLE_EQ(s.clock, start + 0.55 * day(s));
  unsetenv("WD_EXPLORE_T");
  unsetenv("WD_EXPLORE_NIGHT");
}

// Two monsters are too few for anyone to be sent to the meadow, so there is nobody to come back,
// and the recipe ends the process with status 1.
TEST(SnapshotStates, MeadowVisitWithNobodyInTheMeadowGivesUp) {
  WD_EXPECT_EXIT(
      {
        GameState s = world(World::TwoMonsters);
        apply_ui_state(s, "meadow-visit");
      },
      1, "fatal: no visitor came");
}

// The default snapshot steps 120 ticks, so every seed's wait starts at clock 2 s and ends on the edge of
// dusk: there the wait and the treat must agree that it is dark.
TEST(SnapshotStates, NightTreatsStartAfterTheDefaultStepsOnEverySeed) {
  const std::pair<const char*, TreatKind> states[] = {{"lanterns", TreatKind::LanternFestival},
                                                      {"fireworks", TreatKind::FireworksBonanza}};
  // The wait for night begins at the clock left by the steps below, so a disagreement at the edge
  // of dusk may show on some seeds and not on others.
  for (const std::uint64_t seed : {1u, 2u, 7u, 42u, 90210u}) {
    for (const auto& [name, kind] : states) {
      SCOPED_TRACE(testing::Message() << name << " on seed " << seed);
      GameState s = build_scenario(seed, "new");
      // The same 120 steps that a default snapshot runs, 2 s in all; without them the wait would
      // begin at another clock and miss the edge this test is about.
      for (int i = 0; i < 120; ++i) game_tick(s, 1.0f / 60.0f);
      apply_ui_state(s, name);
      const TreatKind wanted = kind;  // a structured binding can't be captured before clang 16
      const auto started = [&](const ActiveTreat& t) { return t.kind == wanted; };
      EXPECT_TRUE(std::any_of(s.treats.begin(), s.treats.end(), started));
    }
  }
}

TEST(SnapshotStates, IdListsKeepListOrderAndStopAtN) {
  const GameState s = world(World::Village);
  const auto& m = s.village.monsters;
  EXPECT_EQ(first_durivov_ids(m, 3), (std::vector<std::uint32_t>{m[0].id, m[1].id, m[2].id}));
  // A limit above the list's length gives the whole list.
  EXPECT_EQ(first_durivov_ids(m, 99).size(), m.size());
  // The demo village's last monster is a youngster of 0.3 of the growing-up age.
  const std::vector<std::uint32_t> grown = grown_durivov_ids(m, s.tuning.grown_age, 99);
  EXPECT_EQ(grown.size(), m.size() - 1);
  // The size alone would not show who was left out; together the two checks say that it is the
  // youngster and nobody else.
  EXPECT_EQ(std::find(grown.begin(), grown.end(), m.back().id), grown.end());
}

}  // namespace
}  // namespace wendle
