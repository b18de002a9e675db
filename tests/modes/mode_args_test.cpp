// The readers every mode shares: sizes, unsigned and float options, environment texts.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shell/modes/mode_args.h"
#include "support/captured_output.h"
#include "support/death.h"

namespace wendle {
namespace {

// The words are the options alone, with no program name in front of them.
CommandLine line_of(std::vector<std::string> args) { return CommandLine{std::move(args)}; }

TEST(ModeArgs, SizeText) {
  struct Case {
    const char* text;
    std::optional<PixelSize> size;
  };
  // Each side is an unsigned 32-bit number, so 4294967295 reads and one more does not. A side of 0
  // reads too: refusing it is left to the drawable-size check, which can then name the option it
  // came from.
  const std::vector<Case> cases{
      {"800x600", PixelSize{800, 600}}, {"+800x+600", PixelSize{800, 600}}, {"0x0", PixelSize{0, 0}},
      {"4294967295x1", PixelSize{4294967295u, 1}}, {"4294967296x1", std::nullopt}, {"800x600x2", std::nullopt},
      {"800", std::nullopt}, {"x600", std::nullopt}, {"800x", std::nullopt}, {"-1x5", std::nullopt},
      {" 8x8", std::nullopt}, {"8X8", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_size(c.text), c.size) << c.text;
}

// A result is either the number or the reason it does not read. std::get throws when the other one
// is held, so a wrong kind of result fails the test as well as a wrong value.
TEST(ModeArgs, NumberReasons) {
  EXPECT_EQ(std::get<std::uint64_t>(parse_u64_reason("+42")), 42u);
  EXPECT_EQ(std::get<std::string>(parse_u64_reason("")), "cannot parse integer from empty string");
  EXPECT_EQ(std::get<std::string>(parse_u64_reason("+")), "invalid digit found in string");
  EXPECT_EQ(std::get<std::string>(parse_u64_reason("-1")), "invalid digit found in string");
  // One past the largest 64-bit value, 18446744073709551615.
  EXPECT_EQ(std::get<std::string>(parse_u64_reason("18446744073709551616")), "number too large to fit in target type");
}

TEST(ModeArgs, FloatText) {
  EXPECT_EQ(parse_f32("2.5"), 2.5f);
  EXPECT_EQ(parse_f32("+2.5"), 2.5f);
  EXPECT_EQ(parse_f32("-.5"), -0.5f);
  EXPECT_EQ(parse_f32("5."), 5.0f);
  EXPECT_EQ(parse_f32("1e30"), 1e30f);
  // Numbers too large for a float read as infinity and tiny ones as zero, rather than being
  // refused. Callers that need a finite value must check for it, as require_usable_zoom does.
  EXPECT_EQ(parse_f32("1e50"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_f32("-1e400"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_f32("1e-60"), 0.0f);
  EXPECT_EQ(parse_f32("INF"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_f32("-infinity"), -std::numeric_limits<float>::infinity());
  // NaN equals nothing, itself included, so it needs isnan. The fallback of 0 makes a missing
  // value fail here.
  EXPECT_TRUE(std::isnan(parse_f32("NaN").value_or(0.0f)));
  // The C library's strtof would take several of these, such as a leading space, hexadecimal or
  // "nan(1)", and would stop early in "1e" or "1,5". The reader must refuse the whole text
  // instead.
  for (const char* bad : {"", "+", "abc", "1,5", " 1", "1 ", "0x10", "1e", "+-1", "nan(1)"}) {
    EXPECT_FALSE(parse_f32(bad).has_value()) << bad;
  }
}

TEST(ModeArgs, OptionsFallBackToTheirDefaults) {
  // Unlike the values the options give, so a result shows at once whether the fallback was used.
  const PixelSize fallback{2000, 900};
  EXPECT_EQ(size_option(line_of({"--size", "64x32"}), "--size", fallback), (PixelSize{64, 32}));
  EXPECT_EQ(size_option(line_of({}), "--size", fallback), fallback);
  EXPECT_EQ(size_option(line_of({"--size", "1280"}), "--size", fallback), fallback);
  EXPECT_EQ(size_option(line_of({"--size"}), "--size", fallback), fallback);
  EXPECT_EQ(u32_option(line_of({"--ticks", "+30"}), "--ticks", 120), 30u);
  EXPECT_EQ(u32_option(line_of({"--ticks", "abc"}), "--ticks", 120), 120u);
  // 4294967296 is one past 32 bits. It must give the default and not wrap round to 0.
  EXPECT_EQ(u32_option(line_of({"--ticks", "4294967296"}), "--ticks", 120), 120u);
  // When an option is repeated, its first value counts.
  EXPECT_EQ(u32_option(line_of({"--ticks", "5", "--ticks", "6"}), "--ticks", 120), 5u);
  EXPECT_EQ(f32_option(line_of({"--zoom", "1.5"}), "--zoom", 1.0f), 1.5f);
  EXPECT_EQ(f32_option(line_of({"--zoom", "x"}), "--zoom", 1.0f), 1.0f);
}

TEST(ModeArgs, UnusableValuesAreWarnedByName) {
  test::capture_stderr();
  u32_option(line_of({"--ticks", "abc"}), "--ticks", 120);
  // Here --size is the last word, so there is nothing after it to read as its value.
  size_option(line_of({"--seed", "1", "--size"}), "--size", PixelSize{2000, 900});
  // An option that was not given takes its default silently. The last check below relies on this
  // call to show that no warning names it.
  u32_option(line_of({}), "--warm", 0);
  const std::string err = test::captured_stderr();
  EXPECT_NE(err.find("--ticks \"abc\" does not read; using 120"), std::string::npos) << err;
  EXPECT_NE(err.find("--size has no value; using 2000x900"), std::string::npos) << err;
  EXPECT_EQ(err.find("--warm"), std::string::npos) << err;
}

TEST(ModeArgs, UndrawableSizesStop) {
  require_drawable_size(PixelSize{1, 1}, "--size", {8192});
  // The limit is inclusive: a side of exactly 8192 passes, and 8193 further down stops.
  require_drawable_size(PixelSize{8192, 8192}, "--size", {8192});
  WD_EXPECT_EXIT(size_option(line_of({"--size", "0x0"}), "--size", PixelSize{2000, 900}), 1,
                 "^fatal: bad size 0x0 from --size: a side of 0 pixels\n$");
  // size_option makes the same check when it is handed the limits, so a size that reads well can
  // still end the run.
  WD_EXPECT_EXIT(size_option(line_of({"--size", "9000x90"}), "--size", PixelSize{2000, 900}, {8192}),
                 1, "^fatal: bad size 9000x90 from --size: the largest side");
  // The second argument is shown in the message as it stands, so it may be a phrase. Its
  // parentheses are escaped below because the expected text is a regular expression.
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{0, 0}, "the recording's first viewport (give --size)"),
                 1,
                 "^fatal: bad size 0x0 from the recording's first viewport \\(give --size\\): a side of 0 pixels\n$");
  // With no limits given, a zero side is still refused.
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{0, 0}, "--size"), 1,
                 "^fatal: bad size 0x0 from --size: a side of 0 pixels\n$");
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{640, 0}, "--size"), 1,
                 "^fatal: bad size 640x0 from --size: a side of 0 pixels\n$");
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{8193, 10}, "--size", {8192}), 1,
                 "^fatal: bad size 8193x10 from --size: the largest side this GPU can draw is 8192\n$");
}

