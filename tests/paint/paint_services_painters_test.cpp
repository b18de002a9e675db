// The icon set, the goods icons and the small world painters, read back from the shapes they append:
// parts in order with outlines before fills, outline widths, colours, geometry the world painter relies
// on, and pictures that depend on nothing but the arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/shape_words.h"
#include "paint/icons.h"
#include "paint/small_painters.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

constexpr Rgba icon_outline{0.13f, 0.11f, 0.09f, 1.0f};
constexpr Rgba goods_outline{0.16f, 0.13f, 0.10f, 1.0f};

DrawList world_list() {
  DrawList list;
  list.space = 0;
  return list;
}

// One letter per instance: 'o' the icon outline colour, 'g' the goods outline colour, 't' a glyph,
// 'f' any other fill.
std::string colour_pattern(const DrawList& list) {
  std::string s;
  for (const ShapeInstance& i : list.instances) {
    if (shape_kind_of(i) == 5) s += 't';
    else if (i.c0 == pack_rgba8(icon_outline)) s += 'o';
    else if (i.c0 == pack_rgba8(goods_outline)) s += 'g';
    else s += 'f';
  }
  return s;
}

std::string icon_pattern(std::uint8_t kind) {
  DrawList list = world_list();
  draw_icon(list, kind, 50.0f, 60.0f, 20.0f);
  return colour_pattern(list);
}

std::string goods_pattern(std::uint8_t goods) {
  DrawList list = world_list();
  draw_goods_icon(list, goods, 50.0f, 60.0f, 20.0f);
  return colour_pattern(list);
}

bool same_bytes(const std::vector<ShapeInstance>& a, const std::vector<ShapeInstance>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ShapeInstance)) == 0;
}

TEST(Icons, EveryKindDrawsItsPartsOutlinesFirst) {
  // The part sequence of each picture: a missing, extra or reordered part changes its row.
  const char* const expected[icon_count] = {
      "oofff",       // 0 hammer: handle and head outlined, then the shine
      "ooooofffff",  // 1 paw: pad and four toes
      "ooofff",      // 2 heart
      "ooff",        // 3 up arrow
      "ofoff",       // 4 magnifier: handle, rim in the outline colour, lens, glint
      "offff",       // 5 egg and three spots
      "ooffffff",    // 6 house: walls, roof, door, a small heart
      "ooff",        // 7 tick
      "ooff",        // 8 cross
      "oooooo"
      "ffffff",      // 9 star: a larger star in the outline colour, then the star
      "gggfffffff",  // 10 Food
      "gfff",        // 11 Wood
      "gff",         // 12 Stone
      "ooooffff"
      "f",           // 13 drumstick: bone, knobs and meat outlined, then the glint
      "ooooffff",    // 14 sprout
      "tt",          // 15 sleep letters
      "ooffooff",    // 16 swap arrows, one after the other
      "ooff"
      "f",           // 17 water drop
      "offffff"
      "f",           // 18 map: sheet, trail, the X
      "ofoooff"
      "f",           // 19 tree: trunk, then the crown
      "ooooffff",    // 20 wing
      "ggff",        // 21 Essence
  };
  for (std::uint8_t k = 0; k < icon_count; ++k) EXPECT_EQ(icon_pattern(k), expected[k]) << "icon " << int{k};
}

TEST(Icons, GoodsKindsAndUnknownKinds) {
  EXPECT_EQ(goods_pattern(0), "gggfffffff");
  EXPECT_EQ(goods_pattern(1), "gfff");
  EXPECT_EQ(goods_pattern(2), "gff");
  EXPECT_EQ(goods_pattern(3), "ggff");

  DrawList food = world_list();
  DrawList other = world_list();
  draw_goods_icon(food, 0, 1, 2, 10);
  draw_goods_icon(other, 7, 1, 2, 10);
  EXPECT_TRUE(same_bytes(food.instances, other.instances)) << "an unknown good draws Food";

  for (std::uint8_t k : {std::uint8_t{22}, std::uint8_t{23}, std::uint8_t{255}}) {
    DrawList list = world_list();
    draw_icon(list, k, 0, 0, 20);
    EXPECT_TRUE(list.instances.empty()) << "kind " << int{k} << " draws nothing";
  }
}

