// The building painter's shapes: a body that follows only what its cache key holds, the shadow rule,
// the Pond through the year, level pips, the scaffold and the Farm's crops.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "../sim/village_fixture.h"
#include "gfx/shape_words.h"
#include "paint/buildings.h"

namespace wendle {
namespace {


Building make(BuildingKind kind, std::uint32_t level = 1, float size = 1.0f, bool dock = false) {
  Building b = test::building(kind, 7);
  b.level = level;
  b.size = size;
  b.has_dock = dock;
  return b;
}

DrawList paint(const Building& b, float progress = 0.5f, Season season = Season::Summer, bool second = false) {
  DrawList list;
  list.space = 0;
  draw_building(list, b, 400.0f, 300.0f, second, progress, season);
  return list;
}

bool same_shapes(const DrawList& a, const DrawList& b) {
  // Two empty lists have no data to compare (and memcmp must not be handed their null pointers).
  return a.instances.size() == b.instances.size() &&
         (a.instances.empty() ||
          std::memcmp(a.instances.data(), b.instances.data(), a.instances.size() * sizeof(ShapeInstance)) == 0);
}

std::size_t count_colour(const DrawList& list, const Rgba& colour) {
  const std::uint32_t c = pack_rgba8(colour);
  std::size_t n = 0;
  for (const ShapeInstance& s : list.instances) n += s.c0 == c ? 1 : 0;
  return n;
}

bool has_shadow(const DrawList& list) {
  return !list.instances.empty() && list.instances[0].info[3] == 10.0f && shape_kind_of(list.instances[0]) == 0;
}

constexpr Season seasons[] = {Season::Spring, Season::Summer, Season::Fall, Season::Winter};
constexpr float progresses[] = {0.0f, 0.02f, 0.03f, 0.039f, 0.04f, 0.05f, 0.06f, 0.5f, 0.96f, 0.97f, 0.99f};

// The world painter keeps a finished body under (kind, level, footprint, dock, splash pad, season
// mark); two frames with equal keys must get the very same picture, whatever else changed.
TEST(BuildingPainter, EqualCacheKeysAlwaysGiveTheSamePicture) {
  using Key = std::tuple<int, std::uint32_t, std::uint32_t, bool, bool, std::uint32_t, bool>;
  std::map<Key, DrawList> seen;
  std::size_t compared = 0;
  for (std::uint8_t k = 0; k < building_kind_count; ++k) {
    const auto kind = static_cast<BuildingKind>(k);
    for (const std::uint32_t level : {1u, 3u}) {
      for (const bool dock : {false, true}) {
        Building b = make(kind, level, 1.25f, dock);
        for (const Season season : seasons) {
          for (const float p : progresses) {
            b.progress = p;  // an upgrade under way must not show in the body
            b.crop_growth = p;
            const std::uint32_t mark = building_season_mark(kind, p, season);
            for (const bool second : {false, true}) {
              const Key key{k, level, std::bit_cast<std::uint32_t>(footprint_radius(b)), dock, false, mark, second};
              DrawList list = paint(b, p, season, second);
              const auto [it, fresh] = seen.try_emplace(key, std::move(list));
              if (!fresh) {
                ++compared;
                EXPECT_TRUE(same_shapes(it->second, paint(b, p, season, second)))
                    << "kind " << int{k} << " season " << int(season) << " progress " << p;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000u);
}

TEST(BuildingPainter, ThePondShowsFourLooksThroughTheYear) {
  const Building pond = make(BuildingKind::Pond);
  const DrawList spring = paint(pond, 0.5f, Season::Spring);
  const DrawList summer = paint(pond, 0.5f, Season::Summer);
  const DrawList fall = paint(pond, 0.5f, Season::Fall);
  const DrawList open_winter = paint(pond, 0.05f, Season::Winter);
  const DrawList frozen = paint(pond, 0.06f, Season::Winter);
  const DrawList late_winter = paint(pond, 0.97f, Season::Winter);
  const Rgba pad = rgb8(79, 154, 58);
  const Rgba fall_pad = rgb8(168, 166, 74);
  const Rgba flower = rgb8(255, 154, 208);
  const Rgba ice = rgb8(228, 242, 248);
  EXPECT_TRUE(same_shapes(spring, summer));
  EXPECT_EQ(count_colour(spring, pad), 3u);
  EXPECT_EQ(count_colour(spring, flower), 1u);
  EXPECT_EQ(count_colour(fall, fall_pad), 3u);
  EXPECT_EQ(count_colour(fall, pad), 0u);
  EXPECT_EQ(count_colour(fall, flower), 0u);
  for (const DrawList* open : {&open_winter, &late_winter}) {
    EXPECT_EQ(count_colour(*open, pad), 3u);
    EXPECT_EQ(count_colour(*open, flower), 0u);  // no flower in the snow
    EXPECT_EQ(count_colour(*open, ice), 0u);
  }
  EXPECT_EQ(count_colour(frozen, ice), 1u);
  EXPECT_EQ(count_colour(frozen, pad), 0u);
  EXPECT_TRUE(same_shapes(open_winter, late_winter));
}

TEST(BuildingPainter, PondReedsStandAwayFromTheDock) {
  const Rgba stem = rgb8(90, 138, 58);
  for (const bool dock : {false, true}) {
    const DrawList list = paint(make(BuildingKind::Pond, 1, 1.0f, dock));
    std::size_t stems = 0;
    for (const ShapeInstance& s : list.instances) {
      if (s.c0 != pack_rgba8(stem)) continue;
      ++stems;
      EXPECT_EQ(s.p0[0] > 400.0f, !dock);
    }
    EXPECT_EQ(stems, 3u);
    // The deck: one box grown by 2.5 over the water's right-hand side.
    EXPECT_EQ(count_colour(list, rgb8(111, 70, 38)), dock ? 1u : 0u);
  }
}

TEST(BuildingPainter, OnlyThePondAndThePlayEquipmentCastNoShadow) {
  for (std::uint8_t k = 0; k < building_kind_count; ++k) {
    const auto kind = static_cast<BuildingKind>(k);
    const bool expected = kind != BuildingKind::Pond && (k < 9 || k > 14);
    const Building b = make(kind);
    const DrawList main = paint(b);
    EXPECT_EQ(has_shadow(main), expected) << int{k};
    if (expected) {
      EXPECT_FLOAT_EQ(main.instances[0].p0[2], 1.05f * footprint_radius(b));
    }
    EXPECT_FALSE(has_shadow(paint(b, 0.5f, Season::Summer, true))) << int{k};
  }
  // A Farm's body is its shadow alone; its field comes from draw_farm_crops.
  EXPECT_EQ(paint(make(BuildingKind::Farm)).instances.size(), 1u);
  // A kind this build does not have draws nothing rather than some other kind's picture.
  EXPECT_TRUE(paint(make(BuildingKind::None)).instances.empty());
  EXPECT_TRUE(paint(make(static_cast<BuildingKind>(200))).instances.empty());
}

TEST(BuildingPainter, TheSecondPartOfADenIsItsBodyAndOfAHatcheryItsFront) {
  const DrawList den = paint(make(BuildingKind::Den));
  const DrawList den_second = paint(make(BuildingKind::Den), 0.5f, Season::Summer, true);
  ASSERT_EQ(den.instances.size(), den_second.instances.size() + 1);
  EXPECT_EQ(std::memcmp(den.instances.data() + 1, den_second.instances.data(),
                        den_second.instances.size() * sizeof(ShapeInstance)),
            0);
  const DrawList front = paint(make(BuildingKind::Hatchery), 0.5f, Season::Summer, true);
  EXPECT_EQ(count_colour(front, rgb8(122, 82, 41)), 0u);  // no dip: the eggs lie between the parts
  EXPECT_EQ(count_colour(front, rgb8(201, 155, 82)), 8u);  // the straws
  EXPECT_EQ(count_colour(front, rgb8(242, 212, 140)), 1u);  // the roof
}

TEST(BuildingPainter, LevelPipsStopAtFiveAndShowOnDensNestsAndPondsOnly) {
  const Rgba gold = rgb8(255, 216, 77);
  auto pips = [&](BuildingKind kind, std::uint32_t level) {
    std::size_t n = 0;
    for (const ShapeInstance& s : paint(make(kind, level)).instances) {
      n += s.c0 == pack_rgba8(gold) && shape_kind_of(s) == 0 && s.p0[2] == 4.0f ? 1 : 0;
    }
    return n;
  };
  for (const BuildingKind kind : {BuildingKind::Den, BuildingKind::Nest, BuildingKind::Pond}) {
    EXPECT_EQ(pips(kind, 0), 0u);
    EXPECT_EQ(pips(kind, 1), 1u);
    EXPECT_EQ(pips(kind, 4), 4u);
    EXPECT_EQ(pips(kind, 7), 5u);
  }
  for (const BuildingKind kind : {BuildingKind::Hearth, BuildingKind::Hatchery, BuildingKind::TrailPost}) {
    EXPECT_EQ(pips(kind, 4), 0u);
  }
}

TEST(BuildingPainter, ATrailPostPointsAwayFromTheVillageCentre) {
  for (const float x : {-300.0f, 300.0f}) {
    DrawList list;
    list.space = 0;
    draw_building(list, make(BuildingKind::TrailPost), x, 100.0f, false, 0.5f, Season::Summer);
    // The upper board's arrow head is the first triangle; its tip is its third corner.
    for (const ShapeInstance& s : list.instances) {
      if (shape_kind_of(s) != 3) continue;
      EXPECT_EQ(s.p1[0] > x, x > 0.0f);
      break;
    }
  }
}

std::vector<const ShapeInstance*> capsules_of_radius(const DrawList& list, float r) {
  std::vector<const ShapeInstance*> out;
  for (const ShapeInstance& s : list.instances) {
    if (shape_kind_of(s) == 1 && s.p1[0] == r) out.push_back(&s);
  }
  return out;
}

TEST(BuildingPainter, AFreshScaffoldIsAsTallAsOneAtFifteenPercent) {
  Building site = make(BuildingKind::Den);  // L = 58
  site.x = 10.0f;
  site.y = 20.0f;
  for (const float p : {0.0f, 0.15f}) {
    site.progress = p;
    DrawList list;
    list.space = 0;
    draw_scaffold(list, site);
    const auto poles = capsules_of_radius(list, 3.0f);
    ASSERT_EQ(poles.size(), 2u);
    EXPECT_NEAR(poles[0]->p0[3], 20.0f - 0.195f * 58.0f, 1e-3f);
    const auto rungs = capsules_of_radius(list, 2.4f);
    ASSERT_EQ(rungs.size(), 1u);
    EXPECT_FLOAT_EQ(rungs[0]->p0[1], 20.0f);
    // Backing, track and fill; the fill grows with the progress.
    ASSERT_EQ(list.instances.size(), 6u);
    EXPECT_NEAR(list.instances.back().p0[2], 0.5f * 1.4f * 58.0f * p, 1e-4f);
  }
  site.progress = 0.9f;  // 0.9 x 1.3 x 58 = 67.9 tall: rungs at 0, 26 and 52
  DrawList tall;
  tall.space = 0;
  draw_scaffold(tall, site);
  EXPECT_EQ(capsules_of_radius(tall, 2.4f).size(), 3u);
}

TEST(BuildingPainter, CropsGrowHeadsPastHalfwayAndARipeFarmShowsItsBadge) {
  Building farm = make(BuildingKind::Farm);
  auto crops = [&](float growth) {
    farm.crop_growth = growth;
    DrawList list;
    list.space = 0;
    draw_farm_crops(list, farm, 3.0f);
    return list;
  };
  // 24 plants of stem and leaf, 4 fence posts; heads from growth above 0.55.
  EXPECT_EQ(crops(0.55f).instances.size(), 24u * 2 + 4);
  EXPECT_EQ(crops(0.7f).instances.size(), 24u * 3 + 4);
  const DrawList ripe = crops(1.0f);
  EXPECT_EQ(count_colour(ripe, rgb8(255, 194, 52)), 24u);
  EXPECT_EQ(count_colour(ripe, rgb8(255, 216, 77)), 1u);  // the badge
  EXPECT_EQ(count_colour(crops(0.999f), rgb8(255, 216, 77)), 1u);
  EXPECT_EQ(count_colour(crops(0.99f), rgb8(255, 216, 77)), 0u);
}

}  // namespace
}  // namespace wendle
