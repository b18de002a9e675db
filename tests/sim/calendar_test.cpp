/*
 * Checks how the clock, in seconds, becomes a season, a day count and a time of day. Clock 0 lies
 * 0.3 of a day into the first day, and most of the expected values follow from that head start;
 * the unlock day leaves it out. Damaged clocks, such as NaN or huge values, must still give
 * results in range.
 */
#include "sim/village/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wendle {
namespace {

constexpr float day = 300.0f;

TEST(Calendar, SeasonNow) {
  struct Case {
    double clock;
    std::uint32_t shift;
    Season season;
    float progress;
  };
  // A season lasts 20 days and a year 80, so clock 0 gives 0.3 / 20 = 0.015. The last row ends one
  // second before the year does, since the head start is worth 90 seconds and 91 are taken off.
  const Case cases[] = {
      {0.0, 0, Season::Spring, 0.015f},
      {5910.0, 0, Season::Summer, 0.0f},  // 20 days less the 0.3 day head start
      {0.0, 20, Season::Summer, 0.015f},
      {0.0, 0xffffffffu, Season::Spring, 0.765f},  // wraps to 2^32 - 1, day 15 of the year
      {-0.3 * 300.0, 0, Season::Spring, 0.0f},
      {80.0 * 300.0, 0, Season::Spring, 0.015f},  // a whole year later
      {80.0 * 300.0 - 91.0, 0, Season::Winter, 1.0f - 1.0f / 6000.0f},
  };
  for (const Case& c : cases) {
    const SeasonNow s = season_now(c.clock, day, c.shift);
    EXPECT_EQ(s.season, c.season) << c.clock << " " << c.shift;
    EXPECT_NEAR(s.progress, c.progress, 1e-5f) << c.clock << " " << c.shift;
  }
}

TEST(Calendar, SeasonNowIsTotalForClocksFromDamagedSaves) {
  const double clocks[] = {std::numeric_limits<double>::quiet_NaN(), -1e300, 1e300,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Only the ranges are checked: which season comes out is left open.
  for (const double clock : clocks) {
    const SeasonNow s = season_now(clock, day, 7);
    EXPECT_LE(static_cast<int>(s.season), 3) << clock;
    EXPECT_GE(s.progress, 0.0f) << clock;
    EXPECT_LE(s.progress, 1.0f) << clock;
  }
}

TEST(Calendar, GameDayOfYear) {
  struct Case {
    std::uint32_t in, out;
  };
  // The day times 20 / 91, rounded down: 90 gives 19 and 91 gives 20. Day 364 would come to 80,
  // past the last day of the year, so 79 is expected.
  constexpr Case cases[] = {{0, 0},    {90, 19},  {91, 20},  {181, 39}, {182, 40},   {272, 59},
                            {273, 60}, {364, 79}, {365, 0},  {455, 19}, {0xffffffffu, 0xffffffffu % 365u * 20u / 91u}};
  for (const Case& c : cases) EXPECT_EQ(game_day_of_year(c.in), c.out) << c.in;
}

TEST(Calendar, DayCounts) {
  EXPECT_EQ(calendar_day(0.0, day), 0u);
  EXPECT_EQ(calendar_day(209.9, day), 0u);
  EXPECT_EQ(calendar_day(210.0, day), 1u);  // the day turns at phase 0 of the time of day
  EXPECT_EQ(calendar_day(std::numeric_limits<double>::quiet_NaN(), day), 0u);
  // Too large for the result type, so the count stops at its highest value instead of wrapping.
  EXPECT_EQ(calendar_day(1e300, day), 0xffffffffu);

  EXPECT_EQ(unlock_day(0.0, day), 1u);
  EXPECT_EQ(unlock_day(2999.99, day), 10u);
  EXPECT_EQ(unlock_day(3000.0, day), 11u);  // play time, without the head start
  EXPECT_EQ(unlock_day(-50.0, day), 1u);
  EXPECT_EQ(unlock_day(std::numeric_limits<double>::quiet_NaN(), day), 1u);
  // The unlock day counts from 1 and stops after a million days, hence the extra 1.
  EXPECT_EQ(unlock_day(1e300, day), 1000001u);
}

// Night runs across the turn of the day, so a phase of 0.8 and one of 0.02 are both night.
TEST(Calendar, TimeOfDayAndNight) {
  EXPECT_DOUBLE_EQ(time_of_day(0.0, day), 0.3);
  EXPECT_FALSE(is_night(0.0, day));
  EXPECT_TRUE(is_night(0.5 * 300.0, day));  // phase 0.8
  EXPECT_TRUE(is_night(0.72 * 300.0, day));  // phase 0.02, just after the day turned
  EXPECT_FALSE(is_night(0.75 * 300.0, day));  // phase 0.05
}

}  // namespace
}  // namespace wendle
