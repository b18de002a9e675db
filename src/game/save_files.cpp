/*
 * Keeps each village in a text file beside a small index that names the slots and the current one,
 * and moves villages between those files, exports and the running state. Writing goes through
 * write_atomic and reading through read_text_file, which return errors as values for the callers
 * to log or show as toasts. load_or_fresh yields a village whether or not a save loads, and
 * install_world swaps it in. Switching or starting a village depends on order: save the old one,
 * write the index, then load, because loading takes the current slot from the index.
 */
#include "game/save_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "base/log.h"
#include "base/numeric.h"
#include "base/utf8.h"
#include "game/calendar.h"
#include "game/effects.h"
#include "game/offline.h"
#include "game/save.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view save_target = "wendle::game::save";
constexpr std::string_view slots_target = "wendle::game::slots";
constexpr std::uint8_t install_cue = 7;

// Streams need not set errno when they fail, so a zero falls back to the caller's own wording.
std::string errno_text(int err, std::string_view fallback) {
  return err != 0 ? std::error_code(err, std::generic_category()).message() : std::string(fallback);
}

// Paths hold UTF-8 names on every platform (a plain std::string would take the Windows code page).
fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string path_text(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::optional<std::string> write_file(const fs::path& p, std::string_view bytes) {
  // Cleared first, so that a value left by an earlier call is not reported as this failure's
  // cause.
  errno = 0;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return errno_text(errno, "could not create the file");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, and a full disk may show up only then, so the stream is tested
  // after the close.
  out.close();
  if (!out) return errno_text(errno, "could not write the file");
  return std::nullopt;
}

// Two separate statements fix the order of the draws: the first number becomes the high half.
// Inside one expression the order would be up to the compiler.
std::uint64_t next_seed(Pcg32& rng) {
  const std::uint64_t high = next_u32(rng);
  const std::uint64_t low = next_u32(rng);
  return (high << 32) | low;
}

// The pointer reaches into the vector, so it holds only until the list changes; null means no such
// id. With duplicate ids the first entry wins.
const SaveSlot* find_slot(const std::vector<SaveSlot>& slots, std::uint32_t id) {
  const auto it = std::find_if(slots.begin(), slots.end(), [id](const SaveSlot& s) { return s.id == id; });
  return it == slots.end() ? nullptr : &*it;
}

std::uint32_t largest_id(const std::vector<SaveSlot>& slots) {
  std::uint32_t m = 0;
  for (const SaveSlot& s : slots) m = std::max(m, s.id);
  return m;
}

// Players count days from 1, so calendar day 0 is shown as 1. The largest day stays as it is
// instead of wrapping to 0.
std::uint32_t shown_day(double clock, float day_length) {
  const std::uint32_t day = calendar_day(clock, day_length);
  return day == std::numeric_limits<std::uint32_t>::max() ? day : day + 1u;
}

}  // namespace

std::optional<fs::path> default_save_path(EnvLookup env) {
  std::optional<fs::path> folder = save_folder(env);
  if (!folder) return std::nullopt;
  return *folder / "save.txt";
}

// Ids 0 and 1 both map to the base file itself; id 3 becomes save-3.txt in the same folder.
fs::path slot_file_path(const fs::path& base, std::uint32_t id) {
  if (id <= 1) return base;
  return base.parent_path() / fmt::format("save-{}.txt", id);
}

fs::path slot_index_path(const fs::path& base) { return base.parent_path() / "slots.txt"; }

// Replaces the last extension and supplies the dot, so save-3.txt with "tmp" becomes save-3.tmp.
// The argument is left unchanged.
fs::path with_extension(const fs::path& p, std::string_view extension) {
  fs::path out = p;
  out.replace_extension(fs::path(extension));
  return out;
}

