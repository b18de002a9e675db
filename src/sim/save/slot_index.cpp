#include "sim/save/slot_index.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "base/log.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_numbers.h"
#include "sim/village/calendar.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

std::uint32_t shown_day(double clock, float day_length) {
  const std::uint32_t day = calendar_day(clock, day_length);
  return day == std::numeric_limits<std::uint32_t>::max() ? day : day + 1u;
}

}  // namespace

const SaveSlot* find_slot(const std::vector<SaveSlot>& slots, std::uint32_t id) {
  const auto it = std::find_if(slots.begin(), slots.end(), [id](const SaveSlot& s) { return s.id == id; });
  return it == slots.end() ? nullptr : &*it;
}

std::uint32_t largest_id(const std::vector<SaveSlot>& slots) {
  std::uint32_t m = 0;
  for (const SaveSlot& s : slots) m = std::max(m, s.id);
  return m;
}

SlotIndex read_slots(const fs::path& base) {
  SlotIndex index;
  std::optional<std::uint32_t> current;
  const auto read = read_text_file(slot_index_path(base));
  if (const std::string* text = std::get_if<std::string>(&read)) {
    for (std::string_view line : split_lines(*text)) {
      const std::size_t a = line.find(' ');
      if (a == std::string_view::npos) continue;
      const std::string_view key = line.substr(0, a);
      std::string_view rest = line.substr(a + 1);
      const std::size_t b = rest.find(' ');
      const std::string_view number = rest.substr(0, b);
      std::uint64_t v = 0;
      const bool ok = parse_unsigned_text(number, std::numeric_limits<std::uint32_t>::max(), v);
      if (key == "current") {
        current = ok ? static_cast<std::uint32_t>(v) : 1u;
      } else if (key == "slot" && ok) {
        std::string name = b == std::string_view::npos ? std::string("Wendle") : std::string(rest.substr(b + 1));
        index.slots.push_back(SaveSlot{std::move(name), static_cast<std::uint32_t>(v)});
      }
    }
  }
  if (find_slot(index.slots, 1) == nullptr) {
    // Appended and turned to the front: g++ 12 sees a null pointer in a front insert that grows the list.
    index.slots.push_back(SaveSlot{"My Wendle", 1});
    std::rotate(index.slots.rbegin(), index.slots.rbegin() + 1, index.slots.rend());
  }
  index.current = current && find_slot(index.slots, *current) != nullptr ? *current : 1u;
  return index;
}

std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots) {
  std::string text = fmt::format("current {}\n", current);
  for (const SaveSlot& s : slots) text += fmt::format("slot {} {}\n", s.id, s.name);
  return text;
}

std::optional<std::string> write_slots(const fs::path& base, std::uint32_t current,
                                       const std::vector<SaveSlot>& slots) {
  std::optional<std::string> err = write_atomic(slot_index_path(base), slot_index_text(current, slots));
  if (err) log_warn(slots_log_target, "couldn't write the saves list: {}", *err);
  return err;
}

std::string current_wendle_name(const GameState& state) {
  if (!state.slot_folder) return "This wendle";
  const SlotIndex index = read_slots(*state.slot_folder);
  const SaveSlot* slot = find_slot(index.slots, index.current);
  return slot != nullptr ? slot->name : "My Wendle";
}

std::vector<SlotSummary> slot_summaries(const GameState& state) {
  const float day_length = state.tuning.day_length;
  const std::uint32_t day = shown_day(state.clock, day_length);
  const auto population = static_cast<std::uint32_t>(state.village.monsters.size());
  if (!state.slot_folder) return {SlotSummary{"This wendle", 1, day, population, true}};
  const SlotIndex index = read_slots(*state.slot_folder);
  std::vector<SlotSummary> rows;
  for (const SaveSlot& slot : index.slots) {
    SlotSummary row{slot.name, slot.id, 1, 0, slot.id == index.current};
    if (row.current) {
      row.day = day;
      row.population = population;
    } else if (const auto read = read_text_file(slot_file_path(*state.slot_folder, slot.id));
               const std::string* text = std::get_if<std::string>(&read)) {
      double clock = 0.0;
      bool clock_seen = false;
      for (std::string_view line : split_lines(*text)) {
        if (!clock_seen && line.starts_with("time ")) {
          clock_seen = true;
          std::vector<std::string_view> one{trim_white_space(line.substr(5))};
          LineFields f{std::move(one), 0, 0};
          const FieldResult<double> v = parse_f64_field(f);
          if (const double* c = std::get_if<double>(&v)) clock = *c;
        }
        if (line.starts_with("durivov ")) ++row.population;
      }
      row.day = shown_day(clock, day_length);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace wendle
