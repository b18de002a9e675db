/*
 * Exercises planting, digging up and the seasonal life of village trees on small hand-built game
 * states. Apart from the species names, the tests start from a village with a Hearth and a
 * nursery, place trees, monsters or critters in it directly, call one grove function, and read the
 * outcome back from the same state: nodes, sapling counts, toasts, sound cues, critters and
 * activities. The phase tests also pass a season and a time step, often one long enough to turn a
 * chance per second into a certainty. Helpers and tests reach buildings and nodes by position, so
 * the order in which things are pushed matters.
 */
#include "sim/village/grove.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "sim/step/step_context.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

using test::building;

constexpr std::uint32_t nursery_id = 5;

// The Hearth at the origin and a finished nursery with two saplings.
GameState grove_village() {
  // The Hearth must go in first and the nursery second, because nursery_of reads index 1. Tests
  // that need more buildings append them after these two.
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  Building nursery = building(BuildingKind::TreeNursery, nursery_id, -600.0f, 0.0f);
  nursery.saplings = 2;
  s.village.buildings.push_back(nursery);
  return s;
}

// Valid only while the nursery is still at index 1: the "gone" case pops it and must not call this
// afterwards. The reference also dies if a later push_back reallocates the buildings, so the tests
// call it afresh for each use.
Building& nursery_of(GameState& s) { return s.village.buildings[1]; }

// A planted, fully grown tree of the species.
std::uint32_t grown_tree(GameState& s, TreeSpecies species, float x, float y) {
  // plant_sapling appends its node, which is why back() is the new tree. It does not apply
  // plant_tree's distance rule: DigUpTree puts a tree at (0, 0), on the Hearth itself, while
  // plant_tree refuses (0, 50).
  const std::uint32_t id = plant_sapling(s, species, x, y);
  WorldNode& n = s.map.nodes.back();
  n.planted = 1;
  n.growth = 1.0f;
  n.planter = "Bo";
  return id;
}

Durivov monster(std::uint32_t id, float x, float y, float age) {
  // Seeding the generator with the id gives the same id the same genome on every run. Loafing and
  // the 0.5 levels below are the baseline that the shade test measures its gains from.
  Pcg32 rng = pcg32_new(id);
  Durivov d = new_durivov(id, "Mo", random_genome(rng), x, y, age);
  d.activity = Loafing{3.0f};
  d.energy = 0.5f;
  d.mood = 0.5f;
  return d;
}

std::optional<std::string> last_toast(const GameState& s) {
  // back() on an empty vector is undefined, so no toast becomes nullopt, which then simply
  // compares unequal to an expected text.
  if (s.ui.toasts.empty()) return std::nullopt;
  return s.ui.toasts.back().text;
}

TEST(TreeSpecies, Names) {
  EXPECT_EQ(tree_species_name(TreeSpecies::SugarMaple), "Sugar Maple");
  EXPECT_EQ(tree_species_name(TreeSpecies::OhioBuckeye), "Ohio Buckeye");
  EXPECT_EQ(tree_species_name(TreeSpecies::Hemlock), "Hemlock");
  EXPECT_EQ(tree_species_name(TreeSpecies::None), "");
}

void order(GameState& s, int n) {
  // Goes straight to plant_sapling, so the nursery's two saplings are not used up: the 29-tree
  // case still passes the check, which it could not with an empty nursery.
  for (int i = 0; i < n; ++i) plant_sapling(s, TreeSpecies::WhiteOak, 100.0f * i, 900.0f);
}

