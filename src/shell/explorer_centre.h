// The middle of the expedition party: the camera follows it and the light sits over it.
#pragma once

#include "sim/events/expedition.h"
#include "sim/village/placement.h"

namespace wendle {

// The mean explorer position; (0, 0) with nobody on the trip.
inline Point explorer_centre(const ExpeditionScene& scene) {
  Point c{0.0f, 0.0f};
  if (scene.explorers.empty()) return c;
  for (const auto& e : scene.explorers) {
    c.x += e.x;
    c.y += e.y;
  }
  const auto n = static_cast<float>(scene.explorers.size());
  return {c.x / n, c.y / n};
}

}  // namespace wendle
