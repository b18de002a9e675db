/*
 * Turns the game clock into a darkness amount and the season into two ground colours. Both are
 * pure functions of their arguments, and both clamp a ramp to 0..1 before using it, so a value
 * past either end holds that end.
 */
#include "paint/sky.h"

#include "base/numeric.h"
#include "sim/village/calendar.h"

namespace wendle {
namespace {

float smoothstep01(float x) { return x * x * (3.0f - 2.0f * x); }

struct GroundColours {
  std::uint8_t a[3];
  std::uint8_t b[3];
};

// Grass and light by season, Spring to Winter.
constexpr GroundColours ground_colours[4] = {
    {{140, 200, 108}, {160, 211, 124}},
    {{134, 192, 106}, {147, 203, 115}},
    {{164, 180, 104}, {182, 191, 120}},
    {{223, 232, 238}, {241, 245, 248}},
};

Rgba blend8(const std::uint8_t from[3], const std::uint8_t to[3], float f) {
  auto ch = [&](int i) {
    const float p = static_cast<float>(from[i]) / 255.0f;
    const float q = static_cast<float>(to[i]) / 255.0f;
    return p + (q - p) * f;
  };
  return Rgba{ch(0), ch(1), ch(2), 1.0f};
}

}  // namespace

float night_amount(float day_length, double clock) {
  const auto phase = static_cast<float>(time_of_day(clock, day_length));
  // The dusk span is the f32 difference of its ends, which is not quite 0.1.
  constexpr float dusk_span = 0.82f - 0.72f;
  const float dusk = smoothstep01(nan_clamp((phase - 0.72f) / dusk_span, 0.0f, 1.0f));
  // Dawn is 1 at phase 0, 0.5 at 0.04 and 0 from 0.08 on, so night carries over from dusk when the
  // phase wraps.
  const float dawn = 1.0f - smoothstep01(nan_clamp(phase / 0.08f, 0.0f, 1.0f));
  return nan_max(dusk, dawn);
}

std::array<Rgba, 2> season_palette(std::uint8_t season, float progress) {
  const GroundColours& now = ground_colours[season & 3u];
  // The mask wraps the step back: season 0 gives 0xFFFFFFFF & 3 = 3, so Spring fades in from
  // Winter.
  const GroundColours& before = ground_colours[(season - 1u) & 3u];
  const float f = nan_clamp(progress / 0.08f, 0.0f, 1.0f);
  return {blend8(before.a, now.a, f), blend8(before.b, now.b, f)};
}

}  // namespace wendle
