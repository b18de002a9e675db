// The slot files in the save folder as villages: which ones are there, the names they carry, and the
// file of a new slot, made only where no file is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/place.h"
#include "sim/save/slots.h"

namespace wendle {

// The first slot with the id, or none.
const SaveSlot* find_slot(const std::vector<SaveSlot>& slots, std::uint32_t id);
std::uint32_t largest_id(const std::vector<SaveSlot>& slots);

// A village's name from a file: trimmed, without control characters, at most 32 characters.
std::string cleaned_village_name(std::string_view raw);
// The rest of the first "wendle_name " line (an export's), trimmed; none without such a line.
std::optional<std::string> wendle_name_line(std::string_view text);

// The slot n >= 2 whose file has this name, "save-{n}.txt" as slot_file_path writes it (no sign, no
// leading zeros); none for any other name.
std::optional<std::uint32_t> slot_of_file_name(std::string_view name);
// The ids n >= 2 of the regular files "save-{n}.txt" beside the base path (n in plain decimal, as
// slot_file_path writes it), ascending.
std::vector<std::uint32_t> slot_file_ids(const HeldFolder& in, const std::filesystem::path& base);
// The name of a slot found as a file: the village name its text carries (an imported one keeps its
// export's line until it is saved), or "Wendle {id}" ("My Wendle" for slot 1).
std::string found_slot_name(const HeldFolder& in, const std::filesystem::path& base, std::uint32_t id);
// Lists every slot file that `slots` does not name: slot 1 at the front, the others after the list in
// the order of their ids. True when a slot other than slot 1 was added.
bool list_every_slot_file(const HeldFolder& in, const std::filesystem::path& base, std::vector<SaveSlot>& slots);

struct NewSlotRefused {
  std::string error;  // empty when no id is left
};
// The first id past the listed ones whose file does not exist, made there from the text; past the
// largest id, the first free one from 2 up. A file under
// an unlisted id is someone's village, so it is passed over and never replaced, and whatever removes
// the new slot's file later removes only what this made.
std::variant<std::uint32_t, NewSlotRefused> write_new_slot(const HeldFolder& in, const std::filesystem::path& base,
                                                           const std::vector<SaveSlot>& slots, std::string_view text);

}  // namespace wendle
