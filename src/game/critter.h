// The small wild animals of the map, prey for hunters. Only the step makes them; they are not saved.
#pragma once

#include <cstdint>
#include <optional>

namespace wendle {

struct PerchPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct Critter {
  std::optional<PerchPoint> perch;  // the tree a cardinal belongs to
  std::uint32_t id = 0;             // shares the map's node counter
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float scale = 1.0f;
  float tint = 0.0f;  // [0, 1)
  float home_x = 0.0f;
  float home_y = 0.0f;
  float walk_timer = 0.0f;
  // 0 rabbit, 1 chipmunk, 2 squirrel, 3 ladybug, 4 cardinal, 5 robin, 6 turtle, 7 turkey
  std::uint8_t kind = 0;
};

}  // namespace wendle
