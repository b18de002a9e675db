/*
 * Checks how shapes become packed instances in a draw list, and how the list's state changes them
 * on the way in. A tagged shape is turned into an instance, then pushing it adds the list's
 * wobble, volumes and mode flags, depending on the space. Outlined shapes wait in a group until a
 * flush writes them to the list in two passes. Since the modes and space persist between pushes,
 * several tests also check what is left in the list after a flush or a clear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gfx/draw_list.h"

namespace wendle {
namespace {

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr Rgba white{1, 1, 1, 1};

// Red sits in the lowest byte and alpha in the highest. A channel of 0.5 is 127.5 of 255 and
// rounds up to 0x80; 2 clamps to 0xFF, while -1 and NaN both give 0.
TEST(PackRgba8, ClampsRoundsAndMapsNanToZero) {
  EXPECT_EQ(pack_rgba8({1, 0.5f, 0, 1}), 0xFF0080FFu);
  EXPECT_EQ(pack_rgba8({2, -1, nan_f, 1}), 0xFF0000FFu);
  EXPECT_EQ(pack_rgba8({0, 0, 0, 0}), 0u);
}

// Each tag orders its words differently, but the position words go first in p0. A capsule's
// leading 5 and 6 move to p1, and a triangle's leading 9 moves to the third word of p1. Only the
// ellipse and box cases carry a rotation, which goes to info[2].
TEST(MakeShapeInstance, MapsEveryTagToItsKindAndWords) {
  struct Case {
    uint32_t tag;
    std::array<float, 8> v;
    float kind;
    Vec4 p0, p1;
    float rotation;
  };
  const Case cases[] = {
      {ShapeTag::ellipse, {0.3f, 1, 2, 3, 4}, 0, {1, 2, 3, 4}, {0, 0, 0, 0}, 0.3f},
      {ShapeTag::capsule, {5, 6, 1, 2, 3, 4}, 1, {1, 2, 3, 4}, {5, 6, 0, 0}, 0},
      {ShapeTag::box, {7, 0.5f, 1, 2, 3, 4}, 2, {1, 2, 3, 4}, {7, 0, 0, 0}, 0.5f},
      {ShapeTag::triangle, {9, 1, 2, 3, 4, 5, 6}, 3, {1, 2, 3, 4}, {5, 6, 9, 0}, 0},
      {ShapeTag::bezier, {7, 8, 1, 2, 3, 9, 5, 6}, 4, {1, 2, 3, 9}, {5, 6, 7, 8}, 0},
      {ShapeTag::arc, {10, 2, 0.1f, 0.2f, 1, 2}, 6, {1, 2, 10, 2}, {0.1f, 0.2f, 0, 0}, 0},
      {ShapeTag::glyph, {1, 2, 3, 4, 0.1f, 0.2f, 0.3f, 0.4f}, 5, {1, 2, 3, 4}, {0.1f, 0.2f, 0.3f, 0.4f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const ShapeInstance s = make_shape_instance({c.tag, c.v}, {1, 0, 0, 1}, {0, 0, 1, 1}, 1, 2.5f);
    EXPECT_EQ(s.info[0], c.kind);
    EXPECT_EQ(s.info[1], 1.0f);
    EXPECT_EQ(s.info[2], c.rotation);
    EXPECT_EQ(s.info[3], 2.5f);
    EXPECT_EQ(s.p0, c.p0);
    EXPECT_EQ(s.p1, c.p1);
    EXPECT_EQ(s.c0, 0xFF0000FFu);
    EXPECT_EQ(s.c1, 0xFFFF0000u);
    EXPECT_EQ(s.fx, Vec4{});
  }
}

// The control point (5, 0) lies on the chord from (0, 0) to (10, 0), so its y moves to 0.02 while
// x stays 5. When all three points coincide the chord has no direction, and the control point
// stays where it is.
TEST(MakeShapeInstance, StraightBezierControlIsNudgedAcrossTheChord) {
  const ShapeInstance s = make_shape_instance({ShapeTag::bezier, {1, 1, 0, 0, 5, 0, 10, 0}}, white, white, 0, 0);
  EXPECT_FLOAT_EQ(s.p0[2], 5.0f);
  EXPECT_FLOAT_EQ(s.p0[3], 0.02f);
  const ShapeInstance point = make_shape_instance({ShapeTag::bezier, {1, 1, 3, 3, 3, 3, 3, 3}}, white, white, 0, 0);
  EXPECT_EQ(point.p0[2], 3.0f);
  EXPECT_EQ(point.p0[3], 3.0f);
}

// The 100 by 40 rectangle at (10, 20) is stored as centre (60, 40) and half sides (50, 20), so the
// corner limit is 20. A NaN radius also becomes 20, and a negative one passes through unchanged.
TEST(PushRoundedRect, CornerIsClampedToTheShorterHalfSide) {
  struct Case {
    float radius, corner;
  };
  for (const Case c : {Case{50, 20}, Case{nan_f, 20}, Case{-3, -3}, Case{5, 5}}) {
    DrawList list;
    push_rounded_rect(list, 10, 20, 100, 40, c.radius, white);
    ASSERT_EQ(list.instances.size(), 1u);
    const ShapeInstance& s = list.instances[0];
    EXPECT_EQ(s.info[0], 2.0f);
    EXPECT_EQ(s.p1[0], c.corner) << c.radius;
    EXPECT_EQ(s.p0, (Vec4{60, 40, 50, 20}));
  }
}

TEST(PushShape, ModesApplyOnlyOutsideInterfaceSpace) {
  for (uint8_t space : {0, 1, 2}) {
    DrawList list;
    list.space = space;
    list.rim_mode = 1;
    list.shaded_mode = 1;
    list.thin_mode = 1;
    list.wobble = {1, 2, 3, 0};
    list.va = {1, 1, 1, 1};
    list.vb = {2, 2, 2, 2};
    ShapeInstance s = make_shape_instance({ShapeTag::ellipse, {0, 0, 0, 1, 1}}, white, white, space & 1u, 0);
    // Filled with a value the list doesn't hold, to show that the push overwrites fx with the
    // wobble in every space tested.
    s.fx = {9, 9, 9, 9};
    push_shape(list, s);
    const ShapeInstance& got = list.instances.back();
    EXPECT_EQ(got.fx, list.wobble);
    if (space == 1) {
      EXPECT_EQ(got.info[1], 1.0f);
      EXPECT_EQ(got.va, Vec4{});
      EXPECT_EQ(got.vb, Vec4{});
    } else {
      // Rim adds 4, shading 8 and thin 16 to the space bit, which is 0 for spaces 0 and 2. In
      // space 1 the bit stays alone and the volumes stay zero.
      EXPECT_EQ(got.info[1], 4.0f + 8.0f + 16.0f);
      EXPECT_EQ(got.va, list.va);
      EXPECT_EQ(got.vb, list.vb);
    }
  }
}

TEST(PushSoftShape, AppendsWithoutWobbleOrModes) {
  DrawList list;
  list.space = 0;
  list.rim_mode = 1;
  list.wobble = {1, 1, 1, 0};
  push_soft_shape(list, {ShapeTag::ellipse, {0, 0, 0, 5, 5}}, white, 3);
  EXPECT_EQ(list.instances[0].info[1], 0.0f);
  EXPECT_EQ(list.instances[0].info[3], 3.0f);
  EXPECT_EQ(list.instances[0].fx, Vec4{});
}

// Growing by 2 touches different words per tag: a box gains 2 on its first word and both half
// sides, an arc on its half width but not its radius, and a glyph on nothing.
TEST(InflateShape, GrowsEachTagItsOwnWay) {
  const std::array<float, 8> v{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    uint32_t tag;
    std::array<float, 8> want;
  };
  const Case cases[] = {
      {ShapeTag::ellipse, {1, 2, 3, 6, 7, 6, 7, 8}},  {ShapeTag::capsule, {3, 4, 3, 4, 5, 6, 7, 8}},
      {ShapeTag::box, {3, 2, 3, 4, 7, 8, 7, 8}},      {ShapeTag::triangle, {3, 2, 3, 4, 5, 6, 7, 8}},
      {ShapeTag::bezier, {3, 4, 3, 4, 5, 6, 7, 8}},   {ShapeTag::arc, {1, 4, 3, 4, 5, 6, 7, 8}},
      {ShapeTag::glyph, v},
  };
  for (const Case& c : cases) EXPECT_EQ(inflate_shape({c.tag, v}, 2).v, c.want) << c.tag;
}

TEST(FlushOutlined, OutlinesFirstWithTheCallersRimThenFillsWithShading) {
  DrawList list;
  list.space = 0;
  list.rim_mode = 1;
  list.shaded_mode = 1;
  OutlineGroup group;
  push_outlined_solid(group, {ShapeTag::ellipse, {0, 0, 0, 5, 5}}, white);  // opaque
  // Set between the two pushes, so the flush must use the value each shape was pushed with: 0 for
  // the first and 1 for the second.
  group.thin = 1;
  push_outlined(group, {ShapeTag::ellipse, {0, 10, 0, 5, 5}}, white, {1, 1, 1, 0.5f});  // see-through
  const Rgba dark{0.16f, 0.13f, 0.10f, 1};
  flush_outlined(group, list, dark, 2);

  // Both outlines come before both fills, so no outline in the group is drawn over a fill. Each
  // outline is its shape inflated by the width, 5 + 2 = 7.
  ASSERT_EQ(list.instances.size(), 4u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list.instances[i].info[1], 4.0f) << "outline keeps rim, no shading, no thin";
    EXPECT_EQ(list.instances[i].p0[2], 7.0f);
    EXPECT_EQ(list.instances[i].c0, pack_rgba8(dark));
  }
  // The opaque shape's outline carries the width in fx[3]; the see-through one's carries 0.
  EXPECT_EQ(list.instances[0].fx[3], 2.0f);
  EXPECT_EQ(list.instances[1].fx[3], 0.0f);
  EXPECT_EQ(list.instances[2].info[1], 8.0f) << "fill: rim off, shading back";
  EXPECT_EQ(list.instances[3].info[1], 8.0f + 16.0f) << "thin taken from the shape";
  EXPECT_EQ(list.rim_mode, 1);
  EXPECT_EQ(list.shaded_mode, 1);
  EXPECT_EQ(list.thin_mode, 0);
  EXPECT_TRUE(group.shapes.empty());
}

// At width 0 the outline pass adds nothing, and the fills keep the order they were pushed in.
TEST(FlushOutlined, ZeroWidthDrawsOnlyTheFills) {
  DrawList list;
  OutlineGroup group;
  push_outlined_solid(group, {ShapeTag::ellipse, {0, 0, 0, 5, 5}}, white);
  push_outlined_solid(group, {ShapeTag::box, {0, 0, 1, 1, 5, 5}}, white);
  flush_outlined(group, list, white, 0);
  ASSERT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.instances[0].info[0], 0.0f);
  EXPECT_EQ(list.instances[1].info[0], 2.0f);
}

// Even with nothing to draw, a flush leaves thin mode at 0, while rim and shading come back as the
// caller had them.
TEST(FlushOutlined, EmptyGroupOnlyResetsTheModes) {
  DrawList list;
  list.rim_mode = 1;
  list.shaded_mode = 1;
  list.thin_mode = 1;
  OutlineGroup group;
  flush_outlined(group, list, white, 2);
  EXPECT_TRUE(list.instances.empty());
  EXPECT_EQ(list.rim_mode, 1);
  EXPECT_EQ(list.shaded_mode, 1);
  EXPECT_EQ(list.thin_mode, 0);
}

// Both regions start at instance 1, after the one rectangle already pushed. Turning clipping off
// is recorded as a region too, one without a rectangle.
TEST(PushClip, RegionStartsAtTheCurrentInstanceCount) {
  DrawList list;
  push_rounded_rect(list, 0, 0, 1, 1, 0, white);
  push_clip(list, ClipRect{1, 2, 3, 4});
  push_clip(list, std::nullopt);
  ASSERT_EQ(list.clip_regions.size(), 2u);
  EXPECT_EQ(list.clip_regions[0].first_instance, 1u);
  EXPECT_TRUE(list.clip_regions[0].rect.has_value());
  EXPECT_FALSE(list.clip_regions[1].rect.has_value());
}

TEST(DrawListClear, EmptiesTheFrameButKeepsVolumesAndCache) {
  DrawList list;
  list.space = 1;
  list.wobble = {1, 2, 3, 4};
  list.va = {1, 2, 3, 4};
  list.vb = {5, 6, 7, 8};
  list.rim_mode = list.shaded_mode = list.thin_mode = 1;
  list.layer_cache.atlas_id = 7;
  push_rounded_rect(list, 0, 0, 1, 1, 0, white);
  push_clip(list, std::nullopt);
  list.goo_blobs.push_back({});
  list.cache_jobs.push_back(CacheJob{});
  draw_list_clear(list);
  EXPECT_TRUE(list.instances.empty());
  EXPECT_TRUE(list.clip_regions.empty());
  EXPECT_TRUE(list.goo_blobs.empty());
  EXPECT_TRUE(list.cache_jobs.empty());
  EXPECT_EQ(list.wobble, Vec4{});
  EXPECT_EQ(list.va, (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(list.vb, (Vec4{5, 6, 7, 8}));
  EXPECT_EQ(list.rim_mode + list.shaded_mode + list.thin_mode, 0);
  // Clearing doesn't keep the caller's space: it goes from 1 back to 2, so a painter that needs
  // another space must set it again after each clear.
  EXPECT_EQ(list.space, 2);
  EXPECT_EQ(list.layer_cache.atlas_id, 7u);
}

}  // namespace
}  // namespace wendle
