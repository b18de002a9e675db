// The saves list, `slots.txt`: which slots there are, under which names, and which one is current; and
// the rows of the Saves dialog read from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// What stands at the list's path as one read found it. Each write of the list reads it again just
// before it writes, as it may have changed since the slots were read.
struct StandingList {
  std::optional<std::string> bytes;       // the file as it was read; none when nothing could be
  std::optional<std::string> unreadable;  // why a list that is there could not be read
  std::vector<SaveSlot> slots;            // its slot lines that read, in order
  std::optional<std::uint32_t> current;   // its last "current" line
  // A line does not read: one cut short, one that is no UTF-8 text, no list line, or a "current" line
  // with more after its number.
  bool damaged = false;
};
StandingList read_standing_list(const HeldFolder& in, const std::filesystem::path& base);

// A read of the list, with what the folder holds that it does not name.
struct SlotIndexRead {
  SlotIndex index;  // the lines of the list that read, then every slot file it does not name
  StandingList list;
  bool unlisted = false;  // a slot file other than slot 1's was not in the list
};
SlotIndexRead read_slot_index(const HeldFolder& in, const std::filesystem::path& base);
// Every village whose file is in the folder is a slot, listed or not; the current one is what a whole
// "current" line names where that slot is, else slot 1.
// Every function here is handed the save folder held for the run (`in`, sim/save/save_places.h; none
// in a run that holds none).
SlotIndex read_slots(const HeldFolder& in, const std::filesystem::path& base);
std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots);

struct SlotListWritten {
  std::optional<std::filesystem::path> kept;  // where the list that stood there was kept first
};
// Writes the slots, and after them every slot file they do not name, so that no village drops out of
// the list. `added` is the slot this write brings in (a new village, an import). A list standing there
// that the write would not carry over whole (one that can't be read, a line that does not read, a
// slot it names that the write leaves out or renames, or a village it leaves out whose file is there)
// is kept aside first, once; where it can't be, nothing is written. The error (after a warning) when
// the list was not written.
std::variant<SlotListWritten, std::string> write_slot_list(const HeldFolder& in, const std::filesystem::path& base,
                                                           std::uint32_t current, std::vector<SaveSlot> slots,
                                                           std::optional<std::uint32_t> added = std::nullopt);
// The same, for a caller that needs only to know whether it failed.
std::optional<std::string> write_slots(const HeldFolder& in, const std::filesystem::path& base, std::uint32_t current,
                                       std::vector<SaveSlot> slots, std::optional<std::uint32_t> added = std::nullopt);
// At start: a list that can't be read, that was damaged, or that leaves out a village whose file is
// there, is written again as it was read (what stood there kept aside first), so that from then on the
// file itself names every village. What the player is told, when it was mended or could not be; with
// the folder held elsewhere nothing is written.
std::optional<std::string> mend_slot_index(const HeldFolder& in, const std::filesystem::path& base, const SlotIndexRead& read,
                                           FolderAccess access);

std::string current_wendle_name(const GameState& state);
std::vector<SlotSummary> slot_summaries(const GameState& state);

}  // namespace wendle
