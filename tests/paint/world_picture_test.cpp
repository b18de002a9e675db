// Scenario villages painted by draw_world and rendered on the adapter (lavapipe in CI) with the scene's
// own transforms, Hearth light and night amount. Every picture lands under the test output folder as
// paint_world_*.png, and each is checked against a plain village seen from the same camera, so a scene
// whose painters drew nothing fails instead of writing a picture of bare grass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../sim/village_fixture.h"
#include "paint/draw_world.h"
#include "paint/layer_cache.h"
#include "paint/paint_scratch.h"
#include "paint/play_equipment.h"
#include "paint/sky.h"
#include "paint_picture.h"
#include "world_test_fixture.h"

namespace wendle {
namespace {

constexpr std::uint32_t pic_w = 560;
constexpr std::uint32_t pic_h = 252;

// The shader block as the game's frame sets it: the camera's transform, the Hearth's light and the
// night amount of the clock.
Globals village_globals(const GameState& s) {
  const float ppu = fit_scale(s.camera) * s.camera.zoom;
  Globals g = test::picture_globals(pic_w, pic_h, s.camera.x, s.camera.y, ppu);
  g.px = {1.0f / ppu, 1.0f, static_cast<float>(s.clock), 0.0f};
  g.light = {0.0f, -20.0f, 330.0f, night_amount(s.tuning.day_length, s.clock)};
  return g;
}

// A village at midday of a season, the camera looking at (x, y).
GameState scene(std::uint8_t season, float progress, float x = 0.0f, float y = 0.0f, float zoom = 1.0f) {
  GameState s = test::quiet_village(season, progress);
  const double day = std::floor(s.clock / 300.0 + 0.3);
  s.clock = (day + 0.5 - 0.3) * 300.0;  // noon of the same day
  s.camera.view_width = static_cast<float>(pic_w);
  s.camera.view_height = static_cast<float>(pic_h);
  s.camera.x = x;
  s.camera.y = y;
  s.camera.zoom = zoom;
  s.village.buildings.push_back(test::building(BuildingKind::Hearth, 1, 0.0f, 0.0f));
  s.map.natural_ponds.push_back(PondEllipse{-700.0f, 250.0f, 160.0f, 90.0f});
  s.village.buildings.push_back(test::building(BuildingKind::Farm, 2, 650.0f, 120.0f));
  s.village.buildings.push_back(test::building(BuildingKind::Pond, 3, 700.0f, -250.0f));
  s.village.buildings.back().has_splash_pad = true;
  return s;
}

void at_phase(GameState& s, double phase) {
  const double day = std::floor(s.clock / 300.0 + 0.3);
  s.clock = (day + phase - 0.3) * 300.0;
}

test::Picture render_scene(const GameState& s, const std::string& name) {
  DrawList list;
  PaintScratch scratch;
  draw_world(s, list, scratch);
  EXPECT_TRUE(scratch.outline.shapes.empty()) << name;
  test::Picture p{pic_w, pic_h, {}, season_palette(0, 1.0f)[0]};
  GpuRenderer* gpu = test::picture_gpu();
  if (gpu == nullptr) return p;
  const Rgba clear = season_palette(season_now(s).season == Season::Winter ? 3 : 1, 1.0f)[0];
  p.rgba = render_to_rgba(*gpu, pic_w, pic_h, village_globals(s), list, clear.r, clear.g, clear.b);
  test::write_png_rgba(std::filesystem::path(WD_TEST_OUTPUT_DIR) / (name + ".png"), pic_w, pic_h, p.rgba);
  return p;
}

// Over the whole picture, or only where `only` holds 1 (one byte a pixel).
std::size_t pixels_differing(const test::Picture& a, const test::Picture& b, int tolerance = 24,
                             const std::vector<std::uint8_t>* only = nullptr) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    if (only != nullptr && (*only)[i / 4] == 0) continue;
    for (int c = 0; c < 3; ++c) {
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
        ++n;
        break;
      }
    }
  }
  return n;
}

