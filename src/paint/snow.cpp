#include "paint/snow.h"

#include "gfx/shape_words.h"

namespace wendle {

void draw_snow_caps(DrawList& list, std::span<const SnowCap> caps, float x, float y, float c) {
  constexpr Rgba rim = rgb8(138, 166, 188);
  constexpr Rgba top = rgb8(255, 255, 255);
  constexpr Rgba bottom = rgb8(216, 230, 240);
  // The rim is not scaled: it stays a thin blue edge at every zoom.
  for (const SnowCap& cap : caps) {
    const float r = cap.r * c;
    push_plain(list, ellipse_desc(x + cap.dx * c, y + cap.dy * c + 1.5f, r + 1.5f, 0.62f * r + 1.5f), rim);
  }
  for (const SnowCap& cap : caps) {
    const float r = cap.r * c;
    push_plain(list, ellipse_desc(x + cap.dx * c, y + cap.dy * c, r, 0.62f * r), top, bottom);
  }
}

}  // namespace wendle
