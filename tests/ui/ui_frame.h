// A picture of the interface as a window shows it: the canvas, the rendered pixels, and what the draw pass
// logged, with the pixel under a canvas point. Shared by the interface's picture tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "paint/paint_picture.h"
#include "ui/ui_harness.h"
#include "ui/widgets.h"

namespace wendle::test {

// The grass green every interface picture is rendered over.
inline constexpr Rgba ui_backdrop{0.45f, 0.62f, 0.36f, 1.0f};

// The interface transform of a window: canvas units to clip space through the fit scale.
inline Globals ui_globals(std::uint32_t w, std::uint32_t h, const UiCanvas& canvas, float zoom) {
  const float W = static_cast<float>(w), H = static_cast<float>(h), s = canvas.scale;
  Globals g = picture_globals(w, h, 0.0f, 0.0f, s * zoom);
  g.ui = {2.0f * s / W, -2.0f * s / H, -2000.0f * s / W, 900.0f * s / H};
  return g;
}

struct UiFrame {
  Picture picture;
  UiCanvas canvas;
  UiRun run;
  // The pixel of a canvas point.
  const std::uint8_t* at(UiPoint p) const {
    const float px = (p.x - canvas.root.x) * canvas.scale, py = (p.y - canvas.root.y) * canvas.scale;
    const auto x = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(px, 0.0f)), picture.w - 1);
    const auto y = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(py, 0.0f)), picture.h - 1);
    return picture.at(x, y);
  }
};

// Renders the list into the frame's picture over the backdrop and writes test-output/ui/{file}.png. With no
// adapter the picture stays empty, which the callers' size checks report.
inline void render_ui_frame(UiFrame& f, const DrawList& list, std::uint32_t w, std::uint32_t h, float zoom,
                            const std::string& file) {
  f.picture = Picture{w, h, {}, ui_backdrop};
  GpuRenderer* gpu = picture_gpu();
  if (gpu == nullptr) return;
  f.picture.rgba = render_to_rgba(*gpu, w, h, ui_globals(w, h, f.canvas, zoom), list, ui_backdrop.r, ui_backdrop.g,
                                  ui_backdrop.b);
  const std::filesystem::path folder = std::filesystem::path(WD_TEST_OUTPUT_DIR) / "ui";
  std::filesystem::create_directories(folder);
  test::write_png_rgba(folder / (file + ".png"), w, h, f.picture.rgba);
}

}  // namespace wendle::test