// The pixels under the list's sprites: the pieces drawn from the layer cache.
std::vector<std::uint8_t> sprite_mask(const DrawList& list, const Globals& g) {
  std::vector<std::uint8_t> mask(std::size_t{pic_w} * pic_h, 0);
  const auto column = [&](float wx) { return (wx * g.world[0] + g.world[2] + 1.0f) * 0.5f * static_cast<float>(pic_w); };
  const auto row = [&](float wy) { return (1.0f - (wy * g.world[1] + g.world[3])) * 0.5f * static_cast<float>(pic_h); };
  for (const ShapeInstance& si : list.instances) {
    if (si.info[0] != static_cast<float>(ShapeKind::sprite)) continue;
    const auto x0 = std::clamp(saturate_cast<std::int64_t>(std::floor(column(si.p0[0]))), std::int64_t{0}, std::int64_t{pic_w});
    const auto x1 = std::clamp(saturate_cast<std::int64_t>(std::ceil(column(si.p0[2]))), std::int64_t{0}, std::int64_t{pic_w});
    const auto y0 = std::clamp(saturate_cast<std::int64_t>(std::floor(row(si.p0[1]))), std::int64_t{0}, std::int64_t{pic_h});
    const auto y1 = std::clamp(saturate_cast<std::int64_t>(std::ceil(row(si.p0[3]))), std::int64_t{0}, std::int64_t{pic_h});
    for (std::int64_t y = y0; y < y1; ++y) {
      for (std::int64_t x = x0; x < x1; ++x) mask[static_cast<std::size_t>(y) * pic_w + static_cast<std::size_t>(x)] = 1;
    }
  }
  return mask;
}

// How much brighter b is than a, channel by channel, on average where `mask` holds 1.
std::array<double, 3> mean_difference_inside(const test::Picture& a, const test::Picture& b,
                                             const std::vector<std::uint8_t>& mask) {
  std::array<double, 3> sum{};
  std::size_t n = 0;
  for (std::size_t p = 0; p < mask.size(); ++p) {
    if (mask[p] == 0) continue;
    ++n;
    for (std::size_t c = 0; c < 3; ++c) sum[c] += b.rgba[4 * p + c] - a.rgba[4 * p + c];
  }
  for (double& v : sum) v /= static_cast<double>(std::max<std::size_t>(n, 1));
  return sum;
}

double mean_brightness(const test::Picture& p) {
  double sum = 0;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) sum += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
  return sum / (3.0 * static_cast<double>(p.rgba.size() / 4));
}

// The scene differs from its plain village in a visible share of the picture, but not everywhere.
void expect_more_than(const test::Picture& p, const test::Picture& plain, const std::string& name,
                      std::size_t at_least = 150, int tolerance = 24) {
  ASSERT_EQ(p.rgba.size(), std::size_t{pic_w} * pic_h * 4) << name;
  const std::size_t n = pixels_differing(p, plain, tolerance);
  EXPECT_GT(n, at_least) << name << ": the scene's own painters drew nothing visible";
  EXPECT_LT(n, std::size_t{pic_w} * pic_h) << name << ": the whole village is gone";
}

// Not one flat colour: the ground, ponds and paths make several.
void expect_not_flat(const test::Picture& p, const std::string& name) {
  ASSERT_FALSE(p.rgba.empty()) << name;
  const std::uint8_t* first = p.at(0, 0);
  std::size_t other = 0;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(p.rgba[i + c] - first[c]) > 24) {
        ++other;
        break;
      }
    }
  }
  EXPECT_GT(other, std::size_t{500}) << name << ": a flat picture";
}

