// The unit numbers painters draw their looks from. Three conventions live side by side on purpose: each
// painter's pictures depend on its own, so they must never be swapped for one another.
#pragma once

#include <cstdint>

#include "base/hash.h"

namespace wendle {

// Monsters' patterns, scenery, small painters: the top 24 bits of lowbias32 of v.
constexpr float lowbias_unit(std::uint32_t v) { return hash_unit(hash_lowbias(v)); }

// Trees: the three-multiply hash of the key.
constexpr float tree_unit(std::uint32_t key) { return hash_unit(hash_triple(key)); }

// The world painter's key units: u(0) from the three-multiply hash of K, u(j) for j >= 1 from lowbias32
// of (lowbias32(K) + j), wrapping in 32 bits.
constexpr float key_unit(std::uint32_t key, std::uint32_t j) {
  if (j == 0) return hash_unit(hash_triple(key));
  return hash_unit(hash_lowbias(hash_lowbias(key) + j));
}

}  // namespace wendle
