#include "sim/save/import_export.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "base/utf8_letters.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/load_game.h"
#include "sim/save/save.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_fields.h"
#include "sim/save/slot_index.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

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
