// Questions about the village that several panels ask.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/village/state.h"

namespace wendle {

// age / grown-up age, clamped to 0..1 (NaN reads 0); a monster is grown at 1.
float durivov_growth(const Durivov& d, const Tuning& tuning);

// The village monster with that id, else the Far Meadow resident with that id.
std::optional<std::string> durivov_name_by_id(const GameState& game, std::uint32_t id);
// The village monster only.
std::optional<std::string> village_durivov_name(const GameState& game, std::uint32_t id);
// Names of the ids that are village monsters, in order.
std::vector<std::string> durivov_names_for_ids(const GameState& game, const std::vector<std::uint32_t>& ids);
// Grown monsters at home and free: not heading to the Hatchery, not away. The breeding and explorer
// candidates.
std::vector<std::reference_wrapper<const Durivov>> grown_home_monsters(const GameState& game);
// The job a monster is shown helping with. A new job of its own leaves the old helping job in place
// until the monster next decides, which can be minutes away for a sleeper; helping with its own job
// reads as not helping at all.
std::optional<Job> shown_help_job(const Durivov& d);

}  // namespace wendle
