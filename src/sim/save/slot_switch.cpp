#include "sim/save/slot_switch.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "base/log.h"
#include "sim/player/effects.h"
#include "sim/save/autosave.h"
#include "sim/save/load_game.h"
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
    log_warn(slots_log_target, "no slot id is left for a new wendle");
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

}  // namespace wendle
