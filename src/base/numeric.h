// Numeric helpers shared by every layer: saturating float-to-integer conversion, NaN-safe comparisons,
// and the rounding rules the game's formulas are written in.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <numbers>

namespace wendle {

// The circle in f32, the width the game's angles are computed in.
inline constexpr float pi = std::numbers::pi_v<float>;
inline constexpr float two_pi = 2.0f * pi;

// Every float-to-integer conversion in the program goes through here: NaN becomes 0 and values outside
// the type's range become its limits, so data from save files can never make an out-of-range index.
template <std::integral I, std::floating_point F>
constexpr I saturate_cast(F v) {
  if (v != v) return 0;  // NaN
  constexpr F lo = static_cast<F>(std::numeric_limits<I>::min());
  // The largest I is not exactly representable in F; compare against 2^bits instead.
  constexpr F hi_exclusive = static_cast<F>(std::numeric_limits<I>::max() / 2 + 1) * F(2);
  if (v <= lo) return std::numeric_limits<I>::min();
  if (v >= hi_exclusive) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}

// An index into a table of `count` rows from a float: truncated, saturated, then limited to the last row.
// `count` must be at least 1.
template <std::floating_point F>
constexpr std::size_t table_index(F v, std::size_t count) {
  const std::size_t i = saturate_cast<std::size_t>(v);
  return i < count ? i : count - 1;
}

// NaN-safe min/max: a NaN argument is ignored in favour of the other one.
template <std::floating_point F>
constexpr F nan_min(F a, F b) {
  if (a != a) return b;
  if (b != b) return a;
  return b < a ? b : a;
}

template <std::floating_point F>
constexpr F nan_max(F a, F b) {
  if (a != a) return b;
  if (b != b) return a;
  return a < b ? b : a;
}

// Clamp that maps NaN to `lo` rather than passing it through.
template <std::floating_point F>
constexpr F nan_clamp(F v, F lo, F hi) {
  if (v != v) return lo;
  return v < lo ? lo : (v > hi ? hi : v);
}

// A non-finite value (NaN or infinite) becomes `fallback`.
template <std::floating_point F>
constexpr F finite_or(F v, F fallback) {
  return std::isfinite(v) ? v : fallback;
}

// The fractional part v - floor(v), in [0, 1), computed in f32.
inline float fract_f32(float v) {
  const float f = v - std::floor(v);
  // For tiny negative v the subtraction rounds to exactly 1.
  return f < 1.0f ? f : 0.0f;
}

// Round half away from zero (2.5 -> 3, -2.5 -> -3), as std::round does; named for what the formulas say.
template <std::floating_point F>
inline F round_half_away(F v) {
  return std::round(v);
}

}  // namespace wendle
