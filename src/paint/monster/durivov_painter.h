// The monster painter: one Durivov from its body plan (what it is made of) and its rig (how it stands).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "gfx/draw_list.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"

namespace wendle {

struct DurivovStyle {
  std::optional<std::pair<float, float>> position;  // drawn here instead of the world position
  float growth = 1.0f;         // 0..1; the body is scaled by 0.55 + 0.45 growth
  float outline_scale = 1.0f;
  float scale = 1.0f;
  float screen_scale = 1.0f;   // screen pixels per world unit, for the detail level only
  float lift = 0.0f;           // world units the body is raised
  std::uint8_t highlight = 0;  // a ring at the feet
  std::uint8_t sleeping = 0;
  std::uint8_t skip_goo = 0;   // the world painter draws merged goo clusters itself
  std::uint8_t carried = 4;    // goods kind 0..3 above the head; 4 none
};

// `scratch` must be empty; it is left empty and can be reused across monsters.
void draw_durivov(DrawList& list, OutlineGroup& scratch, const BodyPlan& plan, const Rig& rig, float x, float y,
                  const DurivovStyle& style);

}  // namespace wendle
