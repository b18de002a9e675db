#include "sim/save/slot_index.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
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

// One line of the list: "current {id}" or "slot {id} {name}". False for any other line (an empty one
// holds nothing, and reads), and for a "current" line that does not read, which means slot 1: one whose
// number does not read, or with more after its number, which is a line whose end was lost, and so
// holds the start of the next line.
bool read_list_line(std::string_view line, std::vector<SaveSlot>& slots, std::optional<std::uint32_t>& current) {
  if (line.empty()) return true;
  const std::size_t a = line.find(' ');
  if (a == std::string_view::npos) return false;
  const std::string_view key = line.substr(0, a);
  std::string_view rest = line.substr(a + 1);
  const std::size_t b = rest.find(' ');
  const std::string_view number = rest.substr(0, b);
  std::uint64_t v = 0;
  const bool ok = parse_unsigned_text(number, std::numeric_limits<std::uint32_t>::max(), v);
  if (key == "current") {
    const bool whole = ok && b == std::string_view::npos;
    current = whole ? static_cast<std::uint32_t>(v) : 1u;
    return whole;
  }
  if (key != "slot" || !ok) return false;
  std::string name = b == std::string_view::npos ? std::string("Wendle") : std::string(rest.substr(b + 1));
  slots.push_back(SaveSlot{std::move(name), static_cast<std::uint32_t>(v)});
  return true;
}

// The list as far as it reads, as a save is: every whole line that is UTF-8 text. A last line without
// its line end was cut (inside a character, it may be), and a name cut short is no name to keep.
void read_list_lines(StandingList& list) {
  const std::string_view bytes = *list.bytes;
  std::vector<std::string_view> lines = split_lines(bytes);
  const bool cut = !bytes.empty() && bytes.back() != '\n';
  if (cut) lines.pop_back();
  list.damaged = cut;
  for (std::string_view line : lines) {
    if (!utf8_valid(line) || !read_list_line(line, list.slots, list.current)) list.damaged = true;
  }
}

bool names_slot(const std::vector<SaveSlot>& slots, const SaveSlot& slot) {
  return std::any_of(slots.begin(), slots.end(), [&](const SaveSlot& s) { return s.id == slot.id && s.name == slot.name; });
}

// Why `slots` written in place of the list would not keep all it holds.
enum class NotCarried : std::uint8_t { Unreadable, Damaged, Dropped, LeftOut };

// Whether `slots` written in place of the list keeps all it holds: why not, else none. A village whose
// file is there and that the list leaves out may be one whose line was lost, its name with it; only
// the write's own new slot, and slot 1, which every list holds, come in without one.
std::optional<NotCarried> not_carried(const StandingList& list, const std::vector<SaveSlot>& slots,
                                      std::optional<std::uint32_t> added) {
  if (list.unreadable) return NotCarried::Unreadable;
  if (!list.bytes) return std::nullopt;
  if (list.damaged) return NotCarried::Damaged;
  if (!std::all_of(list.slots.begin(), list.slots.end(), [&](const SaveSlot& s) { return names_slot(slots, s); })) {
    return NotCarried::Dropped;
  }
  const bool listed = std::all_of(slots.begin(), slots.end(), [&](const SaveSlot& s) {
    return s.id == 1 || s.id == added || find_slot(list.slots, s.id) != nullptr;
  });
  if (!listed) return NotCarried::LeftOut;
  return std::nullopt;
}

// What the log says of a list kept aside before the write replaces it, by why it was kept.
void log_kept(const fs::path& file, const StandingList& list, NotCarried why, const fs::path& kept) {
  const std::string name = path_text(file);
  const std::string as = path_text(kept);
  switch (why) {
    case NotCarried::Unreadable:
      log_warn(slots_log_target, "{} can't be read ({}); it is kept as {}", name, *list.unreadable, as);
      return;
    case NotCarried::Damaged:
      log_warn(slots_log_target, "{} has lines that don't read; it is kept as {}", name, as);
      return;
    case NotCarried::Dropped:
      log_warn(slots_log_target, "{} names a slot that the list written now leaves out or names otherwise; it is kept as {}",
               name, as);
      return;
    case NotCarried::LeftOut:
      log_warn(slots_log_target,
               "{} leaves out a wendle whose file is there, which the list written now brings back; it is kept as "
               "{}, as it may have lost that wendle's line and name",
               name, as);
      return;
  }
}

// Why a list that stands there could not be kept aside.
std::string not_kept_reason(const StandingList& list, std::string_view error) {
  if (list.unreadable) return fmt::format("it can't be read ({}) nor kept aside ({})", *list.unreadable, error);
  return fmt::format("the one there couldn't be kept aside ({})", error);
}

}  // namespace

StandingList read_standing_list(const HeldFolder& in, const fs::path& base) {
  StandingList list;
  auto read = read_file_bytes(in, slot_index_path(base));
  if (std::string* bytes = std::get_if<std::string>(&read)) {
    list.bytes = std::move(*bytes);
    read_list_lines(list);
  } else if (const FileError& err = std::get<FileError>(read); !err.missing) {
    list.unreadable = err.message;
  }
  return list;
}

SlotIndexRead read_slot_index(const HeldFolder& in, const fs::path& base) {
  SlotIndexRead out;
  out.list = read_standing_list(in, base);
  out.index.slots = out.list.slots;
  out.unlisted = list_every_slot_file(in, base, out.index.slots);
  const std::optional<std::uint32_t> current = out.list.current;
  out.index.current = current && find_slot(out.index.slots, *current) != nullptr ? *current : 1u;
  return out;
}

