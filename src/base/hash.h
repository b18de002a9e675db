// The integer hashes that give stable looks and picks per id and per day, and the white noise of the
// music's hi-hat. One definition for the whole program: values on screen and in saves depend on them.
#pragma once

#include <cstdint>

namespace wendle {

// The published lowbias32 hash.
constexpr std::uint32_t hash_lowbias(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// lowbias32 with one more multiply. Not interchangeable with hash_lowbias.
constexpr std::uint32_t hash_triple(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x9c2d0d6fu;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// The top 24 bits of a hash as a float in [0, 1).
constexpr float hash_unit(std::uint32_t h) {
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

}  // namespace wendle