// Writes the whole text to a temporary file and then renames it over the target, so a failed write
// leaves the old file as it was. Returns nothing on success, otherwise the error's text.
std::optional<std::string> write_atomic(const fs::path& p, std::string_view bytes) {
  std::error_code ec;
  // The error is not looked at here: if the folder is still absent, creating the temporary file
  // fails and reports it.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // The temporary file sits beside the target, since a rename across file systems would fail.
  const fs::path tmp = with_extension(p, "tmp");
  if (std::optional<std::string> err = write_file(tmp, bytes)) return err;
  fs::rename(tmp, p, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

std::variant<std::string, FileError> read_text_file(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  // Only this case sets the missing flag, which lets load_or_fresh tell a slot with no file yet
  // from a save that must be moved aside.
  if (st.type() == fs::file_type::not_found) return FileError{"no such file", true};
  // Some platforms open a folder like a file and fail only at the read, so it is caught here with
  // a clearer message.
  if (st.type() == fs::file_type::directory) return FileError{"it is a folder, not a file", false};
  errno = 0;
  std::ifstream in(p, std::ios::binary);
  if (!in) return FileError{errno_text(errno, "could not open the file"), false};
  std::string text;
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return FileError{errno_text(errno, "could not read the file"), false};
  if (!utf8_valid(text)) return FileError{"the file is not valid UTF-8 text", false};
  return text;
}

bool save_game(GameState& state) {
  // With no path there is nothing to write, and that counts as success, so switch_slot and
  // new_village go on.
  if (!state.save_path) return true;
  if (std::optional<std::string> err = write_atomic(*state.save_path, save_text(state))) {
    log_warn(save_target, "save failed: {}", *err);
    return false;
  }
  // The time stamps change only after the write succeeded; a failed save leaves them showing the
  // last good one.
  state.last_saved = now_unix_secs();
  state.since_save = 0.0f;
  return true;
}

// Lines that do not fit are skipped, and a missing or unreadable index gives just slot 1. The
// result therefore always contains slot 1, and its current id is always one of the listed slots.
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
      // The name is all that follows the second space, so it may hold spaces itself: "slot 3 Blue
      // Hill" gives the number "3" and the name "Blue Hill".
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
  if (find_slot(index.slots, 1) == nullptr) index.slots.insert(index.slots.begin(), SaveSlot{"My Wendle", 1});
  // The check waits until all lines are read, because the current line comes before the slot lines
  // it refers to. An id that is not listed falls back to 1.
  index.current = current && find_slot(index.slots, *current) != nullptr ? *current : 1u;
  return index;
}

std::string slot_index_text(std::uint32_t current, const std::vector<SaveSlot>& slots) {
  std::string text = fmt::format("current {}\n", current);
  for (const SaveSlot& s : slots) text += fmt::format("slot {} {}\n", s.id, s.name);
  return text;
}

bool write_slots(const fs::path& base, std::uint32_t current, const std::vector<SaveSlot>& slots) {
  if (std::optional<std::string> err = write_atomic(slot_index_path(base), slot_index_text(current, slots))) {
    log_warn(slots_target, "couldn't write the saves list: {}", *err);
    return false;
  }
  return true;
}

std::string current_wendle_name(const GameState& state) {
  if (!state.slot_folder) return "This wendle";
  const SlotIndex index = read_slots(*state.slot_folder);
  const SaveSlot* slot = find_slot(index.slots, index.current);
  return slot != nullptr ? slot->name : "My Wendle";
}

// The current slot's row comes from the running state, which may be ahead of its file. Other rows
// are scanned from their files line by line, without loading those villages.
std::vector<SlotSummary> slot_summaries(const GameState& state) {
  const float day_length = state.tuning.day_length;
  const std::uint32_t day = shown_day(state.clock, day_length);
  const auto population = static_cast<std::uint32_t>(state.village.monsters.size());
  if (!state.slot_folder) return {SlotSummary{"This wendle", 1, day, population, true}};
  const SlotIndex index = read_slots(*state.slot_folder);
  std::vector<SlotSummary> rows;
  for (const SaveSlot& slot : index.slots) {
    // Day 1 and population 0 stay in the row when the slot's file cannot be read.
    SlotSummary row{slot.name, slot.id, 1, 0, slot.id == index.current};
    if (row.current) {
      row.day = day;
      row.population = population;
    } else if (const auto read = read_text_file(slot_file_path(*state.slot_folder, slot.id));
               const std::string* text = std::get_if<std::string>(&read)) {
      double clock = 0.0;
      bool clock_seen = false;
      for (std::string_view line : split_lines(*text)) {
        // Only the first time line counts, even when its number does not parse; the clock then
        // stays 0 and the row shows the day for that.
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

namespace {

// A save that exists but will not load is moved aside, never overwritten. When even that fails the
// village runs without a save path, so that nothing can replace the player's file.
LoadedGame fresh_after_failure(const fs::path& base, const fs::path& file, std::uint64_t seed,
                               std::string_view message) {
  log_warn(save_target, "could not load save ({}); starting fresh", message);
  LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
  // Despite its name, slot_folder holds the path of the base save file; the slot helpers take its
  // parent folder.
  fresh.state.slot_folder = base;
  std::error_code ec;
  fs::rename(file, with_extension(file, "bad"), ec);
  if (ec) {
    log_warn(save_target, "couldn't move {} aside ({}); this village will not be saved", path_text(file), ec.message());
  } else {
    // Set only once the old file is out of the way, so the next save cannot land on it.
    fresh.state.save_path = file;
  }
  return fresh;
}

}  // namespace

// Without a base path the village has neither save path nor slots. A missing file gives a new
// village that will save there, while one that cannot be read or parsed goes through
// fresh_after_failure.
LoadedGame load_or_fresh(const std::optional<fs::path>& base, std::uint64_t seed) {
  if (!base) return LoadedGame{new_game(seed), std::nullopt, 0.0};
  const SlotIndex index = read_slots(*base);
  const fs::path file = slot_file_path(*base, index.current);
  auto read = read_text_file(file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    if (!err->missing) return fresh_after_failure(*base, file, seed, err->message);
    LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
    fresh.state.save_path = file;
    fresh.state.slot_folder = base;
    return fresh;
  }
  std::string& text = std::get<std::string>(read);
  auto parsed = parse_save(text);
  if (const std::string* msg = std::get_if<std::string>(&parsed)) return fresh_after_failure(*base, file, seed, *msg);
  ParsedSave& ok = std::get<ParsedSave>(parsed);
  // A clock read as "nan" or "inf" means no time away, not a NaN village.
  const double away = finite_or(now_unix_secs() - ok.saved_at, 0.0);
  apply_offline_progress(ok.state, away);
  ok.state.save_path = file;
  ok.state.slot_folder = base;
  return LoadedGame{std::move(ok.state), std::move(text), away};
}

// Replaces the whole state, so whatever is not carried over here from the old one is lost. The
// view size is kept because it describes the window, not the loaded village.
void install_world(GameState& state, LoadedGame loaded) {
  GameState next = std::move(loaded.state);
  next.camera.view_width = state.camera.view_width;
  next.camera.view_height = state.camera.view_height;
  next.load_record = LoadRecord{std::move(loaded.text), loaded.seconds_away};
  // The painter's scratch belongs to the window, not to the village.
  if (!next.paint_scratch) next.paint_scratch = std::move(state.paint_scratch);
  // Queued on the new state, since a cue put on the old one would vanish with the assignment
  // below.
  push_cue(next, SoundCue{0, 0.0f, 0.0f, install_cue});
  state = std::move(next);
}

void switch_slot(GameState& state, std::uint32_t id) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  const SlotIndex index = read_slots(base);
  // Choosing the current slot or an id that is not listed does nothing, without a message.
  if (id == index.current || find_slot(index.slots, id) == nullptr) return;
  // Replacing the village after a failed save would lose what was played since the last one.
  if (!save_game(state)) {
    push_toast_str(state, "Couldn't save this wendle; not switching.");
    return;
  }
  // Written before loading, because load_or_fresh reads the current id from this index rather than
  // taking it as an argument.
  write_slots(base, id, index.slots);
  const std::uint64_t seed = next_seed(state.live_rng);
  install_world(state, load_or_fresh(base, seed));
  push_toast(state, fmt::format("Welcome back to {}!", current_wendle_name(state)));
}

void new_village(GameState& state) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  SlotIndex index = read_slots(base);
  if (!save_game(state)) {
    push_toast_str(state, "Couldn't save this wendle; not starting a new one.");
    return;
  }
  const std::uint32_t top = largest_id(index.slots);
  // Past the last id the count would wrap to 0, which is slot 1's file.
  if (top == std::numeric_limits<std::uint32_t>::max()) {
    log_warn(slots_target, "no slot id is left for a new wendle");
    push_toast_str(state, "Couldn't start a new wendle.");
    return;
  }
  // Ids grow from the largest one and gaps are not filled: slots 1, 2 and 5 lead to 6.
  const std::uint32_t id = index.slots.empty() ? 2u : top + 1u;
  index.slots.push_back(SaveSlot{fmt::format("Wendle {}", id), id});
  // Without the index naming the new slot, the load below would bring back this same village.
  if (!write_slots(base, id, index.slots)) {
    push_toast_str(state, "Couldn't start a new wendle.");
    return;
  }
  const std::uint64_t seed = next_seed(state.live_rng);
  install_world(state, load_or_fresh(base, seed));
  // Gives the new slot its file at once; until here only the index knew of it.
  save_game(state);
  push_toast(state, fmt::format("A brand new wendle: Wendle {}!", id));
}

namespace {

// Both ends belong to the range, so a single character is written with first equal to last.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Letters and digits of the scripts a village name is likely written in; everything else, punctuation,
// symbols, separators and controls included, becomes "-" in a file name.
constexpr CodeRange letter_ranges[] = {
    {U'0', U'9'},         {U'A', U'Z'},         {U'a', U'z'},         {0x00AA, 0x00AA},     {0x00B5, 0x00B5},
    {0x00BA, 0x00BA},     {0x00C0, 0x00D6},     {0x00D8, 0x00F6},     {0x00F8, 0x02C1},     {0x0370, 0x0374},
    {0x0376, 0x037D},     {0x0386, 0x0386},     {0x0388, 0x03FF},     {0x0400, 0x0481},     {0x048A, 0x052F},
    {0x0531, 0x0556},     {0x0561, 0x0587},     {0x05D0, 0x05EA},     {0x0620, 0x064A},     {0x0660, 0x0669},
    {0x066E, 0x06D3},     {0x06F0, 0x06FF},     {0x0904, 0x0939},     {0x0966, 0x096F},     {0x0E01, 0x0E30},
    {0x0E50, 0x0E59},     {0x10A0, 0x10FF},     {0x1100, 0x11FF},     {0x1E00, 0x1FBC},     {0x3041, 0x3096},
    {0x30A1, 0x30FA},     {0x3400, 0x4DBF},     {0x4E00, 0x9FFF},     {0xAC00, 0xD7A3},     {0xFF10, 0xFF19},
    {0xFF21, 0xFF3A},     {0xFF41, 0xFF5A},     {0x20000, 0x2FA1F},
};

bool is_letter_or_digit(char32_t c) {
  return std::any_of(std::begin(letter_ranges), std::end(letter_ranges),
                     [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

// Covers the codes below the space, then delete and the block after it up to 0x9F. Dropping these
// keeps a line break out of a name that slot_index_text writes on one line.
bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The name of an imported village: trimmed, without control characters, at most 32 characters.
std::string cleaned_import_name(std::string_view raw) {
  const std::string_view trimmed = trim_white_space(raw);
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < trimmed.size() && count < 32;) {
    const Utf8Step step = utf8_next(trimmed, i);
    i += step.length;
    // Skipped characters do not count towards the 32, which counts code points and not bytes.
    if (!step.valid || is_control(step.code_point)) continue;
    utf8_append(out, step.code_point);
    ++count;
  }
  return out;
}

// The first matching line wins, and 12 is the length of its key with the space. An empty name is
// returned as such, and import_save_text then makes one from the slot id.
std::string import_name_line(std::string_view text) {
  for (std::string_view line : split_lines(text)) {
    if (line.starts_with("wendle_name ")) return std::string(trim_white_space(line.substr(12)));
  }
  return "Imported wendle";
}

}  // namespace

// Each rejected character or invalid sequence becomes one hyphen, so path separators cannot get
// in: "My Wendle!" gives "Durivov Wendle - My-Wendle-.wdsave".
std::string export_file_name(std::string_view wendle_name) {
  std::string safe;
  for (std::size_t i = 0; i < wendle_name.size();) {
    const Utf8Step step = utf8_next(wendle_name, i);
    if (step.valid && is_letter_or_digit(step.code_point)) {
      safe.append(wendle_name.substr(i, step.length));
    } else {
      safe.push_back('-');
    }
    i += step.length;
  }
  return fmt::format("Durivov Wendle - {}.wdsave", safe);
}

void export_save(GameState& state, EnvLookup env) {
  save_game(state);
  const std::string name = current_wendle_name(state);
  // The name travels as an extra line after the save text, where import_name_line looks for it.
  const std::string content = save_text(state) + "wendle_name " + name + "\n";
  std::optional<fs::path> folder;
  std::error_code ec;
  // Uses the downloads folder if it exists, else the folder of the saves. The error code overload
  // reports a failed check as false instead of throwing.
  if (std::optional<fs::path> downloads = downloads_folder(env); downloads && fs::is_directory(*downloads, ec)) {
    folder = *downloads;
  } else if (state.slot_folder && state.slot_folder->has_parent_path()) {
    folder = state.slot_folder->parent_path();
  } else {
    return;
  }
  const fs::path file = *folder / utf8_path(export_file_name(name));
  // Atomic like every other file: a failed export never leaves half a .wdsave behind.
  if (std::optional<std::string> err = write_atomic(file, content)) {
    push_toast(state, fmt::format("Couldn't export: {}", *err));
  } else {
    push_toast(state, fmt::format("Saved to {}", path_text(file)));
  }
}

void import_save_text(GameState& state, std::string_view text) {
  const std::string raw_name = import_name_line(text);
  if (!state.save_path) {
    push_toast_str(state, "Saves can't be imported here.");
    return;
  }
  // Parsed only to check it: the result is dropped, the text is stored as it came, and the running
  // village is not touched.
  if (std::holds_alternative<std::string>(parse_save(text))) {
    push_toast_str(state, "That isn't a Durivov Wendle save.");
    return;
  }
  const fs::path base = state.slot_folder.value_or(*state.save_path);
  SlotIndex index = read_slots(base);
  const std::uint32_t top = largest_id(index.slots);
  if (top == std::numeric_limits<std::uint32_t>::max()) {
    push_toast_str(state, "Couldn't import: no slot id is left.");
    return;
  }
  const std::uint32_t id = index.slots.empty() ? 2u : top + 1u;
  std::string name = cleaned_import_name(raw_name);
  if (name.empty()) name = fmt::format("Wendle {}", id);
  const bool taken = std::any_of(index.slots.begin(), index.slots.end(), [&](const SaveSlot& s) { return s.name == name; });
  // A name already in the list gets the id added, so a second "Hill" in slot 4 becomes "Hill (4)".
  if (taken) name += fmt::format(" ({})", id);
  // The village's file goes first, so a failed write leaves no entry in the index without a file
  // behind it.
  if (std::optional<std::string> err = write_atomic(slot_file_path(base, id), text)) {
    push_toast(state, *err);
    return;
  }
  index.slots.push_back(SaveSlot{name, id});
  // The current id stays the same: an import adds a slot but does not switch to it.
  write_slots(base, index.current, index.slots);
  push_toast(state, fmt::format("Imported {}. Find it in Saves.", name));
  // Refreshed only when the list is present, so an import does not create it.
  if (state.ui.saves_list) state.ui.saves_list = slot_summaries(state);
  state.sound_cues.push_back(SoundCue{0, 0.0f, 0.0f, install_cue});
}

void import_save_file(GameState& state, const fs::path& file) {
  auto read = read_text_file(file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    push_toast(state, fmt::format("Couldn't read that file: {}", err->message));
    return;
  }
  import_save_text(state, std::get<std::string>(read));
}

}  // namespace wendle
