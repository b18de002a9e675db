#include "sim/save/import_export.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "base/utf8_letters.h"
#include "base/write_remedy.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/folder_renewal.h"
#include "sim/save/load_game.h"
#include "sim/save/save.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_lock.h"
#include "sim/save/save_places.h"
#include "sim/save/slot_index.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// Why an import found no slot to write, and where.
void tell_refusal(GameState& state, const NewSlotRefused& refused, const fs::path& folder) {
  if (refused.error.empty()) {
    push_toast_str(state, "Couldn't import: no slot id is left.");
    return;
  }
  push_toast_path(state, "Couldn't import into ", path_text(folder), fmt::format(": {}.", with_remedy(refused.error)));
}

}  // namespace

std::string export_file_name(std::string_view wendle_name, std::size_t limit) {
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
  constexpr std::string_view head = "Durivov Wendle - ";
  constexpr std::string_view tail = ".wdsave";
  return fmt::format("{}{}{}", head, cut_to_fit(safe, head.size() + tail.size(), limit), tail);
}

void export_save(GameState& state, EnvLookup env) {
  if (state.exports_off != 0) return;
  save_game(state);
  const std::string name = current_wendle_name(state);
  const std::string content = save_text(state) + "wendle_name " + name + "\n";
  std::optional<fs::path> folder;
  // A link to a folder counts as the folder, as the player made it.
  const std::optional<fs::path> downloads = downloads_folder(env);
  if (downloads && standing_at(*downloads, Links::Followed).kind == FileKind::Folder) {
    folder = *downloads;
  } else if (state.slot_folder && state.slot_folder->has_parent_path()) {
    folder = state.slot_folder->parent_path();
  } else {
    push_toast_str(state, "Couldn't export: there is no folder to write it to.");
    return;
  }
  const fs::path file = *folder / utf8_path(export_file_name(name, name_limit(*folder)));
  // Atomic like every other file: a failed export never leaves half a .wdsave behind. Downloads is the
  // player's own folder: whatever but a file stands at the export's name stays as it is.
  if (std::optional<std::string> err = write_output_atomic(file, content)) {
    push_toast_path(state, "Couldn't export: ", path_text(file), fmt::format(": {}", with_remedy(*err)));
  } else {
    push_toast_path(state, "Saved to ", path_text(file), "");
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
  const std::string raw_name = wendle_name_line(save->text).value_or("Imported wendle");
  const fs::path base = state.slot_folder.value_or(*state.save_path);
  if (std::optional<std::string> why = renew_save_folder(state)) {
    push_toast(state, fmt::format("Couldn't import: {}.", *why));
    return;
  }
  const HeldFolder& in = state.save_folder;
  SlotIndex index = read_slots(in, base);
  // The slot keeps what was read of a cut file, so that opening the slot later reads the same and does
  // not tell of the cut again: the player hears of it here, and the dropped file stays theirs.
  const std::variant<std::uint32_t, NewSlotRefused> made = write_new_slot(in, base, index.slots, save->text);
  if (const NewSlotRefused* refused = std::get_if<NewSlotRefused>(&made)) {
    tell_refusal(state, *refused, base.parent_path());
    return;
  }
  const std::uint32_t id = std::get<std::uint32_t>(made);
  std::string name = cleaned_village_name(raw_name);
  if (name.empty()) name = fmt::format("Wendle {}", id);
  const bool taken = std::any_of(index.slots.begin(), index.slots.end(), [&](const SaveSlot& s) { return s.name == name; });
  if (taken) name += fmt::format(" ({})", id);
  const bool cut = save->cut;
  const fs::path slot_file = slot_file_path(base, id);
  index.slots.push_back(SaveSlot{name, id});
  if (std::optional<std::string> err = write_slots(in, base, index.current, index.slots, id)) {
    // The slot file was written by this import alone; unlisted, it would only lie about.
    (void)remove_itself(in, slot_file);
    push_toast(state, toast_text({"Couldn't import ", ToastName{name},
                                  fmt::format(": the list of saves couldn't be written ({}).", with_remedy(*err))}));
    return;
  }
  if (cut) {
    push_toast(state, toast_text({ToastName{file_name}, " was cut short (it ends mid-line); imported ", ToastName{name},
                                  " as far as it reads. Find it in Saves."}));
  } else {
    push_toast(state, toast_text({"Imported ", ToastName{name}, ". Find it in Saves."}));
  }
  if (state.ui.saves_list) state.ui.saves_list = slot_summaries(state);
  state.sound_cues.push_back(SoundCue{0, 0.0f, 0.0f, install_cue});
}

void import_save_file(GameState& state, const fs::path& file) {
  // A dropped file is anywhere but in the save folder: walked from "/".
  auto read = read_save_file(HeldFolder{}, file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    push_toast(state, fmt::format("Couldn't read that file: {}", err->message));
    return;
  }
  import_save_text(state, std::get<std::string>(read), path_text(file.filename()));
}

}  // namespace wendle
