#include "sim/save/save_files.h"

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
#include "sim/player/effects.h"
#include "sim/save/save.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_numbers.h"
#include "sim/step/offline.h"
#include "sim/village/calendar.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view save_target = "wendle::game::save";
constexpr std::string_view slots_target = "wendle::game::slots";
constexpr std::uint8_t install_cue = 7;

std::string errno_text(int err, std::string_view fallback) {
  return err != 0 ? os_error_text(err) : std::string(fallback);
}

// Paths hold UTF-8 names on every platform (a plain std::string would take the Windows code page).
fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string path_text(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::uint64_t next_seed(Pcg32& rng) {
  const std::uint64_t high = next_u32(rng);
  const std::uint64_t low = next_u32(rng);
  return (high << 32) | low;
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

fs::path slot_file_path(const fs::path& base, std::uint32_t id) {
  if (id <= 1) return base;
  return base.parent_path() / fmt::format("save-{}.txt", id);
}

fs::path slot_index_path(const fs::path& base) { return base.parent_path() / "slots.txt"; }

fs::path with_extension(const fs::path& p, std::string_view extension) {
  fs::path out = p;
  out.replace_extension(fs::path(extension));
  return out;
}

namespace {

// Once the rename is done the file is in place, and a folder that can't be flushed only makes its new
// name less sure to outlive a power cut. That is no failed save: it is logged when it begins or reads
// differently, not on every save (the autosave would repeat it every 20 seconds).
void note_folder_flush(const fs::path& folder, std::optional<std::string> err) {
  static std::optional<std::string> last;  // files are written on the main thread only
  if (err) {
    std::string message =
        fmt::format("couldn't flush the folder {} ({}); the file is in place", path_text(folder), *err);
    if (message != last) log_warn(save_target, "{}", message);
    last = std::move(message);
  } else {
    last.reset();
  }
}

}  // namespace

// The temporary file is on the disk before it replaces the target, and the folder after, so that a
// power cut at any moment leaves either the old file or the new one whole, never an empty one.
std::optional<std::string> write_atomic(const fs::path& p, std::string_view bytes) {
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const fs::path tmp = with_extension(p, "tmp");
  if (std::optional<std::string> err = write_file_flushed(tmp, bytes)) return err;
  fs::rename(tmp, p, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    return ec.message();
  }
  note_folder_flush(p.parent_path(), flush_folder(p.parent_path()));
  return std::nullopt;
}

// The flushed temporary file is renamed to the name only where nothing was, so the file appears whole or
// not at all; where the file system can't promise that, it is written there exclusively instead.
NewFileResult write_new_atomic(const fs::path& p, std::string_view bytes) {
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const fs::path tmp = with_extension(p, "tmp");
  if (std::optional<std::string> err = write_file_flushed(tmp, bytes)) return NewFileResult{NewFileOutcome::Failed, *err};
  const int err = rename_without_replacing(tmp, p);
  if (err != 0) fs::remove(tmp, ec);
  if (err == EEXIST) return NewFileResult{NewFileOutcome::Exists, {}};
  NewFileResult placed = err == 0 ? NewFileResult{NewFileOutcome::Written, {}} : write_new_file_flushed(p, bytes);
  if (placed.outcome == NewFileOutcome::Written) note_folder_flush(p.parent_path(), flush_folder(p.parent_path()));
  return placed;
}

namespace {

std::variant<std::string, FileError> read_file_bytes(const fs::path& p) {
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) return FileError{"no such file", true};
  if (st.type() == fs::file_type::directory) return FileError{"it is a folder, not a file", false};
  errno = 0;
  std::ifstream in(p, std::ios::binary);
  if (!in) return FileError{errno_text(errno, "could not open the file"), false};
  std::string text;
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return FileError{errno_text(errno, "could not read the file"), false};
  return text;
}

constexpr std::string_view not_utf8 = "the file is not valid UTF-8 text";

// The text without a character cut short at its very end, if it ends so.
std::string_view without_cut_character(std::string_view text) {
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 3 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0u) == 0x80u) --lead;
  if (lead == 0) return text;
  const auto b = static_cast<unsigned char>(text[--lead]);
  const std::size_t length = b >= 0xF0u && b <= 0xF4u ? 4 : b >= 0xE0u && b <= 0xEFu ? 3 : b >= 0xC2u && b <= 0xDFu ? 2 : 1;
  return length > text.size() - lead ? text.substr(0, lead) : text;
}

// A save file as text. A file cut mid-line may be cut inside a character too; the save reader checks
// that partial last line again, and leaves it out.
std::variant<std::string, FileError> read_save_file(const fs::path& p) {
  auto read = read_file_bytes(p);
  const std::string* text = std::get_if<std::string>(&read);
  if (text != nullptr && !utf8_valid(without_cut_character(*text))) return FileError{std::string(not_utf8), false};
  return read;
}

}  // namespace

std::variant<std::string, FileError> read_text_file(const fs::path& p) {
  auto read = read_file_bytes(p);
  const std::string* text = std::get_if<std::string>(&read);
  if (text != nullptr && !utf8_valid(*text)) return FileError{std::string(not_utf8), false};
  return read;
}

namespace {

constexpr std::string_view held_elsewhere_reason = "it is open in another window";

// What the player hears while the village isn't being saved: at the start of it, and again as each
// autosave falls due, so that nobody plays on for long believing it safe.
std::string unsaved_text(const GameState& state) {
  if (state.unsaved_because == held_elsewhere_reason) {
    return "This wendle is open in another window and won't be saved from this one.";
  }
  if (state.unsaved_because) return fmt::format("This wendle can't be saved: {}.", *state.unsaved_because);
  return fmt::format("Couldn't save this wendle: {}", state.save_failure.value_or("unknown error"));
}

void tell_unsaved(GameState& state) {
  push_toast(state, unsaved_text(state));
  state.unsaved_told_at = state.since_save;
}

// A failed autosave is tried again every frame until one works, so a failure is logged when it begins
// or reads differently, and the toast comes when it begins and then only as each autosave falls due.
void note_save_failure(GameState& state, const std::string& error, bool tell_player) {
  if (state.save_failure == error) return;
  log_warn(save_target, "save failed: {}", error);
  const bool begins = !state.save_failure;
  state.save_failure = error;
  if (begins && tell_player) tell_unsaved(state);
}

// How many autosaves have fallen due after this much play since the last good save.
std::uint32_t autosaves_due(float since_save, float interval) {
  return saturate_cast<std::uint32_t>(std::floor(since_save / interval));
}

// Why a slot change that needs the running village saved first does not go on.
std::string refusal(const GameState& state, std::string_view not_doing) {
  if (!state.save_failure) return fmt::format("Couldn't save this wendle; {}.", not_doing);
  return fmt::format("Couldn't save this wendle ({}); {}.", *state.save_failure, not_doing);
}

}  // namespace

