#include "sim/monster/colour.h"

#include <cmath>
#include <cstdint>

#include "base/numeric.h"

namespace wendle {

Rgba hsl_to_rgba(float hue, float saturation, float lightness) {
  // A non-finite hue would turn every channel to NaN, which no painter can pack into bytes.
  float h = std::isfinite(hue) ? std::fmod(hue, 1.0f) : 0.0f;
  if (h < 0.0f) h += 1.0f;
  const float h6 = h * 6.0f;
  const float s = nan_clamp(saturation, 0.0f, 1.0f);
  const float l = nan_clamp(lightness, 0.0f, 1.0f);
  const float chroma = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
  const float x = chroma * (1.0f - std::fabs(std::fmod(h6, 2.0f) - 1.0f));
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  switch (saturate_cast<std::uint32_t>(h6)) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;  // sector 5, and 6 when h rounds up to 1
  }
  const float m = l - chroma / 2.0f;
  return {r + m, g + m, b + m, 1.0f};
}

}  // namespace wendle