// An empty result does not promise that planting will work. An unfinished nursery, a building of
// another kind and a missing one give no refusal text here, yet plant_tree still returns false for
// an unfinished nursery.
TEST(TreePlantingCheck, OnlyAFinishedNurseryRefuses) {
  struct Case {
    const char* what;
    void (*setup)(GameState&);
    std::optional<std::string> refusal;
  };
  // The unfinished and wrong-kind rows also set the saplings to 0. With saplings left, they would
  // pass even if the check ignored progress and kind; with none, such a check would return the "No
  // saplings" text.
  const Case cases[] = {
      {"ready", [](GameState&) {}, std::nullopt},
      {"no saplings", [](GameState& s) { nursery_of(s).saplings = 0; },
       "No saplings ready yet. Farmers are raising more."},
      {"29 trees", [](GameState& s) { order(s, 29); }, std::nullopt},
      // Ordered saplings nobody has planted yet count as trees.
      {"30 trees", [](GameState& s) { order(s, 30); }, "The wendle has all the trees it can plant (30)."},
      {"30 trees, no saplings",
       [](GameState& s) {
         order(s, 30);
         // Both reasons apply at once here, which pins down their order: the limit of 30 trees is
         // reported before the empty nursery.
         nursery_of(s).saplings = 0;
       },
       "The wendle has all the trees it can plant (30)."},
      {"unfinished", [](GameState& s) { nursery_of(s).progress = 0.5f; nursery_of(s).saplings = 0; }, std::nullopt},
      {"not a nursery", [](GameState& s) { nursery_of(s).kind = BuildingKind::Farm; nursery_of(s).saplings = 0; },
       std::nullopt},
      {"gone", [](GameState& s) { s.village.buildings.pop_back(); }, std::nullopt},
  };
  for (const Case& c : cases) {
    GameState s = grove_village();
    c.setup(s);
    EXPECT_EQ(tree_planting_check(s, nursery_id), c.refusal) << c.what;
  }
}

TEST(PlantTree, OrdersASaplingWithTheNextPlantedId) {
  GameState s = grove_village();
  // Natural and ring nodes never count towards the planted ids.
  push_node(s.map, 0x20001000u, WorldNodeKind::Rock, 2000.0f, 1200.0f, 1.0f);
  // The two ids lie on either side of the first planted id, 0x10000000. Taking one more than the
  // highest id of all nodes would give 0x20001001 instead.
  push_node(s.map, 77, WorldNodeKind::Tree, -2000.0f, 1200.0f, 1.0f);
  ASSERT_TRUE(plant_tree(s, nursery_id, TreeSpecies::SugarMaple, 300.0f, 400.0f));
  EXPECT_EQ(last_toast(s), "A Sugar Maple is waiting to be planted. Farmers plant trees!");
  const WorldNode& n = s.map.nodes.back();
  EXPECT_EQ(n.id, 0x10000000u);
  EXPECT_EQ(n.planter, std::optional<std::string>(""));
  EXPECT_EQ(n.kind, WorldNodeKind::Tree);
  // 0 is the stored value of Sugar Maple, so a zero species is a real one and can't be read as "no
  // species".
  EXPECT_EQ(n.species, 0);
  EXPECT_EQ(n.planted, 0);
  EXPECT_FLOAT_EQ(n.growth, 0.0f);
  EXPECT_FLOAT_EQ(n.amount, 6.0f);
  EXPECT_EQ(nursery_of(s).saplings, 1);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 5);

  // A grown farmer takes it on; a young one does not count.
  s.village.monsters.push_back(monster(1, 0.0f, 0.0f, 100.0f));
  // The job stays the same for both later orders and only the age changes, from 100 to 150, so the
  // change of toast comes from age alone.
  s.village.monsters.back().job = Job::Farm;
  ASSERT_TRUE(plant_tree(s, nursery_id, TreeSpecies::WhiteOak, 500.0f, 400.0f));
  EXPECT_EQ(last_toast(s), "A White Oak is waiting to be planted. Farmers plant trees!");
  EXPECT_EQ(s.map.nodes.back().id, 0x10000001u);
  // The village began with two saplings and two orders have used them, so the third needs a refill
  // to get as far as choosing its toast.
  nursery_of(s).saplings = 1;
  s.village.monsters.back().age = 150.0f;
  ASSERT_TRUE(plant_tree(s, nursery_id, TreeSpecies::Hemlock, 700.0f, 400.0f));
  EXPECT_EQ(last_toast(s), "A farmer will plant the Hemlock soon.");
}

TEST(PlantTree, RefusalsKeepTheSapling) {
  GameState s = grove_village();
  // The spot is 50 from the Hearth at the origin. The nursery is finished and stocked, so distance
  // is the only ground for refusal.
  EXPECT_FALSE(plant_tree(s, nursery_id, TreeSpecies::Sycamore, 0.0f, 50.0f));
  EXPECT_EQ(last_toast(s), "Too close to the Hearth.");
  nursery_of(s).saplings = 0;
  EXPECT_FALSE(plant_tree(s, nursery_id, TreeSpecies::Sycamore, 500.0f, 500.0f));
  EXPECT_EQ(last_toast(s), "No saplings ready yet. Farmers are raising more.");
  // Not a working nursery, or no such species: nothing to hand out, and the count never wraps.
  nursery_of(s).progress = 0.5f;
  EXPECT_FALSE(plant_tree(s, nursery_id, TreeSpecies::Sycamore, 500.0f, 500.0f));
  nursery_of(s).progress = 1.0f;
  // The nursery works again and has a sapling, which leaves the species as the only thing wrong.
  // The sapling must still be there afterwards.
  nursery_of(s).saplings = 1;
  EXPECT_FALSE(plant_tree(s, nursery_id, TreeSpecies::None, 500.0f, 500.0f));
  EXPECT_EQ(nursery_of(s).saplings, 1);
  // Covers all four refused calls at once: none of them may leave a node behind.
  EXPECT_TRUE(s.map.nodes.empty());
}