TEST(Icons, OutlineWidths) {
  EXPECT_FLOAT_EQ(icon_outline_width(5.0f), 1.5f);
  EXPECT_FLOAT_EQ(icon_outline_width(9.375f), 1.5f);
  EXPECT_FLOAT_EQ(icon_outline_width(20.0f), 3.2f);

  // The heart's first instance is its left lobe grown by the outline: radius 0.52 d + w.
  struct Row {
    float d, radius;
  };
  for (const Row& r : {Row{5.0f, 0.52f * 5.0f + 1.5f}, Row{20.0f, 0.52f * 20.0f + 3.2f}}) {
    DrawList list = world_list();
    draw_icon(list, 2, 0, 0, r.d);
    EXPECT_FLOAT_EQ(list.instances[0].p0[2], r.radius) << r.d;
    EXPECT_FLOAT_EQ(list.instances[3].p0[2], 0.52f * r.d) << r.d;
  }

  // A goods icon in the set is 95 % of the size with its own outline: berry 0.52 grown by 0.18.
  DrawList list = world_list();
  draw_icon(list, 10, 0, 0, 20.0f);
  EXPECT_FLOAT_EQ(list.instances[0].p0[2], 0.7f * 19.0f);
  EXPECT_EQ(list.instances[0].c0, pack_rgba8(goods_outline));
}

TEST(Icons, PositionsAreInUnitsOfTheSize) {
  DrawList list = world_list();
  draw_icon(list, 5, 100.0f, 200.0f, 10.0f);  // egg: ellipse at (0, 0.08) radii (0.66, 0.88)
  const ShapeInstance& egg = list.instances[1];
  EXPECT_FLOAT_EQ(egg.p0[0], 100.0f);
  EXPECT_FLOAT_EQ(egg.p0[1], 200.8f);
  EXPECT_FLOAT_EQ(egg.p0[2], 6.6f);
  EXPECT_FLOAT_EQ(egg.p0[3], 8.8f);
}

TEST(Icons, TakeTheListsSpaceAndModes) {
  DrawList world = world_list();
  world.rim_mode = 1;
  world.wobble = {0.5f, 1.0f, 0.2f, 0.0f};
  draw_icon(world, 0, 0, 0, 20);
  draw_goods_icon(world, 1, 0, 0, 20);
  for (const ShapeInstance& s : world.instances) {
    EXPECT_EQ(s.info[1], 4.0f);
    EXPECT_EQ(s.fx, world.wobble);
  }

  DrawList ui;
  ui.space = 1;
  ui.rim_mode = 1;
  draw_icon(ui, 0, 0, 0, 20);
  for (const ShapeInstance& s : ui.instances) EXPECT_EQ(s.info[1], 1.0f);
}

// ---- small painters ----

struct Hsl {
  float h, s, l;
};
Hsl hsl_of(std::uint32_t packed) {
  const float r = static_cast<float>(packed & 0xff) / 255.0f;
  const float g = static_cast<float>((packed >> 8) & 0xff) / 255.0f;
  const float b = static_cast<float>((packed >> 16) & 0xff) / 255.0f;
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  const float l = (hi + lo) / 2.0f;
  const float s = hi == lo ? 0.0f : (hi - lo) / (1.0f - std::fabs(2.0f * l - 1.0f));
  return {0.0f, s, l};
}

TEST(SmallPainters, GlowIsAdditiveWithoutModes) {
  for (std::uint8_t space : {std::uint8_t{0}, std::uint8_t{1}}) {
    DrawList list;
    list.space = space;
    list.rim_mode = 1;
    list.shaded_mode = 1;
    list.thin_mode = 1;
    list.wobble = {1, 2, 3, 4};
    list.va = {1, 1, 1, 1};
    push_glow(list, {ShapeTag::ellipse, {0, 5, 5, 30, 30}}, {1.0f, 0.8f, 0.4f, 0.5f}, 12.0f);
    ASSERT_EQ(list.instances.size(), 1u);
    const ShapeInstance& s = list.instances[0];
    EXPECT_EQ(s.info[1], static_cast<float>(space | 2u));
    EXPECT_EQ(s.info[3], 12.0f);
    EXPECT_EQ(s.fx, Vec4{});
    EXPECT_EQ(s.va, Vec4{});
    EXPECT_EQ(s.vb, Vec4{});
  }
}

