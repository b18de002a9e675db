// Arcs as the painters pass them, for the tests of an arc's box on the CPU and on the adapter: quarter
// spans on each side of every axis, spans across 0 and past 2 pi, negative angles, whole and nearly whole
// circles, an arc whose end comes before its start (only its caps are drawn), and the placement
// overlay's boundary dash on a large circle, turned by a clock of a few hours, and negative radii, which
// put the caps opposite the span's ends: the bubble's sheen arcs while the bubble swells from nothing,
// and a negative whole circle, a disc at the centre.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/numeric.h"

namespace wendle::test {

struct ArcCase {
  std::string name;
  float radius, half_width, a0, a1;
};

inline std::vector<ArcCase> arc_cases() {
  const float dash_start = 94.0f / 96.0f * two_pi + 0.05f * 9876.5f;
  std::vector<ArcCase> cases = {
      {"across zero", 30, 3, -0.4f, 0.5f},
      {"past two pi", 30, 3, 2 * two_pi + 1.2f, 2 * two_pi + 2.9f},
      {"negative angles", 30, 3, -2.6f, -1.2f},
      {"far below zero", 30, 3, -100.3f, -99.1f},
      {"whole circle", 30, 3, 0, two_pi},
      {"more than a turn", 30, 3, 1, 8},
      {"nearly whole", 30, 3, 0.3f, 0.3f + two_pi - 0.2f},
      {"end before start", 30, 3, 2.0f, 0.5f},
      {"thick and short", 20, 9, 0.2f, 0.4f},
      {"boundary dash", 1250, 5, dash_start, dash_start + 0.06544985f},
  };
  for (int k = 0; k < 4; ++k) {
    const float axis = static_cast<float>(k) * pi / 2;
    const std::string n = std::to_string(k);
    cases.push_back({"quarter up to axis " + n, 30, 3, axis - pi / 2, axis});
    cases.push_back({"quarter from axis " + n, 30, 3, axis, axis + pi / 2});
    cases.push_back({"short of axis " + n, 30, 3, axis - 1.2f, axis - 0.1f});
    cases.push_back({"across axis " + n, 30, 3, axis - 0.3f, axis + 0.2f});
  }
  for (const float r : {0.0f, 0.5f, 1.0f, 1.1f, 1.5f, 2.0f, 2.5f}) {  // the bubble's radius as it swells
    const std::string n = fmt::format("{}", r - 2.5f);
    cases.push_back({"sheen " + n + " low", r - 2.5f, 1.4f, 0.4f, 2.2f});
    cases.push_back({"sheen " + n + " high", r - 2.5f, 1.4f, 3.6f, 5.0f});
  }
  cases.push_back({"negative across axis", -20, 3, -0.3f, 0.2f});
  cases.push_back({"negative end before start", -20, 3, 2.0f, 0.5f});
  cases.push_back({"negative whole circle", -1, 3, 0, two_pi});
  return cases;
}

// The shader's arc distance, in f32 as the shader computes it: the ring within the span measured from
// its middle, else the nearer of the round caps.
inline float sd_arc(float px, float py, float radius, float half_w, float a0, float a1) {
  const float ang = std::atan2(py, px);
  const float mid = (a0 + a1) * 0.5f;
  const float half = (a1 - a0) * 0.5f;
  float rel = ang - mid;
  rel = rel - 6.2831853f * std::floor((rel + 3.14159265f) / 6.2831853f);
  if (std::fabs(rel) <= half) return std::fabs(std::sqrt(px * px + py * py) - radius) - half_w;
  const float d0 = std::hypot(px - radius * std::cos(a0), py - radius * std::sin(a0));
  const float d1 = std::hypot(px - radius * std::cos(a1), py - radius * std::sin(a1));
  return std::fmin(d0, d1) - half_w;
}

}  // namespace wendle::test
