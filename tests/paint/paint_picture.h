// Painter pictures through the real renderer: a draw list in world units, looked at from a centre and a
// scale, rendered on the adapter, written as a PNG for a reviewer, with the pixel checks every picture
// test needs so that an empty list or a broken pipeline fails instead of writing a blank file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/renderer.h"
#include "support/png_image.h"

namespace wendle::test {

struct Picture {
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  Rgba background{};

  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return rgba.data() + (std::size_t{y} * w + x) * 4; }

  // Pixels that differ from the background by more than `tolerance` in any channel.
  std::size_t painted_pixels(int tolerance = 8) const { return painted_pixels_in(0, 0, w, h, tolerance); }

  // The same within columns [x0, x1) and rows [y0, y1), held to the picture.
  std::size_t painted_pixels_in(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                                int tolerance = 8) const {
    const int bg[3] = {static_cast<int>(background.r * 255.0f + 0.5f), static_cast<int>(background.g * 255.0f + 0.5f),
                       static_cast<int>(background.b * 255.0f + 0.5f)};
    if (rgba.size() < std::size_t{w} * h * 4) return 0;
    std::size_t n = 0;
    for (std::uint32_t y = y0; y < std::min(y1, h); ++y) {
      for (std::uint32_t x = x0; x < std::min(x1, w); ++x) {
        const std::uint8_t* p = at(x, y);
        for (int c = 0; c < 3; ++c) {
          if (std::abs(p[c] - bg[c]) > tolerance) {
            ++n;
            break;
          }
        }
      }
    }
    return n;
  }

  // Pixels within `tolerance` of an 8-bit colour.
  std::size_t pixels_near(int r, int g, int b, int tolerance = 12) const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
          std::abs(rgba[i + 2] - b) <= tolerance) {
        ++n;
      }
    }
    return n;
  }
};

// One renderer for the whole test program; no adapter is a failure, never a skip.
inline GpuRenderer* picture_gpu() {
  static std::unique_ptr<GpuRenderer> renderer = headless_gpu();
  if (renderer == nullptr) ADD_FAILURE() << "no GPU adapter";
  return renderer.get();
}

// World point (cx, cy) at the middle of a w x h picture, `ppu` pixels per world unit, y down; interface
// units are pixels. Daylight, no Hearth nearby.
inline Globals picture_globals(std::uint32_t w, std::uint32_t h, float cx, float cy, float ppu) {
  Globals g;
  const float sx = 2.0f * ppu / static_cast<float>(w);
  const float sy = -2.0f * ppu / static_cast<float>(h);
  g.world = {sx, sy, -cx * sx, -cy * sy};
  g.ui = {2.0f / static_cast<float>(w), -2.0f / static_cast<float>(h), -1.0f, 1.0f};
  g.px = {1.0f / ppu, 1.0f, 0, 0};
  g.light = {-1e4f, -1e4f, 1, 0};
  return g;
}

// Renders the list and writes build/test-output/<name>.png.
inline Picture render_picture(const DrawList& list, const std::string& name, std::uint32_t w, std::uint32_t h,
                              float cx, float cy, float ppu, Rgba background = {0.93f, 0.93f, 0.88f, 1.0f}) {
  Picture p{w, h, {}, background};
  GpuRenderer* gpu = picture_gpu();
  if (gpu == nullptr) return p;
  p.rgba = render_to_rgba(*gpu, w, h, picture_globals(w, h, cx, cy, ppu), list, background.r, background.g,
                          background.b);
  test::write_png_rgba(std::filesystem::path(WD_TEST_OUTPUT_DIR) / (name + ".png"), w, h, p.rgba);
  return p;
}

// The checks every picture shares: something was drawn, and not over the whole picture.
inline void expect_drawn(const Picture& p, const std::string& name) {
  const std::size_t painted = p.painted_pixels();
  EXPECT_GT(painted, std::size_t{20}) << name << ": nothing was drawn";
  EXPECT_LT(painted, std::size_t{p.w} * p.h) << name << ": the background is gone everywhere";
}

}  // namespace wendle::test
