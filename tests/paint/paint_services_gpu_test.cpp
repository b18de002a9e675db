// Pictures of the icons and the small painters through the real renderer, written for review, and the
// layer cache's round trip: pieces drawn into the sprite cache look the same when shown from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "paint/icons.h"
#include "paint/layer_cache.h"
#include "paint/small_painters.h"
#include "paint_picture.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

using test::Picture;

// Fills a draw list, sends it through the renderer and judges the returned pixels by counting,
// since exact pixels are not pinned. The grid tests place each shape in the middle of its own cell
// with Grid::world_x and world_y, then measure the same cell through Grid::at, so a failure names
// the shape at fault. painted_in asks whether enough was drawn, near_in whether an expected colour
// is there. The cache test instead keeps one list over two frames, because the first frame's jobs
// fill the atlas that the second one shows, and compares the two pictures block by block.
DrawList world_list() {
  DrawList list;
  list.space = 0;
  return list;
}

struct Cell {
  std::uint32_t x, y, w, h;  // pixels
};

// Counts pixels where at least one channel is more than the tolerance from the background. The
// background is rounded to bytes first: 0.93 becomes 237, so reds from 229 to 245 still pass as
// empty. The loops stop at the picture's edge, so a cell hanging over it is clipped.
std::size_t painted_in(const Picture& p, const Cell& c, int tolerance = 8) {
  const int bg[3] = {static_cast<int>(p.background.r * 255.0f + 0.5f), static_cast<int>(p.background.g * 255.0f + 0.5f),
                     static_cast<int>(p.background.b * 255.0f + 0.5f)};
  std::size_t n = 0;
  for (std::uint32_t y = c.y; y < c.y + c.h && y < p.h; ++y) {
    for (std::uint32_t x = c.x; x < c.x + c.w && x < p.w; ++x) {
      const std::uint8_t* px = p.at(x, y);
      if (std::abs(px[0] - bg[0]) > tolerance || std::abs(px[1] - bg[1]) > tolerance ||
          std::abs(px[2] - bg[2]) > tolerance) {
        ++n;
      }
    }
  }
  return n;
}

// The reverse of painted_in: all three channels must lie within the tolerance, and alpha is
// ignored. For {1.0, 0.4, 0.55} the target is 255, 102, 140, so a blended edge pixel soon falls
// outside.
std::size_t near_in(const Picture& p, const Cell& c, const Rgba& colour, int tolerance = 14) {
  const int want[3] = {static_cast<int>(colour.r * 255.0f + 0.5f), static_cast<int>(colour.g * 255.0f + 0.5f),
                       static_cast<int>(colour.b * 255.0f + 0.5f)};
  std::size_t n = 0;
  for (std::uint32_t y = c.y; y < c.y + c.h && y < p.h; ++y) {
    for (std::uint32_t x = c.x; x < c.x + c.w && x < p.w; ++x) {
      const std::uint8_t* px = p.at(x, y);
      if (std::abs(px[0] - want[0]) <= tolerance && std::abs(px[1] - want[1]) <= tolerance &&
          std::abs(px[2] - want[2]) <= tolerance) {
        ++n;
      }
    }
  }
  return n;
}

// A grid of `cols` x `rows` cells of `cell` pixels at `ppu` pixels per unit; the world point at the
// middle of cell (i, j), with the picture's centre at the world origin.
struct Grid {
  std::uint32_t cols, rows, cell;
  float ppu;
  std::uint32_t width() const { return cols * cell; }
  std::uint32_t height() const { return rows * cell; }
  // Takes the cell's middle in pixels, moves the origin to the picture's centre and scales to
  // units. With 5 columns of 100 pixels at 4 pixels per unit, column 0 gives (50 - 250) / 4 = -50.
  float world_x(std::uint32_t i) const {
    return (static_cast<float>(i * cell + cell / 2) - static_cast<float>(width()) / 2.0f) / ppu;
  }
  float world_y(std::uint32_t j) const {
    return (static_cast<float>(j * cell + cell / 2) - static_cast<float>(height()) / 2.0f) / ppu;
  }
  // Matches world_x and world_y only while the view is centred on the origin, as render does.
  Cell at(std::uint32_t i, std::uint32_t j) const { return {i * cell, j * cell, cell, cell}; }
  Picture render(const DrawList& list, const std::string& name,
                 Rgba background = {0.93f, 0.93f, 0.88f, 1.0f}) const {
    return test::render_picture(list, name, width(), height(), 0.0f, 0.0f, ppu, background);
  }
};

