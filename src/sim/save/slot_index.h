// The saves list, `slots.txt`: which slots there are, under which names, and which one is current; and
// the rows of the Saves dialog read from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/save/slots.h"
#include "sim/village/state.h"

namespace wendle {

inline constexpr std::string_view slots_log_target = "wendle::game::slots";

struct SlotIndex {
  std::vector<SaveSlot> slots;
  std::uint32_t current = 1;
};
SlotIndex read_slots(const std::filesystem::path& base);
std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots);
// The error (after a warning) when the index could not be written.
std::optional<std::string> write_slots(const std::filesystem::path& base, std::uint32_t current,
                                       const std::vector<SaveSlot>& slots);

// The first slot with the id, or none.
const SaveSlot* find_slot(const std::vector<SaveSlot>& slots, std::uint32_t id);
std::uint32_t largest_id(const std::vector<SaveSlot>& slots);

std::string current_wendle_name(const GameState& state);
std::vector<SlotSummary> slot_summaries(const GameState& state);

}  // namespace wendle