bool save_game(GameState& state) {
  // The player was told why when this village opened.
  if (state.unsaved_because) {
    note_save_failure(state, *state.unsaved_because, false);
    return false;
  }
  if (!state.save_path) return true;
  if (std::optional<std::string> err = write_atomic(*state.save_path, save_text(state))) {
    note_save_failure(state, *err, true);
    return false;
  }
  const bool recovered = state.save_failure.has_value();
  state.save_failure.reset();
  state.last_saved = now_unix_secs();
  state.since_save = 0.0f;
  state.unsaved_told_at = 0.0f;
  if (recovered) push_toast_str(state, "Saved again: your wendle is safe.");
  return true;
}

void autosave(GameState& state) {
  const float interval = state.tuning.autosave_interval;
  if (state.since_save < interval || save_game(state)) return;
  if (autosaves_due(state.since_save, interval) > autosaves_due(state.unsaved_told_at, interval)) tell_unsaved(state);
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
  if (err) log_warn(slots_target, "couldn't write the saves list: {}", *err);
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

namespace {

// "save.bad", then "save.bad.1" up to "save.bad.9"; an earlier unreadable file keeps its name.
constexpr int aside_names = 10;

fs::path aside_name(const fs::path& file, int n) {
  return with_extension(file, n == 0 ? std::string("bad") : fmt::format("bad.{}", n));
}

// Puts the file under the first free aside name by `put` (which gives the error text of a try that
// failed): that name, or the error of the last try when none worked.
template <class Put>
std::variant<fs::path, std::string> put_aside(const fs::path& file, Put put) {
  std::string last = "every name for it is taken";
  for (int n = 0; n < aside_names; ++n) {
    const fs::path target = aside_name(file, n);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    std::optional<std::string> err = put(target);
    if (!err) return target;
    last = *std::move(err);
  }
  return last;
}

std::optional<std::string> move_to(const fs::path& file, const fs::path& target) {
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

// A copy under the new name, while the file stays loadable where it is: the aside name is on the disk
// before anything replaces the file.
std::optional<std::string> copy_to(const fs::path& file, std::string_view bytes, const fs::path& target) {
  // A hard link costs no copy; where the file system has none, the bytes are written there instead.
  std::error_code ec;
  fs::create_hard_link(file, target, ec);
  if (ec == std::errc::file_exists) return os_error_text(EEXIST);
  if (ec) {
    NewFileResult written = write_new_file_flushed(target, bytes);
    if (written.outcome == NewFileOutcome::Exists) return os_error_text(EEXIST);
    if (written.outcome == NewFileOutcome::Failed) return std::move(written.error);
  }
  note_folder_flush(target.parent_path(), flush_folder(target.parent_path()));
  return std::nullopt;
}

// A toast holds one line: a reason longer than this (a bad value can be a whole genome) is cut.
constexpr std::size_t shown_reason_length = 40;

std::string shown_reason(std::string_view reason) {
  std::size_t count = 0;
  std::size_t cut = 0;  // where the last code point that fits before the ellipsis ends
  for (std::size_t i = 0; i < reason.size(); i += utf8_next(reason, i).length) {
    if (++count == shown_reason_length) cut = i;
  }
  if (count <= shown_reason_length) return std::string(reason);
  return std::string(reason.substr(0, cut)) + "\u2026";
}

// The village is played but never saved from here; the slot folder stays, so its name still shows.
void make_unsaved(GameState& state, std::string reason) {
  state.save_path.reset();
  state.unsaved_because = std::move(reason);
}

// The file is kept aside by `put` (moved, or copied), never overwritten, and the player is told (`told`
// says what could not be read) under which name it was kept. When even that fails, or the folder
// belongs to another copy of the game, the village is played but never saved, so that nothing can
// replace the player's file; every save then fails, and so nothing that needs one (a new village,
// another slot) goes on. True when it was kept and the village is saved.
template <class Put>
bool keep_aside(GameState& state, const fs::path& file, std::string_view told, std::string_view what,
                FolderAccess access, Put put) {
  if (access == FolderAccess::HeldElsewhere) {
    push_toast(state, fmt::format("{}.", told));
    return false;
  }
  const std::variant<fs::path, std::string> kept = put_aside(file, put);
  if (const std::string* err = std::get_if<std::string>(&kept)) {
    log_warn(save_target, "couldn't move {} aside ({}); this village will not be saved", path_text(file), *err);
    push_toast(state, fmt::format("{}; it stays as {}.", told, path_text(file.filename())));
    make_unsaved(state, fmt::format("the {} couldn't be moved aside ({})", what, *err));
    tell_unsaved(state);
    return false;
  }
  push_toast(state, fmt::format("{}; it's kept as {}.", told, path_text(std::get<fs::path>(kept).filename())));
  state.save_path = file;
  return true;
}

// A save that exists but will not load is kept aside, and the player hears of it above the new
// village's welcome.
LoadedGame fresh_after_failure(const fs::path& base, const fs::path& file, std::uint64_t seed,
                               std::string_view message, FolderAccess access) {
  log_warn(save_target, "could not load save ({}); starting fresh", message);
  LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
  fresh.state.slot_folder = base;
  const std::string told = fmt::format("Couldn't read your saved wendle ({})", shown_reason(message));
  keep_aside(fresh.state, file, told, "unreadable save", access,
             [&](const fs::path& target) { return move_to(file, target); });
  return fresh;
}

constexpr std::string_view cut_reason = "the file ends mid-line";

// What reads of a cut save is played, and a copy of the whole file is kept aside, so that the next save
// can't replace the only copy of what was lost. The file itself is then made what was read, every line
// ended: until the first save it is what the next start loads (after a crash, a kill, a power cut), and
// that start finds this same village without being told of the cut again.
void keep_cut_save(GameState& state, const fs::path& file, std::string_view original, std::string_view readable,
                   FolderAccess access) {
  log_warn(save_target, "{} ends mid-line; loading what reads of it", path_text(file));
  const bool kept = keep_aside(state, file, fmt::format("Couldn't read all of your saved wendle ({})", cut_reason),
                               "cut save", access,
                               [&](const fs::path& target) { return copy_to(file, original, target); });
  if (!kept) return;
  // The cut file loads as this same village too, so a failure here loses nothing.
  if (std::optional<std::string> err = write_atomic(file, readable)) {
    log_warn(save_target, "couldn't write {} as it reads ({}); it stays cut until the next save", path_text(file), *err);
  }
}

LoadedGame load_current_slot(const fs::path& base, std::uint64_t seed, FolderAccess access) {
  const SlotIndex index = read_slots(base);
  const fs::path file = slot_file_path(base, index.current);
  auto read = read_save_file(file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    if (!err->missing) return fresh_after_failure(base, file, seed, err->message, access);
    LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
    fresh.state.save_path = file;
    fresh.state.slot_folder = base;
    return fresh;
  }
  const std::string& text = std::get<std::string>(read);
  auto parsed = parse_save_as_far_as_it_reads(text);
  if (const std::string* msg = std::get_if<std::string>(&parsed)) {
    return fresh_after_failure(base, file, seed, *msg, access);
  }
  ReadableSave& ok = std::get<ReadableSave>(parsed);
  GameState& state = ok.parsed.state;
  // A clock read as "nan" or "inf" means no time away, not a NaN village.
  const double away = finite_or(now_unix_secs() - ok.parsed.saved_at, 0.0);
  apply_offline_progress(state, away);
  state.save_path = file;
  state.slot_folder = base;
  if (ok.cut) keep_cut_save(state, file, text, ok.text, access);
  return LoadedGame{std::move(state), std::move(ok.text), away};
}

}  // namespace

fs::path save_lock_path(const fs::path& base) { return base.parent_path() / "save.lock"; }

SaveFolderLock lock_save_folder(const std::optional<fs::path>& base) {
  if (!base) return {};
  std::error_code ec;
  if (base->has_parent_path()) fs::create_directories(base->parent_path(), ec);
  LockAttempt attempt = lock_file(save_lock_path(*base));
  switch (attempt.outcome) {
    case LockOutcome::Held: return SaveFolderLock{std::move(attempt.lock), FolderAccess::Own};
    case LockOutcome::HeldElsewhere:
      log_warn(save_target, "the save folder is in use by another copy of the game; nothing will be saved");
      return SaveFolderLock{FileLock(), FolderAccess::HeldElsewhere};
    case LockOutcome::Failed: break;
  }
  // Without the lock the game still saves: a folder that can't be locked is no reason to lose play.
  log_warn(save_target, "couldn't lock the save folder ({}); saving without the lock", attempt.error);
  return {};
}

LoadedGame load_or_fresh(const std::optional<fs::path>& base, std::uint64_t seed, FolderAccess access) {
  if (!base) return LoadedGame{new_game(seed), std::nullopt, 0.0};
  LoadedGame loaded = load_current_slot(*base, seed, access);
  if (access == FolderAccess::HeldElsewhere) {
    make_unsaved(loaded.state, std::string(held_elsewhere_reason));
    tell_unsaved(loaded.state);
  }
  return loaded;
}

void install_world(GameState& state, LoadedGame loaded) {
  GameState next = std::move(loaded.state);
  next.camera.view_width = state.camera.view_width;
  next.camera.view_height = state.camera.view_height;
  next.load_record = LoadRecord{std::move(loaded.text), loaded.seconds_away};
  // The painter's scratch belongs to the window, not to the village.
  if (!next.paint_scratch) next.paint_scratch = std::move(state.paint_scratch);
  push_cue(next, SoundCue{0, 0.0f, 0.0f, install_cue});
  state = std::move(next);
}

void switch_slot(GameState& state, std::uint32_t id) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  const SlotIndex index = read_slots(base);
  if (id == index.current || find_slot(index.slots, id) == nullptr) return;
  // Replacing the village after a failed save would lose what was played since the last one.
  if (!save_game(state)) {
    push_toast(state, refusal(state, "not switching"));
    return;
  }
  // Without the index naming the other slot, the load below would bring back this same village.
  if (std::optional<std::string> err = write_slots(base, id, index.slots)) {
    push_toast(state, fmt::format("Couldn't switch wendles: the list of saves couldn't be written ({}).", *err));
    return;
  }
  const std::uint64_t seed = next_seed(state.live_rng);
  install_world(state, load_or_fresh(base, seed));
  push_toast(state, fmt::format("Welcome back to {}!", current_wendle_name(state)));
}

void new_village(GameState& state) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  SlotIndex index = read_slots(base);
  if (!save_game(state)) {
    push_toast(state, refusal(state, "not starting a new one"));
    return;
  }
  const std::uint32_t top = largest_id(index.slots);
  // Past the last id the count would wrap to 0, which is slot 1's file.
  if (top == std::numeric_limits<std::uint32_t>::max()) {
    log_warn(slots_target, "no slot id is left for a new wendle");
    push_toast_str(state, "Couldn't start a new wendle.");
    return;
  }
  const std::uint32_t id = index.slots.empty() ? 2u : top + 1u;
  index.slots.push_back(SaveSlot{fmt::format("Wendle {}", id), id});
  // Without the index naming the new slot, the load below would bring back this same village.
  if (write_slots(base, id, index.slots).has_value()) {
    push_toast_str(state, "Couldn't start a new wendle.");
    return;
  }
  const std::uint64_t seed = next_seed(state.live_rng);
  install_world(state, load_or_fresh(base, seed));
  save_game(state);
  push_toast(state, fmt::format("A brand new wendle: Wendle {}!", id));
}

namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// The code points that count as letters or digits in a file name: Unicode's alphabetic characters
// (letters, letter numbers and the vowel signs that belong to letters) and its numbers, as ranges in
// ascending order (Unicode 14). Everything else, punctuation, symbols, separators and controls
// included, becomes "-".
constexpr CodeRange letter_ranges[] = {
    {0x30, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}, {0xAA, 0xAA}, {0xB2, 0xB3}, {0xB5, 0xB5}, {0xB9, 0xBA}, {0xBC, 0xBE},
    {0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x2C1}, {0x2C6, 0x2D1}, {0x2E0, 0x2E4}, {0x2EC, 0x2EC}, {0x2EE, 0x2EE},
    {0x345, 0x345}, {0x370, 0x374}, {0x376, 0x377}, {0x37A, 0x37D}, {0x37F, 0x37F}, {0x386, 0x386}, {0x388, 0x38A},
    {0x38C, 0x38C}, {0x38E, 0x3A1}, {0x3A3, 0x3F5}, {0x3F7, 0x481}, {0x48A, 0x52F}, {0x531, 0x556}, {0x559, 0x559},
    {0x560, 0x588}, {0x5B0, 0x5BD}, {0x5BF, 0x5BF}, {0x5C1, 0x5C2}, {0x5C4, 0x5C5}, {0x5C7, 0x5C7}, {0x5D0, 0x5EA},
    {0x5EF, 0x5F2}, {0x610, 0x61A}, {0x620, 0x657}, {0x659, 0x669}, {0x66E, 0x6D3}, {0x6D5, 0x6DC}, {0x6E1, 0x6E8},
    {0x6ED, 0x6FC}, {0x6FF, 0x6FF}, {0x710, 0x73F}, {0x74D, 0x7B1}, {0x7C0, 0x7EA}, {0x7F4, 0x7F5}, {0x7FA, 0x7FA},
    {0x800, 0x817}, {0x81A, 0x82C}, {0x840, 0x858}, {0x860, 0x86A}, {0x870, 0x887}, {0x889, 0x88E}, {0x8A0, 0x8C9},
    {0x8D4, 0x8DF}, {0x8E3, 0x8E9}, {0x8F0, 0x93B}, {0x93D, 0x94C}, {0x94E, 0x950}, {0x955, 0x963}, {0x966, 0x96F},
    {0x971, 0x983}, {0x985, 0x98C}, {0x98F, 0x990}, {0x993, 0x9A8}, {0x9AA, 0x9B0}, {0x9B2, 0x9B2}, {0x9B6, 0x9B9},
    {0x9BD, 0x9C4}, {0x9C7, 0x9C8}, {0x9CB, 0x9CC}, {0x9CE, 0x9CE}, {0x9D7, 0x9D7}, {0x9DC, 0x9DD}, {0x9DF, 0x9E3},
    {0x9E6, 0x9F1}, {0x9F4, 0x9F9}, {0x9FC, 0x9FC}, {0xA01, 0xA03}, {0xA05, 0xA0A}, {0xA0F, 0xA10}, {0xA13, 0xA28},
    {0xA2A, 0xA30}, {0xA32, 0xA33}, {0xA35, 0xA36}, {0xA38, 0xA39}, {0xA3E, 0xA42}, {0xA47, 0xA48}, {0xA4B, 0xA4C},
    {0xA51, 0xA51}, {0xA59, 0xA5C}, {0xA5E, 0xA5E}, {0xA66, 0xA75}, {0xA81, 0xA83}, {0xA85, 0xA8D}, {0xA8F, 0xA91},
    {0xA93, 0xAA8}, {0xAAA, 0xAB0}, {0xAB2, 0xAB3}, {0xAB5, 0xAB9}, {0xABD, 0xAC5}, {0xAC7, 0xAC9}, {0xACB, 0xACC},
    {0xAD0, 0xAD0}, {0xAE0, 0xAE3}, {0xAE6, 0xAEF}, {0xAF9, 0xAFC}, {0xB01, 0xB03}, {0xB05, 0xB0C}, {0xB0F, 0xB10},
    {0xB13, 0xB28}, {0xB2A, 0xB30}, {0xB32, 0xB33}, {0xB35, 0xB39}, {0xB3D, 0xB44}, {0xB47, 0xB48}, {0xB4B, 0xB4C},
    {0xB56, 0xB57}, {0xB5C, 0xB5D}, {0xB5F, 0xB63}, {0xB66, 0xB6F}, {0xB71, 0xB77}, {0xB82, 0xB83}, {0xB85, 0xB8A},
    {0xB8E, 0xB90}, {0xB92, 0xB95}, {0xB99, 0xB9A}, {0xB9C, 0xB9C}, {0xB9E, 0xB9F}, {0xBA3, 0xBA4}, {0xBA8, 0xBAA},
    {0xBAE, 0xBB9}, {0xBBE, 0xBC2}, {0xBC6, 0xBC8}, {0xBCA, 0xBCC}, {0xBD0, 0xBD0}, {0xBD7, 0xBD7}, {0xBE6, 0xBF2},
    {0xC00, 0xC03}, {0xC05, 0xC0C}, {0xC0E, 0xC10}, {0xC12, 0xC28}, {0xC2A, 0xC39}, {0xC3D, 0xC44}, {0xC46, 0xC48},
    {0xC4A, 0xC4C}, {0xC55, 0xC56}, {0xC58, 0xC5A}, {0xC5D, 0xC5D}, {0xC60, 0xC63}, {0xC66, 0xC6F}, {0xC78, 0xC7E},
    {0xC80, 0xC83}, {0xC85, 0xC8C}, {0xC8E, 0xC90}, {0xC92, 0xCA8}, {0xCAA, 0xCB3}, {0xCB5, 0xCB9}, {0xCBD, 0xCC4},
    {0xCC6, 0xCC8}, {0xCCA, 0xCCC}, {0xCD5, 0xCD6}, {0xCDD, 0xCDE}, {0xCE0, 0xCE3}, {0xCE6, 0xCEF}, {0xCF1, 0xCF2},
    {0xD00, 0xD0C}, {0xD0E, 0xD10}, {0xD12, 0xD3A}, {0xD3D, 0xD44}, {0xD46, 0xD48}, {0xD4A, 0xD4C}, {0xD4E, 0xD4E},
    {0xD54, 0xD63}, {0xD66, 0xD78}, {0xD7A, 0xD7F}, {0xD81, 0xD83}, {0xD85, 0xD96}, {0xD9A, 0xDB1}, {0xDB3, 0xDBB},
    {0xDBD, 0xDBD}, {0xDC0, 0xDC6}, {0xDCF, 0xDD4}, {0xDD6, 0xDD6}, {0xDD8, 0xDDF}, {0xDE6, 0xDEF}, {0xDF2, 0xDF3},
    {0xE01, 0xE3A}, {0xE40, 0xE46}, {0xE4D, 0xE4D}, {0xE50, 0xE59}, {0xE81, 0xE82}, {0xE84, 0xE84}, {0xE86, 0xE8A},
    {0xE8C, 0xEA3}, {0xEA5, 0xEA5}, {0xEA7, 0xEB9}, {0xEBB, 0xEBD}, {0xEC0, 0xEC4}, {0xEC6, 0xEC6}, {0xECD, 0xECD},
    {0xED0, 0xED9}, {0xEDC, 0xEDF}, {0xF00, 0xF00}, {0xF20, 0xF33}, {0xF40, 0xF47}, {0xF49, 0xF6C}, {0xF71, 0xF81},
    {0xF88, 0xF97}, {0xF99, 0xFBC}, {0x1000, 0x1036}, {0x1038, 0x1038}, {0x103B, 0x1049}, {0x1050, 0x109D},
    {0x10A0, 0x10C5}, {0x10C7, 0x10C7}, {0x10CD, 0x10CD}, {0x10D0, 0x10FA}, {0x10FC, 0x1248}, {0x124A, 0x124D},
    {0x1250, 0x1256}, {0x1258, 0x1258}, {0x125A, 0x125D}, {0x1260, 0x1288}, {0x128A, 0x128D}, {0x1290, 0x12B0},
    {0x12B2, 0x12B5}, {0x12B8, 0x12BE}, {0x12C0, 0x12C0}, {0x12C2, 0x12C5}, {0x12C8, 0x12D6}, {0x12D8, 0x1310},
    {0x1312, 0x1315}, {0x1318, 0x135A}, {0x1369, 0x137C}, {0x1380, 0x138F}, {0x13A0, 0x13F5}, {0x13F8, 0x13FD},
    {0x1401, 0x166C}, {0x166F, 0x167F}, {0x1681, 0x169A}, {0x16A0, 0x16EA}, {0x16EE, 0x16F8}, {0x1700, 0x1713},
    {0x171F, 0x1733}, {0x1740, 0x1753}, {0x1760, 0x176C}, {0x176E, 0x1770}, {0x1772, 0x1773}, {0x1780, 0x17B3},
    {0x17B6, 0x17C8}, {0x17D7, 0x17D7}, {0x17DC, 0x17DC}, {0x17E0, 0x17E9}, {0x17F0, 0x17F9}, {0x1810, 0x1819},
    {0x1820, 0x1878}, {0x1880, 0x18AA}, {0x18B0, 0x18F5}, {0x1900, 0x191E}, {0x1920, 0x192B}, {0x1930, 0x1938},
    {0x1946, 0x196D}, {0x1970, 0x1974}, {0x1980, 0x19AB}, {0x19B0, 0x19C9}, {0x19D0, 0x19DA}, {0x1A00, 0x1A1B},
    {0x1A20, 0x1A5E}, {0x1A61, 0x1A74}, {0x1A80, 0x1A89}, {0x1A90, 0x1A99}, {0x1AA7, 0x1AA7}, {0x1ABF, 0x1AC0},
    {0x1ACC, 0x1ACE}, {0x1B00, 0x1B33}, {0x1B35, 0x1B43}, {0x1B45, 0x1B4C}, {0x1B50, 0x1B59}, {0x1B80, 0x1BA9},
    {0x1BAC, 0x1BE5}, {0x1BE7, 0x1BF1}, {0x1C00, 0x1C36}, {0x1C40, 0x1C49}, {0x1C4D, 0x1C7D}, {0x1C80, 0x1C88},
    {0x1C90, 0x1CBA}, {0x1CBD, 0x1CBF}, {0x1CE9, 0x1CEC}, {0x1CEE, 0x1CF3}, {0x1CF5, 0x1CF6}, {0x1CFA, 0x1CFA},
    {0x1D00, 0x1DBF}, {0x1DE7, 0x1DF4}, {0x1E00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D},
    {0x1F50, 0x1F57}, {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4},
    {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3}, {0x1FD6, 0x1FDB},
    {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC}, {0x2070, 0x2071}, {0x2074, 0x2079}, {0x207F, 0x2089},
    {0x2090, 0x209C}, {0x2102, 0x2102}, {0x2107, 0x2107}, {0x210A, 0x2113}, {0x2115, 0x2115}, {0x2119, 0x211D},
    {0x2124, 0x2124}, {0x2126, 0x2126}, {0x2128, 0x2128}, {0x212A, 0x212D}, {0x212F, 0x2139}, {0x213C, 0x213F},
    {0x2145, 0x2149}, {0x214E, 0x214E}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24B6, 0x24FF}, {0x2776, 0x2793},
    {0x2C00, 0x2CE4}, {0x2CEB, 0x2CEE}, {0x2CF2, 0x2CF3}, {0x2CFD, 0x2CFD}, {0x2D00, 0x2D25}, {0x2D27, 0x2D27},
    {0x2D2D, 0x2D2D}, {0x2D30, 0x2D67}, {0x2D6F, 0x2D6F}, {0x2D80, 0x2D96}, {0x2DA0, 0x2DA6}, {0x2DA8, 0x2DAE},
    {0x2DB0, 0x2DB6}, {0x2DB8, 0x2DBE}, {0x2DC0, 0x2DC6}, {0x2DC8, 0x2DCE}, {0x2DD0, 0x2DD6}, {0x2DD8, 0x2DDE},
    {0x2DE0, 0x2DFF}, {0x2E2F, 0x2E2F}, {0x3005, 0x3007}, {0x3021, 0x3029}, {0x3031, 0x3035}, {0x3038, 0x303C},
    {0x3041, 0x3096}, {0x309D, 0x309F}, {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x3105, 0x312F}, {0x3131, 0x318E},
    {0x3192, 0x3195}, {0x31A0, 0x31BF}, {0x31F0, 0x31FF}, {0x3220, 0x3229}, {0x3248, 0x324F}, {0x3251, 0x325F},
    {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0x3400, 0x4DBF}, {0x4E00, 0xA48C}, {0xA4D0, 0xA4FD}, {0xA500, 0xA60C},
    {0xA610, 0xA62B}, {0xA640, 0xA66E}, {0xA674, 0xA67B}, {0xA67F, 0xA6EF}, {0xA717, 0xA71F}, {0xA722, 0xA788},
    {0xA78B, 0xA7CA}, {0xA7D0, 0xA7D1}, {0xA7D3, 0xA7D3}, {0xA7D5, 0xA7D9}, {0xA7F2, 0xA805}, {0xA807, 0xA827},
    {0xA830, 0xA835}, {0xA840, 0xA873}, {0xA880, 0xA8C3}, {0xA8C5, 0xA8C5}, {0xA8D0, 0xA8D9}, {0xA8F2, 0xA8F7},
    {0xA8FB, 0xA8FB}, {0xA8FD, 0xA92A}, {0xA930, 0xA952}, {0xA960, 0xA97C}, {0xA980, 0xA9B2}, {0xA9B4, 0xA9BF},
    {0xA9CF, 0xA9D9}, {0xA9E0, 0xA9FE}, {0xAA00, 0xAA36}, {0xAA40, 0xAA4D}, {0xAA50, 0xAA59}, {0xAA60, 0xAA76},
    {0xAA7A, 0xAABE}, {0xAAC0, 0xAAC0}, {0xAAC2, 0xAAC2}, {0xAADB, 0xAADD}, {0xAAE0, 0xAAEF}, {0xAAF2, 0xAAF5},
    {0xAB01, 0xAB06}, {0xAB09, 0xAB0E}, {0xAB11, 0xAB16}, {0xAB20, 0xAB26}, {0xAB28, 0xAB2E}, {0xAB30, 0xAB5A},
    {0xAB5C, 0xAB69}, {0xAB70, 0xABEA}, {0xABF0, 0xABF9}, {0xAC00, 0xD7A3}, {0xD7B0, 0xD7C6}, {0xD7CB, 0xD7FB},
    {0xF900, 0xFA6D}, {0xFA70, 0xFAD9}, {0xFB00, 0xFB06}, {0xFB13, 0xFB17}, {0xFB1D, 0xFB28}, {0xFB2A, 0xFB36},
    {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E}, {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFBB1}, {0xFBD3, 0xFD3D},
    {0xFD50, 0xFD8F}, {0xFD92, 0xFDC7}, {0xFDF0, 0xFDFB}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}, {0xFF10, 0xFF19},
    {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF66, 0xFFBE}, {0xFFC2, 0xFFC7}, {0xFFCA, 0xFFCF}, {0xFFD2, 0xFFD7},
    {0xFFDA, 0xFFDC}, {0x10000, 0x1000B}, {0x1000D, 0x10026}, {0x10028, 0x1003A}, {0x1003C, 0x1003D},
    {0x1003F, 0x1004D}, {0x10050, 0x1005D}, {0x10080, 0x100FA}, {0x10107, 0x10133}, {0x10140, 0x10178},
    {0x1018A, 0x1018B}, {0x10280, 0x1029C}, {0x102A0, 0x102D0}, {0x102E1, 0x102FB}, {0x10300, 0x10323},
    {0x1032D, 0x1034A}, {0x10350, 0x1037A}, {0x10380, 0x1039D}, {0x103A0, 0x103C3}, {0x103C8, 0x103CF},
    {0x103D1, 0x103D5}, {0x10400, 0x1049D}, {0x104A0, 0x104A9}, {0x104B0, 0x104D3}, {0x104D8, 0x104FB},
    {0x10500, 0x10527}, {0x10530, 0x10563}, {0x10570, 0x1057A}, {0x1057C, 0x1058A}, {0x1058C, 0x10592},
    {0x10594, 0x10595}, {0x10597, 0x105A1}, {0x105A3, 0x105B1}, {0x105B3, 0x105B9}, {0x105BB, 0x105BC},
    {0x10600, 0x10736}, {0x10740, 0x10755}, {0x10760, 0x10767}, {0x10780, 0x10785}, {0x10787, 0x107B0},
    {0x107B2, 0x107BA}, {0x10800, 0x10805}, {0x10808, 0x10808}, {0x1080A, 0x10835}, {0x10837, 0x10838},
    {0x1083C, 0x1083C}, {0x1083F, 0x10855}, {0x10858, 0x10876}, {0x10879, 0x1089E}, {0x108A7, 0x108AF},
    {0x108E0, 0x108F2}, {0x108F4, 0x108F5}, {0x108FB, 0x1091B}, {0x10920, 0x10939}, {0x10980, 0x109B7},
    {0x109BC, 0x109CF}, {0x109D2, 0x10A03}, {0x10A05, 0x10A06}, {0x10A0C, 0x10A13}, {0x10A15, 0x10A17},
    {0x10A19, 0x10A35}, {0x10A40, 0x10A48}, {0x10A60, 0x10A7E}, {0x10A80, 0x10A9F}, {0x10AC0, 0x10AC7},
    {0x10AC9, 0x10AE4}, {0x10AEB, 0x10AEF}, {0x10B00, 0x10B35}, {0x10B40, 0x10B55}, {0x10B58, 0x10B72},
    {0x10B78, 0x10B91}, {0x10BA9, 0x10BAF}, {0x10C00, 0x10C48}, {0x10C80, 0x10CB2}, {0x10CC0, 0x10CF2},
    {0x10CFA, 0x10D27}, {0x10D30, 0x10D39}, {0x10E60, 0x10E7E}, {0x10E80, 0x10EA9}, {0x10EAB, 0x10EAC},
    {0x10EB0, 0x10EB1}, {0x10F00, 0x10F27}, {0x10F30, 0x10F45}, {0x10F51, 0x10F54}, {0x10F70, 0x10F81},
    {0x10FB0, 0x10FCB}, {0x10FE0, 0x10FF6}, {0x11000, 0x11045}, {0x11052, 0x1106F}, {0x11071, 0x11075},
    {0x11082, 0x110B8}, {0x110C2, 0x110C2}, {0x110D0, 0x110E8}, {0x110F0, 0x110F9}, {0x11100, 0x11132},
    {0x11136, 0x1113F}, {0x11144, 0x11147}, {0x11150, 0x11172}, {0x11176, 0x11176}, {0x11180, 0x111BF},
    {0x111C1, 0x111C4}, {0x111CE, 0x111DA}, {0x111DC, 0x111DC}, {0x111E1, 0x111F4}, {0x11200, 0x11211},
    {0x11213, 0x11234}, {0x11237, 0x11237}, {0x1123E, 0x1123E}, {0x11280, 0x11286}, {0x11288, 0x11288},
    {0x1128A, 0x1128D}, {0x1128F, 0x1129D}, {0x1129F, 0x112A8}, {0x112B0, 0x112E8}, {0x112F0, 0x112F9},
    {0x11300, 0x11303}, {0x11305, 0x1130C}, {0x1130F, 0x11310}, {0x11313, 0x11328}, {0x1132A, 0x11330},
    {0x11332, 0x11333}, {0x11335, 0x11339}, {0x1133D, 0x11344}, {0x11347, 0x11348}, {0x1134B, 0x1134C},
    {0x11350, 0x11350}, {0x11357, 0x11357}, {0x1135D, 0x11363}, {0x11400, 0x11441}, {0x11443, 0x11445},
    {0x11447, 0x1144A}, {0x11450, 0x11459}, {0x1145F, 0x11461}, {0x11480, 0x114C1}, {0x114C4, 0x114C5},
    {0x114C7, 0x114C7}, {0x114D0, 0x114D9}, {0x11580, 0x115B5}, {0x115B8, 0x115BE}, {0x115D8, 0x115DD},
    {0x11600, 0x1163E}, {0x11640, 0x11640}, {0x11644, 0x11644}, {0x11650, 0x11659}, {0x11680, 0x116B5},
    {0x116B8, 0x116B8}, {0x116C0, 0x116C9}, {0x11700, 0x1171A}, {0x1171D, 0x1172A}, {0x11730, 0x1173B},
    {0x11740, 0x11746}, {0x11800, 0x11838}, {0x118A0, 0x118F2}, {0x118FF, 0x11906}, {0x11909, 0x11909},
    {0x1190C, 0x11913}, {0x11915, 0x11916}, {0x11918, 0x11935}, {0x11937, 0x11938}, {0x1193B, 0x1193C},
    {0x1193F, 0x11942}, {0x11950, 0x11959}, {0x119A0, 0x119A7}, {0x119AA, 0x119D7}, {0x119DA, 0x119DF},
    {0x119E1, 0x119E1}, {0x119E3, 0x119E4}, {0x11A00, 0x11A32}, {0x11A35, 0x11A3E}, {0x11A50, 0x11A97},
    {0x11A9D, 0x11A9D}, {0x11AB0, 0x11AF8}, {0x11C00, 0x11C08}, {0x11C0A, 0x11C36}, {0x11C38, 0x11C3E},
    {0x11C40, 0x11C40}, {0x11C50, 0x11C6C}, {0x11C72, 0x11C8F}, {0x11C92, 0x11CA7}, {0x11CA9, 0x11CB6},
    {0x11D00, 0x11D06}, {0x11D08, 0x11D09}, {0x11D0B, 0x11D36}, {0x11D3A, 0x11D3A}, {0x11D3C, 0x11D3D},
    {0x11D3F, 0x11D41}, {0x11D43, 0x11D43}, {0x11D46, 0x11D47}, {0x11D50, 0x11D59}, {0x11D60, 0x11D65},
    {0x11D67, 0x11D68}, {0x11D6A, 0x11D8E}, {0x11D90, 0x11D91}, {0x11D93, 0x11D96}, {0x11D98, 0x11D98},
    {0x11DA0, 0x11DA9}, {0x11EE0, 0x11EF6}, {0x11FB0, 0x11FB0}, {0x11FC0, 0x11FD4}, {0x12000, 0x12399},
    {0x12400, 0x1246E}, {0x12480, 0x12543}, {0x12F90, 0x12FF0}, {0x13000, 0x1342E}, {0x14400, 0x14646},
    {0x16800, 0x16A38}, {0x16A40, 0x16A5E}, {0x16A60, 0x16A69}, {0x16A70, 0x16ABE}, {0x16AC0, 0x16AC9},
    {0x16AD0, 0x16AED}, {0x16B00, 0x16B2F}, {0x16B40, 0x16B43}, {0x16B50, 0x16B59}, {0x16B5B, 0x16B61},
    {0x16B63, 0x16B77}, {0x16B7D, 0x16B8F}, {0x16E40, 0x16E96}, {0x16F00, 0x16F4A}, {0x16F4F, 0x16F87},
    {0x16F8F, 0x16F9F}, {0x16FE0, 0x16FE1}, {0x16FE3, 0x16FE3}, {0x16FF0, 0x16FF1}, {0x17000, 0x187F7},
    {0x18800, 0x18CD5}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1AFF3}, {0x1AFF5, 0x1AFFB}, {0x1AFFD, 0x1AFFE},
    {0x1B000, 0x1B122}, {0x1B150, 0x1B152}, {0x1B164, 0x1B167}, {0x1B170, 0x1B2FB}, {0x1BC00, 0x1BC6A},
    {0x1BC70, 0x1BC7C}, {0x1BC80, 0x1BC88}, {0x1BC90, 0x1BC99}, {0x1BC9E, 0x1BC9E}, {0x1D2E0, 0x1D2F3},
    {0x1D360, 0x1D378}, {0x1D400, 0x1D454}, {0x1D456, 0x1D49C}, {0x1D49E, 0x1D49F}, {0x1D4A2, 0x1D4A2},
    {0x1D4A5, 0x1D4A6}, {0x1D4A9, 0x1D4AC}, {0x1D4AE, 0x1D4B9}, {0x1D4BB, 0x1D4BB}, {0x1D4BD, 0x1D4C3},
    {0x1D4C5, 0x1D505}, {0x1D507, 0x1D50A}, {0x1D50D, 0x1D514}, {0x1D516, 0x1D51C}, {0x1D51E, 0x1D539},
    {0x1D53B, 0x1D53E}, {0x1D540, 0x1D544}, {0x1D546, 0x1D546}, {0x1D54A, 0x1D550}, {0x1D552, 0x1D6A5},
    {0x1D6A8, 0x1D6C0}, {0x1D6C2, 0x1D6DA}, {0x1D6DC, 0x1D6FA}, {0x1D6FC, 0x1D714}, {0x1D716, 0x1D734},
    {0x1D736, 0x1D74E}, {0x1D750, 0x1D76E}, {0x1D770, 0x1D788}, {0x1D78A, 0x1D7A8}, {0x1D7AA, 0x1D7C2},
    {0x1D7C4, 0x1D7CB}, {0x1D7CE, 0x1D7FF}, {0x1DF00, 0x1DF1E}, {0x1E000, 0x1E006}, {0x1E008, 0x1E018},
    {0x1E01B, 0x1E021}, {0x1E023, 0x1E024}, {0x1E026, 0x1E02A}, {0x1E100, 0x1E12C}, {0x1E137, 0x1E13D},
    {0x1E140, 0x1E149}, {0x1E14E, 0x1E14E}, {0x1E290, 0x1E2AD}, {0x1E2C0, 0x1E2EB}, {0x1E2F0, 0x1E2F9},
    {0x1E7E0, 0x1E7E6}, {0x1E7E8, 0x1E7EB}, {0x1E7ED, 0x1E7EE}, {0x1E7F0, 0x1E7FE}, {0x1E800, 0x1E8C4},
    {0x1E8C7, 0x1E8CF}, {0x1E900, 0x1E943}, {0x1E947, 0x1E947}, {0x1E94B, 0x1E94B}, {0x1E950, 0x1E959},
    {0x1EC71, 0x1ECAB}, {0x1ECAD, 0x1ECAF}, {0x1ECB1, 0x1ECB4}, {0x1ED01, 0x1ED2D}, {0x1ED2F, 0x1ED3D},
    {0x1EE00, 0x1EE03}, {0x1EE05, 0x1EE1F}, {0x1EE21, 0x1EE22}, {0x1EE24, 0x1EE24}, {0x1EE27, 0x1EE27},
    {0x1EE29, 0x1EE32}, {0x1EE34, 0x1EE37}, {0x1EE39, 0x1EE39}, {0x1EE3B, 0x1EE3B}, {0x1EE42, 0x1EE42},
    {0x1EE47, 0x1EE47}, {0x1EE49, 0x1EE49}, {0x1EE4B, 0x1EE4B}, {0x1EE4D, 0x1EE4F}, {0x1EE51, 0x1EE52},
    {0x1EE54, 0x1EE54}, {0x1EE57, 0x1EE57}, {0x1EE59, 0x1EE59}, {0x1EE5B, 0x1EE5B}, {0x1EE5D, 0x1EE5D},
    {0x1EE5F, 0x1EE5F}, {0x1EE61, 0x1EE62}, {0x1EE64, 0x1EE64}, {0x1EE67, 0x1EE6A}, {0x1EE6C, 0x1EE72},
    {0x1EE74, 0x1EE77}, {0x1EE79, 0x1EE7C}, {0x1EE7E, 0x1EE7E}, {0x1EE80, 0x1EE89}, {0x1EE8B, 0x1EE9B},
    {0x1EEA1, 0x1EEA3}, {0x1EEA5, 0x1EEA9}, {0x1EEAB, 0x1EEBB}, {0x1F100, 0x1F10C}, {0x1F130, 0x1F149},
    {0x1F150, 0x1F169}, {0x1F170, 0x1F189}, {0x1FBF0, 0x1FBF9}, {0x20000, 0x2A6DF}, {0x2A700, 0x2B738},
    {0x2B740, 0x2B81D}, {0x2B820, 0x2CEA1}, {0x2CEB0, 0x2EBE0}, {0x2F800, 0x2FA1D}, {0x30000, 0x3134A},
};

