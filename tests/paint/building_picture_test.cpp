// Buildings, play equipment and decorations through the real renderer, for a reviewer to look at:
// every kind at levels 1 to 5, scaffolds, the Pond through the year, the Farm's crops, the
// decorations with and without snow, and the play equipment idle and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "../sim/village_fixture.h"
#include "paint/buildings.h"
#include "paint/decorations.h"
#include "paint/play_equipment.h"
#include "paint_picture.h"

namespace wendle {
namespace {

constexpr float wide_spacing = 440.0f;  // the play equipment and the Pond

Building make(BuildingKind kind, std::uint32_t level = 1, float progress = 1.0f) {
  Building b = test::building(kind, 7, 0.0f, 0.0f, progress);
  b.level = level;
  b.crop_growth = 0.5f;
  return b;
}

// Everything the world painter draws for a still building, less its animations: the sand patch,
// the body, the Hatchery's front, a Farm's crops, the Tetherball's ball at rest, and the scaffold
// while unfinished.
void draw_whole(DrawList& list, Building b, float x, float progress = 0.5f, Season season = Season::Summer) {
  b.x = x;
  b.y = 0.0f;
  if (is_play_equipment(b.kind)) draw_play_ground(list, b.kind, x, 0.0f);
  draw_building(list, b, x, 0.0f, false, progress, season);
  if (b.kind == BuildingKind::Hatchery) draw_building(list, b, x, 0.0f, true, progress, season);
  if (b.kind == BuildingKind::Farm) draw_farm_crops(list, b, 1.0f);
  if (b.kind == BuildingKind::Tetherball) draw_tetherball_ball(list, x, 0.0f, tetherball_rest);
  if (!is_finished(b)) draw_scaffold(list, b);
}

// Five buildings side by side, `spacing` apart with their feet on y = 0, filling the picture's width.
test::Picture row_picture(const DrawList& list, const std::string& name, float spacing = wide_spacing) {
  const float ppu = 1100.0f / (5.0f * spacing);
  const test::Picture p = test::render_picture(list, name, 1100, 320, 0.0f, -0.3f * 320.0f / ppu, ppu);
  test::expect_drawn(p, name);
  return p;
}

float slot(int i, float spacing = wide_spacing) { return spacing * static_cast<float>(i - 2); }

float spacing_of(BuildingKind kind) {
  if (is_play_equipment(kind) || kind == BuildingKind::Pond) return wide_spacing;
  return std::max(3.2f * building_info(kind).radius, 200.0f);
}

std::string file_name(BuildingKind kind) {
  std::string name;
  for (const char c : building_info(kind).name) {
    name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

TEST(BuildingPictures, EveryKindAtLevelsOneToFive) {
  for (std::uint8_t k = 0; k < building_kind_count; ++k) {
    const auto kind = static_cast<BuildingKind>(k);
    DrawList list;
    list.space = 0;
    const float spacing = spacing_of(kind);
    for (int i = 0; i < 5; ++i) draw_whole(list, make(kind, static_cast<std::uint32_t>(i + 1)), slot(i, spacing));
    const std::string name = "paint_building_" + file_name(kind) + "_levels";
    const test::Picture p = row_picture(list, name, spacing);
    if (kind == BuildingKind::Den || kind == BuildingKind::Nest || kind == BuildingKind::Pond) {
      EXPECT_GT(p.pixels_near(255, 216, 77, 10), 30u) << name << ": level pips";
    }
  }
}

TEST(BuildingPictures, ScaffoldsWhileBuildingAndUpgrading) {
  DrawList list;
  list.space = 0;
  const float progress[] = {0.0f, 0.3f, 0.7f};
  for (int i = 0; i < 3; ++i) {
    Building site = make(BuildingKind::Storehouse, 1, progress[i]);
    site.x = slot(i, 240.0f);
    draw_scaffold(list, site);  // a level-1 site's dirt and strings are the world painter's
  }
  draw_whole(list, make(BuildingKind::Den, 2, 0.5f), slot(3, 240.0f));
  draw_whole(list, make(BuildingKind::Storehouse, 3, 0.2f), slot(4, 240.0f));
  const test::Picture p = row_picture(list, "paint_building_scaffolds", 240.0f);
  EXPECT_GT(p.pixels_near(255, 207, 74, 8), 100u) << "progress bars";
}

TEST(BuildingPictures, ThePondThroughTheYear) {
  struct Case {
    const char* name;
    Season season;
    float progress;
    bool dock;
    int r, g, b;  // a colour the picture must show
    bool shown;
  };
  const Case cases[] = {
      {"paint_building_pond_thawed", Season::Spring, 0.5f, false, 228, 242, 248, false},
      {"paint_building_pond_frozen", Season::Winter, 0.5f, false, 228, 242, 248, true},
      {"paint_building_pond_fall", Season::Fall, 0.5f, false, 168, 166, 74, true},
      {"paint_building_pond_dock", Season::Summer, 0.5f, true, 201, 138, 82, true},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.space = 0;
    for (int i = 0; i < 3; ++i) {
      Building pond = make(BuildingKind::Pond, static_cast<std::uint32_t>(2 * i + 1));
      pond.size = 1.0f + 0.25f * static_cast<float>(i);
      pond.has_dock = c.dock;
      pond.has_splash_pad = c.dock;
      draw_whole(list, pond, -560.0f + 540.0f * static_cast<float>(i), c.progress, c.season);
    }
    const test::Picture p = test::render_picture(list, c.name, 1100, 320, 0.0f, -40.0f, 0.62f);
    test::expect_drawn(p, c.name);
    EXPECT_EQ(p.pixels_near(c.r, c.g, c.b, 6) > 100, c.shown) << c.name;
  }
}

TEST(BuildingPictures, TheFarmsCropsRipen) {
  DrawList list;
  list.space = 0;
  const float growth[] = {0.0f, 0.3f, 0.6f, 0.85f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    Building farm = make(BuildingKind::Farm);
    farm.crop_growth = growth[i];
    draw_whole(list, farm, slot(i, 220.0f));
  }
  const test::Picture p = row_picture(list, "paint_building_farm_crops", 220.0f);
  EXPECT_GT(p.pixels_near(255, 194, 52, 10), 50u) << "golden heads";
}

TEST(BuildingPictures, DecorationsWithAndWithoutSnow) {
  // A decoration looks the same from the day it is lit until it burns out; only its flames (the
  // world painter's) dwindle.
  for (const bool snowy : {false, true}) {
    DrawList list;
    list.space = 0;
    const BuildingKind kinds[] = {BuildingKind::LampPost, BuildingKind::Campfire, BuildingKind::BirdFeeder};
    for (int i = 0; i < 3; ++i) {
      Building deco = make(kinds[i]);
      deco.expires_at = 100.0 * (i + 1);
      const float x = -240.0f + 200.0f * static_cast<float>(i);
      draw_whole(list, deco, x, 0.5f,
                 snowy ? Season::Winter : Season::Summer);
      draw_decoration(list, kinds[i], x + 80.0f, 0.0f, 0.3f, 0.5f,
                      snowy ? Season::Winter : Season::Summer);  // icon size
    }
    const std::string name = snowy ? "paint_building_decorations_snow" : "paint_building_decorations";
    const test::Picture p = test::render_picture(list, name, 900, 300, -40.0f, -75.0f, 1.5f);
    test::expect_drawn(p, name);
    EXPECT_EQ(p.pixels_near(246, 250, 252, 3) > 40, snowy) << name;
  }
}

TEST(BuildingPictures, PlayEquipmentIdleAndPlayed) {
  const BuildingKind kinds[] = {BuildingKind::Slide, BuildingKind::SwingSet, BuildingKind::Seesaw,
                                BuildingKind::Sandbox, BuildingKind::PotteryWheel};
  DrawList idle;
  idle.space = 0;
  for (int i = 0; i < 5; ++i) draw_whole(idle, make(kinds[i]), slot(i));
  row_picture(idle, "paint_building_play_idle");
  // The Tetherball wound round its pole at three moments of a game.
  DrawList played;
  played.space = 0;
  const double clocks[] = {0.0, 1.2, 2.5, 3.7, 6.0};
  for (int i = 0; i < 5; ++i) {
    const float x = slot(i);
    draw_play_ground(played, BuildingKind::Tetherball, x, 0.0f);
    draw_building(played, make(BuildingKind::Tetherball), x, 0.0f, false, 0.5f, Season::Summer);
    draw_tetherball_ball(played, x, 0.0f, tetherball_orbit(clocks[i]));
  }
  const test::Picture p = row_picture(played, "paint_building_tetherball_played");
  EXPECT_GT(p.pixels_near(230, 196, 53, 30), 200u) << "the balls";
}

}  // namespace
}  // namespace wendle