TEST(PaintServicesPictures, EveryIcon) {
  const Grid grid{6, 4, 100, 1.0f};
  DrawList list = world_list();
  // Kinds run along the rows: kind 21 goes to column 21 % 6 = 3, row 21 / 6 = 3, which leaves
  // columns 4 and 5 of the last row free.
  for (std::uint8_t k = 0; k < icon_count; ++k) {
    draw_icon(list, k, grid.world_x(k % 6), grid.world_y(k / 6), 36.0f);
  }
  const Picture p = grid.render(list, "paint_icons");
  test::expect_drawn(p, "paint_icons");
  for (std::uint8_t k = 0; k < icon_count; ++k) {
    EXPECT_GT(painted_in(p, grid.at(k % 6, k / 6)), 600u) << "icon " << int{k};
  }
  // These bytes are the outline colour {0.13, 0.11, 0.09} times 255, rounded.
  EXPECT_GT(p.pixels_near(33, 28, 23, 10), 3000u) << "the icon outline colour";
  EXPECT_EQ(painted_in(p, grid.at(4, 3)), 0u) << "the two cells past the last icon stay empty";
}

TEST(PaintServicesPictures, EveryGood) {
  const Grid grid{4, 1, 120, 1.0f};
  DrawList list = world_list();
  for (std::uint8_t g = 0; g < 4; ++g) draw_goods_icon(list, g, grid.world_x(g), grid.world_y(0), 45.0f);
  const Picture p = grid.render(list, "paint_goods_icons");
  test::expect_drawn(p, "paint_goods_icons");
  for (std::uint8_t g = 0; g < 4; ++g) EXPECT_GT(painted_in(p, grid.at(g, 0)), 2000u) << "goods " << int{g};
  EXPECT_GT(p.pixels_near(41, 33, 26, 10), 1000u) << "the goods outline colour";
  EXPECT_GT(near_in(p, grid.at(0, 0), {0.30f, 0.69f, 0.31f, 1.0f}), 30u) << "the berries' leaf";
}

TEST(PaintServicesPictures, FlowerKindsAndSways) {
  const Grid grid{5, 3, 100, 4.0f};
  DrawList list = world_list();
  const float sways[3] = {-3.0f, 0.0f, 3.0f};
  for (std::uint32_t k = 0; k < 5; ++k) {
    // A flower is placed by the foot of its stem and its centre sits 14 units higher. Moving the
    // foot down 8 units, 32 pixels here, puts the centre 6 units above the cell's middle and keeps
    // the whole flower in its cell.
    for (std::uint32_t j = 0; j < 3; ++j) draw_flower(list, k, sways[j], grid.world_x(k), grid.world_y(j) + 8.0f);
  }
  const Picture p = grid.render(list, "paint_flowers");
  test::expect_drawn(p, "paint_flowers");
  constexpr float hues[5] = {0.0f, 0.13f, 0.8f, 0.58f, 0.95f};
  for (std::uint32_t k = 0; k < 5; ++k) {
    for (std::uint32_t j = 0; j < 3; ++j) {
      // The hue is looked up by kind, so two kinds with swapped colours fail even though both are
      // drawn.
      EXPECT_GT(near_in(p, grid.at(k, j), hsl_to_rgba(hues[k], 0.75f, 0.75f)), 200u) << "petals " << k << "," << j;
      EXPECT_GT(near_in(p, grid.at(k, j), {1.0f, 224.0f / 255.0f, 0.4f, 1.0f}), 60u) << "centre " << k << "," << j;
    }
  }
}

// Mean HSL lightness, from 0 to 1, of the pixels that are not background. Red and green are both
// compared with the background's red, so it needs a background where those two are close: about 51
// and 43 for the tufts. The cell must lie wholly inside the picture, as nothing is clipped here.
float mean_lightness(const Picture& p, const Cell& c) {
  const int bg = static_cast<int>(p.background.r * 255.0f + 0.5f);
  double sum = 0;
  std::size_t n = 0;
  for (std::uint32_t y = c.y; y < c.y + c.h; ++y) {
    for (std::uint32_t x = c.x; x < c.x + c.w; ++x) {
      const std::uint8_t* px = p.at(x, y);
      if (std::abs(px[0] - bg) <= 8 && std::abs(px[1] - bg) <= 8) continue;
      // Lightness is half of the largest plus the smallest channel, and 510 is that half combined
      // with the byte range: (255, 102, 140) gives 357 / 510 = 0.7.
      sum += (std::max({px[0], px[1], px[2]}) + std::min({px[0], px[1], px[2]})) / 510.0;
      ++n;
    }
  }
  // An empty cell gives 0 and avoids a division by zero.
  return n == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(n));
}

