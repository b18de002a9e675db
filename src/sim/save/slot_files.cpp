#include "sim/save/slot_files.h"

#include <algorithm>
#include <limits>
#include <variant>

#include <fmt/format.h>

#include "base/utf8.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_numbers.h"
#include "sim/save/save_places.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t village_name_length = 32;

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// n >= 2 written without a sign or leading zeros, so that each slot has one file name and no other file
// is taken for it.
std::optional<std::uint32_t> slot_of_file_name(std::string_view name) {
  constexpr std::string_view head = "save-";
  constexpr std::string_view tail = ".txt";
  if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return std::nullopt;
  const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.front() == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t id = 0;
  if (!parse_unsigned_text(digits, std::numeric_limits<std::uint32_t>::max(), id) || id < 2) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

const SaveSlot* find_slot(const std::vector<SaveSlot>& slots, std::uint32_t id) {
  const auto it = std::find_if(slots.begin(), slots.end(), [id](const SaveSlot& s) { return s.id == id; });
  return it == slots.end() ? nullptr : &*it;
}

std::uint32_t largest_id(const std::vector<SaveSlot>& slots) {
  std::uint32_t m = 0;
  for (const SaveSlot& s : slots) m = std::max(m, s.id);
  return m;
}

std::string cleaned_village_name(std::string_view raw) {
  const std::string_view trimmed = trim_white_space(raw);
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < trimmed.size() && count < village_name_length;) {
    const Utf8Step step = utf8_next(trimmed, i);
    i += step.length;
    if (!step.valid || is_control(step.code_point)) continue;
    utf8_append(out, step.code_point);
    ++count;
  }
  return out;
}

std::optional<std::string> wendle_name_line(std::string_view text) {
  for (std::string_view line : split_lines(text)) {
    if (line.starts_with("wendle_name ")) return std::string(trim_white_space(line.substr(12)));
  }
  return std::nullopt;
}

std::vector<std::uint32_t> slot_file_ids(const HeldFolder& in, const fs::path& base) {
  std::vector<std::uint32_t> ids;
  const fs::path folder = base.has_parent_path() ? base.parent_path() : fs::path(".");
  const auto names = names_in_folder(in, folder);
  const std::vector<std::string>* listed = std::get_if<std::vector<std::string>>(&names);
  for (const std::string& name : listed != nullptr ? *listed : std::vector<std::string>{}) {
    const std::optional<std::uint32_t> id = slot_of_file_name(name);
    // A link to a slot's file is that slot's where the reader follows it: not another user's.
    if (!id) continue;
    if (standing_at(save_place(in, folder / utf8_path(name), Links::Followed)).kind == FileKind::Regular) ids.push_back(*id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string found_slot_name(const HeldFolder& in, const fs::path& base, std::uint32_t id) {
  const auto read = read_save_file(in, slot_file_path(base, id));
  if (const std::string* text = std::get_if<std::string>(&read)) {
    if (const std::optional<std::string> raw = wendle_name_line(*text)) {
      std::string name = cleaned_village_name(*raw);
      if (!name.empty()) return name;
    }
  }
  return id <= 1 ? std::string("My Wendle") : fmt::format("Wendle {}", id);
}

bool list_every_slot_file(const HeldFolder& in, const fs::path& base, std::vector<SaveSlot>& slots) {
  bool added = false;
  for (const std::uint32_t id : slot_file_ids(in, base)) {
    if (find_slot(slots, id) != nullptr) continue;
    slots.push_back(SaveSlot{found_slot_name(in, base, id), id});
    added = true;
  }
  if (find_slot(slots, 1) == nullptr) {
    // Appended and turned to the front: g++ 12 sees a null pointer in a front insert that grows the list.
    slots.push_back(SaveSlot{found_slot_name(in, base, 1), 1});
    std::rotate(slots.rbegin(), slots.rbegin() + 1, slots.rend());
  }
  return added;
}

namespace {

// Makes the slot's file where no listed slot and no file (or link) is: the id, or why it failed; none
// when the id is taken.
std::optional<std::variant<std::uint32_t, NewSlotRefused>> try_new_slot(const HeldFolder& in, const fs::path& base,
                                                                        const std::vector<SaveSlot>& slots,
                                                                        std::uint32_t id, std::string_view text) {
  if (find_slot(slots, id) != nullptr) return std::nullopt;
  const fs::path file = slot_file_path(base, id);
  // A name that can't be looked at counts as taken, as anything standing there does.
  const Standing there = standing_at(save_place(in, file, Links::NotFollowed));
  if (there.error != 0 || there.kind != FileKind::Nothing) return std::nullopt;
  NewFileResult made = write_new_atomic(in, file, text);
  if (made.outcome == NewFileOutcome::Written) return id;
  if (made.outcome == NewFileOutcome::Failed) return NewSlotRefused{std::move(made.error)};
  return std::nullopt;
}

}  // namespace

std::variant<std::uint32_t, NewSlotRefused> write_new_slot(const HeldFolder& in, const fs::path& base, const std::vector<SaveSlot>& slots,
                                                           std::string_view text) {
  // Past the last id the count would wrap to 0, which is slot 1's file; below it, one stray file with a
  // huge number must not use up every id.
  constexpr std::uint32_t last = std::numeric_limits<std::uint32_t>::max();
  const std::uint32_t largest = std::max(largest_id(slots), 1u);
  for (std::uint32_t id = largest; id != last;) {
    if (auto made = try_new_slot(in, base, slots, ++id, text)) return *std::move(made);
  }
  for (std::uint32_t id = 2; id < largest; ++id) {
    if (auto made = try_new_slot(in, base, slots, id, text)) return *std::move(made);
  }
  return NewSlotRefused{};
}

}  // namespace wendle
