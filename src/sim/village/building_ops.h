// The operations that change the list of buildings: placing a site, upgrading, selling and removing.
// Refusals are toasts; successes queue their sound, then their toast.
#pragma once

#include <cstdint>

#include "sim/village/building_kind.h"

namespace wendle {

struct GameState;

// Takes the building out of the world: its eggs, the homes in it, the selection and the sell prompt
// naming it, and the birds at it (a feeder's). Leaves a dust puff. An unknown id does nothing.
void remove_building(GameState& state, std::uint32_t id);

// Half the building's price back, even above storage; the Hearth, a Trail Post with explorers out and a
// Hatchery with eggs refuse.
void sell_building(GameState& state, std::uint32_t id);

// Pays for and lays out a construction site; true when one was placed.
bool place_building_site(GameState& state, BuildingKind kind, float x, float y);

// One level up for a finished building the stock can pay for, silently nothing otherwise. Everything
// but the Hearth goes back under construction; the Hearth grows the land instead.
void upgrade_building(GameState& state, std::uint32_t id);

}  // namespace wendle
