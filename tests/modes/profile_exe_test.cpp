// --profile through the real executable at a tiny size, with the case selection that keeps it short.
#include <gtest/gtest.h>

#include "bench_exe.h"

namespace wendle {
namespace {

using testing::fits_layout;
using testing::lines_of;

// Runs the executable with --profile and compares its standard output line by line: the cached
// pieces, the title, one line for a kept case, then the shape counts by kind. Environment
// variables choose the cases and the scenario. Counts and timings vary between runs, so those
// lines are matched against a layout, while the titles must be equal.
constexpr std::string_view kinds_layout =
    "world shapes by kind (ellipse capsule box tri bezier glyph arc goo ground): [{}, {}, {}, {}, {}, {}, {}, {}, {}]";

TEST(ProfileExe, EmptyFrameAlone) {
  testing::TempFolder home;
  const auto r = testing::run_measuring({"--profile", "--size", "64x32"}, home.path, {{"WD_PROFILE_ONLY", "empty"}});
  testing::expect_ended_cleanly(r, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  // An ASSERT, because the lines are indexed below.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_TRUE(fits_layout(lines[0], "{} pieces cached")) << lines[0];
  EXPECT_EQ(lines[1], "profile 64x32, demo village (best of 6 rounds)");
  // The shape count is written out as 0 because an empty frame draws nothing; only the two timings
  // are left open.
  EXPECT_TRUE(fits_layout(lines[2], "empty frame                   0 shapes  gpu {>5.2} ms  per frame {>5.2} ms"))
      << lines[2];
  EXPECT_TRUE(fits_layout(lines[3], kinds_layout)) << lines[3];
}

// No case name contains "zzz", so the case line drops out and three lines remain.
TEST(ProfileExe, NoCaseKeptGivesTheFixedLines) {
  testing::TempFolder home;
  const auto r = testing::run_measuring({"--profile", "--size", "64x32"}, home.path,
                                        {{"WD_PROFILE_ONLY", "zzz"}, {"WD_PROFILE_SCENARIO", "gallery"}});
  testing::expect_ended_cleanly(r, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_TRUE(fits_layout(lines[0], "{} pieces cached")) << lines[0];
  EXPECT_EQ(lines[1], "profile 64x32, gallery (best of 6 rounds)");
  EXPECT_TRUE(fits_layout(lines[2], kinds_layout)) << lines[2];
}

// Another size and scenario than the first test show that the title follows both.
TEST(ProfileExe, ScenarioNamesTheHeader) {
  testing::TempFolder home;
  const auto r = testing::run_measuring({"--profile", "--size", "48x24"}, home.path,
                                        {{"WD_PROFILE_ONLY", "empty"}, {"WD_PROFILE_SCENARIO", "gallery"}});
  testing::expect_ended_cleanly(r, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1], "profile 48x24, gallery (best of 6 rounds)");
  EXPECT_TRUE(fits_layout(lines[2], "empty frame                   0 shapes  gpu {>5.2} ms  per frame {>5.2} ms"));
}

}  // namespace
}  // namespace wendle
