// The ten fish and the Fish Book's dark stand-in through the real renderer, for a reviewer to look at.
#include <gtest/gtest.h>

#include "base/numeric.h"
#include "paint/fish_painter.h"
#include "paint_picture.h"

namespace wendle {
namespace {

// Five columns 130 units apart and two rows 110 apart spread the fish from (70, 60) to (590, 170),
// which the picture centre (330, 225) holds in view together with the dark copies.
TEST(FishPictures, TheTenFishAndTheirDarkStandIns) {
  DrawList list;
  list.space = 0;
  const auto& table = fish_table();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const float x = 70.0f + 130.0f * static_cast<float>(k % 5);
    const float y = 60.0f + 110.0f * static_cast<float>(k / 5);
    draw_fish(list, table[k], x, y, 1.6f, 0.0f, 0.0f);
    // The rows at y 60 and 170 repeat at 290 and 400, clear of the coloured ones.
    draw_fish(list, dark_fish(table[k]), x, y + 230.0f, 1.6f, 0.0f, 0.0f);
  }
  const test::Picture p = test::render_picture(list, "paint_fish_table", 700, 500, 330.0f, 225.0f, 1.0f);
  test::expect_drawn(p, "paint_fish_table");
  // The body is shaded from 1.1 to 0.85 times this colour; at the 0.85 end green is 44, more than
  // 6 from 52, so part of the body goes uncounted.
  EXPECT_GT(p.pixels_near(36, 52, 60, 6), 2000u) << "the dark stand-ins";
  EXPECT_GT(p.pixels_near(255, 255, 255, 6), 200u) << "eyes";
}

TEST(FishPictures, AFishTurnsWholeAndWagsItsTail) {
  DrawList list;
  list.space = 0;
  const float angles[] = {0.0f, 0.5f * pi, pi, 1.5f * pi};
  for (int i = 0; i < 4; ++i) {
    draw_fish(list, fish_info(9), 90.0f + 190.0f * static_cast<float>(i), 80.0f, 2.0f, angles[i], 0.0f);
    // The times run -pi/28, 0, pi/28 and pi/14, so the second fish in the lower row shows the tail
    // at rest.
    draw_fish(list, fish_info(5), 90.0f + 190.0f * static_cast<float>(i), 220.0f, 2.0f, 0.0f,
              pi / 28.0f * static_cast<float>(i - 1));
  }
  const test::Picture p = test::render_picture(list, "paint_fish_turns", 800, 300, 375.0f, 150.0f, 1.0f);
  test::expect_drawn(p, "paint_fish_turns");
  EXPECT_GT(p.pixels_near(255, 216, 77, 10), 30u) << "the Royal Snapper's crowns";
}

}  // namespace
}  // namespace wendle
