// The benchmarks through the real executable at their own counts, and the bad input of every measuring
// mode: one message and a failure status, never a signal.
#include <gtest/gtest.h>

#include <fstream>

#include "bench_exe.h"

namespace wendle {
namespace {

using testing::fits_layout;
using testing::layout_numbers;
using testing::lines_of;

TEST(BenchExe, MonstersOnTheGrid) {
  // 0 is a valid count, not bad input: it must still print the one report line and end with status
  // 0.
  for (const char* n : {"4", "0"}) {
    testing::TempFolder home;
    const auto r = testing::run_measuring({"--bench", n}, home.path);
    testing::expect_ended_cleanly(r, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_TRUE(fits_layout(lines[0], std::string(n) +
                                          " monsters, {} shapes/frame: sim {.2} ms, scene build {.2} ms, gpu {.2} ms"))
        << lines[0];
  }
}

// Timings vary between runs, so only the layout of the single report line is held fixed. The
// second number, the shape count, must be above 0 to show that a scene was really built.
void expect_build_bench(const std::vector<std::string>& args, const std::vector<testing::EnvChange>& env) {
  testing::TempFolder home;
  const auto r = testing::run_measuring(args, home.path, env);
  testing::expect_ended_cleanly(r, 0);
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const std::optional<std::vector<double>> n = layout_numbers(lines[0], "build {.3} ms/frame, {} shapes");
  ASSERT_TRUE(n) << lines[0];
  EXPECT_GT((*n)[1], 0.0);
}

// One run a case, so that ctest spreads them over the cores.
TEST(BenchExe, BuildBenchNight) { expect_build_bench({"--build-bench"}, {}); }
TEST(BenchExe, BuildBenchDayCachedWithSteps) {
  expect_build_bench({"--build-bench", "day"}, {{"WD_BENCH_CACHE", "1"}, {"WD_BENCH_SIM", "1"}});
}

// In the order of the kind numbers that shape instances carry, from ellipse 0 to sprite 9, which
// is also the order the report must keep.
constexpr std::array<std::string_view, 10> kind_names{"ellipse", "capsule", "box",  "triangle", "bezier",
                                                      "glyph",   "arc",     "goo",  "ground",   "sprite"};

// Checks the report's line kinds in their order.
void expect_fill_report(const std::string& out, std::string_view word, bool detail) {
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 9u) << out;
  const std::optional<std::vector<double>> head = layout_numbers(
      lines[0], std::string("fill-bench ") + std::string(word) +
                    ": {} world shapes, quads cover {.1} screens at 2400x1080 (upper bound on fragments)");
  ASSERT_TRUE(head) << lines[0];
  std::size_t at = 1;
  std::size_t last_kind = 0;
  double kind_shapes = 0;
  for (; at < lines.size(); ++at) {
    bool matched = false;
    // Starting after the last matched kind lets absent kinds be skipped but refuses a repeated or
    // earlier one. Once box (index 2) matches, last_kind is 3, so a later capsule line ends the
    // loop and then fails as the first effect line.
    for (std::size_t k = last_kind; k < kind_names.size() && !matched; ++k) {
      std::string layout = "  " + std::string(kind_names[k]);
      // Pads the name to 9 columns: box gets six spaces, triangle one. A name longer than 9 would
      // make this unsigned difference wrap around.
      layout.append(9 - kind_names[k].size(), ' ');
      if (const auto n = layout_numbers(lines[at], layout + " {>6} shapes {>6.2} screens")) {
        EXPECT_GT((*n)[0], 0.0) << lines[at];
        kind_shapes += (*n)[0];
        last_kind = k + 1;
        matched = true;
      }
    }
    if (!matched) break;
  }
  EXPECT_EQ(kind_shapes, (*head)[0]);  // every world shape has a kind line
  // The labels carry their own trailing spaces because fits_layout compares everything outside the
  // fields character by character.
  for (const char* label : {"outlines with an opaque fill      ", "rounded shading (monster fills)   ",
                            "rim light (outlines)              ", "additive glows                    "}) {
    // Stops this function before a short report is indexed past its end. The next check moves at
    // on before its message prints, hence lines[at - 1] there.
    ASSERT_LT(at, lines.size());
    EXPECT_TRUE(fits_layout(lines[at++], std::string("  ") + label + " {>6} shapes {>6.2} screens")) << lines[at - 1];
  }
  for (const char* label : {"grass                        ", "plants+rocks                 ",
                            "buildings                    ", "monsters                     "}) {
    ASSERT_LT(at, lines.size());
    EXPECT_TRUE(fits_layout(lines[at++], std::string("  from ") + label + " {>6} shapes {>6.2} screens"))
        << lines[at - 1];
  }
  int blocks = 0;
  // Detail lines are indented by four spaces and the closing line by two, so the prefix alone ends
  // this loop. Without the detail switch blocks must stay 0; with it, three -- lines are expected.
  for (; at < lines.size() && lines[at].rfind("    ", 0) == 0; ++at) {
    if (lines[at] == "    --") {
      ++blocks;
    } else {
      EXPECT_TRUE(fits_layout(lines[at], "    kind {} flags {>2} fx.w {.1} soft {.1} quad {>6.0} px")) << lines[at];
    }
  }
  EXPECT_EQ(blocks, detail ? 3 : 0);
  // Exactly one line may remain, so extra output at the end fails here, and lines[at] is valid
  // below.
  ASSERT_EQ(at + 1, lines.size()) << out;
  EXPECT_TRUE(fits_layout(lines[at],
                          "  per monster ({} on screen): {} shapes, {.0} px of quads over {.0} px covered = {.1}x overdraw"))
      << lines[at];
}

// The word is the name expected in the head line, passed apart from the arguments because a run
// without a word must report itself as night.
void expect_fill_bench(const std::vector<std::string>& args, std::string_view word, bool detail) {
  testing::TempFolder home;
  std::vector<testing::EnvChange> env;
  // run_measuring unsets any WD_FILL_DETAIL of the tester's own, so the detail comes from this
  // entry alone.
  if (detail) env.push_back({"WD_FILL_DETAIL", "1"});
  const auto r = testing::run_measuring(args, home.path, env);
  testing::expect_ended_cleanly(r, 0);
  expect_fill_report(r.out, word, detail);
}

TEST(BenchExe, FillBenchNightWithoutWord) { expect_fill_bench({"--fill-bench"}, "night", false); }
TEST(BenchExe, FillBenchDemoWithDetail) { expect_fill_bench({"--fill-bench", "demo"}, "demo", true); }
TEST(BenchExe, FillBenchOtherWordByDay) { expect_fill_bench({"--fill-bench", "foo"}, "foo", false); }

// Each bad input stops at once with one line on standard error.
TEST(BenchExe, BadInputStopsWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::vector<testing::EnvChange> env;
    // Just the start of the message, since some go on with text that depends on the machine, such
    // as the largest side its GPU can draw.
    std::string err_start;
  };
  // The largest 64-bit unsigned value: it is a readable count but far more than memory can hold,
  // so the two cases using it must end with a message and status 1, not by a signal.
  const std::string big = "18446744073709551615";
  const std::vector<Case> cases{
      {{"--stress", "--size", "0x0"}, {}, "fatal: bad size 0x0 from --size: a side of 0 pixels\n"},
      {{"--stress", "--size", "64x0"}, {}, "fatal: bad size 64x0 from --size: a side of 0 pixels\n"},
      {{"--profile", "--size", "0x0"}, {}, "fatal: bad size 0x0 from --size: a side of 0 pixels\n"},
      {{"--profile", "--size", "64x0"}, {}, "fatal: bad size 64x0 from --size: a side of 0 pixels\n"},
      {{"--stress", "--size", "100000x32"}, {{"WD_STRESS", ""}},
       "fatal: bad size 100000x32 from --size: the largest side this GPU can draw is "},
      {{"--profile", "--size", "32x100000"}, {{"WD_PROFILE_ONLY", "zzz"}},
       "fatal: bad size 32x100000 from --size: the largest side this GPU can draw is "},
      {{"--stress", "--size", "64x32"}, {{"WD_STRESS", "0,0"}, {"WD_STRESS_SHOT", "plain/shots"}},
       "fatal: WD_STRESS_SHOT: can't write plain/shots/stress_0_0_day.png: No such file or directory\n"},
      {{"--profile", "--size", "64x32"}, {{"WD_PROFILE_SCENARIO", "stress=10"}}, "fatal: stress=B,M\n"},
      {{"--profile", "--size", "64x32"}, {{"WD_PROFILE_SCENARIO", "save=missing.txt"}}, "fatal: read save: "},
      {{"--bench", big}, {}, "fatal: bench: out of memory\n"},
      {{"--stress", "--size", "64x32"}, {{"WD_STRESS", "0," + big}},
       "fatal: stress village 0," + big + ": out of memory\n"},
  };
  for (const Case& c : cases) {
    testing::TempFolder home;
    // A regular file named plain stands where the WD_STRESS_SHOT case needs a folder, so
    // plain/shots can't be created and writing the picture fails.
    std::ofstream(home.path / "plain") << "a file";
    const auto r = testing::run_measuring(c.args, home.path, c.env, 60.0);
    testing::expect_ended_cleanly(r, 1);
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << r.err;
    // The first newline must also be the last character, which allows one line only. Empty output
    // would pass here, but the check of the start has already failed it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

}  // namespace
}  // namespace wendle
