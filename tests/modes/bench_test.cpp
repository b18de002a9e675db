// The benchmarks' worlds, geometry and lines, without the GPU.
#include <gtest/gtest.h>

#include "shell/modes/mode_bench.h"
#include "sim/monster/creature.h"

namespace wendle {
namespace {

// The expected numbers follow from cells of 110 x 80: centre_x is half the columns' width, and
// centre_y is 40 plus 40 for each full row. So 10 monsters take 4 columns, the root rounded up,
// and 10 / 4 counts 2 rows, giving 220 and 120. For 400, the height 20 * 80 + 80 = 1680 limits the
// zoom.
TEST(BenchGrid, ColumnsAndCamera) {
  struct Case {
    std::uint64_t n;
    std::uint64_t columns;
    float centre_x, centre_y, zoom;
  };
  // zoom = min(1920 / width, 1080 / height, 1) / 0.96 * 0.95 at interface scale 1.
  const std::vector<Case> cases{
      {0, 1, 55.0f, 40.0f, 0.95f / 0.96f},  // an empty grid still has one column
      {1, 1, 55.0f, 80.0f, 0.95f / 0.96f},
      {4, 2, 110.0f, 120.0f, 0.95f / 0.96f},
      {10, 4, 220.0f, 120.0f, 0.95f / 0.96f},
      {400, 20, 1100.0f, 840.0f, 1080.0f / 1680.0f / 0.96f * 0.95f},
  };
  for (const Case& c : cases) {
    const BenchGrid g = bench_grid(c.n, 1.0f);
    EXPECT_EQ(g.columns, c.columns) << c.n;
    EXPECT_FLOAT_EQ(g.centre_x, c.centre_x) << c.n;
    EXPECT_FLOAT_EQ(g.centre_y, c.centre_y) << c.n;
    EXPECT_FLOAT_EQ(g.zoom, c.zoom) << c.n;
  }
  EXPECT_FLOAT_EQ(bench_grid(1, 0.1f).zoom, 0.95f / 0.48f);  // the interface scale counts from 0.5
  // The root of 2^64 - 1 rounds up to 2^32, one more than 32 bits can hold, so the column count
  // must stay 64-bit.
  EXPECT_EQ(bench_grid(18446744073709551615ull, 1.0f).columns, 4294967296ull);
}

TEST(BenchWorld, WanderingGrid) {
  const GameState one = bench_world(1);
  ASSERT_EQ(one.village.monsters.size(), 1u);
  const Durivov& d = one.village.monsters[0];
  EXPECT_EQ(d.id, 1u);
  EXPECT_EQ(d.name, "Bench");
  EXPECT_EQ(d.x, 0.0f);
  // The target is the monster's place plus 400 in x and 60 in y, as the last of ten shows below:
  // 110, 160 gives 510, 220.
  EXPECT_TRUE(activity_eq(d.activity, Activity{Wandering{400.0f, 60.0f}}));
  EXPECT_EQ(one.camera.view_width, 1920.0f);
  EXPECT_EQ(one.camera.view_height, 1080.0f);

  const GameState ten = bench_world(10);
  ASSERT_EQ(ten.village.monsters.size(), 10u);
  const Durivov& last = ten.village.monsters[9];
  EXPECT_EQ(last.id, 10u);
  EXPECT_EQ(last.x, 110.0f);  // 9 mod 4 columns
  // 9 / 4 puts it in row 2, and rows are 80 apart.
  EXPECT_EQ(last.y, 160.0f);
  EXPECT_TRUE(activity_eq(last.activity, Activity{Wandering{510.0f, 220.0f}}));
  EXPECT_EQ(ten.camera.x, 220.0f);
  EXPECT_EQ(ten.camera.y, 120.0f);
  // One shared generator: the first monster is the same whatever N is.
  EXPECT_EQ(ten.village.monsters[0].genome.genes, d.genome.genes);
  // Gives the check above its meaning, which would hold just as well if the generator started
  // afresh for each monster.
  EXPECT_NE(ten.village.monsters[1].genome.genes, d.genome.genes);

  EXPECT_TRUE(bench_world(0).village.monsters.empty());
}

TEST(BenchWorlds, WordsChooseTheVillage) {
  // No word means night; otherwise only the exact word does, so a stray option or a capital N does
  // not.
  EXPECT_TRUE(build_bench_night(std::nullopt));
  EXPECT_TRUE(build_bench_night("night"));
  EXPECT_FALSE(build_bench_night("day"));
  EXPECT_FALSE(build_bench_night("--x"));
  EXPECT_FALSE(build_bench_night("Night"));

  // An empty village answers false, so a world without monsters can't pass for a sleeping one. It
  // would satisfy the check on foo, though, which is why the counts are checked as well.
  const auto all_asleep = [](const GameState& s) {
    for (const Durivov& d : s.village.monsters) {
      if (!activity_eq(d.activity, Activity{Sleeping{}})) return false;
    }
    return !s.village.monsters.empty();
  };
  const GameState night = fill_bench_world("night");
  EXPECT_EQ(night.village.monsters.size(), 400u);
  EXPECT_TRUE(all_asleep(night));
  const GameState foo = fill_bench_world("foo");
  EXPECT_EQ(foo.village.monsters.size(), 400u);
  EXPECT_FALSE(all_asleep(foo));
  EXPECT_EQ(fill_bench_world("demo").village.monsters.size(), 12u);
}

// Builds a shape of kind 2 with p0 as its centre and half sizes. Rotation and softness are 0, so
// neither alters the sizes worked out in the tests.
ShapeInstance box(float cx, float cy, float hw, float hh, float flags = 0.0f) {
  ShapeInstance s;
  s.p0 = {cx, cy, hw, hh};
  s.info = {2.0f, flags, 0.0f, 0.0f};
  return s;
}

// A box of half size 3.5 x 2.5: at 2 px per unit its bounds (0.75 margin) and its quad (1.5 x 0.5)
// are both 8.5 x 6.5 units, 221 px.
TEST(QuadCoverage, ShareOfTheBoundsInsideTheView) {
  const std::vector<ShapeInstance> one{box(0, 0, 3.5f, 2.5f)};
  struct Case {
    std::vector<ShapeInstance> shapes;
    WorldRect view;
    double pixels;
  };
  // Views are x, y, width, height. The box at the origin reaches 4.25 x 3.25 from its centre, so
  // the view starting at x 0 cuts it in half and the one starting at 10, 10 misses it. Two boxes
  // in view add up to 2 * 221 = 442.
  const std::vector<Case> cases{
      {one, {-100, -100, 200, 200}, 221.0},
      {one, {0, -100, 100, 200}, 110.5},  // half outside
      {one, {10, 10, 50, 50}, 0.0},
      {{}, {-100, -100, 200, 200}, 0.0},
      {{box(0, 0, 3.5f, 2.5f), box(50, 50, 3.5f, 2.5f)}, {-100, -100, 200, 200}, 442.0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NEAR(quad_coverage_area(cases[i].shapes, 2.0f, cases[i].view), cases[i].pixels, 1e-3) << i;
  }
}

// At 1 px per unit a box of half size 3.5 x 2.5 has bounds and quad of 10 x 8 px: two such boxes cover
// 80 cells twice; a wider additive glow widens the grid to 18 x 8 but covers nothing.
TEST(MonsterCoverage, CountsCellCentresInsideOpaqueQuads) {
  const std::vector<ShapeInstance> shapes{box(0, 0, 3.5f, 2.5f), box(0, 0, 3.5f, 2.5f),
                                          box(0, 0, 7.5f, 2.5f, ShapeFlags::additive)};
  const MonsterCoverage c = monster_coverage(shapes, 1.0f);
  EXPECT_EQ(c.shapes, 3u);
  EXPECT_EQ(c.quad_pixels, 160u);
  EXPECT_EQ(c.covered_pixels, 80u);

  // The glow alone still counts as a shape, though it adds to neither pixel count.
  const MonsterCoverage glow = monster_coverage({shapes.begin() + 2, shapes.end()}, 1.0f);
  EXPECT_EQ(glow.shapes, 1u);
  EXPECT_EQ(glow.quad_pixels, 0u);
  EXPECT_EQ(glow.covered_pixels, 0u);
  // Nothing covered makes the divisor 0; the ratio must then be 0, not the NaN that dividing would
  // give.
  EXPECT_EQ(overdraw_ratio(0.0, 0.0), 0.0);
  EXPECT_EQ(overdraw_ratio(160.0, 80.0), 2.0);
  EXPECT_EQ(monster_coverage({}, 1.0f).covered_pixels, 0u);
}

TEST(MonsterCoverage, CountersStopAtTheTop) {
  const std::vector<ShapeInstance> pile(70000, box(0, 0, 0.0f, 0.0f));  // one 3 x 3 px quad each
  const MonsterCoverage c = monster_coverage(pile, 1.0f);
  EXPECT_EQ(c.covered_pixels, 9u);
  // Each of the 9 cells stops at 65535, the top of a 16-bit count. Wrapping around instead would
  // leave 70000 - 65536 = 4464 in each.
  EXPECT_EQ(c.quad_pixels, 9u * 65535u);
}

TEST(BenchLines, Formats) {
  EXPECT_EQ(bench_line(4, 321, 0.123, 4.567, 12.0),
            "4 monsters, 321 shapes/frame: sim 0.12 ms, scene build 4.57 ms, gpu 12.00 ms");
  EXPECT_EQ(build_bench_line(1.23456, 5000), "build 1.235 ms/frame, 5000 shapes");
  EXPECT_EQ(fill_head_line("night", 12345, 3.14159),
            "fill-bench night: 12345 world shapes, quads cover 3.1 screens at 2400x1080 (upper bound on fragments)");
  EXPECT_EQ(fill_head_line("foo", 0, 0.0),
            "fill-bench foo: 0 world shapes, quads cover 0.0 screens at 2400x1080 (upper bound on fragments)");
  // The name fills 9 columns and the count 6, so six digits, as in the next case, are the most
  // that still line up.
  EXPECT_EQ(fill_kind_line("ellipse", 120, 0.5), "  ellipse      120 shapes   0.50 screens");
  EXPECT_EQ(fill_kind_line("triangle", 123456, 12.345), "  triangle  123456 shapes  12.35 screens");
  EXPECT_EQ(fill_effect_line("additive glows", 0, 0.0),
            "  additive glows                          0 shapes   0.00 screens");
  EXPECT_EQ(fill_effect_line("rounded shading (monster fills)", 42, 1.0),
            "  rounded shading (monster fills)        42 shapes   1.00 screens");
  // The sign takes up one of the 6 columns: -3 gets four spaces of padding and -0.25 gets one.
  EXPECT_EQ(fill_layer_line("grass", -3, -0.25), "  from grass                             -3 shapes  -0.25 screens");
  EXPECT_EQ(fill_layer_line("plants+rocks", 0, 0.0), "  from plants+rocks                       0 shapes   0.00 screens");
  ShapeInstance goo;
  // info holds kind, flags, rotation and softness, and fx.w is the last number of fx. The quad's
  // pixels are passed in, not worked out from the shape.
  goo.info = {7.0f, 12.0f, 0.0f, 1.3f};
  goo.fx = {0.0f, 0.0f, 0.0f, 0.5f};
  EXPECT_EQ(fill_shape_row(goo, 314.2), "    kind 7 flags 12 fx.w 0.5 soft 1.3 quad    314 px");
  ShapeInstance plain;
  // The kind prints in its shortest form, 7 for 7.0 but 2.5 in full, so a fraction is not hidden
  // by rounding.
  plain.info = {2.5f, 0.0f, 0.0f, 0.0f};
  EXPECT_EQ(fill_shape_row(plain, 123456.7), "    kind 2.5 flags  0 fx.w 0.0 soft 0.0 quad 123457 px");
  // The ratio is passed in beside the two pixel counts, and each number is rounded on its own:
  // 600.6 prints as 601 and 2.0553 as 2.1.
  EXPECT_EQ(fill_monster_line(5, 40, 1234.4, 600.6, 2.0553),
            "  per monster (5 on screen): 40 shapes, 1234 px of quads over 601 px covered = 2.1x overdraw");
  EXPECT_EQ(fill_monster_line(1, 3, 0.0, 0.0, 0.0),
            "  per monster (1 on screen): 3 shapes, 0 px of quads over 0 px covered = 0.0x overdraw");
}

}  // namespace
}  // namespace wendle
