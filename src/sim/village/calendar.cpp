/*
 * Converts the running clock into days, seasons and times of day. The clock functions share one
 * formula, clock / day length + 0.3, whose whole part is the day and whose fraction is the time of
 * day; changing the offset in one alone would make them disagree. Nothing is stored between calls.
 */
#include "sim/village/calendar.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace wendle {

std::string_view season_name(Season s) {
  switch (s) {
    case Season::Spring: return "Spring";
    case Season::Summer: return "Summer";
    case Season::Fall: return "Fall";
    case Season::Winter: return "Winter";
  }
  return "Spring";
}

SeasonNow season_now(double clock, float day_length, std::uint32_t season_shift) {
  const double a = clock / static_cast<double>(day_length) + 0.3;
  const auto day = saturate_cast<std::uint32_t>(std::floor(a));
  const double frac = std::isfinite(a) ? a - std::trunc(a) : 0.0;
  // At 24.5 day lengths with no shift, a is 24.8 and so is y: season 1, Summer, with progress 4.8
  // / 20 = 0.24.
  double y = static_cast<double>((day + season_shift) % 80u) + frac;
  y = std::fmod(y, 80.0);
  // A clock far enough below zero leaves a negative fraction, which wraps round to the end of
  // Winter.
  if (y < 0.0) y += 80.0;
  const std::uint32_t season = (saturate_cast<std::uint32_t>(std::floor(y)) % 80u) / 20u;
  const double progress = (y - 20.0 * season) / 20.0;
  return {static_cast<Season>(season), static_cast<float>(std::clamp(progress, 0.0, 1.0))};
}

// The quarters have 91, 91, 91 and 92 days, each squeezed into 20. Day 100 is 9 days into the
// second: 9 / 91 x 20 gives 1, so the result is 21.
std::uint32_t game_day_of_year(std::uint32_t day) {
  const std::uint32_t d = day % 365u;
  const std::uint32_t s = d < 273u ? d / 91u : 3u;
  const float length = s == 3u ? 92.0f : 91.0f;
  const float x = static_cast<float>(d - 91u * s) / length * 20.0f;
  const auto c = saturate_cast<std::uint32_t>(x);
  return 20u * s + std::min(c, 19u);
}

double time_of_day(double clock, float day_length) {
  const double a = clock / static_cast<double>(day_length) + 0.3;
  if (!std::isfinite(a)) return 0.3;
  const double f = a - std::floor(a);
  // For a tiny negative a the subtraction can round up to exactly 1, which would break the range
  // [0, 1).
  return f < 1.0 ? f : 0.0;
}

bool is_night(double clock, float day_length) {
  const double phase = time_of_day(clock, day_length);
  // Night spans the turn of the day, so it needs both ends: 0.78 to 1 and 0 to 0.04.
  return phase < 0.04 || phase > 0.78;
}

std::uint32_t calendar_day(double clock, float day_length) {
  return saturate_cast<std::uint32_t>(std::floor(clock / static_cast<double>(day_length) + 0.3));
}

Season season_of_day(std::uint32_t day, std::uint32_t season_shift) {
  return static_cast<Season>(((day + season_shift) % 80u) / 20u);
}

std::uint32_t unlock_day(double played, float day_length) {
  // NaN play time counts as none.
  const double days = nan_clamp(played / static_cast<double>(day_length), 0.0, 1000000.0);
  return saturate_cast<std::uint32_t>(days) + 1u;
}

}  // namespace wendle
