/*
 * Folds chosen fields of the state into 64 bits, one whole word at a time. Recorded checkpoints
 * hold the results, so changing which fields are mixed, or their order, makes older recordings
 * drift.
 */
#include "shell/replay/state_hash.h"

#include <bit>

namespace wendle {
namespace {

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

void mix(std::uint64_t& h, std::uint64_t word) { h = (h ^ word) * fnv_prime; }
// Hashes the bits, not the value: 0.0 and -0.0 differ.
void mix_f32(std::uint64_t& h, float v) { mix(h, std::bit_cast<std::uint32_t>(v)); }

}  // namespace

std::uint64_t state_hash(const GameState& state) {
  std::uint64_t h = fnv_offset;
  mix(h, std::bit_cast<std::uint64_t>(state.clock));
  mix(h, state.live_rng.state);
  mix(h, state.live_rng.increment);
  for (const Durivov& d : state.village.monsters) {
    mix(h, d.id);
    mix_f32(h, d.x);
    mix_f32(h, d.y);
    mix_f32(h, d.vx);
    mix_f32(h, d.vy);
  }
  for (const double amount : state.village.stock) mix(h, std::bit_cast<std::uint64_t>(amount));
  return h;
}

}  // namespace wendle
