// Villages kept side by side in save slots.
#pragma once

#include <cstdint>
#include <string>

namespace wendle {

// One row of the Saves dialog.
struct SlotSummary {
  std::string name;
  std::uint32_t id = 0;
  std::uint32_t day = 1;  // shown from 1
  std::uint32_t population = 0;
  bool current = false;
};

}  // namespace wendle
