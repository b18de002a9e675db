#include "sim/save/folder_renewal.h"

#include <cstdint>
#include <utility>

#include "base/log.h"
#include "sim/save/autosave.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_lock.h"
#include "sim/save/slot_files.h"
#include "sim/save/slot_index.h"

namespace wendle {

namespace {

// The slot of the running village, by its file's name: slot 1's is the base path itself.
std::uint32_t running_slot(const GameState& state) {
  if (!state.save_path || state.save_path == state.slot_folder) return 1;
  return slot_of_file_name(path_text(state.save_path->filename())).value_or(1);
}

// The old list went with the folder: without one naming the running village, the next start would open
// slot 1 (a new village, where the running one is another slot) and the Saves dialog would show a
// village that has no file as the one played.
void list_running_village(const GameState& state) {
  if (!state.slot_folder) return;
  const std::uint32_t id = running_slot(state);
  const std::vector<SaveSlot> slots{SaveSlot{found_slot_name(state.save_folder, *state.slot_folder, id), id}};
  if (std::optional<std::string> err = write_slots(state.save_folder, *state.slot_folder, id, slots)) {
    log_warn(save_log_target, "the saves list of the folder made again couldn't be written ({})", *err);
  }
}

}  // namespace

std::optional<std::string> renew_save_folder(GameState& state) {
  if (!state.save_path) return std::nullopt;
  RenewedFolder renewed = renew_if_removed(state.save_folder, state.slot_folder.value_or(*state.save_path));
  switch (renewed.outcome) {
    case Renewal::Standing: return std::nullopt;
    case Renewal::MadeAgain:
      state.save_lock = std::move(renewed.lock);
      list_running_village(state);
      return std::nullopt;
    case Renewal::HeldElsewhere:
      make_unsaved(state, std::string(held_elsewhere_reason));
      return state.unsaved_because;
    case Renewal::AnotherUsers:
      make_unsaved(state, std::string(another_users_folder_reason));
      return state.unsaved_because;
    case Renewal::Failed: break;
  }
  return std::move(renewed.reason);
}

}  // namespace wendle
