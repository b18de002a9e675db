// Villages kept side by side in save slots: the records of the slot index and of the Saves dialog. The
// files themselves are handled in slot_index.h and the files beside it; this header stays free of the
// game state so that the interface state can hold the dialog's rows.
#pragma once

#include <cstdint>
#include <string>

namespace wendle {

// One slot of the index `slots.txt`.
struct SaveSlot {
  std::string name;  // as stored, spaces included
  std::uint32_t id = 0;
};

// One row of the Saves dialog.
struct SlotSummary {
  std::string name;
  std::uint32_t id = 0;
  std::uint32_t day = 1;  // shown from 1
  std::uint32_t population = 0;
  bool current = false;
};

}  // namespace wendle
