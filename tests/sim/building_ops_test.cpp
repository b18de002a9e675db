/*
 * Drives the placing, selling, upgrading and removing of buildings and checks what each does to
 * the game state around the building. A test sets up a small village, calls one operation and
 * compares stock, toasts, sounds, ids and selections with exact expected values. Refused placing
 * and selling explain themselves in a toast and change nothing else, while a refused upgrade is
 * silent. Ids are handed out from next_building_id, so a fixture that adds buildings and then
 * places another must keep that counter above its own ids.
 */
#include "sim/village/building_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/village/buildings.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

// Open ground: only the Hearth at the origin, no map, plenty of every good.
GameState open_village() {
  // The Hearth takes id 1, so the counter starts at 2. Goods are in the order Food, Wood, Stone,
  // Essence, which the expected stocks below rely on.
  GameState s;
  s.village.buildings.push_back(test::building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  s.village.next_building_id = 2;
  s.village.stock = {500.0, 500.0, 500.0, 1000.0};
  return s;
}

// Returns the whole list in order, so that comparing it also catches a toast too many, not just a
// wrong one.
std::vector<std::string> toast_texts(const GameState& s) {
  std::vector<std::string> out;
  for (const Toast& t : s.ui.toasts) out.push_back(t.text);
  return out;
}

// Carries just an id and a job and has no body plan, which is enough for the builder check and for
// homes.
Durivov monster(std::uint32_t id, Job job) {
  Durivov d;
  d.id = id;
  d.job = job;
  return d;
}

// Each refusal has one reason or two; where there are two, the toast shows which is checked first.
// The order is the limit, then the spot, then the price.
TEST(PlaceBuildingSite, RefusalsInOrderAndTheSite) {
  struct Case {
    const char* what;
    BuildingKind kind;
    float x, y;
    Goods stock;
    std::vector<Building> standing;  // besides the Hearth
    bool builder;
    bool placed;
    std::string toast;
  };
  const Goods rich{500, 500, 500, 1000};
  // One finished, one not begun and one partly built: sites count towards the limit just as
  // finished buildings do.
  const std::vector<Building> three_slides{test::building(BuildingKind::Slide, 5, -900, 400),
                                           test::building(BuildingKind::Slide, 6, 900, 400, 0.0f),
                                           test::building(BuildingKind::Slide, 7, 0, -700, 0.3f)};
  // A first Den costs 10 Food and 35 Wood, so the last row, with 34 Wood, is a single unit short
  // while its Food is exactly enough.
  const Case cases[] = {
      {"first den", BuildingKind::Den, 300, 0, rich, {}, false, true, "Den site placed. Assign a builder!"},
      {"with a builder", BuildingKind::Den, 300, 0, rich, {}, true, true, "Den site placed."},
      {"fourth slide", BuildingKind::Slide, 500, 900, rich, three_slides, false, false,
       "The village already has 3 of those."},
      {"second hatchery, the first a site", BuildingKind::Hatchery, 300, 0, rich,
       {test::building(BuildingKind::Hatchery, 5, -400, 0, 0.0f)}, false, false, "The village already has one."},
      {"limit before the spot", BuildingKind::Hatchery, 0, 0, rich,
       {test::building(BuildingKind::Hatchery, 5, -400, 0, 0.0f)}, false, false, "The village already has one."},
      {"on the hearth", BuildingKind::Den, 100, 0, rich, {}, false, false, "Can't build there."},
      {"spot before the price", BuildingKind::Den, 100, 0, {0, 0, 0, 0}, {}, false, false, "Can't build there."},
      {"outside the village", BuildingKind::Den, 1300, 0, rich, {}, false, false, "Can't build there."},
      {"short of wood", BuildingKind::Den, 300, 0, {10, 34, 0, 0}, {}, false, false, "Not enough resources."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = open_village();
    s.village.stock = c.stock;
    for (const Building& b : c.standing) s.village.buildings.push_back(b);
    // Above the ids 5 to 7 of the standing buildings, so the new site's id can't clash and can be
    // told from theirs.
    s.village.next_building_id = 9;
    // The lone monster's job decides whether the success toast also asks for a builder.
    s.village.monsters.push_back(monster(1, c.builder ? Job::Build : Job::Forage));
    // Set as if the player were choosing a spot. Success has to clear it, while a refusal keeps it
    // so that the player can try another spot.
    s.ui.placing_kind = c.kind;
    const std::size_t before = s.village.buildings.size();

    EXPECT_EQ(place_building_site(s, c.kind, c.x, c.y), c.placed);
    EXPECT_EQ(toast_texts(s), std::vector<std::string>{c.toast});
    // Nothing may be paid, built or sounded on a refusal; the toast checked above is its only
    // trace.
    if (!c.placed) {
      EXPECT_EQ(s.village.buildings.size(), before);
      EXPECT_EQ(s.village.stock, c.stock);
      EXPECT_TRUE(s.sound_cues.empty());
      EXPECT_EQ(s.ui.placing_kind, c.kind);
      continue;
    }
    // Taken only after the call, since adding a building can move the others in memory.
    const Building& site = s.village.buildings.back();
    EXPECT_EQ(site.kind, c.kind);
    EXPECT_EQ(site.id, 9u);
    EXPECT_EQ(s.village.next_building_id, 10u);
    EXPECT_EQ(site.level, 1u);
    EXPECT_EQ(site.progress, 0.0f);
    EXPECT_EQ(site.size, 1.0f);
    EXPECT_EQ(site.x, c.x);
    EXPECT_EQ(site.y, c.y);
    // Both rows that succeed place a first Den, so one expected stock serves for both: 500 - 10
    // Food and 500 - 35 Wood.
    EXPECT_EQ(s.village.stock, (Goods{490, 465, 500, 1000}));
    ASSERT_EQ(s.sound_cues.size(), 1u);
    EXPECT_EQ(s.sound_cues[0].kind, 5);
    EXPECT_EQ(s.sound_cues[0].positional, 1u);
    EXPECT_EQ(s.sound_cues[0].x, c.x);
    EXPECT_EQ(s.ui.placing_kind, BuildingKind::None);
  }
}

TEST(PlaceBuildingSite, SecondCopyCostsMoreAndIdsAreNeverReused) {
  GameState s = open_village();
  ASSERT_TRUE(place_building_site(s, BuildingKind::Den, 300, 0));
  ASSERT_TRUE(place_building_site(s, BuildingKind::Den, -300, 0));
  // The second Den costs 15 Food and 51 Wood against 10 and 35 for the first.
  EXPECT_EQ(s.village.stock, (Goods{500 - 10 - 15, 500 - 35 - 51, 500, 1000}));
  // Copied as a number, because the building it is read from is gone after the sale.
  const std::uint32_t second = s.village.buildings.back().id;
  sell_building(s, second);
  ASSERT_TRUE(place_building_site(s, BuildingKind::Den, -300, 0));
  // The sale frees the place but not the id. A reused id would let something that still names the
  // sold Den point at the new one.
  EXPECT_GT(s.village.buildings.back().id, second);
  EXPECT_FALSE(place_building_site(s, BuildingKind::None, 600, 0));
}

TEST(SellBuilding, RefundAboveStorageAndItsToast) {
  GameState s = open_village();
  // Just under the 150 the Hearth stores, so that the refund has to go past the limit.
  s.village.stock = {150.0, 149.5, 0.0, 0.0};
  s.village.buildings.push_back(test::building(BuildingKind::Den, 7, 300, 40));
  s.ui.selected_building = 7;
  sell_building(s, 7);
  EXPECT_EQ(s.village.buildings.size(), 1u);
  // Half of the Den's 10 Food and 35 Wood is 5 and 17.5, and the refund is floored to 17. The half
  // already in stock is kept: 149.5 + 17 = 166.5.
  EXPECT_EQ(s.village.stock, (Goods{155.0, 166.5, 0.0, 0.0}));  // past the 150 the Hearth stores
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Sold the Den: +5 Food, 17 Wood"});
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 1);
  EXPECT_EQ(s.sound_cues[0].x, 300.0f);
  EXPECT_EQ(s.sound_cues[0].y, 40.0f);
  EXPECT_FALSE(s.ui.selected_building);

  // A level-3 Storehouse with the upgrades paid: only goods above 0 are listed, in stock order.
  s.ui.toasts.clear();
  Building store = test::building(BuildingKind::Storehouse, 8, -300, 0);
  // At level 4 the refund covers the building and three upgrades, the four terms of the Wood sum
  // below: 503 halved is 251.5, floored to 251. Stone makes 362, so 181, and Essence 5 gives 2.
  // Food comes to nothing and is left out of the toast.
  store.level = 4;
  s.village.buildings.push_back(store);
  sell_building(s, 8);
  // Wood 50 + 75 + 135 + 243, Stone 30 + 55 + 99 + 178, Essence 5 from level 3; halved and floored.
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Sold the Storehouse: +251 Wood, 181 Stone, 2 Essence"});
}

// Each row blocks the sale for a different reason: the kind itself, a running expedition, or an
// egg inside.
TEST(SellBuilding, RefusalsLeaveEverythingAsItWas) {
  struct Case {
    BuildingKind kind;
    bool expedition;
    bool egg;
    std::string toast;
  };
  const Case cases[] = {
      {BuildingKind::Hearth, false, false, "The Hearth is the heart of the wendle."},
      {BuildingKind::TrailPost, true, false, "Wait for the explorers to come home."},
      {BuildingKind::Hatchery, false, true, "Wait for the eggs to hatch."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    GameState s = open_village();
    // The Hearth already stands in the open village, so for that row the last building is the
    // Hearth itself.
    if (c.kind != BuildingKind::Hearth) s.village.buildings.push_back(test::building(c.kind, 7, 300, 0));
    if (c.egg) s.village.buildings.back().eggs.push_back(Egg{});
    // The expedition is kept on the game state, not in the Trail Post, so the sale has to look
    // there.
    if (c.expedition) s.expedition = Expedition{};
    const std::uint32_t id = s.village.buildings.back().id;
    const Goods stock = s.village.stock;
    sell_building(s, id);
    EXPECT_EQ(toast_texts(s), std::vector<std::string>{c.toast});
    EXPECT_EQ(s.village.stock, stock);
    EXPECT_EQ(s.village.buildings.back().id, id);
    EXPECT_TRUE(s.sound_cues.empty());
  }
  // Without eggs or explorers out, both sell.
  GameState s = open_village();
  s.village.buildings.push_back(test::building(BuildingKind::TrailPost, 7, 300, 0));
  // The same Trail Post that was refused above sells once no expedition is running.
  sell_building(s, 7);
  EXPECT_EQ(s.village.buildings.size(), 1u);
  sell_building(s, 99);  // no such building
  // Still the one toast of the Trail Post's sale: an unknown id is ignored without a message.
  EXPECT_EQ(s.ui.toasts.size(), 1u);
}

// The level goes up at once but progress falls to 0, so the Den houses nobody until it is rebuilt.
TEST(UpgradeBuilding, DenGoesBackUnderConstruction) {
  GameState s = open_village();
  s.village.buildings.push_back(test::building(BuildingKind::Den, 7, 300, 0));
  ASSERT_EQ(building_capacity(s.village.buildings.back()), 3u);
  upgrade_building(s, 7);
  const Building& den = s.village.buildings.back();
  EXPECT_EQ(den.level, 2u);
  EXPECT_EQ(den.progress, 0.0f);
  EXPECT_EQ(building_capacity(den), 0u);  // the fourth bed counts once rebuilt
  // The whole price of 15 Food, 53 Wood and 10 Stone is taken when the upgrade starts.
  EXPECT_EQ(s.village.stock, (Goods{485, 447, 490, 1000}));
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Den upgrading to level 2"});
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 5);
  EXPECT_EQ(s.sound_cues[0].x, 300.0f);

  // Unfinished, unknown or unaffordable: silently nothing.
  s.ui.toasts.clear();
  // Refused because the Den is still under construction from the first upgrade.
  upgrade_building(s, 7);
  upgrade_building(s, 99);
  // Finished by hand, so that the price is the only thing left to refuse the next call. Stone at
  // 17.9 against 18 shows that the stock isn't rounded up.
  s.village.buildings.back().progress = 1.0f;
  s.village.stock = {27, 95, 17.9, 0};  // Stone short of the level-2 price of 27, 95, 18
  upgrade_building(s, 7);
  EXPECT_EQ(s.village.buildings.back().level, 2u);
  EXPECT_TRUE(s.ui.toasts.empty());
  // The one sound is that of the successful upgrade; the three refusals added none.
  EXPECT_EQ(s.sound_cues.size(), 1u);
}

TEST(UpgradeBuilding, HearthGrowsTheLandAndStaysFinished) {
  // A real world is needed here because the Hearth's upgrade also changes the map, which the open
  // village lacks.
  GameState s = new_world(7);
  s.ui.toasts.clear();
  // Exactly the price, so the upgrade must go through with nothing to spare and leave the stock at
  // zero.
  s.village.stock = {60, 80, 60, 0};
  // Copied before the upgrade, which widens the map in place.
  const float half_width = s.map.half_width;
  ASSERT_EQ(s.map.ring_level, 1u);
  upgrade_building(s, 1);
  const Building& hearth = s.village.buildings.front();
  EXPECT_EQ(hearth.level, 2u);
  // Unlike the Den, the Hearth never drops to 0 progress on this upgrade.
  EXPECT_EQ(hearth.progress, 1.0f);
  EXPECT_EQ(s.map.ring_level, 2u);
  EXPECT_GT(s.map.half_width, half_width);
  EXPECT_EQ(s.village.stock, (Goods{0, 0, 0, 0}));
  // The growth toast comes before the upgrade toast, and the comparison holds them to that order.
  EXPECT_EQ(toast_texts(s), (std::vector<std::string>{"The wendle grows! More room to build, and new land to explore.",
                                                      "Hearth upgrading to level 2"}));

  // At the top ring level the Hearth still rises, without the growth toast.
  s.ui.toasts.clear();
  s.village.buildings.front().level = 10;
  s.map.ring_level = 10;
  // Far more than any price could ask here, so that cost can't be what decides the outcome.
  s.village.stock = {1e9, 1e9, 1e9, 1e9};
  upgrade_building(s, 1);
  // The Hearth's level may pass the map's: it goes to 11 although the ring level was already 10.
  EXPECT_EQ(s.village.buildings.front().level, 11u);
  EXPECT_EQ(toast_texts(s), std::vector<std::string>{"Hearth upgrading to level 11"});
}

// Whatever refers to a removed building must let go of it: homes, the selection, the sell target
// and the birds that came for a feeder.
TEST(RemoveBuilding, ClearsWhatNamedItAndTheFeedersBirds) {
  GameState s = open_village();
  // Both coordinates are exact in a float, so a perch holding the same numbers compares equal.
  s.village.buildings.push_back(test::building(BuildingKind::BirdFeeder, 7, 250.5f, -120.25f));
  s.village.buildings.push_back(test::building(BuildingKind::Den, 8, -300, 0));
  Durivov in_feeder = monster(1, Job::Forage);
  in_feeder.home = 7;
  Durivov in_den = monster(2, Job::Forage);
  in_den.home = 8;
  s.village.monsters = {in_feeder, in_den};
  s.ui.selected_building = 7;
  s.ui.sell_target = 7;

  Critter arriving;  // still flying in: its target is the feeder
  arriving.id = 1;
  arriving.home_x = 250.5f;
  arriving.home_y = -120.25f;
  arriving.perch = PerchPoint{250.5f, -120.25f};
  // Copied from the arriving bird, so it keeps the feeder as its perch although its home has
  // moved. It must go too, which means that the home point alone can't decide.
  Critter settled = arriving;  // has picked a new point around the feeder
  settled.id = 2;
  settled.home_x = 280.0f;
  settled.home_y = -100.0f;
  // Shares the feeder's x but not its y and has no perch set, so it has to stay.
  Critter rabbit;  // passing by, at home elsewhere
  rabbit.id = 3;
  rabbit.home_x = 250.5f;
  rabbit.home_y = 0.0f;
  Critter cardinal = rabbit;  // belongs to a tree
  cardinal.id = 4;
  // A perch alone isn't a reason to go: this one lies away from the feeder.
  cardinal.perch = PerchPoint{-500.0f, 300.0f};
  s.map.critters = {arriving, settled, rabbit, cardinal};

  remove_building(s, 7);
  ASSERT_EQ(s.village.buildings.size(), 2u);
  EXPECT_EQ(s.village.buildings.back().id, 8u);
  EXPECT_FALSE(s.village.monsters[0].home);
  EXPECT_EQ(s.village.monsters[1].home, 8u);
  EXPECT_FALSE(s.ui.selected_building);
  EXPECT_FALSE(s.ui.sell_target);
  ASSERT_EQ(s.map.critters.size(), 2u);
  // The two that stay keep their order.
  EXPECT_EQ(s.map.critters[0].id, 3u);
  EXPECT_EQ(s.map.critters[1].id, 4u);
  ASSERT_EQ(s.puffs.size(), 1u);
  EXPECT_EQ(s.puffs[0].x, 250.5f);
  EXPECT_EQ(s.puffs[0].y, -120.25f);
  // Removal by itself is silent; the toast with the refund belongs to selling.
  EXPECT_TRUE(s.ui.toasts.empty());

  // Another selection stays; an unknown id changes nothing.
  s.ui.selected_building = 8;
  // Building 7 is already gone, so this second call must neither clear the selection of 8 nor add
  // a puff.
  remove_building(s, 7);
  EXPECT_EQ(s.ui.selected_building, 8u);
  EXPECT_EQ(s.puffs.size(), 1u);
}

}  // namespace
}  // namespace wendle
