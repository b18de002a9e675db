// The saves list, `slots.txt`: which slots there are, under which names, and which one is current; and
// the rows of the Saves dialog read from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/save/save_lock.h"
#include "sim/save/slot_files.h"
#include "sim/save/slots.h"
#include "sim/village/state.h"

namespace wendle {

inline constexpr std::string_view slots_log_target = "wendle::game::slots";

struct SlotIndex {
  std::vector<SaveSlot> slots;
  std::uint32_t current = 1;
};

// A read of the list, with what the folder holds that it does not name.
struct SlotIndexRead {
  SlotIndex index;        // the lines of the list that read, then every slot file it does not name
  std::string bytes;      // the file as it was read
  bool damaged = false;   // a line was left out: a last one cut short, or one that is no UTF-8 text
  bool unlisted = false;  // a slot file other than slot 1's was not in the list
};
// The list is read once: a pipe or a device in its place would give other bytes, or none, a second time.
SlotIndexRead read_slot_index(const std::filesystem::path& base);
// Every village whose file is in the folder is a slot, listed or not; the current one is what a whole
// "current" line names where that slot is, else slot 1.
SlotIndex read_slots(const std::filesystem::path& base);
std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots);
// Writes the slots, and after them every slot file they do not name, so that no village drops out of
// the list. The error (after a warning) when the index could not be written.
std::optional<std::string> write_slots(const std::filesystem::path& base, std::uint32_t current,
                                       std::vector<SaveSlot> slots);
// At start: a list that was damaged, or that leaves out a village whose file is there, is written again
// as it was read (a damaged one kept aside first, as slots.bad), so that from then on the file itself
// names every village. What the player is told, when it was mended; with the folder held elsewhere
// nothing is written.
std::optional<std::string> mend_slot_index(const std::filesystem::path& base, const SlotIndexRead& read,
                                           FolderAccess access);

std::string current_wendle_name(const GameState& state);
std::vector<SlotSummary> slot_summaries(const GameState& state);

}  // namespace wendle