TEST(PaintServicesPictures, GrassTuftsInEachSeason) {
  const Grid grid{6, 4, 90, 2.8f};
  DrawList list = world_list();
  for (std::uint8_t season = 0; season < 4; ++season) {
    for (std::uint32_t v = 0; v < 6; ++v) {
      // v * 7 + season gives all 24 cells different variant numbers, because season stays below 7.
      // The sway runs from -2.5 to 2.5 along a row.
      draw_grass_tuft(list, v * 7 + season, static_cast<float>(v) - 2.5f, season, grid.world_x(v),
                      grid.world_y(season) + 9.0f);
    }
  }
  const Picture p = grid.render(list, "paint_grass_tufts", {0.2f, 0.17f, 0.14f, 1.0f});
  test::expect_drawn(p, "paint_grass_tufts");
  std::array<float, 4> lightness{};
  for (std::uint32_t season = 0; season < 4; ++season) {
    for (std::uint32_t v = 0; v < 6; ++v) {
      EXPECT_GT(painted_in(p, grid.at(v, season)), 400u) << "season " << season << " variant " << v;
      // Adds up a mean of the six cell means, so a bushy tuft weighs no more than a thin one.
      lightness[season] += mean_lightness(p, grid.at(v, season)) / 6.0f;
    }
  }
  EXPECT_GT(lightness[3], lightness[1] + 0.15f) << "Winter tufts are pale, Summer's deep";
}

TEST(PaintServicesPictures, TheOtherSmallPainters) {
  const Grid grid{6, 1, 120, 3.0f};
  DrawList list = world_list();
  draw_pebble(list, grid.world_x(0), grid.world_y(0), 14.0f, {1, 0.35f, 0.3f, 0.16f}, {1, 0.45f, 0.35f, 0.6f});
  draw_buckeye(list, grid.world_x(1), grid.world_y(0), 1.5f);
  draw_heart(list, grid.world_x(2), grid.world_y(0), 12.0f, {1.0f, 0.4f, 0.55f, 1.0f});
  draw_pot(list, grid.world_x(3), grid.world_y(0) + 10.0f, 1.2f);
  draw_music_note(list, grid.world_x(4) - 5.0f, grid.world_y(0) + 10.0f, 1.0f, hsl_to_rgba(0.6f, 0.75f, 0.68f));
  // A glow only brightens, so it shows over a dark patch.
  const float gx = grid.world_x(5);
  // The patch must come before the glow in the list, or it would cover it. It is 108 pixels wide
  // in a 120 pixel cell, and its y starts at -18 because the middle of a single row is at world y
  // 0.
  push_rounded_rect(list, gx - 18.0f, -18.0f, 36.0f, 36.0f, 2.0f, {0.1f, 0.1f, 0.15f, 1.0f});
  push_glow(list, {ShapeTag::ellipse, {0, gx, 0, 9, 9}}, {0.9f, 0.6f, 0.2f, 1.0f}, 6.0f);
  const Picture p = grid.render(list, "paint_small_painters");
  test::expect_drawn(p, "paint_small_painters");
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_GT(painted_in(p, grid.at(i, 0)), 800u) << "cell " << i;
  EXPECT_GT(near_in(p, grid.at(1, 0), {217.0f / 255, 192.0f / 255, 142.0f / 255, 1}), 60u) << "the buckeye's eye";
  EXPECT_GT(near_in(p, grid.at(2, 0), {1.0f, 0.4f, 0.55f, 1.0f}), 1500u) << "the heart";
  EXPECT_GT(near_in(p, grid.at(3, 0), {229.0f / 255, 138.0f / 255, 90.0f / 255, 1}), 300u) << "the pot's rim";
  // The middle of cell 5, which is where gx = 100 lands: 360 + 100 * 3 = 660.
  const std::uint8_t* centre = p.at(5 * 120 + 60, 60);
  // The patch alone has a red of about 26, so passing 105.5 takes at least 80 from the glow.
  EXPECT_GT(centre[0], 0.1f * 255 + 80) << "the glow brightens the dark patch";
}

