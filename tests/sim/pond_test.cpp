/*
 * Checks how a pond in the village grows, gains a fishing dock or gains a splash pad, and what
 * each of these costs. The case tables start every case from a fresh pond_village, let a setup
 * lambda adjust it, make one call and compare the newest toast, the stock and the pond's own
 * fields. Some refusals tell the player why through a toast and others are silent, so the expected
 * toast is part of each rule. The room tests work with circles around buildings and pads, with
 * distances down the screen counting for more than those across it.
 */
#include "sim/village/pond.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

using test::building;

// Differs from the pond's position in the building list, which is 1, so code that mixes up id and
// position shows up in the tests.
constexpr std::uint32_t pond_id = 7;

// The Hearth at the origin, one finished Pond at (600, 0) and plenty of goods.
GameState pond_village() {
  GameState s;
  s.village.buildings.push_back(building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  s.village.buildings.push_back(building(BuildingKind::Pond, pond_id, 600.0f, 0.0f));
  // Index 1 is wood and index 2 is stone. The other two goods stay at zero, so the upgrades must
  // be payable from wood and stone alone.
  s.village.stock = {0.0, 100.0, 100.0, 0.0};
  return s;
}

// Finds the pond by position, so it still works in the cases that change its id or kind. Setups
// may therefore only append buildings. Appending can move the list in memory, so call this again
// after a setup and don't keep an earlier reference.
Building& pond_of(GameState& s) { return s.village.buildings[1]; }

std::optional<std::string> last_toast(const GameState& s) {
  if (s.ui.toasts.empty()) return std::nullopt;
  return s.ui.toasts.back().text;
}

TEST(EnlargePond, GrowsTwiceThenStopsSilently) {
  GameState s = pond_village();
  pond_of(s).progress = 0.3f;  // a pond still being dug may be enlarged
  const float sizes[] = {1.25f, 1.5f, 1.5f};
  const double wood[] = {70.0, 40.0, 40.0};
  for (int i = 0; i < 3; ++i) {
    enlarge_pond(s, pond_id);
    EXPECT_FLOAT_EQ(pond_of(s).size, sizes[i]);
    EXPECT_DOUBLE_EQ(s.village.stock[1], wood[i]);
  }
  EXPECT_DOUBLE_EQ(s.village.stock[2], 20.0);
  // The third call finds 20 stone where a growth costs 40, yet it adds no toast about resources.
  // The size limit therefore has to be tested before the price.
  ASSERT_EQ(s.ui.toasts.size(), 2u);
  EXPECT_EQ(s.ui.toasts[0].text, "The pond is bigger!");
  ASSERT_EQ(s.puffs.size(), 2u);
  ASSERT_EQ(s.sound_cues.size(), 2u);
  EXPECT_EQ(s.sound_cues[0].kind, 5);
  EXPECT_EQ(s.sound_cues[0].positional, 1u);
  EXPECT_FLOAT_EQ(s.sound_cues[0].x, 600.0f);
}

TEST(EnlargePond, RefusalsChargeNothing) {
  struct Case {
    const char* what;
    void (*setup)(GameState&);
    std::optional<std::string> toast;
  };
  const Case cases[] = {
      // At size 1.25 the pond reaches 150; a Den (58) needs more than 150 + 58 + 16 = 224.
      {"den at 224", [](GameState& s) { s.village.buildings.push_back(building(BuildingKind::Den, 9, 824.0f, 0.0f)); },
       "Not enough room around this pond."},
      {"den at 225", [](GameState& s) { s.village.buildings.push_back(building(BuildingKind::Den, 9, 825.0f, 0.0f)); },
       "The pond is bigger!"},
      // Slanted: 132 below is 220 away.
      {"den below", [](GameState& s) { s.village.buildings.push_back(building(BuildingKind::Den, 9, 600.0f, 132.0f)); },
       "Not enough room around this pond."},
      {"rock", [](GameState& s) { push_node(s.map, 3, WorldNodeKind::Rock, 770.0f, 0.0f, 0.7f); },
       "Not enough room around this pond."},
      {"natural pond", [](GameState& s) { s.map.natural_ponds.push_back({600.0f, -400.0f, 200.0f, 260.0f}); },
       "Not enough room around this pond."},
      {"village edge", [](GameState& s) { pond_of(s).x = 1180.0f; }, "Not enough room around this pond."},
      {"short of stone", [](GameState& s) { s.village.stock[2] = 39.0; }, "Not enough resources."},
      {"unknown id", [](GameState& s) { pond_of(s).id = 8; }, std::nullopt},
      {"not a pond", [](GameState& s) { pond_of(s).kind = BuildingKind::Den; }, std::nullopt},
  };
  for (const Case& c : cases) {
    GameState s = pond_village();
    c.setup(s);
    // Copied after the setup, since a case may lower the stock itself: with 39 stone, one under
    // the price, the 39 must still be there afterwards.
    const Goods before = s.village.stock;
    enlarge_pond(s, pond_id);
    EXPECT_EQ(last_toast(s), c.toast) << c.what;
    // An empty optional also counts as different from the text, so the silent refusals are checked
    // here too.
    if (c.toast != "The pond is bigger!") {
      EXPECT_EQ(s.village.stock, before) << c.what;
      EXPECT_FLOAT_EQ(pond_of(s).size, 1.0f) << c.what;
    }
  }
}

TEST(EnlargePond, NeedsRoomForItsSplashPadAtTheNewSize) {
  // The pad sits at x - (1.15 R + 92): 370 at size 1, 335.5 at size 1.25. A Den at 190 is 180 from the
  // first and 145.5 from the second; the pad needs more than 80 + 58 + 16 = 154.
  for (const bool pad : {false, true}) {
    GameState s = pond_village();
    // This Den is 410 from the pond, far beyond the 224 the pond itself needs, so only the pad can
    // make the growth fail.
    s.village.buildings.push_back(building(BuildingKind::Den, 9, 190.0f, 0.0f));
    pond_of(s).has_splash_pad = pad;
    enlarge_pond(s, pond_id);
    EXPECT_FLOAT_EQ(pond_of(s).size, pad ? 1.0f : 1.25f) << pad;
    EXPECT_EQ(last_toast(s), pad ? "Not enough room around this pond." : "The pond is bigger!");
  }
}

TEST(PondSpaceClear, SkipsItsOwnBuildingAndKeepsClearOfPads) {
  GameState s = pond_village();
  // The second argument is a position in the building list, not an id: 1 skips the pond, whose id
  // is 7, while 99 is past the end and skips nothing.
  EXPECT_FALSE(pond_space_clear(s, 99, 600.0f, 0.0f, 10.0f));
  EXPECT_TRUE(pond_space_clear(s, 1, 600.0f, 0.0f, 10.0f));
  // Another pond's pad at (370, 16) keeps a circle of 10 farther than 106.
  pond_of(s).has_splash_pad = true;
  // 63 down the screen counts as 63 / 0.6 = 105, just inside the limit of 80 + 10 + 16 = 106. The
  // pond's own circle doesn't reach this spot, so the pad alone refuses it.
  EXPECT_FALSE(pond_space_clear(s, 0, 370.0f, 16.0f + 0.6f * 105.0f, 10.0f));
  EXPECT_TRUE(pond_space_clear(s, 0, 250.0f, 16.0f, 10.0f));
}

TEST(FishingDock, RulesAndPrice) {
  struct Case {
    const char* what;
    void (*setup)(GameState&);
    std::optional<std::string> toast;
    bool dock;
  };
  const Case cases[] = {
      {"built", [](GameState&) {}, "Fishing dock built! Loafers love to fish.", true},
      {"under construction", [](GameState& s) { pond_of(s).progress = 0.99f; }, std::nullopt, false},
      {"small old pond", [](GameState& s) { pond_of(s).size = 0.85f; }, "Make the pond bigger first.", false},
      {"short of wood", [](GameState& s) { s.village.stock[1] = 39.0; }, "Not enough resources.", false},
      {"has one", [](GameState& s) { pond_of(s).has_dock = true; }, std::nullopt, true},
  };
  for (const Case& c : cases) {
    GameState s = pond_village();
    c.setup(s);
    const Goods before = s.village.stock;
    build_fishing_dock(s, pond_id);
    EXPECT_EQ(last_toast(s), c.toast) << c.what;
    EXPECT_EQ(pond_of(s).has_dock, c.dock) << c.what;
    // The toast decides whether the price is due, because has_dock is also true for the pond that
    // had a dock before the call and must not pay again.
    const bool paid = c.toast && *c.toast == "Fishing dock built! Loafers love to fish.";
    EXPECT_DOUBLE_EQ(s.village.stock[1], before[1] - (paid ? 40.0 : 0.0)) << c.what;
    EXPECT_DOUBLE_EQ(s.village.stock[2], before[2] - (paid ? 10.0 : 0.0)) << c.what;
  }
}

TEST(SplashPad, TentativeFlagIsClearedOnEveryRefusal) {
  struct Case {
    const char* what;
    void (*setup)(GameState&);
    std::optional<std::string> toast;
    bool pad;
  };
  const Case cases[] = {
      {"built", [](GameState&) {}, "Splash pad built! Splashing makes monsters sparkle.", true},
      {"no room", [](GameState& s) { s.village.buildings.push_back(building(BuildingKind::Den, 9, 300.0f, 16.0f)); },
       "No room beside this pond for a splash pad.", false},
      {"short of stone", [](GameState& s) { s.village.stock[2] = 44.0; }, "Not enough resources.", false},
      {"unfinished", [](GameState& s) { pond_of(s).progress = 0.5f; }, std::nullopt, false},
  };
  for (const Case& c : cases) {
    GameState s = pond_village();
    c.setup(s);
    const Goods before = s.village.stock;
    build_splash_pad(s, pond_id);
    EXPECT_EQ(last_toast(s), c.toast) << c.what;
    // A flag left set after a refusal would give the pond a pad that nobody paid for.
    EXPECT_EQ(pond_of(s).has_splash_pad, c.pad) << c.what;
    if (!c.pad) {
      EXPECT_EQ(s.village.stock, before) << c.what;
    }
  }
  // The price is checked on a fresh village: 20 wood and 45 stone, which is why 44 stone was too
  // little above.
  GameState s = pond_village();
  build_splash_pad(s, pond_id);
  EXPECT_DOUBLE_EQ(s.village.stock[1], 80.0);
  EXPECT_DOUBLE_EQ(s.village.stock[2], 55.0);
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_FLOAT_EQ(s.sound_cues[0].x, 370.0f);  // at the pad
  EXPECT_FLOAT_EQ(s.sound_cues[0].y, 16.0f);
}

}  // namespace
}  // namespace wendle