// The read-back's rows are padded to 256 bytes, and all of it must fit the device's largest buffer.
TEST(ModeArgs, SizesPastTheLargestBufferStop) {
  // The second limit is 256 * 2^20 = 268435456 bytes. At 4 bytes a pixel, 8192x8192 and 16384x4096
  // both fill it exactly and must pass.
  constexpr DrawLimits device{16384, std::uint64_t{256} << 20};
  require_drawable_size(PixelSize{8192, 8192}, "--size", device);
  require_drawable_size(PixelSize{16384, 4096}, "--size", device);
  // 64 pixels a row fill 256 bytes exactly: one more takes a whole padded block more.
  require_drawable_size(PixelSize{64, 1}, "--size", {16384, 256});
  // 65 pixels take 260 bytes, which pads up to 512.
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{65, 1}, "--size", {16384, 256}), 1,
                 "^fatal: bad size 65x1 from --size: its read-back takes 512 bytes, and the largest buffer this GPU "
                 "takes is 256\n$");
  // Two rows too many: 32768 * 8194 = 268500992 bytes.
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{8192, 8194}, "--size", device), 1,
                 "^fatal: bad size 8192x8194 from --size: its read-back takes 268500992 bytes, and the largest "
                 "buffer this GPU takes is 268435456\n$");
  // Both sides are within 16384, so only the buffer limit can stop this one. A row of 32772 bytes
  // pads to 33024, and 33024 * 8193 = 270565632.
  WD_EXPECT_EXIT(require_drawable_size(PixelSize{8193, 8193}, "the default", device), 1,
                 "^fatal: bad size 8193x8193 from the default: its read-back takes 270565632 bytes");
}

TEST(ModeArgs, AZoomIsAPositiveFiniteNumber) {
  for (const float zoom : {1.0f, 0.001f, 1e30f}) require_usable_zoom(zoom, "--zoom");
  struct Case {
    float zoom;
    std::string shown;
  };
  // NaN makes every ordered comparison false, so a test for "zero or less" alone would let it
  // through.
  const std::vector<Case> cases{{std::numeric_limits<float>::quiet_NaN(), "nan"},
                                {std::numeric_limits<float>::infinity(), "inf"},
                                {0.0f, "0"},
                                {-2.0f, "-2"}};
  for (const Case& c : cases) {
    WD_EXPECT_EXIT(require_usable_zoom(c.zoom, "--zoom"), 1,
                   "^fatal: bad zoom " + c.shown + " from --zoom: not a positive finite number\n$");
  }
}

TEST(ModeArgs, EnvironmentText) {
  ::setenv("WD_MODES_TEST", "caf\xc3\xa9", 1);
  EXPECT_EQ(env_text("WD_MODES_TEST"), "caf\xc3\xa9");
  ::setenv("WD_MODES_TEST", "", 1);
  // A variable set to nothing is an empty text, distinct from an unset one.
  EXPECT_EQ(env_text("WD_MODES_TEST"), "");
  ::setenv("WD_MODES_TEST", "caf\xe9", 1);
  // A lone 0xE9 byte is not valid UTF-8. Such a value reads as if the variable were not set.
  EXPECT_EQ(env_text("WD_MODES_TEST"), std::nullopt);
  ::unsetenv("WD_MODES_TEST");
  EXPECT_EQ(env_text("WD_MODES_TEST"), std::nullopt);
}

TEST(ModeArgs, CaseBlindCompare) {
  EXPECT_TRUE(equal_ignoring_ascii_case("wInTeR", "Winter"));
  // A common beginning is not enough: the lengths must match too.
  EXPECT_FALSE(equal_ignoring_ascii_case("Winte", "Winter"));
  // The second bytes, 0xA9 and 0x89, differ by 0x20 just as ASCII cases do, so folding by that bit
  // alone would wrongly match them.
  EXPECT_FALSE(equal_ignoring_ascii_case("\xc3\xa9", "\xc3\x89"));  // only ASCII folds
}

}  // namespace
}  // namespace wendle
