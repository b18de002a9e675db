// Small builders shared by the upkeep, breeding and expedition tests.
#pragma once

#include "game/buildings.h"

namespace wendle::test {

inline Building building(BuildingKind kind, std::uint32_t id, float x = 0.0f, float y = 0.0f, float progress = 1.0f) {
  Building b;
  b.kind = kind;
  b.id = id;
  b.x = x;
  b.y = y;
  b.progress = progress;
  return b;
}

}  // namespace wendle::test
