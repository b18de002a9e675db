// Pictures of the six species through the year, at every season point where a tree's look changes,
// rendered on the real adapter for a reviewer to open (build/test-output/paint_tree_*.png).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "paint/trees.h"
#include "paint_picture.h"

namespace wendle {
namespace {

constexpr Rgba meadow{0.55f, 0.72f, 0.42f, 1.0f};
constexpr float spacing = 210.0f;
constexpr float foot_y = 150.0f;

// A tree of each species whose leaves come out late enough to show the buds before them.
std::array<TreeLook, 6> row_of_trees() {
  std::array<TreeLook, 6> looks{};
  for (std::uint8_t species = 0; species < 6; ++species) {
    std::uint32_t seed = 1;
    while (tree_palette(seed, species).leaf_out < 0.07f) ++seed;
    looks[species] = tree_palette(seed, species);
  }
  return looks;
}

float foot_x(std::size_t i) { return (static_cast<float>(i) - 2.5f) * spacing; }

test::Picture shoot(const DrawList& list, const std::string& name) {
  const test::Picture p = test::render_picture(list, name, 960, 320, 0, 20, 0.75f, meadow);
  test::expect_drawn(p, name);
  return p;
}

struct SeasonPoint {
  const char* name;
  Season season;
  std::function<float(const TreeLook&)> progress;  // each tree's own moment
  bool snowy;
};

const std::array<SeasonPoint, 14>& season_points() {
  static const std::array<SeasonPoint, 14> points{{
      {"spring_snow", Season::Spring, [](const TreeLook&) { return 0.01f; }, true},
      {"spring_buds", Season::Spring, [](const TreeLook& l) { return (0.04f + l.leaf_out) * 0.5f; }, false},
      {"spring_stage1", Season::Spring, [](const TreeLook& l) { return l.leaf_out + 0.01f; }, false},
      {"spring_stage4", Season::Spring, [](const TreeLook& l) { return l.leaf_out + 0.28f * 4.5f / 8.0f; }, false},
      {"spring_stage6", Season::Spring, [](const TreeLook& l) { return l.leaf_out + 0.28f * 6.5f / 8.0f; }, false},
      {"spring_stage8", Season::Spring, [](const TreeLook&) { return 0.7f; }, false},
      {"summer", Season::Summer, [](const TreeLook&) { return 0.5f; }, false},
      {"fall_turning", Season::Fall, [](const TreeLook& l) { return l.turn_start + 0.15f * 2.5f / 4.0f; }, false},
      {"fall_turned", Season::Fall, [](const TreeLook& l) { return (l.turn_start + 0.15f + l.drop_start) * 0.5f; },
       false},
      {"fall_dropping", Season::Fall, [](const TreeLook& l) { return l.drop_start + 0.12f * 1.5f / 4.0f; }, false},
      {"fall_thin", Season::Fall, [](const TreeLook& l) { return l.drop_start + 0.12f * 3.5f / 4.0f; }, false},
      {"fall_bare", Season::Fall, [](const TreeLook&) { return 0.99f; }, false},
      {"winter_bare", Season::Winter, [](const TreeLook&) { return 0.01f; }, false},
      {"winter_snow", Season::Winter, [](const TreeLook&) { return 0.5f; }, true},
  }};
  return points;
}

TEST(TreePictures, EverySpeciesAtEverySeasonPoint) {
  const std::array<TreeLook, 6> looks = row_of_trees();
  std::vector<test::Picture> pictures;
  for (const SeasonPoint& point : season_points()) {
    DrawList list;
    for (std::size_t i = 0; i < looks.size(); ++i) {
      const float p = point.progress(looks[i]);
      draw_tree_trunk(list, foot_x(i), foot_y, 1.0f, looks[i], 0, p, point.season);
      draw_tree_canopy(list, foot_x(i), foot_y, 1.0f, 1.0f, looks[i], p, point.season);
    }
    const std::string name = std::string("paint_tree_") + point.name;
    pictures.push_back(shoot(list, name));
    const std::size_t snow = pictures.back().pixels_near(246, 250, 252, 6);
    if (point.snowy) {
      EXPECT_GT(snow, 200u) << name << ": no snow";
    } else {
      EXPECT_EQ(snow, 0u) << name << ": snow out of season";
    }
  }
  ASSERT_EQ(pictures.size(), 14u);
  EXPECT_GT(pictures[1].pixels_near(159, 208, 96, 6), 20u) << "buds before leaf-out";
  EXPECT_EQ(pictures[6].pixels_near(159, 208, 96, 6), 0u) << "no buds in Summer";
  // The Tulip Tree's gold once turned, and none of it in Summer.
  EXPECT_GT(pictures[8].pixels_near(230, 200, 74, 10), 200u);
  EXPECT_EQ(pictures[6].pixels_near(230, 200, 74, 10), 0u);
}

TEST(TreePictures, YoungAndGrownTrees) {
  // The growth steps of a planted tree: 0.35 of the size at a quarter grown, then eighths up to 1.
  constexpr std::array<float, 4> sizes{0.35f, 0.35f + 0.65f * 3.0f / 8.0f, 0.35f + 0.65f * 6.0f / 8.0f, 1.0f};
  for (std::uint8_t species = 0; species < 6; ++species) {
    DrawList list;
    const TreeLook look = tree_palette(40 + species, species);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const float x = (static_cast<float>(i) - 1.5f) * 280.0f;
      draw_tree_trunk(list, x, foot_y, sizes[i], look, 0, 0.5f, Season::Summer);
      draw_tree_canopy(list, x, foot_y, sizes[i], 1.0f, look, 0.5f, Season::Summer);
    }
    shoot(list, "paint_tree_sizes_" + std::to_string(species));
  }
}

// Each species in a column, cut down from the top row to the bottom: full, half and no wood left.
TEST(TreePictures, CanopyShrinksAsTheWoodIsCut) {
  constexpr std::array<float, 3> fullness{1.0f, 0.5f, 0.0f};
  constexpr float row_spacing = 300.0f;
  constexpr float centre_y = row_spacing - 130.0f;
  constexpr float ppu = 0.75f;
  constexpr std::uint32_t w = 960, h = 720;
  DrawList list;
  const std::array<TreeLook, 6> looks = row_of_trees();
  for (std::size_t row = 0; row < fullness.size(); ++row) {
    const float y = static_cast<float>(row) * row_spacing;
    for (std::size_t i = 0; i < looks.size(); ++i) {
      draw_tree_trunk(list, foot_x(i), y, 1.0f, looks[i], 0, 0.5f, Season::Summer);
      draw_tree_canopy(list, foot_x(i), y, 1.0f, fullness[row], looks[i], 0.5f, Season::Summer);
    }
  }
  const test::Picture p = test::render_picture(list, "paint_tree_fullness", w, h, 0, centre_y, ppu, meadow);
  test::expect_drawn(p, "paint_tree_fullness");
  // What each tree covers, counted in its own cell of the grid.
  const auto covered = [&](std::size_t i, std::size_t row) {
    const auto px = [&](float world, float centre, std::uint32_t side) {
      return saturate_cast<std::uint32_t>((world - centre) * ppu + 0.5f * static_cast<float>(side));
    };
    const float y = static_cast<float>(row) * row_spacing;
    // From well above the tallest canopy to below the trunk's shadow.
    return p.painted_pixels_in(px(foot_x(i) - 0.5f * spacing, 0, w), px(y - row_spacing + 20.0f, centre_y, h),
                               px(foot_x(i) + 0.5f * spacing, 0, w), px(y + 20.0f, centre_y, h));
  };
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const std::size_t full = covered(i, 0), half = covered(i, 1), cut = covered(i, 2);
    EXPECT_LT(half, full) << "species " << i;
    EXPECT_LT(cut, half) << "species " << i;
    // The trunk and its shadow stay, so the whole tree loses less than its canopy does.
    EXPECT_LT(cut * 10, full * 9) << "species " << i << ": " << cut << " of " << full;
  }
}

TEST(TreePictures, IconsAndSilhouettes) {
  DrawList list;
  for (std::uint8_t species = 0; species < 6; ++species) {
    draw_tree_icon(list, species, foot_x(species), 0.0f, 0.8f, false);
    draw_tree_icon(list, species, foot_x(species), 190.0f, 0.8f, true);
  }
  const test::Picture p = test::render_picture(list, "paint_tree_icons", 960, 480, 0, 20, 0.75f, meadow);
  test::expect_drawn(p, "paint_tree_icons");
  EXPECT_GT(p.pixels_near(44, 74, 42, 4), 500u) << "silhouettes";
}

}  // namespace
}  // namespace wendle
