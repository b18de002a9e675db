// Scenario worlds: whole villages built from a name and a seed instead of a save, so that a developer
// mode (or a fresh run) starts from a known, reproducible state. Nothing here draws or saves.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/village/state.h"

namespace wendle {

// The world a scenario name asks for; a name not in the table gives new_world(seed). "stress=B,M" with
// bad numbers and "save=PATH" that cannot be read or parsed stop the program.
GameState build_scenario(std::uint64_t seed, std::string_view name);

// Moves the calendar as WD_SEASON asks ("Winter", "summer:0.5", ...); the clock is left alone.
void apply_season_override(GameState& state);
// The same with the variable's text given; none does nothing.
void apply_season_text(GameState& state, std::optional<std::string_view> text);

// The furnished village most scenarios start from: eleven finished buildings and a Nest site, twelve
// monsters and an egg in the Hatchery.
GameState demo_world(std::uint64_t seed);
// Forty monsters in a grid on an empty map, the interface hidden.
GameState gallery_world(std::uint64_t seed);
// The gallery with every monster turned to goo.
GameState goo_world(std::uint64_t seed);
// The load-test village: up to 1676 buildings in rings round the Hearth and any number of monsters.
// Throws std::bad_alloc when `count` monster records could not even be reserved, so that a count no
// memory holds fails at once, rather than after minutes of making monsters one by one or by the
// system's killing of a process that has filled the memory.
void probe_room_for_monsters(std::uint64_t count);

// Fails as probe_room_for_monsters does for a monster count no memory holds.
GameState populate_world(std::uint64_t buildings, std::uint64_t monsters, std::uint64_t seed);
// populate_world from seed 11 at noon, or at night with everyone asleep round the Hearth.
GameState stress_world(std::uint64_t buildings, std::uint64_t monsters, bool night);

// Gene 61 at 0.95 makes the monster goo: the body plan is expressed again and the rig made anew.
void make_goo(Durivov& d);
// Removes every toast.
void clear_toasts(GameState& state);

}  // namespace wendle
