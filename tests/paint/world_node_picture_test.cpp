// Pictures of the world nodes on the real adapter (build/test-output/paint_node_*.png): saplings of every
// species through the year, stumps, bushes and rocks at several fullnesses with and without snow, and a
// rustling tree dropping its leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "paint/trees.h"
#include "paint/world_nodes.h"
#include "paint_picture.h"
#include "tree_fixture.h"

namespace wendle {
namespace {

// Backdrop for the pictures. The pixel counts below rest on it staying well away from the colours
// they look for, so a new shade here has to be checked against each of them.
constexpr Rgba meadow{0.55f, 0.72f, 0.42f, 1.0f};

// Renders, checks that something was drawn, and hands the picture back for pixel counts. ppu is
// pixels per world unit: at 1 the picture spans 800 units, at 0.75 about 1067, so rows centred on
// x 0 must fit within half of that on either side.
test::Picture shoot(const DrawList& list, const std::string& name, float ppu = 1.0f) {
  const test::Picture p = test::render_picture(list, name, 800, 240, 0, -40, ppu, meadow);
  test::expect_drawn(p, name);
  return p;
}

// The node starts full and without a planter, so a tree is standing and wild until a test lowers
// the amount or sets planter and species.
WorldNode node_of(WorldNodeKind kind, std::uint32_t id) {
  WorldNode n;
  n.kind = kind;
  n.id = id;
  n.max_amount = node_max_amount(kind);
  n.amount = n.max_amount;
  return n;
}

// Centres a row of n columns on x 0: four columns 170 apart land at -255, -85, 85 and 255. n must
// be at least 1, because n - 1 is unsigned and would wrap.
float column_x(std::size_t i, std::size_t n, float spacing) {
  return (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * spacing;
}

TEST(NodePictures, SaplingsOfEverySpeciesThroughTheYear) {
  struct Moment {
    const char* name;
    Season season;
    float p;
  };
  // The name ends up in the picture's file name, so two moments with the same name would overwrite
  // each other.
  constexpr std::array<Moment, 5> moments{{{"spring_bare", Season::Spring, 0.01f},
                                           {"spring", Season::Spring, 0.3f},
                                           {"summer", Season::Summer, 0.5f},
                                           {"fall", Season::Fall, 0.6f},
                                           {"winter", Season::Winter, 0.5f}}};
  for (const Moment& m : moments) {
    DrawList list;
    for (std::uint8_t species = 0; species < 6; ++species) {
      // The sizes a planted tree takes from sprouting to a quarter grown.
      for (int step = 0; step < 2; ++step) {
        const float s = step == 0 ? 0.7f : 1.3f;
        // Two neighbouring columns per species, small then large: species 3 at step 1 is column 7
        // of 12, at x 90.
        draw_sapling(list, column_x(species * 2u + step, 12, 60.0f), 20.0f, s, species, m.p, m.season);
      }
    }
    shoot(list, std::string("paint_node_saplings_") + m.name, 1.0f);
  }
}

TEST(NodePictures, StumpsOfEverySpecies) {
  DrawList list;
  for (std::uint8_t species = 0; species < 6; ++species) {
    WorldNode n = node_of(WorldNodeKind::Tree, planted_id_base + species);
    // Without a planter the species would be ignored and the six stumps would share the look of
    // wild trees.
    n.planter = "Pebble";
    n.species = species;
    // This low amount is what turns the tree into a stump; the fullness passed to draw_tree does
    // not decide it.
    n.amount = 0.5f;
    draw_tree(list, n, column_x(species, 6, 120.0f), 20.0f, 1.0f, 0.0f, 0, 0, 0, 0.5f, Season::Summer);
  }
  const test::Picture p = shoot(list, "paint_node_stumps");
  EXPECT_GT(p.pixels_near(224, 191, 138, 6), 200u) << "cut faces";
}

TEST(NodePictures, BushesAtSeveralFullnesses) {
  for (const auto& [name, season, p, snowy] :
       {std::tuple{"summer", Season::Summer, 0.5f, false}, std::tuple{"winter", Season::Winter, 0.5f, true}}) {
    DrawList list;
    // Thirds fall on whole berries out of nine, so the four bushes carry 0, 3, 6 and 9.
    constexpr std::array<float, 4> fullness{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (std::size_t i = 0; i < fullness.size(); ++i) {
      draw_tree(list, node_of(WorldNodeKind::Bush, 100 + static_cast<std::uint32_t>(i)), column_x(i, 4, 170.0f), 20.0f,
                1.4f, fullness[i], 0, 0, 0, p, season);
    }
    const std::string picture_name = std::string("paint_node_bushes_") + name;
    const test::Picture picture = shoot(list, picture_name);
    EXPECT_GT(picture.pixels_near(255, 93, 108, 30), 100u) << picture_name << ": berries";
    // Checks both ways: winter needs more than 100 nearly white pixels, and summer may have at
    // most 100.
    EXPECT_EQ(picture.pixels_near(255, 255, 255, 3) > 100, snowy) << picture_name;
  }
}

TEST(NodePictures, RocksWithAndWithoutSnow) {
  DrawList list;
  constexpr std::array<float, 3> fullness{0.0f, 0.5f, 1.0f};
  for (std::size_t i = 0; i < 6; ++i) {
    // The first three rocks are summer and the last three winter, with i % 3 repeating the
    // fullnesses: i = 4 is a half-mined winter rock at x 187.5.
    const bool winter = i >= 3;
    draw_tree(list, node_of(WorldNodeKind::Rock, 200 + static_cast<std::uint32_t>(i)), column_x(i, 6, 125.0f), 20.0f,
              1.3f, fullness[i % 3], 0, 0, 0, 0.5f, winter ? Season::Winter : Season::Summer);
  }
  const test::Picture p = shoot(list, "paint_node_rocks");
  EXPECT_GT(p.pixels_near(255, 255, 255, 3), 40u) << "snow on the winter rocks";
  EXPECT_GT(p.pixels_near(183, 191, 198, 12), 100u) << "stone";
}

// Everything but the rustle and x is fixed, including the shake of 0.9, so two lists made at the
// same x can differ only by what the rustle adds. The wiggle already on the passed tree is
// overwritten.
DrawList rustling_tree(const WorldNode& tree, float rustle, float x) {
  DrawList list;
  WorldNode n = tree;
  n.wiggle = rustle;
  draw_tree(list, n, x, 90.0f, 1.0f, 1.0f, 1.5f, 0.9f, 0.8f, 0.5f, Season::Fall);
  return list;
}

TEST(NodePictures, RustlingTreeDropsLeaves) {
  DrawList list;
  WorldNode tree = node_of(WorldNodeKind::Tree, 77);
  const std::array<float, 3> rustle{0.0f, 0.45f, 1.0f};
  for (std::size_t i = 0; i < rustle.size(); ++i) {
    tree.wiggle = rustle[i];
    const float shake = rustle[i] * 2.0f;
    draw_tree(list, tree, column_x(i, 3, 260.0f), 90.0f, 1.0f, 1.0f, 1.5f, shake, 0.8f, 0.5f, Season::Fall);
  }
  shoot(list, "paint_node_rustle", 0.75f);

  // Shaken alike, a rustling tree is the still one and four small leaves after it, which drift lower
  // as the rustle dies away.
  const DrawList still = rustling_tree(tree, 0.0f, 0.0f);
  float leaves_y[2] = {0.0f, 0.0f};
  const float rustles[2] = {1.0f, 0.45f};
  for (std::size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(rustles[r]);
    const DrawList shaken = rustling_tree(tree, rustles[r], 0.0f);
    // Must be an ASSERT: the iterators below step back four from the end, which is invalid in a
    // shorter list.
    ASSERT_EQ(shaken.instances.size(), still.instances.size() + 4);
    const std::vector<ShapeInstance> body(shaken.instances.begin(), shaken.instances.end() - 4);
    EXPECT_TRUE(test::same_shapes(body, still.instances));
    for (auto it = shaken.instances.end() - 4; it != shaken.instances.end(); ++it) {
      EXPECT_EQ(it->info[0], static_cast<float>(ShapeKind::ellipse));
      EXPECT_LT(std::max(it->p0[2], it->p0[3]), 8.0f);
      // Adding a quarter of each y gives the mean height of the four leaves. y grows downwards, so
      // a larger mean is a lower one.
      leaves_y[r] += it->p0[1] / 4.0f;
    }
  }
  EXPECT_GT(leaves_y[1], leaves_y[0] + 10.0f) << "the leaves fall as the rustle fades";

  // And they show: the rustling tree on the right differs from the still one on the left.
  DrawList pair = rustling_tree(tree, 0.0f, -200.0f);
  const DrawList right = rustling_tree(tree, 0.45f, 200.0f);
  pair.instances.insert(pair.instances.end(), right.instances.begin(), right.instances.end());
  const test::Picture p = shoot(pair, "paint_node_rustle_leaves", 0.75f);  // 300 pixels apart
  std::size_t differ = 0;
  for (std::uint32_t y = 0; y < p.h; ++y) {
    // Each pixel is compared with the one 300 to its right, so x ends at 499 in a picture 800 wide
    // to keep x + 300 inside the row.
    for (std::uint32_t x = 0; x + 300 < p.w; ++x) {
      const std::uint8_t* a = p.at(x, y);
      const std::uint8_t* b = p.at(x + 300, y);
      // The bytes widen to int before subtracting, so differences may be negative until abs. The
      // three channels are summed first and then held against 24, which lets slight blending noise
      // pass.
      differ += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24 ? 1 : 0;
    }
  }
  EXPECT_GT(differ, 60u);
}

}  // namespace
}  // namespace wendle
