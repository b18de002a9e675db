// The one colour record of the program: the genome, the painters, the interface and the drawing core all
// speak it, so it lives at the bottom where every library can see it.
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

}  // namespace wendle
