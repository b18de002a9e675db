#include "sim/save/slot_switch.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "base/log.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/load_game.h"
#include "sim/save/save.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_places.h"
#include "sim/save/slot_index.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

std::uint64_t next_seed(Pcg32& rng) {
  const std::uint64_t high = next_u32(rng);
  const std::uint64_t low = next_u32(rng);
  return (high << 32) | low;
}

}  // namespace

void switch_slot(GameState& state, std::uint32_t id) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  const HeldFolder& in = state.save_folder;
  const SlotIndex index = read_slots(in, base);
  if (id == index.current || find_slot(index.slots, id) == nullptr) return;
  // Replacing the village after a failed save would lose what was played since the last one.
  if (!save_game(state)) {
    push_toast(state, refusal(state, "not switching"));
    return;
  }
  // Without the index naming the other slot, the load below would bring back this same village.
  if (std::optional<std::string> err = write_slots(in, base, id, index.slots)) {
    push_toast(state, fmt::format("Couldn't switch wendles: the list of saves couldn't be written ({}).", *err));
    return;
  }
  const std::uint64_t seed = next_seed(state.live_rng);
  LoadedGame loaded = load_or_fresh(base, seed, FolderAccess::Own, held_again(in));
  // A listed village whose file is gone (or won't load) starts anew, and is greeted as the new one it is.
  const bool came_back = loaded.text.has_value();
  install_world(state, std::move(loaded));
  const std::string name = current_wendle_name(state);
  push_toast(state, toast_text({came_back ? "Welcome back to " : "A brand new wendle: ", ToastName{name}, "!"}));
}

// The new village's file is made first, under an id that no listed slot and no file has, so that a
// village whose file the list does not name is never opened as the new one.
void new_village(GameState& state) {
  if (!state.slot_folder) return;
  const fs::path base = *state.slot_folder;
  const HeldFolder& in = state.save_folder;
  SlotIndex index = read_slots(in, base);
  if (!save_game(state)) {
    push_toast(state, refusal(state, "not starting a new one"));
    return;
  }
  // Drawn from a copy: a new village that can't be made leaves the running one as it was.
  Pcg32 rng = state.live_rng;
  LoadedGame fresh{new_game(next_seed(rng)), std::nullopt, 0.0};
  const auto made = write_new_slot(in, base, index.slots, save_text(fresh.state));
  if (const NewSlotRefused* refused = std::get_if<NewSlotRefused>(&made)) {
    log_warn(slots_log_target, "couldn't make a new wendle's file: {}",
             refused->error.empty() ? std::string("no slot id is left") : refused->error);
    push_toast_str(state, "Couldn't start a new wendle.");
    return;
  }
  const std::uint32_t id = std::get<std::uint32_t>(made);
  const fs::path file = slot_file_path(base, id);
  index.slots.push_back(SaveSlot{fmt::format("Wendle {}", id), id});
  // Without the index naming the new slot, the next start would bring back the running village; the
  // new file, made by this alone, would only lie about.
  if (const std::optional<std::string> err = write_slots(in, base, id, index.slots, id)) {
    (void)remove_itself(in, file);
    push_toast(state, fmt::format("Couldn't start a new wendle: the list of saves couldn't be written ({}).", *err));
    return;
  }
  fresh.state.save_path = file;
  fresh.state.slot_folder = base;
  install_world(state, std::move(fresh));
  save_game(state);
  push_toast(state, fmt::format("A brand new wendle: Wendle {}!", id));
}

}  // namespace wendle
