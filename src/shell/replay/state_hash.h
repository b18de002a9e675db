// The checkpoint hash of a recording: a fingerprint of the clock, the random generator, every
// monster's id, position and velocity, and the stock. A replay that plays out differently shows up here.
#pragma once

#include <cstdint>

#include "sim/village/state.h"

namespace wendle {

// FNV-1a over 64-bit words (h = (h xor w) x 0x100000001b3 from 0xcbf29ce484222325), words in this order:
// the clock's bits, the generator's state and increment, per monster its id and the bits of x, y, vx and
// vy (each zero-extended), then the bits of Food, Wood, Stone and Essence.
std::uint64_t state_hash(const GameState& state);

}  // namespace wendle
