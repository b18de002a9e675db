/*
 * Pins down the village's economy: the building and upgrade tables, the prices derived from them,
 * storage and housing room, refunds, the wishing well factor and the short number format. Some
 * checks call a plain function with buildings made by finished() and copies(); others fill a
 * GameState and look at the result or at what changed. Prices start from a table row and grow with
 * the copies that stand or with the level, and refunds add up those same prices. Expected values
 * are written out as numbers, so a change in a table or formula has to be matched here.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"
#include "sim/village/upgrades.h"

namespace wendle {
namespace {

Building finished(BuildingKind kind, std::uint32_t level = 1) {
  Building b;
  b.kind = kind;
  b.level = level;
  b.progress = 1.0f;
  return b;
}

// All n share the default id and place, which is enough where only kind, level and progress
// matter.
std::vector<Building> copies(BuildingKind kind, int n) { return std::vector<Building>(n, finished(kind)); }

TEST(BuildingTable, RowsAndLimits) {
  EXPECT_EQ(building_info(BuildingKind::Hearth).name, "Hearth");
  EXPECT_EQ(building_info(BuildingKind::WishingWell).name, "Wishing Well");
  EXPECT_EQ(building_info(BuildingKind::BirdFeeder).description, "Birds and critters visit, safe from hunters.");
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments. The
  // fourth number of Goods is Essence.
  EXPECT_EQ(building_info(BuildingKind::Campfire).cost, (Goods{0, 0, 0, 600}));
  EXPECT_EQ(building_info(BuildingKind::Sandbox).radius, 240.0f);
  // A kind from a save this build does not know must not read past the table.
  EXPECT_FALSE(is_building_kind(BuildingKind::None));
  // Comparing addresses shows that an unknown kind gets the Hearth's own row, not merely equal
  // values.
  EXPECT_EQ(&building_info(static_cast<BuildingKind>(200)), &building_info(BuildingKind::Hearth));

  struct Case {
    BuildingKind kind;
    std::optional<std::uint32_t> limit;
  };
  // Kinds marked unique in the table stop at 1, Slide and Tree Nursery at 3, and nullopt means no
  // limit.
  const Case cases[] = {{BuildingKind::Hearth, 1u},    {BuildingKind::Hatchery, 1u},   {BuildingKind::TrailPost, 1u},
                        {BuildingKind::PotteryWheel, 1u}, {BuildingKind::Slide, 3u},   {BuildingKind::TreeNursery, 3u},
                        {BuildingKind::Den, std::nullopt}, {BuildingKind::LampPost, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(kind_count_limit(c.kind), c.limit) << static_cast<int>(c.kind);

  // The under field tells whether one more may be built: true with two of three Slides, false once
  // the third is there.
  std::vector<Building> three_slides = copies(BuildingKind::Slide, 2);
  EXPECT_TRUE(under_kind_limit(three_slides, BuildingKind::Slide).under);
  three_slides.push_back(Building{});  // a site still under construction counts
  three_slides.back().kind = BuildingKind::Slide;
  EXPECT_FALSE(under_kind_limit(three_slides, BuildingKind::Slide).under);
  EXPECT_TRUE(under_kind_limit(three_slides, BuildingKind::Den).under);
}

// Every row and every column, as the game's design gives them.
TEST(BuildingTable, EveryRow) {
  struct Row {
    int kind;
    std::string_view name;
    std::string_view description;
    Goods cost;
    double growth;
    double storage;
    float radius;
    std::uint32_t housing;
    bool unique;
  };
  const Row rows[] = {
      {0, "Hearth", "Heart of the wendle. Stores goods and feeds everyone.", {0, 0, 0, 0}, 1.0, 150, 75, 3, true},
      {1, "Den", "Burrow for 3 ground monsters. Walkers rest best here.", {10, 35, 0, 0}, 1.45, 0, 58, 3, false},
      {2, "Nest", "Tree-top nest for 3. Winged monsters love it.", {10, 40, 0, 0}, 1.45, 0, 55, 3, false},
      {3, "Farm", "Crops ripen over time. Farmers tend and harvest.", {15, 25, 0, 0}, 1.35, 0, 62, 0, false},
      {4, "Hatchery", "Pairs lay eggs here. Babies inherit both parents.", {30, 45, 25, 0}, 3.0, 0, 60, 0, true},
      {5, "Storehouse", "+200 storage and a closer drop-off point.", {0, 50, 30, 0}, 1.6, 200, 60, 0, false},
      {6, "Wishing Well", "Content monsters make Essence here, hour after hour.", {40, 40, 80, 0}, 10.0, 0, 50, 0,
       false},
      {7, "Pond", "Home for 3 swimmers. Big ponds can get a fishing dock.", {10, 15, 35, 0}, 1.5, 0, 120, 3, false},
      {8, "Trail Post", "Explorers bring back goods and rare eggs.", {30, 40, 15, 0}, 3.0, 0, 45, 0, true},
      {9, "Slide", "Up the ladder and whee! Play cheers monsters up.", {30, 135, 60, 0}, 2.2, 0, 140, 0, false},
      {10, "Swing Set", "Two swings. Higher, higher!", {30, 150, 45, 0}, 2.2, 0, 190, 0, false},
      {11, "Seesaw", "Up and down, more fun with a friend.", {15, 105, 30, 0}, 2.2, 0, 165, 0, false},
      {12, "Tetherball", "Round and round the pole! Two can play.", {20, 120, 100, 0}, 2.2, 0, 170, 0, false},
      {13, "Sandbox", "Dig, pile and build castles. Room for two.", {10, 90, 70, 0}, 2.2, 0, 240, 0, false},
      {14, "Pottery Wheel", "Round and round goes the clay! One monster at a time.", {10, 60, 110, 0}, 1.0, 0, 170, 0,
       true},
      {15, "Tree Nursery", "Farmers raise saplings here. Pick a tree and where it grows!", {20, 80, 40, 0}, 5.0, 0, 95,
       0, false},
      {16, "Lamp Post", "A warm light along the paths at night, for three weeks.", {0, 0, 0, 300}, 1.0, 0, 26, 0, false},
      {17, "Campfire", "Burns for a week. Durivovs gather round it.", {0, 0, 0, 600}, 1.25, 0, 70, 0, false},
      {18, "Bird Feeder", "Birds and critters visit, safe from hunters.", {0, 0, 0, 300}, 1.2, 0, 34, 0, false},
  };
  // A new kind that raises building_kind_count without a row here fails at this point, and the
  // ASSERT stops the test before the rows are compared.
  ASSERT_EQ(std::size(rows), building_kind_count);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const BuildingInfo& info = building_info(static_cast<BuildingKind>(r.kind));
    EXPECT_EQ(info.name, r.name);
    EXPECT_EQ(info.description, r.description);
    EXPECT_EQ(info.cost, r.cost);
    EXPECT_EQ(info.growth, r.growth);
    EXPECT_EQ(info.storage, r.storage);
    EXPECT_EQ(info.radius, r.radius);
    EXPECT_EQ(info.housing, r.housing);
    EXPECT_EQ(info.unique, r.unique);
  }
}

TEST(UpgradeTable, EveryRow) {
  struct Row {
    UpgradeKind kind;
    std::string_view name;
    std::string_view description;
    Goods cost;
    double growth;
    std::uint32_t max_level;
  };
  const Row rows[] = {
      {UpgradeKind::SharpClaws, "Sharp Claws", "+25% food from hunting", {40, 0, 20, 0}, 1.9, 10},
      {UpgradeKind::BerryLore, "Berry Lore", "+25% gathering yield", {25, 15, 0, 0}, 1.8, 10},
      {UpgradeKind::RichSoil, "Rich Soil", "Crops ripen 25% faster", {30, 20, 10, 0}, 1.9, 10},
      {UpgradeKind::StrongBacks, "Strong Backs", "+2 carry per trip", {20, 30, 10, 0}, 2.0, 8},
      {UpgradeKind::CozyBedding, "Cozy Bedding", "Faster rest, happier monsters", {20, 40, 0, 0}, 2.0, 6},
      {UpgradeKind::LuckyEggs, "Lucky Eggs", "More mutations, faster hatching", {40, 0, 0, 5}, 2.2, 6},
      {UpgradeKind::Attunement, "Attunement", "+50% Essence from wishing wells", {0, 0, 60, 8}, 2.3, 8},
  };
  // The rows are looked up by kind, so their order is free; it differs from the slot order, in
  // which BerryLore comes before SharpClaws.
  ASSERT_EQ(std::size(rows), upgrade_kind_count);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const UpgradeInfo& info = upgrade_info(r.kind);
    EXPECT_EQ(info.name, r.name);
    EXPECT_EQ(info.description, r.description);
    EXPECT_EQ(info.cost, r.cost);
    EXPECT_EQ(info.growth, r.growth);
    EXPECT_EQ(info.max_level, r.max_level);
  }
}

TEST(BuildingPrices, GrowWithCopiesAndLevels) {
  EXPECT_EQ(building_cost({}, BuildingKind::Den), (Goods{10, 35, 0, 0}));
  EXPECT_EQ(building_cost(copies(BuildingKind::Den, 1), BuildingKind::Den), (Goods{15, 51, 0, 0}));  // 14.5, 50.75
  // Growth is applied once per copy standing and the result rounded at the end: 2.2 x 2.2 = 4.84,
  // so 30, 135 and 60 become 145.2, 653.4 and 290.4.
  EXPECT_EQ(building_cost(copies(BuildingKind::Slide, 2), BuildingKind::Slide), (Goods{145, 653, 290, 0}));
  EXPECT_EQ(building_cost(copies(BuildingKind::Den, 1), BuildingKind::Nest), (Goods{10, 40, 0, 0}));

  EXPECT_EQ(building_upgrade_cost(1, BuildingKind::Hearth), (Goods{60, 80, 60, 0}));
  // Each further level costs 1.8 times as much: 80, 144, 259.2. Essence comes on top: none at
  // levels 1 and 2, 5 for the Hearth at level 3, and 10 for a Den at level 4.
  EXPECT_EQ(building_upgrade_cost(2, BuildingKind::Hearth), (Goods{108, 144, 108, 0}));
  EXPECT_EQ(building_upgrade_cost(3, BuildingKind::Hearth), (Goods{194, 259, 194, 5}));
  EXPECT_EQ(building_upgrade_cost(1, BuildingKind::Den), (Goods{15, 53, 10, 0}));  // 52.5 rounds up
  // Rounding comes last: 52.5 x 1.8 x 1.8 x 1.8 = 306.18 gives 306, while starting from the
  // rounded 53 would give 309.
  EXPECT_EQ(building_upgrade_cost(4, BuildingKind::Den), (Goods{87, 306, 58, 10}));

  EXPECT_EQ(upgrade_cost(UpgradeKind::BerryLore, 0), (Goods{25, 15, 0, 0}));
  // The exponent is the level already reached: at level 2 the cost is multiplied by 1.8 x 1.8 =
  // 3.24.
  EXPECT_EQ(upgrade_cost(UpgradeKind::BerryLore, 2), (Goods{81, 49, 0, 0}));  // 81.0, 48.6
  EXPECT_EQ(upgrade_cost(UpgradeKind::Attunement, 1), (Goods{0, 0, 138, 18}));  // 138, 18.4
}

TEST(Storage, CapacityAndCappedGains) {
  std::vector<Building> b{finished(BuildingKind::Hearth)};
  EXPECT_EQ(storage_capacity(b, 150.0), 150.0);
  b.push_back(finished(BuildingKind::Storehouse, 2));
  EXPECT_EQ(storage_capacity(b, 150.0), 450.0);  // 200 x 1.5 more
  b.push_back(Building{});  // an unfinished Storehouse stores nothing
  b.back().kind = BuildingKind::Storehouse;
  b.back().progress = 0.99f;
  EXPECT_EQ(storage_capacity(b, 150.0), 450.0);
  // Level 3 doubles the Hearth's 150, half as much again per extra level: 300 + 300 from the
  // Storehouse = 600.
  b[0].level = 3;
  EXPECT_EQ(storage_capacity(b, 150.0), 600.0);

  EXPECT_EQ(capped_gain(100.0, 30.0, 150.0), 130.0);
  // Only 10 of the 30 fit under the cap of 150, and the result does not tell the caller about the
  // other 20.
  EXPECT_EQ(capped_gain(140.0, 30.0, 150.0), 150.0);
  EXPECT_EQ(capped_gain(180.0, 30.0, 150.0), 180.0);  // what lies above stays, nothing is added
}

TEST(Housing, CapacityFollowsLevelAndConstruction) {
  EXPECT_EQ(building_capacity(finished(BuildingKind::Den)), 3u);
  // 3 places and one more for each level above the first. A Farm has none to begin with, so its
  // level adds nothing.
  EXPECT_EQ(building_capacity(finished(BuildingKind::Pond, 3)), 5u);
  EXPECT_EQ(building_capacity(finished(BuildingKind::Farm, 3)), 0u);
  Building site = finished(BuildingKind::Nest);
  site.progress = 0.5f;
  EXPECT_EQ(building_capacity(site), 0u);
}

TEST(Affordability, AllowsAHairOfSlack) {
  const Goods cost{10, 20, 0, 5};
  EXPECT_TRUE(can_afford({10, 20, 0, 5}, cost));
  // Stocks are doubles and can gather rounding errors, so a shortfall of 5e-10 still pays; one of
  // 1e-8 does not.
  EXPECT_TRUE(can_afford({10 - 5e-10, 20 - 5e-10, 0, 5 - 5e-10}, cost));
  EXPECT_FALSE(can_afford({10 - 1e-8, 20, 0, 5}, cost));
  EXPECT_FALSE(can_afford({10, 20, 0, 4}, cost));
}

TEST(SellRefund, HalfOfWhatWasSpent) {
  GameState s;
  s.village.buildings = {finished(BuildingKind::Hearth), finished(BuildingKind::Den)};
  // The only Den cost its base price of 10 and 35; half is 5 and 17.5, floored to 17.
  EXPECT_EQ(sell_refund(s, s.village.buildings[1]), (Goods{5, 17, 0, 0}));

  // The latest copy's price: with two Dens standing, one that cost 15 / 51.
  s.village.buildings.push_back(finished(BuildingKind::Den, 3));
  const Goods three = sell_refund(s, s.village.buildings[2]);
  // 15 + 15 + 27, 51 + 53 + 95 (52.5 x 1.8 = 94.5), 0 + 10 + 18, halved and floored.
  EXPECT_EQ(three, (Goods{28, 99, 14, 0}));

  Building pond = finished(BuildingKind::Pond);
  pond.has_dock = true;
  pond.has_splash_pad = true;
  s.village.buildings.push_back(pond);
  // The Pond itself cost 10, 15, 35, so dock and splash pad together add 60 and 55. Half of 75 is
  // 37.5, floored to 37.
  EXPECT_EQ(sell_refund(s, s.village.buildings.back()), (Goods{5, 37, 45, 0}));  // 10, 75, 90 spent

  // A level from a damaged save cannot make the refund loop run for ever.
  s.village.buildings.back().level = 0xffffffffu;
  (void)sell_refund(s, s.village.buildings.back());
}

TEST(Housing, CheckCountsMonstersAndEggs) {
  GameState s;
  s.village.buildings = {finished(BuildingKind::Hearth)};
  // An empty result means there is room for one more; otherwise it holds the message for the
  // player. The Hearth houses 3, so two monsters pass and three do not.
  EXPECT_FALSE(housing_check(s));
  s.village.monsters.resize(2);
  EXPECT_FALSE(housing_check(s));
  s.village.monsters.resize(3);
  EXPECT_EQ(housing_check(s), "Not enough housing. Build a Den or Nest.");
  s.village.buildings.push_back(finished(BuildingKind::Den));
  EXPECT_FALSE(housing_check(s));
  s.village.buildings.push_back(finished(BuildingKind::Hatchery));
  // 3 monsters and 3 eggs fill the 6 places of Hearth and Den.
  s.village.buildings.back().eggs.resize(3);  // eggs are monsters to come
  EXPECT_EQ(housing_check(s), "Not enough housing. Build a Den or Nest.");

  s.village.buildings.back().eggs.resize(1);
  // 49 monsters and 1 egg make 50. Housing is short as well, with 6 places, but the message about
  // the full wendle comes first.
  s.village.monsters.resize(49);
  s.meadow_residents.resize(5);  // neither residents nor the visitor count
  EXPECT_EQ(housing_check(s), "The wendle is full (50 monsters).");
}

TEST(WellFactor, MoodAndAttunement) {
  GameState s;
  EXPECT_EQ(well_essence_factor(s), 0.0);
  s.village.monsters.resize(2);
  s.village.monsters[0].mood = 0.3f;
  s.village.monsters[1].mood = 0.6f;
  // The moods are floats, and 0.3 and 0.6 are not exact in binary, so the result is compared with
  // a tolerance.
  EXPECT_NEAR(well_essence_factor(s), 0.6, 1e-6);
  s.village.monsters[0].mood = 1.0f;
  s.village.upgrade_levels[upgrade_slot(UpgradeKind::Attunement)] = 2;
  EXPECT_DOUBLE_EQ(well_essence_factor(s), 2.0);
}

TEST(Upgrades, SlotOrderAndBuying) {
  EXPECT_EQ(upgrade_slot(UpgradeKind::BerryLore), 0u);
  EXPECT_EQ(upgrade_slot(UpgradeKind::SharpClaws), 1u);
  EXPECT_EQ(upgrade_slot(UpgradeKind::Attunement), 6u);

  GameState s;
  s.village.stock = {100, 100, 100, 0};
  buy_upgrade(s, UpgradeKind::SharpClaws);
  // 100 - 40 and 100 - 20 from the level 0 price; slot 1 of the levels goes up, and one toast and
  // one sound cue follow.
  EXPECT_EQ(s.village.stock, (Goods{60, 100, 80, 0}));
  EXPECT_EQ(s.village.upgrade_levels, (UpgradeLevels{0, 1, 0, 0, 0, 0, 0}));
  ASSERT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.ui.toasts[0].text, "Sharp Claws is now level 1");
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 7);
  EXPECT_EQ(s.sound_cues[0].positional, 0u);

  // Short of Essence, and at the top level: nothing changes, nothing is said.
  buy_upgrade(s, UpgradeKind::LuckyEggs);
  s.village.upgrade_levels[upgrade_slot(UpgradeKind::RichSoil)] = 10;
  buy_upgrade(s, UpgradeKind::RichSoil);
  EXPECT_EQ(s.village.stock, (Goods{60, 100, 80, 0}));
  EXPECT_EQ(s.ui.toasts.size(), 1u);
  EXPECT_EQ(s.sound_cues.size(), 1u);
  EXPECT_FALSE(can_buy_upgrade(s, UpgradeKind::RichSoil));
  EXPECT_TRUE(can_buy_upgrade(s, UpgradeKind::BerryLore));
}

TEST(CompactNumber, FiveCases) {
  struct Case {
    double x;
    const char* text;
  };
  // Below a thousand a decimal of zero is dropped (2.04 gives 2) and 999.99 is cut to 999, so it
  // does not read 1000 without a unit. From a thousand on the decimal stays (1.0k). A value that
  // rounds to zero loses its minus sign, and B is the largest unit, so -2.5e12 gives -2500.0B.
  const Case cases[] = {{0, "0"},           {2.04, "2"},        {2.5, "2.5"},      {999.99, "999"},
                        {999.7, "999"},     {1000, "1.0k"},     {12345, "12.3k"},  {1234567, "1.2M"},
                        {2e9, "2.0B"},      {-3.5, "-3.5"},     {-3.02, "-3"},     {-0.02, "0"},
                        // The unit follows the rounding: 999,999 is 1.0M, never 1000.0k.
                        {999949, "999.9k"}, {999999, "1.0M"},   {-999999, "-1.0M"}, {999949999, "999.9M"},
                        {999999999, "1.0B"}, {-2.5e12, "-2500.0B"},
                        // Nothing that is not a number reaches the screen as "nan" or "inf".
                        {std::numeric_limits<double>::quiet_NaN(), "0"},
                        {std::numeric_limits<double>::infinity(), "0"},
                        {-std::numeric_limits<double>::infinity(), "0"}};
  for (const Case& c : cases) EXPECT_EQ(compact_number(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace wendle
