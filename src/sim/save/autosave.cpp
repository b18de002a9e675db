#include "sim/save/autosave.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "base/log.h"
#include "base/numeric.h"
#include "base/write_remedy.h"
#include "sim/player/effects.h"
#include "sim/save/folder_renewal.h"
#include "sim/save/save.h"
#include "sim/save/save_disk.h"

namespace wendle {

namespace {

// What the player hears while the village isn't being saved: at the start of it, and again as each
// autosave falls due, so that nobody plays on for long believing it safe.
std::string unsaved_text(const GameState& state) {
  if (state.unsaved_because == held_elsewhere_reason) {
    return "This wendle is open in another window and won't be saved from this one.";
  }
  if (state.unsaved_because) return fmt::format("This wendle can't be saved: {}.", *state.unsaved_because);
  return fmt::format("Couldn't save this wendle: {}", with_remedy(state.save_failure.value_or("unknown error")));
}

// The file that failed, and what the player can do about it.
std::string failure_line(const GameState& state, std::string_view error) {
  return state.save_path ? failed_write_line(path_text(*state.save_path), error) : with_remedy(error);
}

// Whether the player hears of a failure that begins, or was told already (when the village opened).
enum class Told : std::uint8_t { Now, Already };

// A failed autosave is tried again every frame until one works, so a failure is logged when it begins
// or reads differently, and the toast comes when it begins and then only as each autosave falls due.
void note_save_failure(GameState& state, const std::string& error, Told told) {
  if (state.save_failure == error) return;
  log_warn(save_log_target, "save failed: {}", failure_line(state, error));
  const bool begins = !state.save_failure;
  state.save_failure = error;
  if (begins && told == Told::Now) tell_unsaved(state);
}

// How many autosaves have fallen due after this much play since the last good save.
std::uint32_t autosaves_due(float since_save, float interval) {
  return saturate_cast<std::uint32_t>(std::floor(since_save / interval));
}

}  // namespace

void tell_unsaved(GameState& state) {
  if (!state.unsaved_because && state.save_failure && state.save_path) {
    push_toast_path(state, "Couldn't save this wendle: ", path_text(*state.save_path),
                    fmt::format(": {}", with_remedy(*state.save_failure)));
  } else {
    push_toast(state, unsaved_text(state));
  }
  state.unsaved_told_at = state.since_save;
}

std::string unsaved_line(const GameState& state) {
  return state.save_failure ? failure_line(state, *state.save_failure) : std::string();
}

void make_unsaved(GameState& state, std::string reason) {
  state.save_path.reset();
  state.unsaved_because = std::move(reason);
}

std::string refusal(const GameState& state, std::string_view not_doing) {
  if (!state.save_failure) return fmt::format("Couldn't save this wendle; {}.", not_doing);
  return fmt::format("Couldn't save this wendle ({}); {}.", with_remedy(*state.save_failure), not_doing);
}

bool save_game(GameState& state) {
  // The player was told why when this village opened.
  if (state.unsaved_because) {
    note_save_failure(state, *state.unsaved_because, Told::Already);
    return false;
  }
  if (!state.save_path) return true;
  if (std::optional<std::string> why = renew_save_folder(state)) {
    // Another copy holds the folder made again, or another user: told as at a start, once.
    if (state.unsaved_because) {
      note_save_failure(state, *state.unsaved_because, Told::Already);
      tell_unsaved(state);
    } else {
      note_save_failure(state, *why, Told::Now);
    }
    return false;
  }
  if (std::optional<std::string> err = write_atomic(state.save_folder, *state.save_path, save_text(state))) {
    note_save_failure(state, *err, Told::Now);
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

}  // namespace wendle