TEST(WorldPictures, TheFourSeasons) {
  const char* names[4] = {"paint_world_spring_fade", "paint_world_summer", "paint_world_fall", "paint_world_winter"};
  const float progress[4] = {0.04f, 0.5f, 0.5f, 0.5f};
  test::Picture pictures[4];
  for (std::uint8_t season = 0; season < 4; ++season) {
    GameState s = scene(season, progress[season], 0.0f, 0.0f, 0.5f);
    s.puffs.push_back(Puff{200.0f, 150.0f, 0.3f});
    pictures[season] = render_scene(s, names[season]);
    expect_not_flat(pictures[season], names[season]);
  }
  // Winter's snow and ice against Summer's grass; Spring still half in Winter's colours.
  EXPECT_GT(mean_brightness(pictures[3]), mean_brightness(pictures[1]) + 30.0);
  EXPECT_GT(mean_brightness(pictures[0]), mean_brightness(pictures[1]) + 10.0);
  EXPECT_GT(pixels_differing(pictures[2], pictures[1]), std::size_t{pic_w} * pic_h / 2);
}

TEST(WorldPictures, DuskAndNightWithLights) {
  GameState day = scene(1, 0.5f);
  day.village.buildings.push_back(test::building(BuildingKind::LampPost, 4, 250.0f, 60.0f));
  day.village.buildings.push_back(test::building(BuildingKind::Campfire, 5, -250.0f, 80.0f));
  const test::Picture noon = render_scene(day, "paint_world_noon");
  at_phase(day, 0.76);
  const test::Picture d = render_scene(day, "paint_world_dusk");
  at_phase(day, 0.9);
  const test::Picture n = render_scene(day, "paint_world_night");
  expect_not_flat(n, "paint_world_night");
  EXPECT_LT(mean_brightness(d), mean_brightness(noon));
  EXPECT_LT(mean_brightness(n), mean_brightness(d));
}

TEST(WorldPictures, EffectsLowIsPlainerButStillAVillage) {
  GameState s = scene(1, 0.5f, 0.0f, 0.0f, 0.6f);
  const test::Picture high = render_scene(s, "paint_world_effects_high");
  s.settings.effects = 1;
  const test::Picture low = render_scene(s, "paint_world_effects_low");
  expect_not_flat(low, "paint_world_effects_low");
  EXPECT_GT(pixels_differing(high, low, 4), std::size_t{100});
}

GameState with_monsters(GameState s, std::uint32_t count, float x, float y, float spread) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const float a = 2.4f * static_cast<float>(i);
    s.village.monsters.push_back(test::monster_at(100 + i, x + spread * std::cos(a), y + 0.5f * spread * std::sin(a)));
  }
  return s;
}

struct TreatScene {
  const char* name;
  TreatKind kind;
  std::uint8_t season;
};

GameState treat_scene(const TreatScene& t) {
  GameState s = with_monsters(scene(t.season, 0.5f, 0.0f, -150.0f, 1.2f), 5, 0.0f, 80.0f, 120.0f);
  ActiveTreat treat;
  treat.kind = t.kind;
  treat.y = 60.0f;
  treat.time_left = 60.0f;
  for (const Durivov& d : s.village.monsters) treat.participants.push_back(d.id);
  switch (t.kind) {
    case TreatKind::BubbleMachine:
      for (int i = 0; i < 6; ++i) {
        Bubble b;
        b.x = -200.0f + 80.0f * static_cast<float>(i);
        b.y = 120.0f;
        b.age = 1.0f;
        b.goods = static_cast<std::uint8_t>(i % 5);
        if (i == 5) b.popped = 0.1f;
        s.bubbles.push_back(b);
      }
      break;
    case TreatKind::LanternFestival:
      for (int i = 0; i < 5; ++i) {
        s.lanterns.push_back(Lantern{-200.0f + 100.0f * static_cast<float>(i), 0.0f, 150.0f + 30.0f * static_cast<float>(i),
                                     3.0f, 4.0f + static_cast<float>(i), 0.03f * static_cast<float>(i), static_cast<float>(i)});
      }
      at_phase(s, 0.85);
      break;
    case TreatKind::Fireworks:
    case TreatKind::FireworksBonanza:
      for (std::uint8_t c = 0; c < 4; ++c) {
        const auto fc = static_cast<float>(c);
        s.bursts.push_back(Burst{-240.0f + 160.0f * fc, 100.0f, 300.0f, 10.0f, 1.0f + 0.3f * fc, 0.8f, 0.2f * fc, c});
      }
      s.bursts.push_back(Burst{0.0f, 100.0f, 300.0f, 0.0f, 0.4f, 1.0f, 0.5f, 0});  // a rocket still climbing
      at_phase(s, 0.85);
      break;
    case TreatKind::SnowDurivovDay:
      for (int i = 0; i < 4; ++i) {
        s.snow_monsters.push_back(SnowDurivov{-240.0f + 160.0f * static_cast<float>(i), 60.0f, 0.2f * static_cast<float>(i),
                                              0.3f + 0.25f * static_cast<float>(i)});
      }
      break;
    case TreatKind::PumpkinPatch:
      s.pumpkins.push_back(Pumpkin{-150.0f, 60.0f, 0.3f, 1.0f});
      s.pumpkins.push_back(Pumpkin{200.0f, 40.0f, 0.7f, 0.6f});
      break;
    default: break;
  }
  s.treats.push_back(treat);
  return s;
}