TEST(PlantTree, TheThirtyFirstTreeIsRefused) {
  GameState s = grove_village();
  for (int i = 0; i < 30; ++i) {
    // Each order takes a sapling, so the count is refilled every time round. The trees stand 100
    // apart from x = -1450 to 1450, and the refused one goes to y = -700, well clear of that row.
    nursery_of(s).saplings = 1;
    ASSERT_TRUE(plant_tree(s, nursery_id, TreeSpecies::TulipTree, -1450.0f + 100.0f * i, 700.0f)) << i;
  }
  nursery_of(s).saplings = 1;
  EXPECT_FALSE(plant_tree(s, nursery_id, TreeSpecies::TulipTree, 0.0f, -700.0f));
  EXPECT_EQ(last_toast(s), "The wendle has all the trees it can plant (30).");
  // Thirty orders number their trees from 0 to 29 above the base, so this id also shows that the
  // refused order appended nothing.
  EXPECT_EQ(s.map.nodes.back().id, 0x10000000u + 29u);
}

TEST(DigUpTree, SaplingGoesBackToTheNearestNurseryWithRoom) {
  struct Case {
    const char* what;
    std::uint8_t near_saplings;
    std::uint8_t far_saplings;
    std::string toast;
    std::uint8_t near_after;
    std::uint8_t far_after;
  };
  // Three saplings fill a nursery. In the second row the near one stays at 3 and the far one goes
  // from 0 to 1; in the last the tree is still dug up, the sapling is lost, and the toast leaves
  // out the sentence about its return.
  const Case cases[] = {
      {"near has room", 1, 0, "Dug up the Sycamore. Its sapling is back at the nursery.", 2, 0},
      {"near is full", 3, 0, "Dug up the Sycamore. Its sapling is back at the nursery.", 3, 1},
      {"all full", 3, 3, "Dug up the Sycamore.", 3, 3},
  };
  for (const Case& c : cases) {
    GameState s = grove_village();
    nursery_of(s).saplings = c.near_saplings;  // 600 from the tree
    // This nursery is 900 from the tree against 600 for the first. It is pushed last, so it sits
    // at index 2, where the far count is read below.
    Building far = building(BuildingKind::TreeNursery, 6, 900.0f, 0.0f);
    far.saplings = c.far_saplings;
    s.village.buildings.push_back(far);
    const std::uint32_t id = grown_tree(s, TreeSpecies::Sycamore, 0.0f, 0.0f);
    dig_up_tree(s, id);
    EXPECT_TRUE(s.map.nodes.empty()) << c.what;
    EXPECT_EQ(last_toast(s), c.toast) << c.what;
    EXPECT_EQ(s.village.buildings[1].saplings, c.near_after) << c.what;
    EXPECT_EQ(s.village.buildings[2].saplings, c.far_after) << c.what;
    ASSERT_EQ(s.puffs.size(), 1u);
    // Stops the test before sound_cues[0] is read from a vector that may be empty.
    ASSERT_EQ(s.sound_cues.size(), 1u);
    EXPECT_EQ(s.sound_cues[0].kind, 1);
  }
}