bool is_letter_or_digit(char32_t c) {
  const CodeRange* it = std::upper_bound(std::begin(letter_ranges), std::end(letter_ranges), c,
                                         [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != std::begin(letter_ranges) && c <= std::prev(it)->last;
}

bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The name of an imported village: trimmed, without control characters, at most 32 characters.
std::string cleaned_import_name(std::string_view raw) {
  const std::string_view trimmed = trim_white_space(raw);
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < trimmed.size() && count < 32;) {
    const Utf8Step step = utf8_next(trimmed, i);
    i += step.length;
    if (!step.valid || is_control(step.code_point)) continue;
    utf8_append(out, step.code_point);
    ++count;
  }
  return out;
}

// The first id past the listed ones whose file does not exist, made there from the text; or the toast
// that says why not. A file under an unlisted id (left by an import whose list of saves couldn't be
// written, or listed by an index that no longer reads) is someone's village, so it is passed over and
// never replaced, and whatever removes the new slot's file later removes only what this made.
std::variant<std::uint32_t, std::string> write_new_slot(const fs::path& base, const std::vector<SaveSlot>& slots,
                                                        std::string_view text) {
  // Past the last id the count would wrap to 0, which is slot 1's file.
  for (std::uint32_t id = std::max(largest_id(slots), 1u); id != std::numeric_limits<std::uint32_t>::max();) {
    const fs::path file = slot_file_path(base, ++id);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) continue;
    NewFileResult made = write_new_atomic(file, text);
    if (made.outcome == NewFileOutcome::Written) return id;
    if (made.outcome == NewFileOutcome::Failed) return std::move(made.error);
  }
  return std::string("Couldn't import: no slot id is left.");
}