TEST(WorldPictures, EachTreatRunning) {
  const TreatScene treats[] = {
      {"paint_world_treat_bubbles", TreatKind::BubbleMachine, 1},   {"paint_world_treat_lanterns", TreatKind::LanternFestival, 1},
      {"paint_world_treat_fireworks", TreatKind::Fireworks, 1},     {"paint_world_treat_dance", TreatKind::DanceParty, 1},
      {"paint_world_treat_kites", TreatKind::KiteDay, 0},           {"paint_world_treat_snow", TreatKind::SnowDurivovDay, 3},
      {"paint_world_treat_pumpkins", TreatKind::PumpkinPatch, 2},   {"paint_world_treat_balloons", TreatKind::BalloonDay, 1},
  };
  for (const TreatScene& t : treats) {
    GameState plain = treat_scene(t);
    plain.treats.clear();
    plain.bubbles.clear();
    plain.lanterns.clear();
    plain.bursts.clear();
    plain.snow_monsters.clear();
    plain.pumpkins.clear();
    const test::Picture base = render_scene(plain, std::string(t.name) + "_plain");
    const test::Picture p = render_scene(treat_scene(t), t.name);
    expect_more_than(p, base, t.name);
  }
}

TEST(WorldPictures, PotsAtTheWheel) {
  GameState s = scene(1, 0.5f, -80.0f, 60.0f, 2.0f);
  s.village.buildings.push_back(test::building(BuildingKind::PotteryWheel, 9, 0.0f, 0.0f));
  const test::Picture base = render_scene(s, "paint_world_pots_plain");
  for (std::uint8_t slot = 0; slot < 5; ++slot) {
    s.pots.push_back(Pot{9, 0.2f * static_cast<float>(slot), slot, slot});
  }
  expect_more_than(render_scene(s, "paint_world_pots"), base, "paint_world_pots");
}

TEST(WorldPictures, TheEightCritters) {
  GameState s = scene(1, 0.5f, 400.0f, 300.0f, 3.0f);
  const test::Picture base = render_scene(s, "paint_world_critters_plain");
  for (std::uint8_t k = 0; k < 8; ++k) {
    Critter c;
    c.kind = k;
    c.x = 280.0f + 35.0f * static_cast<float>(k % 4) * 2.0f;
    c.y = 290.0f + 50.0f * static_cast<float>(k / 4);
    c.vx = k % 2 == 0 ? 10.0f : -10.0f;
    c.scale = 1.0f;
    c.tint = 0.3f;
    s.map.critters.push_back(c);
  }
  expect_more_than(render_scene(s, "paint_world_critters"), base, "paint_world_critters", 1500);
}

