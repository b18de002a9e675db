// The fish painter's shapes: the fish frame turning whole, the tail wag, the rainbow's cycle, the
// markings and features each row asks for, and the Fish Book's dark stand-in.
#include <gtest/gtest.h>

#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/fish_painter.h"

namespace wendle {
namespace {

// Three outlines (tail, dorsal fin, body) come first, then the three fills in the same order.
constexpr std::size_t tail_fill = 3;
constexpr std::size_t dorsal_fill = 4;
constexpr std::size_t body_fill = 5;

DrawList fish_list(const FishInfo& fish, float a, float t, float s = 1.0f) {
  DrawList list;
  list.space = 0;
  draw_fish(list, fish, 100.0f, 50.0f, s, a, t);
  return list;
}

// Direction from the tail's base corner to the middle of its two far corners.
float tail_angle(const ShapeInstance& tail) {
  const float mx = 0.5f * (tail.p0[2] + tail.p1[0]);
  const float my = 0.5f * (tail.p0[3] + tail.p1[1]);
  return std::atan2(my - tail.p0[1], mx - tail.p0[0]);
}

TEST(FishPainter, TheFrameTurnsWholeSoAtHalfATurnTheDorsalFinHangsBelow) {
  const FishInfo& bluegill = fish_info(0);  // 24 x 12
  const ShapeInstance up = fish_list(bluegill, 0.0f, 0.0f).instances[dorsal_fill];
  const ShapeInstance down = fish_list(bluegill, pi, 0.0f).instances[dorsal_fill];
  // The fin's tip is the fish point (-0.15 L, 1.5 H).
  EXPECT_NEAR(up.p1[0], 100.0f - 3.6f, 1e-3f);
  EXPECT_NEAR(up.p1[1], 50.0f - 18.0f, 1e-3f);
  EXPECT_NEAR(down.p1[0], 100.0f + 3.6f, 1e-3f);
  EXPECT_NEAR(down.p1[1], 50.0f + 18.0f, 1e-3f);
}

TEST(FishPainter, TheTailPointsStraightBackAtRestAndWagsAQuarterRadian) {
  const FishInfo& perch = fish_info(1);
  const float still = tail_angle(fish_list(perch, 0.0f, 0.0f).instances[tail_fill]);
  EXPECT_NEAR(std::cos(still), -1.0f, 1e-5f);
  EXPECT_NEAR(std::sin(still), 0.0f, 1e-5f);
  const float wagged = tail_angle(fish_list(perch, 0.0f, pi / 28.0f).instances[tail_fill]);
  EXPECT_NEAR(std::cos(wagged), std::cos(pi + 0.25f), 1e-4f);
  EXPECT_NEAR(std::sin(wagged), std::sin(pi + 0.25f), 1e-4f);
  // The base stays on the body's back end, 0.9 L behind the centre.
  EXPECT_NEAR(fish_list(perch, 0.0f, pi / 28.0f).instances[tail_fill].p0[0], 100.0f - 0.9f * 22.0f, 1e-3f);
}

TEST(FishPainter, TheRainbowWigglerCyclesEveryFiveSeconds) {
  const FishInfo& wiggler = fish_info(8);
  ASSERT_TRUE(wiggler.rainbow);
  const ShapeInstance a = fish_list(wiggler, 0.0f, 1.3f).instances[body_fill];
  const ShapeInstance b = fish_list(wiggler, 0.0f, 6.3f).instances[body_fill];
  const ShapeInstance c = fish_list(wiggler, 0.0f, 2.55f).instances[body_fill];
  EXPECT_EQ(a.c0, b.c0);
  EXPECT_EQ(a.c1, b.c1);
  EXPECT_NE(a.c0, c.c0);
}

TEST(FishPainter, ABodyBrighterThanElevenTwelfthsTopsOutAtFull) {
  const FishInfo& zebra = fish_info(3);  // body (244, 241, 232)
  const ShapeInstance body = fish_list(zebra, 0.0f, 0.0f).instances[body_fill];
  EXPECT_EQ(body.c0, pack_rgba8({1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(body.c1 & 0xffu, 207u);  // 244 x 0.85
}

TEST(FishPainter, EachRowDrawsItsMarkingsEyesAndFeatures) {
  // Seven shapes always (three outlines, tail, dorsal fin, body, side fin); stripes add 3, spots 4,
  // each eye 2, whiskers 2, the crown 3.
  const std::size_t expected[10] = {9, 12, 13, 12, 9, 15, 17, 13, 9, 15};
  for (std::uint8_t k = 0; k < 10; ++k) {
    EXPECT_EQ(fish_list(fish_info(k), 0.3f, 0.7f).instances.size(), expected[k]) << fish_info(k).name;
  }
}

TEST(FishPainter, TheGooglyGobyLooksOutOfThreeEyes) {
  const DrawList list = fish_list(fish_info(6), 0.0f, 0.0f);  // 20 x 11
  const std::uint32_t white = pack_rgba8({1.0f, 1.0f, 1.0f, 1.0f});
  std::vector<std::array<float, 3>> eyes;
  for (const ShapeInstance& s : list.instances) {
    if (s.c0 == white && shape_kind_of(s) == 0) eyes.push_back({s.p0[0], s.p0[1], s.p0[2]});
  }
  ASSERT_EQ(eyes.size(), 3u);
  const float at[3][2] = {{0.5f, 0.3f}, {0.32f, 0.55f}, {0.14f, 0.3f}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(eyes[i][0], 100.0f + at[i][0] * 20.0f, 1e-3f);
    EXPECT_NEAR(eyes[i][1], 50.0f - at[i][1] * 11.0f, 1e-3f);
    EXPECT_NEAR(eyes[i][2], 4.4f, 1e-5f);
  }
}

TEST(FishPainter, TheDarkStandInIsPlainAndAllOneColour) {
  const Rgba dark_colour = rgb8(36, 52, 60);
  const std::uint32_t dark = pack_rgba8(dark_colour);
  const std::uint32_t outline = pack_rgba8(outline_colour);
  for (const FishInfo& fish : fish_table()) {
    const FishInfo stand_in = dark_fish(fish);
    EXPECT_EQ(stand_in.name, fish.name);
    EXPECT_EQ(stand_in.length, fish.length);
    EXPECT_EQ(stand_in.height, fish.height);
    EXPECT_EQ(stand_in.body, dark_colour);
    EXPECT_EQ(stand_in.fin, dark_colour);
    const DrawList list = fish_list(stand_in, 0.0f, 2.0f);
    ASSERT_EQ(list.instances.size(), 7u) << fish.name;
    for (std::size_t i = 0; i < list.instances.size(); ++i) {
      const ShapeInstance& s = list.instances[i];
      if (i == body_fill) continue;  // the dark colour shaded light to dark
      EXPECT_TRUE((s.c0 == dark && s.c1 == dark) || (s.c0 == outline && s.c1 == outline)) << fish.name << " " << i;
    }
    const ShapeInstance& body = list.instances[body_fill];
    EXPECT_EQ(body.c0, pack_rgba8({dark_colour.r * 1.1f, dark_colour.g * 1.1f, dark_colour.b * 1.1f, 1.0f}));
    EXPECT_EQ(body.c1, pack_rgba8({dark_colour.r * 0.85f, dark_colour.g * 0.85f, dark_colour.b * 0.85f, 1.0f}));
  }
}

}  // namespace
}  // namespace wendle