SlotIndex read_slots(const HeldFolder& in, const fs::path& base) { return read_slot_index(in, base).index; }


std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots) {
  std::string text = fmt::format("current {}\n", current);
  for (const SaveSlot& s : slots) text += fmt::format("slot {} {}\n", s.id, s.name);
  return text;
}

// The list that stands there is read again here, not taken from an earlier read: it may have changed
// while the game ran.
std::variant<SlotListWritten, std::string> write_slot_list(const HeldFolder& in, const fs::path& base, std::uint32_t current,
                                                           std::vector<SaveSlot> slots,
                                                           std::optional<std::uint32_t> added) {
  // A file can come after the list was read (an import that could not list it, a copy from elsewhere).
  list_every_slot_file(in, base, slots);
  const fs::path file = slot_index_path(base);
  const StandingList standing = read_standing_list(in, base);
  SlotListWritten written;
  if (const std::optional<NotCarried> why = not_carried(standing, slots, added)) {
    std::variant<fs::path, std::string> kept = copy_aside(in, file, standing.bytes);
    if (const std::string* err = std::get_if<std::string>(&kept)) {
      std::string reason = not_kept_reason(standing, *err);
      log_warn(slots_log_target, "couldn't write the saves list: {}", reason);
      return reason;
    }
    written.kept = std::get<fs::path>(std::move(kept));
    log_kept(file, standing, *why, *written.kept);
  }
  if (std::optional<std::string> err = write_atomic(in, file, slot_index_text(current, slots))) {
    log_warn(slots_log_target, "couldn't write the saves list: {}", *err);
    return *std::move(err);
  }
  return written;
}

std::optional<std::string> write_slots(const HeldFolder& in, const fs::path& base, std::uint32_t current,
                                       std::vector<SaveSlot> slots, std::optional<std::uint32_t> added) {
  std::variant<SlotListWritten, std::string> written = write_slot_list(in, base, current, std::move(slots), added);
  if (std::string* err = std::get_if<std::string>(&written)) return std::move(*err);
  return std::nullopt;
}

namespace {

// What a start that mended the list tells, by what was wrong with it and where the old one went.
std::string mended_text(const SlotIndexRead& read, const std::optional<fs::path>& kept) {
  const std::string name = kept ? path_text(kept->filename()) : std::string();
  if (read.list.unreadable) {
    if (!kept) return fmt::format("Your saves list couldn't be read ({}); it's mended.", shown_reason(*read.list.unreadable));
    return fmt::format("Your saves list couldn't be read ({}); it's mended and the old one is kept as {}.",
                       shown_reason(*read.list.unreadable), name);
  }
  if (read.list.damaged) {
    if (!kept) return "Your saves list was damaged; it's mended.";
    return fmt::format("Your saves list was damaged; it's mended and the old one is kept as {}.", name);
  }
  if (!kept) return "Some wendles were missing from your saves list; they're back in Saves.";
  return fmt::format("Some wendles were missing from your saves list; they're back in Saves, and the old list is "
                     "kept as {}.", name);
}

}  // namespace

std::optional<std::string> mend_slot_index(const HeldFolder& in, const fs::path& base, const SlotIndexRead& read, FolderAccess access) {
  const bool wrong = read.list.unreadable || read.list.damaged || read.unlisted;
  if (writes_nothing(access) || !wrong) return std::nullopt;
  const fs::path file = slot_index_path(base);
  if (read.list.unreadable) {
    log_warn(slots_log_target, "{} can't be read ({}); mending it", path_text(file), *read.list.unreadable);
  } else if (read.list.damaged) {
    log_warn(slots_log_target, "{} has lines that don't read; mending it", path_text(file));
  }
  std::variant<SlotListWritten, std::string> written = write_slot_list(in, base, read.index.current, read.index.slots);
  if (const std::string* err = std::get_if<std::string>(&written)) {
    return fmt::format("Your saves list couldn't be mended ({}); every wendle still shows in Saves.", *err);
  }
  return mended_text(read, std::get<SlotListWritten>(written).kept);
}

std::string current_wendle_name(const GameState& state) {
  if (!state.slot_folder) return "This wendle";
  const SlotIndex index = read_slots(state.save_folder, *state.slot_folder);
  const SaveSlot* slot = find_slot(index.slots, index.current);
  return slot != nullptr ? slot->name : "My Wendle";
}

std::vector<SlotSummary> slot_summaries(const GameState& state) {
  const float day_length = state.tuning.day_length;
  const std::uint32_t day = shown_day(state.clock, day_length);
  const auto population = static_cast<std::uint32_t>(state.village.monsters.size());
  if (!state.slot_folder) return {SlotSummary{"This wendle", 1, day, population, true}};
  const SlotIndex index = read_slots(state.save_folder, *state.slot_folder);
  std::vector<SlotSummary> rows;
  for (const SaveSlot& slot : index.slots) {
    SlotSummary row{slot.name, slot.id, 1, 0, slot.id == index.current};
    if (row.current) {
      row.day = day;
      row.population = population;
    } else if (const auto read = read_text_file(state.save_folder, slot_file_path(*state.slot_folder, slot.id));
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
