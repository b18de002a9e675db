// The save reader's record of the lines read so far, which it hands to the repairs of save_repair.h once
// every line is in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/village/state.h"

namespace wendle {

struct HeldNode {
  std::uint32_t id = 0;
  float amount = 0.0f;
  float timer = 0.0f;
};

struct HeldPlanted {
  std::string planter;
  std::uint32_t id = 0;
  std::uint32_t day = 0;
  float x = 0.0f;
  float y = 0.0f;
  float growth = 0.0f;
  float amount = 0.0f;
  float timer = 0.0f;
  std::uint8_t species = 0;
  std::uint8_t planted = 0;
};

// What the lines leave for the steps after the last one.
struct ReadState {
  GameState state;
  std::vector<HeldNode> nodes;
  std::vector<HeldPlanted> planted;
  std::vector<std::size_t> egg_order;  // the building of each egg kept, in file order
  double saved_at = 0.0;
  std::uint32_t version = 0;
  std::uint32_t year_days = 365;
  std::uint32_t season_shift = 0;
  bool season_shift_seen = false;
};

}  // namespace wendle