std::string import_name_line(std::string_view text) {
  for (std::string_view line : split_lines(text)) {
    if (line.starts_with("wendle_name ")) return std::string(trim_white_space(line.substr(12)));
  }
  return "Imported wendle";
}

}  // namespace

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
  if (state.exports_off != 0) return;
  save_game(state);
  const std::string name = current_wendle_name(state);
  const std::string content = save_text(state) + "wendle_name " + name + "\n";
  std::optional<fs::path> folder;
  std::error_code ec;
  if (std::optional<fs::path> downloads = downloads_folder(env); downloads && fs::is_directory(*downloads, ec)) {
    folder = *downloads;
  } else if (state.slot_folder && state.slot_folder->has_parent_path()) {
    folder = state.slot_folder->parent_path();
  } else {
    push_toast_str(state, "Couldn't export: there is no folder to write it to.");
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

void import_save_text(GameState& state, std::string_view text, std::string_view file_name) {
  if (!state.save_path) {
    push_toast_str(state, "Saves can't be imported here.");
    return;
  }
  const std::variant<ReadableSave, std::string> parsed = parse_save_as_far_as_it_reads(text);
  const ReadableSave* save = std::get_if<ReadableSave>(&parsed);
  if (save == nullptr) {
    push_toast_str(state, "That isn't a Durivov Wendle save.");
    return;
  }
  // From what was read: a name line cut inside a character was left out with the rest of it.
  const std::string raw_name = import_name_line(save->text);
  const fs::path base = state.slot_folder.value_or(*state.save_path);
  SlotIndex index = read_slots(base);
  // The slot keeps what was read of a cut file, so that opening the slot later reads the same and does
  // not tell of the cut again: the player hears of it here, and the dropped file stays theirs.
  const std::variant<std::uint32_t, std::string> made = write_new_slot(base, index.slots, save->text);
  if (const std::string* refused = std::get_if<std::string>(&made)) {
    push_toast(state, *refused);
    return;
  }
  const std::uint32_t id = std::get<std::uint32_t>(made);
  std::string name = cleaned_import_name(raw_name);
  if (name.empty()) name = fmt::format("Wendle {}", id);
  const bool taken = std::any_of(index.slots.begin(), index.slots.end(), [&](const SaveSlot& s) { return s.name == name; });
  if (taken) name += fmt::format(" ({})", id);
  const bool cut = save->cut;
  const fs::path slot_file = slot_file_path(base, id);
  index.slots.push_back(SaveSlot{name, id});
  if (std::optional<std::string> err = write_slots(base, index.current, index.slots)) {
    // The slot file was written by this import alone; unlisted, it would only lie about.
    std::error_code ignored;
    fs::remove(slot_file, ignored);
    push_toast(state, fmt::format("Couldn't import {}: the list of saves couldn't be written ({}).", name, *err));
    return;
  }
  if (cut) {
    push_toast(state, fmt::format("{} was cut short (it ends mid-line); imported {} as far as it reads. "
                                  "Find it in Saves.", file_name, name));
  } else {
    push_toast(state, fmt::format("Imported {}. Find it in Saves.", name));
  }
  if (state.ui.saves_list) state.ui.saves_list = slot_summaries(state);
  state.sound_cues.push_back(SoundCue{0, 0.0f, 0.0f, install_cue});
}

void import_save_file(GameState& state, const fs::path& file) {
  auto read = read_save_file(file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    push_toast(state, fmt::format("Couldn't read that file: {}", err->message));
    return;
  }
  import_save_text(state, std::get<std::string>(read), path_text(file.filename()));
}

}  // namespace wendle
