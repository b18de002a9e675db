// The ten kinds of fish a monster can catch from a dock, how a bite picks one, and the Fish Book.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/monster/colour.h"
#include "sim/rng.h"
#include "sim/village/state.h"  // fish_kind_count, the size of the Fish Book

namespace wendle {

struct GameState;
struct StepMaps;

// One row of the fish table. The look fields are the fish painter's; the simulation reads the name
// and the weight.
struct FishInfo {
  std::string_view name;  // the Fish Book label
  Rgba body;
  Rgba fin;
  float length = 0.0f;  // drawn body size, world units
  float height = 0.0f;
  std::uint32_t weight = 0;  // chance weight; the ten sum to fish_weight_total
  std::uint8_t pattern = 0;  // 0 to 2
  std::uint8_t eye_style = 1;
  bool whiskers = false;
  bool crown = false;
  bool rainbow = false;  // the body colour cycles through the hues
};

// The painter's name for the same row.
using FishSpecies = FishInfo;

inline constexpr std::uint32_t fish_weight_total = 95;

const std::array<FishInfo, fish_kind_count>& fish_table();
// The row of a kind; kinds past the table wrap round, as the Fish Book counts them.
const FishInfo& fish_info(std::uint8_t kind);

// The kind for a roll r in [0, 95): the first row whose running weight passes r. A roll landing
// exactly on a running weight belongs to the next row; a roll past the table (or NaN) is row 0.
std::uint8_t fish_for_roll(float r);
// One next_unit draw: the fish on the end of the line.
std::uint8_t pick_fish(Pcg32& rng);

// How many kinds the Fish Book has seen at least once.
std::uint32_t fish_kinds_found(const GameState& state);

// Lands the fish the loop queued as caught, in queue order.
void catch_phase(GameState& state, StepMaps& maps);

}  // namespace wendle