TEST(SmallPainters, FlowerColoursRepeatEveryFiveKinds) {
  auto petal = [](std::uint32_t kind) {
    DrawList list = world_list();
    draw_flower(list, kind, 0.0f, 0, 0);
    EXPECT_EQ(list.instances.size(), 7u);
    return list.instances[1].c0;
  };
  EXPECT_EQ(petal(5), petal(0));
  EXPECT_EQ(petal(7), petal(2));
  for (std::uint32_t k = 1; k < 5; ++k) EXPECT_NE(petal(k), petal(0)) << k;
  EXPECT_EQ(petal(0), pack_rgba8(hsl_to_rgba(0.0f, 0.75f, 0.75f)));
}

TEST(SmallPainters, FlowerSwaysAtTheHead) {
  DrawList list = world_list();
  draw_flower(list, 3, 2.5f, 100.0f, 50.0f);
  const ShapeInstance& stem = list.instances[0];
  EXPECT_EQ(stem.p0, (Vec4{100.0f, 50.0f, 102.5f, 38.0f}));
  const ShapeInstance& centre = list.instances[6];
  EXPECT_EQ(centre.p0, (Vec4{102.5f, 36.0f, 2.4f, 2.4f}));
  EXPECT_FLOAT_EQ(list.instances[1].p0[0], 106.5f) << "first petal at angle 0";
}

TEST(SmallPainters, TuftBladesLeanOutAndSway) {
  DrawList list = world_list();
  draw_grass_tuft(list, 12, 0.0f, 1, 10.0f, 20.0f);
  ASSERT_EQ(list.instances.size(), 3u);
  const float lean[3] = {-6.0f, 0.0f, 6.0f};
  for (int j = 0; j < 3; ++j) {
    const ShapeInstance& b = list.instances[j];
    EXPECT_FLOAT_EQ(b.p0[0], 10.0f + 5.0f * static_cast<float>(j - 1));
    EXPECT_FLOAT_EQ(b.p0[2] - b.p0[0], lean[j]) << j;
    EXPECT_EQ(b.p0[1], 20.0f);
    EXPECT_LE(b.p0[3], 3.0f);
    EXPECT_GT(b.p0[3], -1.0f);
    EXPECT_EQ(b.p1[0], 2.2f);
    EXPECT_EQ(b.p1[1], 0.5f);
  }
  DrawList swayed = world_list();
  draw_grass_tuft(swayed, 12, 4.0f, 1, 10.0f, 20.0f);
  EXPECT_FLOAT_EQ(swayed.instances[1].p0[2], 14.0f);
  EXPECT_EQ(swayed.instances[1].p0[3], list.instances[1].p0[3]);
}

TEST(SmallPainters, TuftColoursFollowTheSeason) {
  for (std::uint32_t v = 0; v < 20; ++v) {
    DrawList list = world_list();
    draw_grass_tuft(list, v, 0, 3, 0, 0);
    const Hsl winter = hsl_of(list.instances[0].c0);
    EXPECT_GE(winter.l, 0.6f - 0.005f) << v;
    EXPECT_NEAR(winter.s, 0.25f, 0.02f) << v;
  }
  DrawList summer = world_list();
  draw_grass_tuft(summer, 4, 0, 1, 0, 0);
  EXPECT_LT(hsl_of(summer.instances[0].c0).l, 0.45f);
  DrawList past_winter = world_list();
  DrawList winter = world_list();
  draw_grass_tuft(past_winter, 4, 0, 9, 0, 0);
  draw_grass_tuft(winter, 4, 0, 3, 0, 0);
  EXPECT_TRUE(same_bytes(past_winter.instances, winter.instances)) << "a season past Winter counts as Winter";
}

