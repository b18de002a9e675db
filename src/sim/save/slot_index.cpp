#include "sim/save/slot_index.h"

#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "base/log.h"
#include "base/utf8.h"
#include "sim/save/keep_aside.h"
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

// One line of the list: "current {id}" or "slot {id} {name}"; any other line is passed over.
void read_list_line(std::string_view line, std::vector<SaveSlot>& slots, std::optional<std::uint32_t>& current) {
  const std::size_t a = line.find(' ');
  if (a == std::string_view::npos) return;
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
    slots.push_back(SaveSlot{std::move(name), static_cast<std::uint32_t>(v)});
  }
}

// The list as far as it reads, as a save is: every whole line that is UTF-8 text. A last line without
// its line end was cut (inside a character, it may be), and a name cut short is no name to keep. True
// when a line was left out.
bool read_list_lines(std::string_view bytes, std::vector<SaveSlot>& slots, std::optional<std::uint32_t>& current) {
  std::vector<std::string_view> lines = split_lines(bytes);
  const bool cut = !bytes.empty() && bytes.back() != '\n';
  if (cut) lines.pop_back();
  bool left_out = cut;
  for (std::string_view line : lines) {
    if (!utf8_valid(line)) {
      left_out = true;
      continue;
    }
    read_list_line(line, slots, current);
  }
  return left_out;
}

}  // namespace

SlotIndexRead read_slot_index(const fs::path& base) {
  SlotIndexRead out;
  std::optional<std::uint32_t> current;
  auto read = read_file_bytes(slot_index_path(base));
  if (std::string* bytes = std::get_if<std::string>(&read)) {
    out.bytes = std::move(*bytes);
    out.damaged = read_list_lines(out.bytes, out.index.slots, current);
  }
  out.unlisted = list_every_slot_file(base, out.index.slots);
  out.index.current = current && find_slot(out.index.slots, *current) != nullptr ? *current : 1u;
  return out;
}

SlotIndex read_slots(const fs::path& base) { return read_slot_index(base).index; }

std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots) {
  std::string text = fmt::format("current {}\n", current);
  for (const SaveSlot& s : slots) text += fmt::format("slot {} {}\n", s.id, s.name);
  return text;
}

std::optional<std::string> write_slots(const fs::path& base, std::uint32_t current, std::vector<SaveSlot> slots) {
  // A file can come after the list was read (an import that could not list it, a copy from elsewhere).
  list_every_slot_file(base, slots);
  std::optional<std::string> err = write_atomic(slot_index_path(base), slot_index_text(current, slots));
  if (err) log_warn(slots_log_target, "couldn't write the saves list: {}", *err);
  return err;
}

std::optional<std::string> mend_slot_index(const fs::path& base, const SlotIndexRead& read, FolderAccess access) {
  if (access == FolderAccess::HeldElsewhere || (!read.damaged && !read.unlisted)) return std::nullopt;
  const fs::path file = slot_index_path(base);
  std::string told = "Some wendles were missing from your saves list; they're back in Saves.";
  if (read.damaged) {
    log_warn(slots_log_target, "{} has lines that don't read; mending it", path_text(file));
    const std::variant<fs::path, std::string> kept =
        put_aside(file, [&](const fs::path& target) { return copy_to(file, read.bytes, target); });
    if (const fs::path* aside = std::get_if<fs::path>(&kept)) {
      told = fmt::format("Your saves list was damaged; it's mended and the old one is kept as {}.",
                         path_text(aside->filename()));
    } else {
      // Every village is named in the mended list, so it goes in even without the copy.
      log_warn(slots_log_target, "couldn't keep {} aside ({})", path_text(file), std::get<std::string>(kept));
      told = "Your saves list was damaged; it's mended.";
    }
  }
  if (std::optional<std::string> err = write_slots(base, read.index.current, read.index.slots)) {
    return fmt::format("Your saves list couldn't be mended ({}); every wendle still shows in Saves.", *err);
  }
  return told;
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