// The same scene of tufts and flowers, drawn directly and then from the sprite cache.
void paint_meadow(DrawList& list, const WorldView& view) {
  for (std::uint32_t i = 0; i < 10; ++i) {
    const float x = -120.0f + 26.0f * static_cast<float>(i);
    const float y = (i % 2 == 0) ? -10.0f : 25.0f;
    // The key must differ for each i, since each piece is a different picture. The painter places
    // its shapes from the px and py it is handed, not from x and y, so the same piece can be drawn
    // at another place.
    draw_cached_piece(list, view, piece_key({2, i}), 0, x, y, x, y, [&](DrawList& l, float px, float py) {
      draw_grass_tuft(l, i, 0.0f, 0, px, py);
      draw_flower(l, i, 1.0f, px + 6.0f, py + 2.0f);
    });
  }
}

// Mean colour of a 4 x 4 block: an edge moved by half a pixel changes it by about an eighth of the
// edge's contrast, while a missing or misplaced part changes it by much more.
std::array<float, 3> block_mean(const Picture& p, std::uint32_t bx, std::uint32_t by) {
  std::array<float, 3> sum{};
  for (std::uint32_t y = by * 4; y < by * 4 + 4; ++y) {
    for (std::uint32_t x = bx * 4; x < bx * 4 + 4; ++x) {
      for (int c = 0; c < 3; ++c) sum[c] += static_cast<float>(p.at(x, y)[c]) / 16.0f;
    }
  }
  return sum;
}

TEST(PaintServicesPictures, LayerCacheRoundTrip) {
  GpuRenderer* gpu = test::picture_gpu();
  // Stops here without a renderer, because the lines below read its cache generation and size.
  ASSERT_NE(gpu, nullptr);
  const std::uint32_t w = 360, h = 160;
  const float ppu = 1.25f;
  const WorldView view{0.0f, 0.0f, w / 2.0f, h / 2.0f, ppu, 0.0f, 0};
  DrawList list = world_list();
  list.layer_cache.atlas_id = gpu->cache_generation;
  list.layer_cache.atlas_side = gpu->cache_side;
  layer_cache_clear(list.layer_cache);

  // One frame in the order the cache needs: begin the frame, let the pieces ask for their places,
  // pack those requests into jobs, then render the shapes together with the jobs. Packing before
  // painting would find no requests from this frame.
  auto frame = [&](const std::string& name) {
    draw_list_clear(list);
    list.space = 0;
    layer_cache_begin_frame(list.layer_cache, view.ppu);
    paint_meadow(list, view);
    list.cache_jobs = pack_layer_cache(list.layer_cache);
    return test::render_picture(list, name, w, h, 0.0f, 0.0f, ppu);
  };
  // The scale settles first; the frame after that fills the atlas.
  for (std::uint32_t i = 0; i < cache_steady_frames; ++i) layer_cache_begin_frame(list.layer_cache, view.ppu);
  const Picture direct = frame("paint_layer_cache_direct");
  // One job for each of the ten pieces, so none was in the atlas yet and this picture comes from
  // the shapes themselves.
  ASSERT_EQ(list.cache_jobs.size(), 10u);
  EXPECT_EQ(list.cache_jobs[0].clear_atlas, 1);
  const Picture cached = frame("paint_layer_cache_atlas");
  // A flower alone takes seven shapes, so ten instances for ten pieces means each is now a single
  // copy from the atlas.
  ASSERT_EQ(list.instances.size(), 10u);
  for (const ShapeInstance& s : list.instances) EXPECT_EQ(shape_kind_of(s), 9u);

  test::expect_drawn(direct, "paint_layer_cache_direct");
  test::expect_drawn(cached, "paint_layer_cache_atlas");
  // The atlas copy is placed on whole pixels, so its edges may sit up to half a pixel from the shapes'.
  std::size_t differing = 0;
  // Both sides are multiples of 4, so the 90 x 40 blocks cover the whole picture with nothing left
  // over.
  for (std::uint32_t by = 0; by < h / 4; ++by) {
    for (std::uint32_t bx = 0; bx < w / 4; ++bx) {
      const std::array<float, 3> d = block_mean(direct, bx, by);
      const std::array<float, 3> c = block_mean(cached, bx, by);
      float most = 0;
      for (int k = 0; k < 3; ++k) most = std::max(most, std::fabs(d[k] - c[k]));
      // A half-pixel shift of an edge with the full contrast of 255 moves a block's mean by about
      // 32, which stays under 40.
      if (most > 40.0f) ++differing;
    }
  }
  EXPECT_EQ(differing, 0u) << "the atlas copy matches the shapes";
  // Guards against a cached picture that has lost parts too faint to trip the block limit.
  // Multiplying before dividing keeps the integer bound exact to a pixel.
  EXPECT_GT(cached.painted_pixels(), direct.painted_pixels() * 9 / 10);
}

}  // namespace
}  // namespace wendle
