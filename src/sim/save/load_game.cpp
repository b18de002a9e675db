#include "sim/save/load_game.h"

#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "base/log.h"
#include "base/numeric.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/keep_aside.h"
#include "sim/save/save.h"
#include "sim/save/save_disk.h"
#include "sim/save/slot_index.h"
#include "sim/step/offline.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// A save that exists but will not load is kept aside, and the player hears of it above the new
// village's welcome.
LoadedGame fresh_after_failure(const HeldFolder& in, const fs::path& base, const fs::path& file, std::uint64_t seed,
                               std::string_view message, std::optional<std::string_view> bytes,
                               FolderAccess access) {
  log_warn(save_log_target, "could not load save ({}); starting fresh", message);
  LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
  fresh.state.slot_folder = base;
  const std::string told = fmt::format("Couldn't read your saved wendle ({})", shown_reason(message));
  keep_aside(fresh.state, file, told, "unreadable save", access,
             [&] { return move_aside(in, file, bytes); });
  return fresh;
}

constexpr std::string_view cut_reason = "the file ends mid-line";

// What reads of a cut save is played, and a copy of the whole file is kept aside, so that the next save
// can't replace the only copy of what was lost. The file itself is then made what was read, every line
// ended: until the first save it is what the next start loads (after a crash, a kill, a power cut), and
// that start finds this same village without being told of the cut again.
void keep_cut_save(const HeldFolder& in, GameState& state, const fs::path& file, std::string_view original, std::string_view readable,
                   FolderAccess access) {
  log_warn(save_log_target, "{} ends mid-line; loading what reads of it", path_text(file));
  const bool kept = keep_aside(state, file, fmt::format("Couldn't read all of your saved wendle ({})", cut_reason),
                               "cut save", access,
                               [&] { return copy_aside(in, file, original); });
  if (!kept) return;
  // The cut file loads as this same village too, so a failure here loses nothing.
  if (std::optional<std::string> err = write_atomic(in, file, readable)) {
    log_warn(save_log_target, "couldn't write {} as it reads ({}); it stays cut until the next save", path_text(file), *err);
  }
}

LoadedGame load_slot(const HeldFolder& in, const fs::path& base, std::uint32_t id, std::uint64_t seed, FolderAccess access) {
  const fs::path file = slot_file_path(base, id);
  auto read = read_save_file(in, file);
  if (const FileError* err = std::get_if<FileError>(&read)) {
    if (!err->missing) return fresh_after_failure(in, base, file, seed, err->message, std::nullopt, access);
    LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
    fresh.state.save_path = file;
    fresh.state.slot_folder = base;
    return fresh;
  }
  const std::string& text = std::get<std::string>(read);
  auto parsed = parse_save_as_far_as_it_reads(text);
  if (const std::string* msg = std::get_if<std::string>(&parsed)) {
    return fresh_after_failure(in, base, file, seed, *msg, text, access);
  }
  ReadableSave& ok = std::get<ReadableSave>(parsed);
  GameState& state = ok.parsed.state;
  // A clock read as "nan" or "inf" means no time away, not a NaN village.
  const double away = finite_or(now_unix_secs() - ok.parsed.saved_at, 0.0);
  apply_offline_progress(state, away);
  state.save_path = file;
  state.slot_folder = base;
  if (ok.cut) keep_cut_save(in, state, file, text, ok.text, access);
  return LoadedGame{std::move(state), std::move(ok.text), away};
}

LoadedGame load_current_slot(const HeldFolder& in, const fs::path& base, std::uint64_t seed, FolderAccess access) {
  const SlotIndexRead list = read_slot_index(in, base);
  LoadedGame loaded = load_slot(in, base, list.index.current, seed, access);
  if (std::optional<std::string> told = mend_slot_index(in, base, list, access)) push_toast(loaded.state, *told);
  return loaded;
}

}  // namespace

LoadedGame load_or_fresh(const std::optional<fs::path>& base, std::uint64_t seed, FolderAccess access,
                         HeldFolder folder) {
  if (!base) return LoadedGame{new_game(seed), std::nullopt, 0.0};
  // Another user's folder is only looked at: its files are theirs to choose, a link among them included,
  // so none is read, and the fresh village has no slot folder to list, export to or save in.
  if (access == FolderAccess::AnotherUsers) {
    LoadedGame fresh{new_game(seed), std::nullopt, 0.0};
    make_unsaved(fresh.state, std::string(another_users_folder_reason));
    tell_unsaved(fresh.state);
    return fresh;
  }
  LoadedGame loaded = load_current_slot(folder, *base, seed, access);
  loaded.state.save_folder = std::move(folder);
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
  // The save folder is the run's, whichever of its villages is played.
  if (next.save_folder.fd.fd < 0) next.save_folder = std::move(state.save_folder);
  if (next.save_lock.fd < 0) next.save_lock = std::move(state.save_lock);
  // The painter's scratch belongs to the window, not to the village.
  if (!next.paint_scratch) next.paint_scratch = std::move(state.paint_scratch);
  push_cue(next, SoundCue{0, 0.0f, 0.0f, install_cue});
  state = std::move(next);
}

}  // namespace wendle
