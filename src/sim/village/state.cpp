/*
 * Builds the starting village from a seed, and reads the current season from the state's clock,
 * day length and season shift. new_world seeds the live stream before the first monsters draw from
 * it, and new_game only adds a toast.
 */
#include "sim/village/state.h"

#include "sim/monster/names.h"

namespace wendle {
namespace {

void place_hearth(VillageState& village) {
  Building hearth;
  hearth.id = 1;
  hearth.kind = BuildingKind::Hearth;
  hearth.level = 1;
  hearth.progress = 1.0f;
  hearth.size = 1.0f;
  village.buildings.push_back(std::move(hearth));
  // The Hearth holds id 1, so the next building must start at 2 to keep ids unique.
  village.next_building_id = 2;
}

// Genome, then name, per monster, all from the live stream, so a save's `rng` line continues it.
void first_monsters(GameState& state) {
  constexpr Job jobs[3] = {Job::Forage, Job::Lumber, Job::Forage};
  for (int l = 0; l < 3; ++l) {
    const Genome genome = random_genome(state.live_rng);
    std::string name = make_name(state.live_rng);
    // The three stand at x -120, 0 and 120, the middle one 40 further down in y.
    const float x = 120.0f * static_cast<float>(l) - 120.0f;
    const float y = l == 1 ? 160.0f : 120.0f;
    Durivov d = new_durivov(state.next_durivov_id++, std::move(name), genome, x, y, state.tuning.grown_age);
    d.job = jobs[l];
    state.village.monsters.push_back(std::move(d));
  }
}

}  // namespace

GameState new_world(std::uint64_t seed) {
  GameState state;
  state.seed = seed;
  state.live_rng = pcg32_new(seed);
  state.map.map_seed = seed;
  // The map generator is handed only the map, so the land's size has to be copied from the tuning
  // first.
  state.map.half_width = state.tuning.land_half_width;
  state.map.half_height = state.tuning.land_half_height;
  generate_first_map(state.map);
  place_hearth(state.village);
  first_monsters(state);
  state.last_saved = now_unix_secs();
  push_toast_aged(state, "Welcome to the wendle! Tap a monster to give it a job.", -4.0f);
  return state;
}

GameState new_game(std::uint64_t seed) {
  GameState state = new_world(seed);
  push_toast_aged(state, "Tap ? for help.", -2.0f);
  return state;
}

SeasonNow season_now(const GameState& state) {
  return season_now(state.clock, state.tuning.day_length, state.season_shift);
}

}  // namespace wendle
