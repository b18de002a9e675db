/*
 * Pins down the number helpers at the edges where a plain cast or comparison goes wrong: NaN,
 * infinities, values past a type's range and rounding near a boundary. Tables of inputs and direct
 * checks both expect a defined result for each such value.
 */
#include "base/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace wendle {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(SaturateCast, MapsEveryFloatIntoRange) {
  struct Case {
    double in;
    // Expected values are 64-bit so that INT32_MIN and UINT32_MAX both fit in the same kind of
    // column.
    std::int64_t i32, u8, u32;
  };
  // Fractions are cut towards zero, so -2.9 gives -2 signed, while the unsigned types stop at 0.
  // 2147483648 is one past INT32_MAX: the signed result stays at the limit and u32 holds it
  // exactly.
  const Case cases[] = {
      {0.0, 0, 0, 0},
      {2.9, 2, 2, 2},
      {-2.9, -2, 0, 0},
      {255.5, 255, 255, 255},
      {256.0, 256, 255, 256},
      {-1e30, INT32_MIN, 0, 0},
      {1e30, INT32_MAX, 255, UINT32_MAX},
      {4294967295.0, INT32_MAX, 255, UINT32_MAX},
      {4294967296.0, INT32_MAX, 255, UINT32_MAX},
      {2147483647.0, INT32_MAX, 255, 2147483647},
      {2147483648.0, INT32_MAX, 255, 2147483648},
      {-2147483648.0, INT32_MIN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saturate_cast<std::int32_t>(c.in), c.i32) << c.in;
    EXPECT_EQ(saturate_cast<std::uint8_t>(c.in), c.u8) << c.in;
    EXPECT_EQ(saturate_cast<std::uint32_t>(c.in), c.u32) << c.in;
  }
}

TEST(SaturateCast, NanAndInfinity) {
  EXPECT_EQ(saturate_cast<std::int32_t>(nan), 0);
  EXPECT_EQ(saturate_cast<std::uint64_t>(nan), 0u);
  EXPECT_EQ(saturate_cast<std::int32_t>(inf), INT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(saturate_cast<std::uint64_t>(inf), UINT64_MAX);
  // 9.3e18 lies just above 2^63 and 1.9e19 just above 2^64, so both must stop at the type's
  // maximum.
  EXPECT_EQ(saturate_cast<std::int64_t>(9.3e18f), INT64_MAX);
  EXPECT_EQ(saturate_cast<std::uint64_t>(1.9e19f), UINT64_MAX);
}

TEST(TableIndex, NeverLeavesTheTable) {
  EXPECT_EQ(table_index(nan, 10), 0u);
  EXPECT_EQ(table_index(-5.0f, 10), 0u);
  EXPECT_EQ(table_index(9.99f, 10), 9u);
  EXPECT_EQ(table_index(10.0f, 10), 9u);
  EXPECT_EQ(table_index(inf, 10), 9u);
}

TEST(NanSafe, MinMaxClampIgnoreNan) {
  EXPECT_EQ(nan_min(nan, 2.0f), 2.0f);
  EXPECT_EQ(nan_min(2.0f, nan), 2.0f);
  EXPECT_EQ(nan_max(nan, -1.0f), -1.0f);
  EXPECT_EQ(nan_max(3.0, 4.0), 4.0);
  // NaN clamps to the low bound here, whereas infinity goes to the bound on its own side.
  EXPECT_EQ(nan_clamp(nan, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(nan_clamp(inf, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(nan_clamp(-inf, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(finite_or(inf, 7.0f), 7.0f);
  EXPECT_EQ(finite_or(nan, 7.0f), 7.0f);
}

TEST(Rounding, FractAndHalfAway) {
  EXPECT_FLOAT_EQ(fract_f32(2.25f), 0.25f);
  EXPECT_FLOAT_EQ(fract_f32(-0.25f), 0.75f);
  // -1e-9 is so close to 0 that -x + 1 rounds to 1 in f32; the result must still be below 1.
  EXPECT_LT(fract_f32(-1e-9f), 1.0f);
  EXPECT_EQ(round_half_away(2.5), 3.0);
  EXPECT_EQ(round_half_away(-2.5), -3.0);
  // This is the largest float below 0.5; adding 0.5 in f32 rounds to 1, so rounding by
  // add-and-floor at that width would give 1.
  EXPECT_EQ(round_half_away(0.49999997f), 0.0f);
}

}  // namespace
}  // namespace wendle