TEST(SmallPainters, HeartGeometry) {
  DrawList list = world_list();
  draw_heart(list, 0.0f, 0.0f, 9.0f, {1, 0.4f, 0.5f, 1});
  ASSERT_EQ(list.instances.size(), 3u);
  const ShapeInstance& left = list.instances[0];
  const ShapeInstance& right = list.instances[1];
  EXPECT_NEAR((right.p0[0] + right.p0[2]) - (left.p0[0] - left.p0[2]), 20.16f, 1e-4f);
  EXPECT_FLOAT_EQ(list.instances[2].p1[1], 9.45f) << "the point below the centre";
}

TEST(SmallPainters, NoteOutlinesComeFirstAndOpaque) {
  DrawList list = world_list();
  draw_music_note(list, 0, 0, 1.3f, {0.2f, 0.6f, 0.9f, 0.5f});
  ASSERT_EQ(list.instances.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.instances[i].c0, pack_rgba8(outline_colour)) << i;
    EXPECT_EQ(list.instances[i].c0 >> 24, 255u);
    EXPECT_EQ(list.instances[i + 3].c0 >> 24, 128u);
  }
  EXPECT_EQ(shape_kind_of(list.instances[2]), 4u);
  EXPECT_FLOAT_EQ(list.instances[0].p0[2], 9.0f * 1.3f + 1.6f * 1.3f) << "grown by 1.6 of the scale";
}

TEST(SmallPainters, PebbleRingPotAndBuckeye) {
  DrawList list = world_list();
  draw_pebble(list, 5, 6, 10, {1, 0.35f, 0.3f, 0.16f}, {1, 0.45f, 0.35f, 0.6f});
  ASSERT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.instances[0].p0, (Vec4{5, 6, 12, 8}));
  EXPECT_EQ(list.instances[1].p0, (Vec4{5, 6, 10, 6}));

  DrawList pot = world_list();
  draw_pot(pot, 0, 0, 2.0f);
  ASSERT_EQ(pot.instances.size(), 3u);
  EXPECT_EQ(pot.instances[0].c0, pack_rgba8(outline_colour));
  EXPECT_EQ(pot.instances[0].p0, (Vec4{0, -12, 24, 18})) << "body grown by 2";
  EXPECT_EQ(pot.instances[0].p1[0], 8.0f) << "corner min(3 c, 8 c) grown by 2";
  EXPECT_NE(pot.instances[1].c0, pot.instances[1].c1) << "the body is a gradient";
  EXPECT_EQ(pot.instances[2].p0, (Vec4{0, -28, 26, 6}));

  DrawList nut = world_list();
  draw_buckeye(nut, 0, 0, 1.0f);
  ASSERT_EQ(nut.instances.size(), 4u);
  EXPECT_EQ(nut.instances[0].p0[2], 9.0f);
  EXPECT_EQ(nut.instances[3].c0 >> 24, 153u) << "the shine";
}

// Every painter whose pictures are cached: the same arguments give the same shapes, whatever came before.
TEST(SmallPainters, PicturesDependOnlyOnTheirArguments) {
  auto paint_all = [](DrawList& list) {
    draw_flower(list, 3, 1.5f, 7, 8);
    draw_grass_tuft(list, 99, -2.0f, 2, 3, 4);
    draw_pebble(list, 1, 2, 3, {1, 1, 1, 1}, {0, 0, 0, 1});
    draw_buckeye(list, 4, 5, 0.9f);
    draw_heart(list, 6, 7, 9, {1, 0, 0, 1});
    draw_pot(list, 8, 9, 1.1f);
    draw_music_note(list, 1, 1, 1.3f, {0, 0, 1, 1});
    for (std::uint8_t k = 0; k < icon_count; ++k) draw_icon(list, k, 3, 3, 12);
  };
  DrawList a = world_list();
  DrawList b = world_list();
  paint_all(a);
  draw_heart(b, 100, 100, 3, {0, 1, 0, 1});
  b.instances.clear();
  paint_all(b);
  EXPECT_TRUE(same_bytes(a.instances, b.instances));

  DrawList c = world_list();
  DrawList d = world_list();
  draw_grass_tuft(c, 5, 0, 0, 0, 0);
  draw_grass_tuft(d, 6, 0, 0, 0, 0);
  EXPECT_FALSE(same_bytes(c.instances, d.instances)) << "variants differ";
}

}  // namespace
}  // namespace wendle