TEST(WorldPictures, AWetGooCluster) {
  GameState s = scene(1, 0.5f, 300.0f, 200.0f, 2.5f);
  const test::Picture base = render_scene(s, "paint_world_goo_plain");
  for (std::uint32_t i = 0; i < 3; ++i) {
    s.village.monsters.push_back(test::goo_at(200 + i, 270.0f + 30.0f * static_cast<float>(i), 220.0f));
    s.village.monsters.back().wet = 3.0f;  // dripping after a splash
  }
  expect_more_than(render_scene(s, "paint_world_goo"), base, "paint_world_goo");
}

TEST(WorldPictures, PlacementAndPlantingOverlays) {
  GameState s = scene(1, 0.5f, 0.0f, 0.0f, 0.5f);
  const test::Picture base = render_scene(s, "paint_world_place_plain");
  s.ui.placing_kind = BuildingKind::Den;
  s.ui.place_point = std::pair{300.0f, 100.0f};
  expect_more_than(render_scene(s, "paint_world_place_building"), base, "paint_world_place_building", 5000);
  GameState near = scene(1, 0.5f, -300.0f, 150.0f, 2.5f);
  const test::Picture near_base = render_scene(near, "paint_world_place_tree_plain");
  near.ui.planting = Planting{1, TreeSpecies::WhiteOak};
  near.ui.pointer_world = std::pair{-300.0f, 150.0f};
  // A faint green spot on green grass: where the tree would go.
  expect_more_than(render_scene(near, "paint_world_place_tree"), near_base, "paint_world_place_tree", 1000, 6);
}

TEST(WorldPictures, FiftyMonsters) {
  GameState s = scene(1, 0.5f, 0.0f, 0.0f, 0.6f);
  const test::Picture base = render_scene(s, "paint_world_village_plain");
  test::fill_village(s, [](Pcg32&) { return std::string("Mo"); });
  for (Durivov& d : s.village.monsters) d.wish = static_cast<WishKind>(d.id % 6);
  const test::Picture p = render_scene(s, "paint_world_village_50");
  expect_more_than(p, base, "paint_world_village_50");
}

// One building of each kind, as the three ways a village shows it: finished at level 1, upgraded to
// level 3 (scaffolding while a fourth level is under way for the Den) and a level 1 construction site.
// Monsters play on the play equipment, eggs warm, saplings grow and the campfire burns, so the extras
// of every kind show over its cached body.
GameState building_scene(BuildingKind kind) {
  GameState s = scene(1, 0.5f, 0.0f, -60.0f, 1.0f);
  s.village.buildings.clear();
  s.map.natural_ponds.clear();
  const auto id = static_cast<std::uint32_t>(kind) * 10u + 100u;
  const float spacing = kind == BuildingKind::Pond ? 470.0f : 400.0f;
  Building level1 = test::building(kind, id, -spacing, 60.0f);
  Building level3 = test::building(kind, id + 1, 0.0f, 60.0f);
  level3.level = 3;
  Building site = test::building(kind, id + 2, spacing, 60.0f, 0.5f);
  for (Building* b : {&level1, &level3}) {
    b->has_splash_pad = kind == BuildingKind::Pond && b == &level3;
    b->saplings = 1;
    b->crop_growth = 0.6f;
    b->expires_at = s.clock + 0.5 * static_cast<double>(s.tuning.day_length);
    for (int e = 0; e < 5; ++e) {
      Egg egg;
      egg.genome.genes[8] = 0.15f * static_cast<float>(e);
      egg.progress = e < 2 ? 55.0f : 10.0f;  // the first two rock, nearly hatched
      b->eggs.push_back(egg);
    }
  }
  if (kind == BuildingKind::Den) level3.progress = 0.4f;  // an upgrade under way: scaffolding
  s.village.buildings = {level1, level3, site};
  if (is_play_equipment(kind) && kind != BuildingKind::Sandbox && kind != BuildingKind::Slide) {
    Durivov d = test::monster_at(id, level3.x - 40.0f, level3.y + 40.0f);
    d.activity = Playing{level3.id, 0, 6.0f};
    s.village.monsters.push_back(d);
  }
  return s;
}

