// Breeding and hatching: the egg's genome mixed from both parents with mutation, its warming in the
// Hatchery, and the monster that hatches from it.
#pragma once

#include <cstdint>

#include "sim/monster/genome.h"
#include "sim/rng.h"

namespace wendle {

struct GameState;
struct Building;

// The gene that wraps round instead of clamping: the hue.
inline constexpr std::size_t hue_gene = 8;

// Per-gene chances of a small mutation and of a wholly fresh gene, with the Lucky Eggs level.
struct MutationRates {
  float mutation;
  float fresh;
};
MutationRates mutation_rates(float mutation_chance, std::uint32_t lucky_eggs);

// Each gene from A, from B or between them, then maybe mutated or drawn afresh; then each of the four
// limb slots may be copied whole from one unmixed parent. Draws from `rng` in gene order.
Genome mix_genomes(Pcg32& rng, const Genome& a, const Genome& b, MutationRates rates);

// Seconds of warming an egg gains per second in this Hatchery.
float egg_warmth(const Building& hatchery, std::uint32_t lucky_eggs);

// Lays the eggs of waiting pairs, warms the eggs in the Hatcheries and hatches those that are ready.
void breeding_phase(GameState& state, float dt);

}  // namespace wendle