TEST(DigUpTree, TakesItsCardinalAndLeavesTheRest) {
  GameState s = grove_village();
  push_node(s.map, 40, WorldNodeKind::Tree, 300.0f, 300.0f, 1.0f);
  const std::uint32_t id = grown_tree(s, TreeSpecies::Sycamore, 500.0f, 500.0f);
  grown_tree(s, TreeSpecies::Sycamore, 800.0f, 500.0f);
  // Both birds start at the same point and differ only in their perch, so position can't decide
  // which of them leaves with the tree.
  spawn_critter(s, critter_cardinal, 100.0f, 500.0f, PerchPoint{500.0f, 500.0f});
  spawn_critter(s, critter_cardinal, 100.0f, 500.0f, PerchPoint{800.0f, 500.0f});
  spawn_critter(s, 0, 500.0f, 500.0f, std::nullopt);  // a rabbit standing on the spot stays
  s.map.critters[0].home_x = 0.0f;  // a perched bird wanders about; its perch is what binds it
  dig_up_tree(s, id);
  ASSERT_EQ(s.map.critters.size(), 2u);
  // The survivors keep their order: the bird perched at x = 800 moves up to index 0 and the rabbit
  // follows it.
  EXPECT_EQ(s.map.critters[0].perch->x, 800.0f);
  EXPECT_EQ(s.map.critters[1].kind, 0);
  ASSERT_EQ(s.map.nodes.size(), 2u);
  EXPECT_EQ(s.map.nodes[0].id, 40u);

  // A natural tree or an unknown id is not the player's to dig up.
  dig_up_tree(s, 40);
  dig_up_tree(s, 12345);
  EXPECT_EQ(s.map.nodes.size(), 2u);
}

