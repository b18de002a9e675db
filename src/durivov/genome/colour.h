// The colour conversion that the genome, every painter and the interface share.
#pragma once

namespace wendle {

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Rgba {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// Hue wraps (any real value, taken modulo 1); saturation and lightness are clamped to 0..1. Alpha is 1.
Rgba hsl_to_rgba(float hue, float saturation, float lightness);

}  // namespace wendle
