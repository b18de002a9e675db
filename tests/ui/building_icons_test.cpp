// The building pictures of the build cards: their shapes in drawing order, the 100 x 100 box they keep
// to, and the 10/9 design values.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/shape_geometry.h"
#include "ui/panels.h"

namespace wendle {
namespace {

DrawList icon(BuildingKind kind, float x = 500.0f, float y = 300.0f) {
  DrawList list;
  list.space = 1;
  draw_building_icon(list, kind, x, y);
  return list;
}

std::vector<int> kinds_of(const DrawList& list) {
  std::vector<int> out;
  for (const ShapeInstance& s : list.instances) out.push_back(static_cast<int>(s.info[0]));
  return out;
}

TEST(UiBuildingIcons, ShapesOfEveryKindInOrderAndInsideTheBox) {
  // Kind numbers: 0 ellipse, 1 capsule, 2 box, 3 triangle, 4 bezier; rounded rectangles are boxes.
  const std::vector<std::vector<int>> expected{
      {},                                              // Hearth
      {0, 0, 0, 0},                                    // Den
      {1, 0, 0, 0},                                    // Nest
      {2, 1, 0, 1, 0, 1, 0, 1, 0},                     // Farm
      {0, 0, 0, 0},                                    // Hatchery
      {2, 3, 2},                                       // Storehouse
      {},                                              // Wishing Well: checked below, it holds a goods icon
      {0, 0, 0, 0},                                    // Pond
      {1, 2, 3, 2},                                    // Trail Post
      {1, 1, 1, 1, 1, 4},                              // Slide
      {1, 1, 1, 1, 1, 1, 2, 1, 2},                     // Swing Set
      {3, 1},                                          // Seesaw
      {0, 1, 1, 0},                                    // Tetherball
      {2, 0, 3, 1, 3},                                 // Sandbox
      {1, 0, 1},                                       // Pottery Wheel
      {2, 3, 2, 2, 1, 0, 0, 0},                        // Tree Nursery
  };
  for (std::size_t k = 0; k < building_kind_count; ++k) {
    const auto kind = static_cast<BuildingKind>(k);
    const DrawList list = icon(kind);
    if (k == 0) {
      EXPECT_TRUE(list.instances.empty());
      continue;
    }
    ASSERT_FALSE(list.instances.empty()) << k;
    if (k < expected.size() && k != 6) {
      EXPECT_EQ(kinds_of(list), expected[k]) << k;
    }
    for (const ShapeInstance& s : list.instances) {
      const WorldRect b = shape_bounds(s, 0.0f);
      EXPECT_GE(b.x, 500.0f - 50.0f - 1.5f) << k;
      EXPECT_LE(b.x + b.w, 500.0f + 50.0f + 3.0f) << k;
      EXPECT_GE(b.y, 300.0f - 50.0f - 1.5f) << k;
      EXPECT_LE(b.y + b.h, 300.0f + 50.0f + 3.0f) << k;
      EXPECT_EQ(static_cast<std::uint32_t>(s.info[1]) & 1u, 1u) << "in the list's interface space";
    }
  }
}

TEST(UiBuildingIcons, WishingWellHoldsTheOnlyGoodsIcon) {
  const DrawList well = icon(BuildingKind::WishingWell);
  // Posts, roof, stone, water, then the Essence icon's shapes.
  const auto kinds = kinds_of(well);
  ASSERT_GT(kinds.size(), 5u);
  EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 5), (std::vector<int>{1, 1, 3, 2, 0}));
}

TEST(UiBuildingIcons, DesignValuesAreWholeNumbersTimesTenNinths) {
  const DrawList den = icon(BuildingKind::Den, 0.0f, 0.0f);
  ASSERT_FALSE(den.instances.empty());
  // The backing ellipse: 34 x 10/9 grown by 3.
  EXPECT_FLOAT_EQ(den.instances[0].p0[2], 34.0f * 10.0f / 9.0f + 3.0f);
  EXPECT_NE(den.instances[0].p0[2], 40.8f);
}

}  // namespace
}  // namespace wendle