TEST(GroveQueries, GrownTreesAndTheirSeasons) {
  GameState s = grove_village();
  grown_tree(s, TreeSpecies::Sycamore, 100.0f, 500.0f);
  grown_tree(s, TreeSpecies::Hemlock, 200.0f, 500.0f);
  plant_sapling(s, TreeSpecies::Sycamore, 300.0f, 500.0f);  // ordered, not grown
  grown_tree(s, TreeSpecies::Sycamore, 400.0f, 500.0f);
  // Still fully grown, but down from the 6 that a new tree starts with, which is enough to drop it
  // from the spots. The tree at x = 300 drops out for its growth instead.
  s.map.nodes.back().amount = 0.5f;  // chopped bare
  constexpr std::array<TreeSpecies, 2> shade{TreeSpecies::Sycamore, TreeSpecies::Hemlock};
  struct Case {
    Season season;
    std::vector<Point> spots;
  };
  // Only the Sycamore at x = 100 and the Hemlock at x = 200 can qualify, each in its own seasons.
  // Fall is empty although a Sycamore still draws cardinals then, so these seasons must not be
  // taken for the perch seasons.
  const Case cases[] = {
      {Season::Spring, {{100.0f, 500.0f}}},
      {Season::Summer, {{100.0f, 500.0f}}},
      {Season::Fall, {}},
      {Season::Winter, {{200.0f, 500.0f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seasonal_tree_spots(s.map.nodes, shade, c.season), c.spots) << static_cast<int>(c.season);
  }
  EXPECT_TRUE(species_serves_in(TreeSpecies::TulipTree, Season::Fall));
  EXPECT_FALSE(species_serves_in(TreeSpecies::TulipTree, Season::Winter));
  EXPECT_TRUE(species_serves_in(TreeSpecies::OhioBuckeye, Season::Fall));
  EXPECT_FALSE(species_serves_in(TreeSpecies::SugarMaple, Season::Summer));
}

TEST(LeafPileSpot, RightSideFirstThenLeftThenNone) {
  GameState s = grove_village();
  EXPECT_EQ(leaf_pile_spot(s, 0.0f, 500.0f, 1.0f), (Point{78.0f, 526.0f}));
  // The pile's offset from the trunk scales with the last argument: 78 across and 26 down at 1, so
  // 39 and 13 at 0.5.
  EXPECT_EQ(leaf_pile_spot(s, 0.0f, 500.0f, 0.5f), (Point{39.0f, 513.0f}));
  // A Den just right of the tree blocks the right pile; the left pile's own left point is 198 away.
  s.village.buildings.push_back(building(BuildingKind::Den, 9, 140.0f, 526.0f));
  EXPECT_EQ(leaf_pile_spot(s, 0.0f, 500.0f, 1.0f), (Point{-78.0f, 526.0f}));
  // The pond's x is 152 to the left of the pile at -78, yet it rules the spot out, so a pile needs
  // clear ground well beyond its own centre. The Den still blocks the right side, which leaves no
  // spot at all.
  s.map.natural_ponds.push_back({-230.0f, 526.0f, 20.0f, 20.0f});
  EXPECT_EQ(leaf_pile_spot(s, 0.0f, 500.0f, 1.0f), std::nullopt);

  // A new village, because the first now has a Den and a pond in the way. The White Oak has open
  // ground beside it but gets no pile, so the list depends on species as well as room.
  GameState t = grove_village();
  const std::uint32_t maple = grown_tree(t, TreeSpecies::SugarMaple, 0.0f, 500.0f);
  grown_tree(t, TreeSpecies::WhiteOak, 400.0f, 500.0f);
  const std::vector<LeafPile> piles = trees_with_stand_spot(t);
  ASSERT_EQ(piles.size(), 1u);
  EXPECT_EQ(piles[0].tree, maple);
  EXPECT_FLOAT_EQ(piles[0].x, 78.0f);
}

StepMaps maps_in(Season season) {
  StepMaps m;
  m.season = season;
  return m;
}

TEST(GrovePhases, CardinalsLiveInTheSeasonsTree) {
  struct Case {
    Season season;
    TreeSpecies tree;
    bool spawns;
  };
  const Case cases[] = {
      {Season::Spring, TreeSpecies::Sycamore, true},  {Season::Fall, TreeSpecies::Sycamore, true},
      {Season::Winter, TreeSpecies::Sycamore, false}, {Season::Winter, TreeSpecies::Hemlock, true},
      {Season::Summer, TreeSpecies::Hemlock, false},
  };
  for (const Case& c : cases) {
    GameState s = grove_village();
    grown_tree(s, c.tree, 0.0f, 600.0f);
    StepMaps maps = maps_in(c.season);
    // 0.05 x 30 > 1: the chance always comes up.
    for (int i = 0; i < 3; ++i) grove_phases(s, maps, 30.0f);
    ASSERT_EQ(s.map.critters.size(), c.spawns ? 1u : 0u) << static_cast<int>(c.season);
    if (!c.spawns) continue;
    const Critter& bird = s.map.critters[0];
    EXPECT_EQ(bird.kind, critter_cardinal);
    ASSERT_TRUE(bird.perch.has_value());
    EXPECT_EQ(bird.perch->x, 0.0f);
    EXPECT_EQ(bird.perch->y, 600.0f);
    // The bird's home is at the tree while the bird itself appears on an ellipse around it, 380
    // wide and 200 high to each side. A point on that edge makes the sum below 1.
    EXPECT_EQ(bird.home_y, 600.0f);
    const float ex = bird.x / 380.0f;
    const float ey = (bird.y - 600.0f) / 200.0f;
    EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
  }
}

TEST(GrovePhases, OakVisitorsInFallUnlessCrowded) {
  struct Case {
    const char* what;
    std::size_t near_critters;
    std::size_t far_critters;
    Season season;
    std::size_t spawned;
  };
  // The crowd rules are separate: two critters near the oak stop a visitor, and so do 36 anywhere
  // on the map. With 35 far away one more may come, which brings the total to 36.
  const Case cases[] = {
      {"fall", 1, 0, Season::Fall, 1},
      {"summer", 0, 0, Season::Summer, 0},
      {"two nearby", 2, 0, Season::Fall, 0},
      {"36 about", 0, 36, Season::Fall, 0},
      {"35 about", 0, 35, Season::Fall, 1},
  };
  for (const Case& c : cases) {
    GameState s = grove_village();
    grown_tree(s, TreeSpecies::WhiteOak, 0.0f, 600.0f);
    // These are rabbits, neither squirrels nor turkeys, yet two of them keep visitors away, so the
    // nearby count takes in other kinds of critter.
    for (std::size_t i = 0; i < c.near_critters; ++i) spawn_critter(s, 0, 100.0f, 600.0f, std::nullopt);
    for (std::size_t i = 0; i < c.far_critters; ++i) spawn_critter(s, 0, -2000.0f, -1000.0f, std::nullopt);
    const std::size_t before = s.map.critters.size();
    StepMaps maps = maps_in(c.season);
    grove_phases(s, maps, 40.0f);  // 0.03 x 40 > 1
    ASSERT_EQ(s.map.critters.size() - before, c.spawned) << c.what;
    if (c.spawned == 0) continue;
    const Critter& v = s.map.critters.back();
    EXPECT_TRUE(v.kind == critter_squirrel || v.kind == critter_turkey) << c.what;
    EXPECT_FALSE(v.perch.has_value());
    const float ex = v.x / 160.0f;
    const float ey = (v.y - 600.0f) / 80.0f;
    EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
  }
}

TEST(GrovePhases, RestInTheShade) {
  GameState s = grove_village();
  grown_tree(s, TreeSpecies::Sycamore, 0.0f, 600.0f);
  s.village.monsters.push_back(monster(1, 100.0f, 600.0f, 200.0f));  // in the shade
  s.village.monsters.push_back(monster(2, 600.0f, 600.0f, 200.0f));  // comes over
  s.village.monsters.push_back(monster(3, 60.0f, 600.0f, 20.0f));    // too young
  s.village.monsters.push_back(monster(4, 0.0f, 1800.0f, 200.0f));   // too far
  StepMaps maps = maps_in(Season::Summer);
  grove_phases(s, maps, 9.0f);
  // A reference to the live vector, so the checks after later steps see the new values without
  // fetching it again.
  const auto& m = s.village.monsters;
  // Nine seconds add 0.1 energy and 0.036 mood, which is 1/90 and 0.004 a second.
  EXPECT_FLOAT_EQ(m[0].energy, 0.6f);
  EXPECT_FLOAT_EQ(m[0].mood, 0.536f);
  EXPECT_TRUE(std::holds_alternative<Loafing>(m[0].activity));
  EXPECT_FLOAT_EQ(m[2].energy, 0.5f);
  EXPECT_TRUE(std::holds_alternative<Loafing>(m[3].activity));
  // 0.02 x 9 = 0.18: not sure to come, so step until it does.
  for (int i = 0; i < 200 && std::holds_alternative<Loafing>(m[1].activity); ++i) grove_phases(s, maps, 9.0f);
  const auto* walk = std::get_if<Wandering>(&m[1].activity);
  ASSERT_NE(walk, nullptr);
  // The walk ends on an ellipse 70 by 30 centred 20 below the tree's own y of 600, hence the 620.
  const float ex = walk->x / 70.0f;
  const float ey = (walk->y - 620.0f) / 30.0f;
  EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-4f);
  // Energy and mood stop at 1.
  for (int i = 0; i < 20; ++i) grove_phases(s, maps, 9.0f);
  EXPECT_FLOAT_EQ(m[0].energy, 1.0f);
  EXPECT_FLOAT_EQ(m[0].mood, 1.0f);
}

TEST(GrovePhases, CrowdedShadeDrawsNobodyOver) {
  GameState s = grove_village();
  grown_tree(s, TreeSpecies::Sycamore, 0.0f, 600.0f);
  // Four monsters from 10 to 40 away fill the shade. The fifth stands where the one that came over
  // in the test above stood, and 0.02 x 60 is over 1, so only the crowd can hold it back.
  for (std::uint32_t i = 1; i <= 4; ++i) s.village.monsters.push_back(monster(i, 10.0f * i, 600.0f, 200.0f));
  s.village.monsters.push_back(monster(9, 600.0f, 600.0f, 200.0f));
  StepMaps maps = maps_in(Season::Spring);
  // A copy taken before the call and advanced by hand. Equal states at the end mean that the
  // crowded shade used no random number, so adding a draw anywhere in these phases changes this
  // count.
  Pcg32 expected = s.live_rng;
  grove_phases(s, maps, 60.0f);
  EXPECT_TRUE(std::holds_alternative<Loafing>(s.village.monsters[4].activity));
  // The only draws are the cardinal's: its chance, its angle, then scale, tint and walk timer.
  for (int i = 0; i < 5; ++i) next_u32(expected);
  EXPECT_EQ(s.live_rng.state, expected.state);
  EXPECT_EQ(s.map.critters.size(), 1u);
}

TEST(GrovePhases, LeafPileSounds) {
  const float dt = 1.0f / 60.0f;
  struct Case {
    const char* what;
    Activity activity;
    float x, vx, hop;
    Season season;
    std::optional<std::uint8_t> cue;
  };
  // The jump sounds at 0.76 but not at 0.74 or 1.2, so its cue marks one moment and not the whole
  // activity. For the runner, vx 120 covers 2 units in a step: x = 9 is 69 from the pile's centre,
  // and a step earlier it was 71. The same run at x = 78 is silent, so entering the pile makes the
  // sound, not being in it.
  const Case cases[] = {
      {"jump", JumpingInLeaves{1, 0.76f}, 78.0f, 0.0f, 0.0f, Season::Fall, 13},
      {"before the jump", JumpingInLeaves{1, 0.74f}, 78.0f, 0.0f, 0.0f, Season::Fall, std::nullopt},
      {"rustle", JumpingInLeaves{1, 1.36f}, 78.0f, 0.0f, 0.0f, Season::Fall, 14},
      {"between rustles", JumpingInLeaves{1, 1.2f}, 78.0f, 0.0f, 0.0f, Season::Fall, std::nullopt},
      {"runs in", Wandering{200.0f, 526.0f}, 9.0f, 120.0f, 0.0f, Season::Fall, 14},
      {"already in", Wandering{200.0f, 526.0f}, 78.0f, 120.0f, 0.0f, Season::Fall, std::nullopt},
      {"hops over", Wandering{200.0f, 526.0f}, 9.0f, 120.0f, 1.0f, Season::Fall, std::nullopt},
      {"too slow", Wandering{200.0f, 526.0f}, 9.0f, 19.0f, 0.0f, Season::Fall, std::nullopt},
      {"not fall", JumpingInLeaves{1, 0.76f}, 78.0f, 0.0f, 0.0f, Season::Winter, std::nullopt},
  };
  for (const Case& c : cases) {
    GameState t = grove_village();
    grown_tree(t, TreeSpecies::SugarMaple, 0.0f, 500.0f);  // pile at (78, 526)
    Durivov d = monster(1, c.x, 526.0f, 20.0f);
    d.activity = c.activity;
    d.vx = c.vx;
    d.hop = c.hop;
    t.village.monsters.push_back(d);
    StepMaps maps = maps_in(c.season);
    grove_phases(t, maps, dt);
    if (c.cue) {
      ASSERT_EQ(t.sound_cues.size(), 1u) << c.what;
      EXPECT_EQ(t.sound_cues[0].kind, *c.cue) << c.what;
      // The cue must carry the monster's own x and not the pile's: the runner's is at 9 while the
      // pile is at 78.
      EXPECT_FLOAT_EQ(t.sound_cues[0].x, c.x) << c.what;
    } else {
      EXPECT_TRUE(t.sound_cues.empty()) << c.what;
    }
  }
}

TEST(GrovePhases, AYearOfGroveLifeStaysFinite) {
  GameState s = grove_village();
  const TreeSpecies all[] = {TreeSpecies::SugarMaple, TreeSpecies::WhiteOak, TreeSpecies::TulipTree,
                             TreeSpecies::OhioBuckeye, TreeSpecies::Sycamore, TreeSpecies::Hemlock};
  // Twelve trees over six species make two of each, from x = -1100 to 1100. The limits at the end
  // of the test rest on those pairs.
  for (int i = 0; i < 12; ++i) grown_tree(s, all[i % 6], -1100.0f + 200.0f * i, 600.0f);
  for (std::uint32_t i = 1; i <= 20; ++i) {
    s.village.monsters.push_back(monster(i, -1000.0f + 100.0f * i, 400.0f, 200.0f));
    s.village.monsters.back().activity = Wandering{0.0f, 0.0f};
  }
  const Season seasons[] = {Season::Spring, Season::Summer, Season::Fall, Season::Winter};
  for (Season season : seasons) {
    StepMaps maps = maps_in(season);
    // 3000 steps of 1/60 are 50 seconds of each season. The state carries over from one season to
    // the next, so critters from an earlier season count towards the final limits.
    for (int step = 0; step < 3000; ++step) {
      grove_phases(s, maps, 1.0f / 60.0f);
      // Nothing else empties the cues in this loop, so they could pile up over the 12000 steps.
      s.sound_cues.clear();
    }
  }
  for (const Durivov& d : s.village.monsters) {
    EXPECT_TRUE(std::isfinite(d.energy) && d.energy <= 1.0f);
    EXPECT_TRUE(std::isfinite(d.mood) && d.mood <= 1.0f);
  }
  for (const Critter& c : s.map.critters) {
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.scale));
  }
  // One cardinal per perch tree, however long the run; squirrels and turkeys stop at two per oak.
  std::size_t perched = 0;
  for (const Critter& c : s.map.critters) perched += c.perch ? 1u : 0u;
  // Two Sycamores and two Hemlocks allow four perched birds. Two oaks with two visitors each allow
  // the four others below.
  EXPECT_LE(perched, 4u);
  EXPECT_LE(s.map.critters.size() - perched, 4u);
}

}  // namespace
}  // namespace wendle
