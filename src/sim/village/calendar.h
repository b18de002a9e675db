// Game time: the time of day, the 80-day year of four seasons, the calendar day and the unlock
// calendar's day, which runs on play time so that time away unlocks nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace wendle {

enum class Season : std::uint8_t { Spring = 0, Summer = 1, Fall = 2, Winter = 3 };
// `last_season` before the first step of a new or loaded village.
inline constexpr std::uint8_t no_season = 4;

std::string_view season_name(Season s);

struct SeasonNow {
  Season season;
  float progress;  // 0 to 1 through the season
};

// The season of the clock, with `season_shift` days added; total for any clock, NaN included.
SeasonNow season_now(double clock, float day_length, std::uint32_t season_shift);

// Day of the 80-day year for a day of a 365-day year (older saves counted that way).
std::uint32_t game_day_of_year(std::uint32_t day);

// Fraction of (clock / day length + 0.3), in [0, 1): a new game starts at 0.3.
double time_of_day(double clock, float day_length);
// Dark enough for the night's behaviour.
bool is_night(double clock, float day_length);

// floor(clock / day length + 0.3) as a saturated u32.
std::uint32_t calendar_day(double clock, float day_length);
// The season of a calendar day with the shift added (32-bit wrap), without progress.
Season season_of_day(std::uint32_t day, std::uint32_t season_shift);

// trunc(min(max(played / day length, 0), 1e6)) + 1.
std::uint32_t unlock_day(double played, float day_length);

}  // namespace wendle