TEST(WorldPictures, EveryBuildingKindAtEachStage) {
  GameState empty = building_scene(BuildingKind::Hearth);
  empty.village.buildings.clear();
  empty.village.monsters.clear();
  const test::Picture base = render_scene(empty, "paint_world_buildings_plain");
  for (std::uint8_t k = 0; k < building_kind_count; ++k) {
    const auto kind = static_cast<BuildingKind>(k);
    const std::string name = "paint_world_building_" + std::to_string(k);
    const test::Picture p = render_scene(building_scene(kind), name);
    expect_not_flat(p, name);
    expect_more_than(p, base, name, 300);
  }
}

// The moving parts are drawn over the body every frame: turning them off changes the picture.
TEST(WorldPictures, BuildingAnimationsShowOverTheBody) {
  const BuildingKind moving[] = {BuildingKind::Hearth, BuildingKind::WishingWell, BuildingKind::SwingSet,
                                 BuildingKind::Seesaw, BuildingKind::PotteryWheel, BuildingKind::Campfire};
  for (const BuildingKind kind : moving) {
    GameState s = building_scene(kind);
    const std::string name = "paint_world_motion_" + std::to_string(static_cast<int>(kind));
    const test::Picture with = render_scene(s, name);
    s.layer_skip = 16;
    const test::Picture without = render_scene(s, name + "_still");
    EXPECT_GT(pixels_differing(with, without), std::size_t{10}) << name;
  }
}

TEST(WorldPictures, NodesInTheVillage) {
  GameState s = scene(2, 0.5f, 0.0f, 0.0f, 0.7f);
  const test::Picture base = render_scene(s, "paint_world_nodes_plain");
  const WorldNodeKind kinds[] = {WorldNodeKind::Tree, WorldNodeKind::Bush, WorldNodeKind::Rock, WorldNodeKind::Tree};
  for (std::uint32_t i = 0; i < 8; ++i) {
    WorldNode n;
    n.kind = kinds[i % 4];
    n.id = 500 + i;
    n.x = -420.0f + 120.0f * static_cast<float>(i);
    n.y = -80.0f + 40.0f * static_cast<float>(i % 2);
    n.max_amount = n.kind == WorldNodeKind::Rock ? 8.0f : 6.0f;
    n.amount = i == 3 ? 0.5f : n.max_amount;  // a stump
    n.wiggle = i == 4 ? 0.6f : 0.0f;           // a shaken tree
    s.map.nodes.push_back(n);
  }
  const float growths[] = {0.1f, 0.1f, 0.5f, 1.0f};
  for (std::uint32_t i = 0; i < 4; ++i) {
    WorldNode t;
    t.kind = WorldNodeKind::Tree;
    t.id = 600 + i;
    t.planter = "Mo";
    t.planted = i == 0 ? 0 : 1;  // the first still waits for its Farmer
    t.growth = growths[i];
    t.species = static_cast<std::uint8_t>(i + 1);
    t.x = -300.0f + 200.0f * static_cast<float>(i);
    t.y = 150.0f;
    t.max_amount = 6.0f;
    t.amount = 6.0f;
    s.map.nodes.push_back(t);
  }
  expect_more_than(render_scene(s, "paint_world_nodes"), base, "paint_world_nodes", 2000);
}

TEST(WorldPictures, PlantingAndTetherballGhosts) {
  GameState s = scene(1, 0.5f, -300.0f, 150.0f, 2.5f);
  const test::Picture base = render_scene(s, "paint_world_ghost_plain");
  s.ui.planting = Planting{1, TreeSpecies::WhiteOak};
  s.ui.place_point = std::pair{-300.0f, 180.0f};
  expect_more_than(render_scene(s, "paint_world_ghost_planting"), base, "paint_world_ghost_planting", 300);
  GameState far = scene(1, 0.5f, 300.0f, -50.0f, 0.6f);
  const test::Picture far_base = render_scene(far, "paint_world_ghost_tetherball_plain");
  far.ui.placing_kind = BuildingKind::Tetherball;
  far.ui.place_point = std::pair{300.0f, 100.0f};
  expect_more_than(render_scene(far, "paint_world_ghost_tetherball"), far_base, "paint_world_ghost_tetherball", 1000);
}

