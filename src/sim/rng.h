// The game's random generator: PCG32 XSH-RR with 64-bit state and an odd increment. Which stream feeds
// what is fixed, so a village is reproduced from its seed plus the saved live stream.
#pragma once

#include <cstdint>

namespace wendle {

struct Pcg32 {
  std::uint64_t state = 0;
  std::uint64_t increment = 1;  // always odd
};

inline constexpr std::uint64_t pcg32_multiplier = 0x5851f42d4c957f2dull;

// Standard PCG32 seeding with initial state s and stream number s x 0x9e3779b97f4a7c15.
constexpr Pcg32 pcg32_new(std::uint64_t seed) {
  Pcg32 r;
  r.increment = (seed * 0x9e3779b97f4a7c15ull) * 2u + 1u;
  r.state = (r.increment + seed) * pcg32_multiplier + r.increment;
  return r;
}

constexpr std::uint32_t next_u32(Pcg32& r) {
  const std::uint64_t old = r.state;
  r.state = old * pcg32_multiplier + r.increment;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rot = static_cast<std::uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

// 24 random bits as a float in [0, 1).
constexpr float next_unit(Pcg32& r) { return static_cast<float>(next_u32(r) >> 8) * (1.0f / 16777216.0f); }

// An integer in [0, n) by multiply-and-shift, with no rejection step.
constexpr std::uint32_t next_below(Pcg32& r, std::uint32_t n) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(next_u32(r)) * n) >> 32);
}

// A float in [a, b): a + u x (b - a), all in f32 (so b - a is the f32 difference, not the decimal one).
constexpr float next_range(Pcg32& r, float a, float b) { return a + next_unit(r) * (b - a); }

// Near-normal, mean 0, deviation about 1, never outside [-3.464, 3.464]; summed in f32 in this order.
constexpr float gaussian(Pcg32& r) {
  const float u1 = next_unit(r);
  const float u2 = next_unit(r);
  const float u3 = next_unit(r);
  const float u4 = next_unit(r);
  return ((((u1 + u2) + u3) + u4) - 2.0f) * 1.732f;
}

}  // namespace wendle