// The same still village painted directly and then from the layer cache once the cache is full: the
// atlas copies must look like what they replace.
TEST(WorldPictures, TheCachedPathMatchesTheDirectOne) {
  GameState s = scene(2, 0.3f, 0.0f, 0.0f, 0.8f);
  s.village.buildings.push_back(test::building(BuildingKind::Den, 7, -300.0f, 40.0f));
  s.village.buildings.push_back(test::building(BuildingKind::Storehouse, 8, 300.0f, 60.0f));
  for (std::uint32_t i = 0; i < 4; ++i) {
    WorldNode n;
    n.kind = i == 3 ? WorldNodeKind::Rock : WorldNodeKind::Tree;
    n.id = 700 + i;
    n.x = -250.0f + 160.0f * static_cast<float>(i);
    n.y = -90.0f;
    n.max_amount = 6.0f;
    n.amount = 6.0f;
    s.map.nodes.push_back(n);
  }
  s.layer_skip = 16;  // nothing moves between the two pictures
  const test::Picture direct = render_scene(s, "paint_world_cache_direct");
  GpuRenderer* gpu = test::picture_gpu();
  ASSERT_NE(gpu, nullptr);
  DrawList list;
  PaintScratch scratch;
  list.layer_cache.atlas_id = gpu->cache_generation;
  list.layer_cache.atlas_side = gpu->cache_side;
  layer_cache_clear(list.layer_cache);
  const Rgba clear = season_palette(1, 1.0f)[0];
  // Pieces are admitted once the view has held still a while, then packed a few per frame.
  for (int frame = 0; frame < 60; ++frame) {
    draw_list_clear(list);
    draw_world(s, list, scratch);
    const bool steady = list.cache_jobs.empty() && test::count_kind(list, ShapeKind::sprite) > 0;
    (void)render_to_rgba(*gpu, pic_w, pic_h, village_globals(s), list, clear.r, clear.g, clear.b);
    if (steady) break;
  }
  draw_list_clear(list);
  draw_world(s, list, scratch);
  ASSERT_TRUE(list.cache_jobs.empty()) << "the cache is still filling";
  ASSERT_GT(test::count_kind(list, ShapeKind::sprite), std::size_t{5}) << "trees, rocks and buildings come from the atlas";
  test::Picture cached{pic_w, pic_h, {}, clear};
  cached.rgba = render_to_rgba(*gpu, pic_w, pic_h, village_globals(s), list, clear.r, clear.g, clear.b);
  test::write_png_rgba(std::filesystem::path(WD_TEST_OUTPUT_DIR) / "paint_world_cache_steady.png", pic_w, pic_h, cached.rgba);
  expect_not_flat(cached, "paint_world_cache_steady");
  // Only the copies can differ, so only the pieces' rectangles are compared: the ground is never cached.
  const std::vector<std::uint8_t> mask = sprite_mask(list, village_globals(s));
  const auto area = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), std::uint8_t{1}));
  ASSERT_GT(area, std::size_t{pic_w} * pic_h / 20);
  // Edges are resampled once, so a thin fringe may differ a little; a piece placed a pixel off differs
  // along every edge it has.
  EXPECT_LT(pixels_differing(direct, cached, 40, &mask), area / 100);
  // A tint that stays under that threshold still moves the mean colour by several levels.
  const std::array<double, 3> mean = mean_difference_inside(direct, cached, mask);
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], 0.0, 1.0) << "channel " << c;
}

}  // namespace
}  // namespace wendle
