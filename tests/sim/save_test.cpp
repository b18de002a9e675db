// The save text: its number encodings, every error the reader reports, its defaults, clamps and
// migrations, the round trip that must give back the same text byte for byte, and what of a text cut
// short still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "sim/events/treats.h"
#include "sim/monster/names.h"
#include "sim/save/save.h"
#include "sim/save/save_codes.h"
#include "sim/save/save_fields.h"
#include "sim/save/save_numbers.h"
#include "sim/step/tick.h"
#include "sim/village/grove.h"
#include "sim/village/state.h"
#include "village_fixture.h"

namespace wendle {
namespace {

// A text without a building line is refused with "save has no hearth", so this line goes into each
// text meant to load. In order it gives id 1, kind 0, x, y, level 1, progress 1, crop growth, size
// 1, dock, splash pad, expiry and saplings. Bodies that add buildings start at id 2 for that
// reason.
constexpr std::string_view hearth_line = "building 1 0 0 0 1 1 0 1 0 0 0 0\n";

std::string minimal(std::string_view body, std::string_view version = "6") {
  return fmt::format("durivov_wendle_save {}\nseed 77\n{}{}", version, hearth_line, body);
}

// For texts that must load. A refusal is recorded as a failure with the reader's message, and a
// fresh world is returned so the caller still has a state to look at; its later checks may then
// fail too, and the first message is the one to read.
GameState parsed(std::string_view text) {
  auto r = parse_save(text);
  if (auto* err = std::get_if<std::string>(&r)) {
    ADD_FAILURE() << "parse failed: " << *err;
    return new_world(1);
  }
  return std::move(std::get<ParsedSave>(r).state);
}

// The mirror of parsed, for texts that must be refused. A text that loads gives "(parsed)", which
// matches no expected message, so an error that stopped being reported shows up as an ordinary
// mismatch.
std::string error_of(std::string_view text) {
  auto r = parse_save(text);
  const auto* err = std::get_if<std::string>(&r);
  return err != nullptr ? *err : std::string("(parsed)");
}

// Each value must come out as the fewest digits that still identify it at its width, and without
// an exponent: 1e-7 is written 0.0000001 and 3e10 as 30000000000. The sign of a negative zero is
// kept, and the words NaN, inf and -inf stand for what has no digits.
TEST(SaveNumbers, FloatsAreShortestPositionalDigits) {
  struct Case {
    double v;
    const char* f32;
    const char* f64;
  };
  const Case cases[] = {
      {1.0, "1", "1"},
      {300.0, "300", "300"},
      {0.1, "0.1", "0.1"},
      {1e-7, "0.0000001", "0.0000001"},
      {3e10, "30000000000", "30000000000"},
      {16777216.0, "16777216", "16777216"},
      {-0.0, "-0", "-0"},
      {-2.5, "-2.5", "-2.5"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
      {std::numeric_limits<double>::infinity(), "inf", "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    // Narrowing to float changes 0.1 to a nearby value, yet both columns expect "0.1", because the
    // shortest text is chosen separately for each width.
    EXPECT_EQ(format_f32(static_cast<float>(c.v)), c.f32) << c.v;
    EXPECT_EQ(format_f64(c.v), c.f64) << c.v;
  }
  // f32 width: the float nearest 0.1 is written as 0.1, not as its double expansion.
  EXPECT_EQ(format_f32(0.1f), "0.1");
  // Widening 0.1f keeps the float's rounding error, and as a double that value needs 17 digits.
  // Writing an f32 field through the f64 formatter would give this long text instead of 0.1.
  EXPECT_EQ(format_f64(static_cast<double>(0.1f)), "0.10000000149011612");
}

// Compares bit patterns, not values: -0.0 == 0.0 is true, so a lost sign would pass a plain
// comparison. The smallest denormal and the largest finite value cover both ends of each width's
// range, where a rounding slip would give zero or infinity.
TEST(SaveNumbers, EveryWrittenFloatReadsBackBitForBit) {
  const float f32s[] = {0.1f, 1e-7f, 3e10f, -0.0f, 16777216.0f, std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::max(), 123.456f, -1e-30f};
  for (float v : f32s) {
    // The members are the fields of the line, the index of the field to read next and the line
    // number that error messages quote.
    LineFields f{{std::string_view()}, 0, 3};
    const std::string text = format_f32(v);
    f.fields[0] = text;
    const auto r = parse_f32_field(f);
    ASSERT_TRUE(std::holds_alternative<float>(r)) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(r)), std::bit_cast<std::uint32_t>(v)) << text;
  }
  const double f64s[] = {0.1, 1e-300, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                         1781234567.123456, -0.0};
  for (double v : f64s) {
    const std::string text = format_f64(v);
    LineFields f{{text}, 0, 3};
    const auto r = parse_f64_field(f);
    ASSERT_TRUE(std::holds_alternative<double>(r)) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<double>(r)), std::bit_cast<std::uint64_t>(v)) << text;
  }
}

// The accepted forms are narrower than those of strtod, which would also take 0x10 and nan(1). The
// words for infinity are read in any case. Numbers beyond the range are no error: 1e400 becomes
// infinity and 1e-400 becomes zero, so infinities can reach the game fields from plain digits and
// have to be dealt with there.
TEST(SaveNumbers, ReaderAcceptsSignsExponentsAndWordsOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"+1", true, 1.0},     {"1e3", true, 1000.0}, {"1E-7", true, 1e-7},  {".5", true, 0.5},
      {"5.", true, 5.0},     {"INF", true, inf},     {"-Infinity", true, -inf}, {"1e400", true, inf},
      {"1e-400", true, 0.0}, {"", false, 0},         {"+", false, 0},       {"1e", false, 0},
      {"0x10", false, 0},    {"nan(1)", false, 0},   {"1.2.3", false, 0},   {"--1", false, 0},
      {"1,5", false, 0},     {"e5", false, 0},
  };
  for (const Case& c : cases) {
    LineFields f{{c.text}, 0, 9};
    const auto r = parse_f64_field(f);
    if (!c.ok) {
      ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
      // An empty field leaves nothing to quote, so the message ends in the space after "value".
      const std::string expected = *c.text == '\0' ? "line 9: bad value " : fmt::format("line 9: bad value {}", c.text);
      EXPECT_EQ(std::get<std::string>(r), expected);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<double>(r)) << c.text;
    EXPECT_EQ(std::get<double>(r), c.value) << c.text;
  }
  // NaN is unequal to itself, so it can't go through the table's EXPECT_EQ and is checked with
  // isnan.
  LineFields nan{{"nan"}, 0, 1};
  EXPECT_TRUE(std::isnan(std::get<double>(parse_f64_field(nan))));
}

// The limit is inclusive and given by the caller: with 255, "+42" gives 42 and 256 is refused. A
// minus sign, a second plus, a decimal point, a leading space and a hex prefix all fail.
TEST(SaveNumbers, UnsignedFieldsTakeDigitsWithOnePlus) {
  std::uint64_t v = 0;
  EXPECT_TRUE(parse_unsigned_text("+42", 255, v));
  EXPECT_EQ(v, 42u);
  for (const char* bad : {"-1", "256", "++1", "", "+", "1.0", " 1", "0x1"}) {
    EXPECT_FALSE(parse_unsigned_text(bad, 255, v)) << bad;
  }
  EXPECT_TRUE(parse_unsigned_text("18446744073709551615", std::numeric_limits<std::uint64_t>::max(), v));
  // One above the largest 64-bit value. Unchecked arithmetic would wrap it round to 0 and accept
  // it, so the overflow has to be noticed while the digits are added up.
  EXPECT_FALSE(parse_unsigned_text("18446744073709551616", std::numeric_limits<std::uint64_t>::max(), v));
}

TEST(SaveFields, SplitAtRunsOfUnicodeWhiteSpace) {
  // The separators are a tab, two spaces, a no-break space, an ideographic space and a hair space,
  // the last followed by f. The literal is broken into pieces because d, e and f are hex digits
  // and would otherwise be taken into the escape before them. Two spaces in a row give no empty
  // field, so the count is seven: a, b, c, d, e, f and the two-byte letter.
  const auto f = split_fields("a\tb  c\xC2\xA0" "d\xE3\x80\x80" "e\xE2\x80\x8A" "f \xC3\xA9");
  ASSERT_EQ(f.size(), 7u);
  EXPECT_EQ(f[3], "d");
  EXPECT_EQ(f[6], "\xC3\xA9");
  EXPECT_TRUE(split_fields(" \t ").empty());
  // A stray byte is part of a field, never a separator, and never read past.
  EXPECT_EQ(split_fields("a\xC2").size(), 1u);
}

// These cases also fix which complaint wins. An empty text has its own message, while blank text
// is merely no save. A version that is too new is reported even though the seed is good and there
// is no Hearth. The texts with broken UTF-8 also lack a Hearth, yet the encoding is what gets
// reported: a byte that never occurs in UTF-8, a lead byte without its continuation, and an
// encoded surrogate.
TEST(SaveErrors, HeaderAndSeed) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "empty save"},
      {"   ", "not a Durivov Wendle save"},
      {"\n", "not a Durivov Wendle save"},
      {"durivov_wendle_saves 6\n", "not a Durivov Wendle save"},
      {"durivov_wendle_save", "missing version"},
      {"durivov_wendle_save six\n", "missing version"},
      {"durivov_wendle_save 7\nseed 1\n", "save version 7 is newer than this game"},
      {"durivov_wendle_save 6\n", "missing seed"},
      {"durivov_wendle_save 6\nseed x\n", "missing seed"},
      {"durivov_wendle_save +6\nseed 3\n", "save has no hearth"},
      // An editor's byte-order mark before the header is passed over, but only one.
      {"\xEF\xBB\xBF" "durivov_wendle_save 6\n", "missing seed"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "durivov_wendle_save 6\n", "not a Durivov Wendle save"},
      {"x\xEF\xBB\xBF" "durivov_wendle_save 6\n", "not a Durivov Wendle save"},
      // Whoever calls the reader, text that is not UTF-8 is no save.
      {"durivov_wendle_save 6\nseed 1\n\xff\n", "the save is not valid UTF-8 text"},
      {"durivov_wendle_save 6\nseed 1\ndurivov 5 B\xC3\x28o 0 0 0 0 0 0 0 0 0 0 0 0 00000000\n",
       "the save is not valid UTF-8 text"},
      {"durivov_wendle_save 6\nseed 1\nkept 0 6 \xED\xA0\x80 0\n", "the save is not valid UTF-8 text"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
  // A bad seed line is passed over for a later good one.
  const GameState s = parsed(fmt::format("durivov_wendle_save 6\nseed nope\nseed  +99 \n{}", hearth_line));
  EXPECT_EQ(s.seed, 99u);
}

// Errors in a line's fields carry the line number, while errors inside a genome come without one.
// The cases separate two kinds of bad building code: 19 fits the field but names no building,
// whereas 256 does not fit and is a bad value. A genome's length must be a multiple of eight and
// at most 512. So nine valid digits fail on length, and 3f80000g passes the length check and fails
// on its last digit.
TEST(SaveErrors, FieldsNameTheirLine) {
  struct Case {
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {"stock 1 2 3\n", "line 4: missing field"},
      {"stock 1 2 3 x\n", "line 4: bad value x"},
      {"building 2 19 0 0 1 1 0\n", "line 4: unknown building"},
      {"durivov 5 Bo 1 2 3 0.5 1 0.7 1 0 0 0 0 0 123456789\n", "genome has 9 chars, expected 512"},
      {"durivov 5 Bo 1 2 3 0.5 1 0.7 1 0 0 0 0 0 3f80000g\n", "invalid digit found in string"},
      {"time\n", "line 4: missing field"},
      {"rng 1\n", "line 4: missing field"},
      // A genome is at most 64 genes of eight digits.
      {"durivov 5 Bo 1 2 3 0.5 1 0.7 1 0 0 0 0 0 " + std::string(520, '0') + "\n", "genome has 520 chars, expected 512"},
      {"durivov 5 Bo 1 2 3 0.5 1 0.7 1 0 0 0 0 0 " + std::string(511, '0') + "\n", "genome has 511 chars, expected 512"},
      {"expedition_egg " + std::string(513, '0') + "\n", "genome has 513 chars, expected 512"},
      {"building 2 18 0 0 1 1 0\nbuilding 3 20 0 0 1 1 0\n", "line 5: unknown building"},
      {"building 2 256 0 0 1 1 0\n", "line 4: bad value 256"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(minimal(c.body)), c.error) << c.body;
  // The longest genome and the last building code are still read.
  const GameState longest = parsed(minimal("building 2 18 0 0 1 1 0\ndurivov 5 Bo 1 2 3 0.5 1 0.7 1 0 0 0 0 0 " +
                                           std::string(512, '0') + "\n"));
  // Index 0 is the Hearth from the minimal text, so index 1 is the building under test. Code 18 is
  // the last one the reader knows.
  EXPECT_EQ(longest.village.buildings.at(1).kind, BuildingKind::PotteryWheel);
  EXPECT_EQ(longest.village.monsters.size(), 1u);
}

// Eight hex digits are the bits of one 32-bit float, so 3f000000 is 0.5 in gene 0. The genes the
// text does not reach are derived from the text itself and lie from 0 up to but not including 1.
// Gene 61 is the exception and stays 0; it is also the gene cleared when a version 1 save is read.
TEST(SaveGenome, ShortGenomesAreFilledFromTheirHashAndNaNBecomesZero) {
  const auto g = parse_genome_field("3f000000");
  ASSERT_TRUE(std::holds_alternative<Genome>(g));
  const Genome& genome = std::get<Genome>(g);
  EXPECT_EQ(genome.genes[0], 0.5f);
  EXPECT_EQ(genome.genes[61], 0.0f);
  for (std::size_t i = 1; i < gene_count; ++i) {
    EXPECT_GE(genome.genes[i], 0.0f);
    EXPECT_LT(genome.genes[i], 1.0f);
  }
  // Guards against a fill that puts one and the same value in every missing gene.
  EXPECT_NE(genome.genes[1], genome.genes[2]);
  // The same short text always fills the same genes.
  EXPECT_EQ(std::get<Genome>(parse_genome_field("3f000000")), genome);

  // Six groups of eight, read as raw bits and then brought into the range 0 to 1. The last group
  // shows that a plus sign uses up one of the eight places: "+3f80000" is the number 0x03f80000, a
  // tiny positive float that is already in range and so keeps its bits.
  const auto odd = parse_genome_field("7fc00000bf800000400000007f800000ff800000+3f80000");
  ASSERT_TRUE(std::holds_alternative<Genome>(odd));
  EXPECT_EQ(std::get<Genome>(odd).genes[0], 0.0f);  // NaN
  EXPECT_EQ(std::get<Genome>(odd).genes[1], 0.0f);  // -1
  EXPECT_EQ(std::get<Genome>(odd).genes[2], 1.0f);  // 2
  EXPECT_EQ(std::get<Genome>(odd).genes[3], 1.0f);  // inf
  EXPECT_EQ(std::get<Genome>(odd).genes[4], 0.0f);  // -inf
  EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<Genome>(odd).genes[5]), 0x03f80000u);  // "+" and seven digits

  Genome back;
  // Steps of 1/64 are exact in a float, so equality is a fair test. Gene 32 is 32/64 = 0.5, which
  // puts 3f000000 at offset 8 * 32 of the hex. Gene 61 is 61/64 here and must come back unchanged,
  // since a full genome leaves nothing to fill in.
  for (std::size_t i = 0; i < gene_count; ++i) back.genes[i] = static_cast<float>(i) / 64.0f;
  const std::string hex = genome_hex(back);
  EXPECT_EQ(hex.size(), 512u);
  EXPECT_EQ(hex.substr(8 * 32, 8), "3f000000");
  EXPECT_EQ(std::get<Genome>(parse_genome_field(hex)), back);
}

// Each line here is short, out of range or refers to something absent. Missing trailing fields
// take defaults and outlying numbers are clamped. Lines without an owner are dropped without an
// error: the egg names building 77, which does not exist, the loot has no expedition, and treat
// kind 9 is unknown.
TEST(SaveDefaults, SettingsBuildingsFriendsAndStrayLines) {
  const std::string genome(512, '0');
  const GameState s = parsed(minimal(
      "settings 0.2 45 3\n"
      "building 2 7 900 0 0 1 0\n"
      "building 3 12 -900 0 1 1 0 9 1 1 55.5 4\n"
      "friend 9 4 1.7\n"
      "egg 77 1 1 2 3 " + genome + "\n"
      "expedition_loot 1 2 3 4 0 0 0 0 5 1\n"
      "pot 2 13 0.5 1\n"
      "treat 9 0 0 5\n"
      "camera 10 20 0\n"));
  // The settings line stops after three fields. 0.2 is raised to the smallest scale 0.5, a cap of
  // 45 becomes 60 and 3 becomes 1; the four checks after these are defaults for the fields left
  // out.
  EXPECT_EQ(s.settings.resolution_scale, 0.5f);
  EXPECT_EQ(s.settings.fps_cap, 60u);
  EXPECT_EQ(s.settings.perf_stats, 1);
  EXPECT_EQ(s.settings.interface_size, 1.0f);
  EXPECT_EQ(s.settings.effects, 0);
  EXPECT_EQ(s.settings.sound_level, 1);
  EXPECT_EQ(s.settings.help_out, 1);
  ASSERT_EQ(s.village.buildings.size(), 3u);
  const Building& pond = s.village.buildings[1];
  EXPECT_EQ(pond.kind, BuildingKind::Pond);
  EXPECT_EQ(pond.level, 1u);  // a level of 0 would wrap every "level - 1"
  // The pond's line ends before the size field, so its size is worked out after reading from the
  // space around it. Only the bounds are checked, as the exact size depends on what stands nearby.
  EXPECT_GT(pond.size, 0.5f);  // grew back while it had room
  EXPECT_LE(pond.size, 1.0f);
  const Building& lamp = s.village.buildings[2];
  EXPECT_EQ(lamp.kind, BuildingKind::LampPost);
  // The written size was 9, so 2 is the upper limit.
  EXPECT_EQ(lamp.size, 2.0f);
  EXPECT_TRUE(lamp.has_dock && lamp.has_splash_pad);
  EXPECT_EQ(lamp.expires_at, 55.5);
  EXPECT_EQ(lamp.saplings, 4);
  // The line says "9 4", but the pair is stored with the smaller id first, and a lookup has to use
  // that order. The strength 1.7 is cut to 1.
  EXPECT_EQ(s.friendships.at({4, 9}), 1.0f);
  for (const Building& b : s.village.buildings) EXPECT_TRUE(b.eggs.empty());
  EXPECT_FALSE(s.expedition);
  ASSERT_EQ(s.pots.size(), 1u);
  // Slots wrap to eight places instead of being refused: 13 & 7 is 5.
  EXPECT_EQ(s.pots[0].slot, 13 & 7);
  EXPECT_TRUE(s.treats.empty());
  EXPECT_EQ(s.camera.zoom, 0.35f);
  EXPECT_EQ(s.village.next_building_id, 4u);  // raised above the ids read
}

// Covers carriage returns before the newline, tabs and doubled spaces between fields, and a last
// line with no newline at all. A carriage return left on a field would turn the final 4 into a bad
// value.
TEST(SaveDefaults, LineEndsAndSeparatorsAreAllTheSame) {
  const GameState a = parsed(minimal("stock 1 2 3 4\r\nrates\t0.5  0.25 0 0\n"));
  EXPECT_EQ(a.village.stock, (Goods{1, 2, 3, 4}));
  EXPECT_EQ(a.rates[1], 0.25);
  const GameState b = parsed("durivov_wendle_save 6\r\nseed 77\r\nbuilding 1 0 0 0 1 1 0\r\nstock 1 2 3 4");
  EXPECT_EQ(b.village.stock[3], 4.0);
}

TEST(SaveMigrations, OldClocksSeasonsAndGoo) {
  const std::string genome(512, '0');
  // Version 4: 10.5 days in, at 0.8 of the day; the clock moves into the first day.
  const double clock = 300.0 * 10.5;
  // A day is 300 seconds, so the clock is written as 3150 and ten whole days are taken off,
  // leaving 150. The expiry at 3250 must move by the same 3000 to 250; otherwise the building
  // would outlive its remaining 100 seconds by ten days. The season shift of 7 is not carried
  // over.
  const GameState v4 = parsed(fmt::format(
      "durivov_wendle_save 4\nseed 5\ntime {}\nseason_shift 7\nyear_days 80\n"
      "building 1 0 0 0 1 1 0 1 0 0 0 0\nbuilding 2 13 50 50 1 1 0 1 0 0 {} 0\n",
      clock, clock + 100.0));
  EXPECT_NEAR(v4.clock, 150.0, 1e-9);
  EXPECT_EQ(v4.season_shift, 0u);
  EXPECT_NEAR(v4.village.buildings[1].expires_at, 250.0, 1e-9);

  // Version 1 predates goo bodies: gene 61 is cleared.
  std::string goo = genome;
  // Gene 61 starts at character 61 * 8 of the hex. 3f733333 is about 0.95, a high value, so the
  // check that it reads as 0 cannot pass by accident.
  goo.replace(61 * 8, 8, "3f733333");
  const GameState v1 = parsed(minimal("durivov 5 Goo 0 0 200 0.2 1 0.7 0 0 0 0 0 0 " + goo + "\n", "1"));
  ASSERT_EQ(v1.village.monsters.size(), 1u);
  EXPECT_EQ(v1.village.monsters[0].genome.genes[61], 0.0f);
  EXPECT_FALSE(v1.village.monsters[0].plan.goo);

  // No year_days line: the shift counted days of a 365-day year.
  const GameState old = parsed(minimal("season_shift 100\n"));
  // Day 100 of the 365-day year is first converted by game_day_of_year and then brought into the
  // 80-day year. With a year_days line of 80 no conversion takes place and only the remainder
  // counts: 85 % 80 = 5.
  EXPECT_EQ(old.season_shift, game_day_of_year(100) % 80u);
  EXPECT_EQ(parsed(minimal("season_shift 85\nyear_days 80\n")).season_shift, 5u);
}

// The saved id counters are too low on purpose. The next monster id must pass both the villager 40
// and the Far Meadow resident 41, hence 42, and the next building id must pass the Hearth's 1.
// Taking the counters as written would hand out ids already in use.
TEST(SaveMends, HostileValuesAreMadeSafe) {
  const std::string nan_gene = "7fc00000";
  const GameState s = parsed(minimal(
      "next_durivov_id 1\nvillage_next_id 1\n"
      "durivov 40 Odd 0 0 200 0.2 1 0.7 9 0 0 0 0 0 " + nan_gene + "\n"
      "kept 0 41 Far 0 0 200 0.7 0 0 0 0 0 0.1 " + nan_gene + "\n"
      "camera 0 0 nan\n"));
  ASSERT_EQ(s.village.monsters.size(), 1u);
  EXPECT_EQ(s.village.monsters[0].genome.genes[0], 0.0f);
  EXPECT_EQ(s.village.monsters[0].job, Job::Forage);  // job numbers above 6
  EXPECT_EQ(s.next_durivov_id, 42u);
  EXPECT_EQ(s.village.next_building_id, 2u);
  // The two bad zooms end differently: NaN has no place in the range and gets the starting value
  // 0.9, while infinity is simply clamped to the largest zoom, 2.5.
  EXPECT_EQ(s.camera.zoom, 0.9f);
  EXPECT_EQ(parsed(minimal("camera 0 0 inf\n")).camera.zoom, 2.5f);
}

// Everything a few hundred steps can touch, so that a NaN spreading from one value is caught.
bool village_numbers_finite(const GameState& s) {
  // Generic because the state mixes float and double fields.
  const auto fin = [](auto v) { return std::isfinite(v); };
  bool ok = fin(s.clock) && fin(s.played) && fin(s.visitor_timer) && fin(s.camera.x) && fin(s.camera.y);
  for (const SnowDurivov& m : s.snow_monsters) ok = ok && fin(m.x) && fin(m.y);
  for (const Pumpkin& p : s.pumpkins) ok = ok && fin(p.x) && fin(p.y);
  if (s.expedition) {
    const Expedition& x = *s.expedition;
    ok = ok && fin(x.time_left) && fin(x.setting_off_time) && fin(x.start_x) && fin(x.start_y);
  }
  for (double v : s.village.stock) ok = ok && fin(v);
  for (double v : s.rates) ok = ok && fin(v);
  for (float v : s.map.prey_due) ok = ok && fin(v);
  for (const ActiveTreat& t : s.treats) ok = ok && fin(t.time_left) && fin(t.timer) && fin(t.x) && fin(t.y);
  for (const WorldNode& n : s.map.nodes) {
    ok = ok && fin(n.amount) && fin(n.regrow_timer) && fin(n.growth) && fin(n.x) && fin(n.y);
  }
  for (const Building& b : s.village.buildings) {
    ok = ok && fin(b.progress) && fin(b.crop_growth) && fin(b.expires_at) && fin(b.size) && fin(b.x) && fin(b.y);
    for (const Egg& e : b.eggs) ok = ok && fin(e.progress);
  }
  const auto monster_ok = [&](const Durivov& d) {
    return fin(d.x) && fin(d.y) && fin(d.age) && fin(d.hunger) && fin(d.energy) && fin(d.mood);
  };
  for (const Durivov& d : s.village.monsters) ok = ok && monster_ok(d);
  for (const FarMeadowResident& m : s.meadow_residents) ok = ok && monster_ok(m.durivov);
  return ok;
}

// Builds lists far longer than the game would write, to show that a limit is applied while
// reading. The caller supplies the newline or the space that ends each piece.
std::string many_lines(std::string_view line, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line;
  return out;
}

// Monsters 1 to n, so that explorers and the village limit have something to count.
std::string monsters(int n) {
  std::string out;
  for (int id = 1; id <= n; ++id) out += fmt::format("durivov {} M{} 10 10 200 0.5 1 0.7 0 0 0 0 0 0 3f000000\n", id, id);
  return out;
}

double egg_count(const GameState& s) {
  std::size_t n = 0;
  for (const Building& b : s.village.buildings) n += b.eggs.size();
  return static_cast<double>(n);
}

// The members as digits, so that order and choice show in one number: {1, 2, 3} is 123.
double member_digits(const GameState& s) {
  // Works for ids of one digit only, which is why the cases use the small ids made by monsters().
  // Without an expedition value() throws and the test fails, so "no members" and "no trip" are not
  // confused: only the former gives 0.
  double v = 0.0;
  for (std::uint32_t id : s.expedition.value().members) v = v * 10.0 + id;
  return v;
}

TEST(SaveMends, NonFiniteTimersAndGrowthReadAsTheirStartingValue) {
  // Same seed as the minimal text, so the starting values the cases expect come from the same
  // world that the reader falls back to.
  const GameState fresh = new_world(77);
  const Durivov newborn = new_durivov(1, "N", Genome{}, 0, 0, 0);
  const std::uint32_t node_id = fresh.map.nodes.front().id;
  // Looks the node up by id, since its place in the list is no promise. The -1 for a missing node
  // matches no expected value, so a lost node fails the case.
  const auto node = [node_id](const GameState& s) {
    for (const WorldNode& n : s.map.nodes) {
      if (n.id == node_id) return n.regrow_timer;
    }
    return -1.0f;
  };
  const std::string genome = " 3f000000\n";
  // One line with four bad numbers: age, hunger, energy and mood, in that order. Each is checked
  // by a case of its own, and the mix of NaN and both infinities shows that all three are treated
  // as lost.
  const std::string monster = "durivov 5 Ann 100 100 -inf nan inf NaN 0 0 0 0 1 0" + genome;
  // A Far Meadow line has another layout: after the position come age and mood, and hunger is the
  // last number before the genome.
  const std::string kept = "kept 0 6 Bo 0 0 nan -inf 0 0 0 1 0 inf" + genome;
  using Get = std::function<double(const GameState&)>;
  const auto wide = [](float v) { return static_cast<double>(v); };  // the f32 fields' starting values
  struct Case {
    std::string body;
    Get get;
    double want;
  };
  // Some cases pack two facts into one number. Members 4 3 3 99 1 0 2 1 give 431: the second 3 is
  // a repeat, 99 and 0 do not exist, and the party is full before 2. 747 is 7 * 100 + 47: three
  // monsters leave room for 47 eggs under the limit of 50, so building 2 keeps its 40 and building
  // 3 gets 7. 1010 is ten fish entries ending in 10, 77 is seven upgrades ending in 7, and 18 is
  // one treat, of kind 8.
  const Case cases[] = {
      {"time nan\n", [](const GameState& s) { return s.clock; }, 0.0},
      {"time -inf\n", [](const GameState& s) { return s.clock; }, 0.0},
      {"played inf\n", [](const GameState& s) { return s.played; }, 0.0},
      {"played nan\n", [](const GameState& s) { return s.played; }, 0.0},
      {"visitor_timer nan\n", [](const GameState& s) { return s.visitor_timer; }, wide(fresh.visitor_timer)},
      {"stock nan inf -inf 5\n", [](const GameState& s) { return s.village.stock[0]; }, fresh.village.stock[0]},
      {"stock nan inf -inf 5\n", [](const GameState& s) { return s.village.stock[1]; }, fresh.village.stock[1]},
      {"stock nan inf -inf 5\n", [](const GameState& s) { return s.village.stock[3]; }, 5.0},
      {"rates inf nan 1 -inf\n", [](const GameState& s) { return s.rates[0] + s.rates[1] + s.rates[3]; }, 0.0},
      {"prey_due 3 nan -inf\n", [](const GameState& s) { return s.map.prey_due.at(1); }, wide(fresh.tuning.prey_delay)},
      {"prey_due 3 nan -inf\n", [](const GameState& s) { return s.map.prey_due.at(2); }, wide(fresh.tuning.prey_delay)},
      {"treat 0 10 10 nan\n", [](const GameState& s) { return s.treats.at(0).time_left; },
       wide(treat_duration(fresh.tuning, TreatKind{0}))},
      // More time left than the treat lasts: a party would announce its first song on every step.
      {"treat 4 0 0 280\n", [](const GameState& s) { return s.treats.at(0).time_left; },
       wide(treat_duration(fresh.tuning, TreatKind::DanceParty))},
      {"treat 0 10 10 1e30\n", [](const GameState& s) { return s.treats.at(0).time_left; },
       wide(treat_duration(fresh.tuning, TreatKind{0}))},
      {"treat 4 0 0 50.5\n", [](const GameState& s) { return s.treats.at(0).time_left; }, 50.5},
      {"building 2 3 400 0 1 nan 0 1 0 0 0 0\n", [](const GameState& s) { return s.village.buildings.at(1).progress; },
       0.0},
      {"building 2 3 400 0 1 1 nan 1 0 0 0 0\n",
       [](const GameState& s) { return s.village.buildings.at(1).crop_growth; }, 0.0},
      {"building 2 16 -400 0 1 1 inf 1 0 0 0 0\n",
       [](const GameState& s) { return s.village.buildings.at(1).crop_growth; }, 0.0},
      {"building 2 13 400 0 1 1 0 1 0 0 nan 0\n",
       [](const GameState& s) { return s.village.buildings.at(1).expires_at; }, 0.0},
      {"building 2 12 400 0 1 1 0 1 0 0 -inf 0\n",
       [](const GameState& s) { return s.village.buildings.at(1).expires_at; }, 0.0},
      {"building 2 4 400 0 1 1 0 1 0 0 0 0\negg 2 nan 1 0 0" + genome,
       [](const GameState& s) { return s.village.buildings.at(1).eggs.at(0).progress; }, 0.0},
      {fmt::format("node {} 0 nan\n", node_id), node, 0.0},
      {"planted 268435456 0 500 500 0 1 0 inf 0 Ann\n",
       [](const GameState& s) { return s.map.nodes.back().regrow_timer; }, 0.0},
      {monster, [](const GameState& s) { return s.village.monsters.at(0).age; }, 0.0},
      {monster, [](const GameState& s) { return s.village.monsters.at(0).hunger; }, wide(newborn.hunger)},
      {monster, [](const GameState& s) { return s.village.monsters.at(0).energy; }, wide(newborn.energy)},
      {monster, [](const GameState& s) { return s.village.monsters.at(0).mood; }, wide(newborn.mood)},
      {kept, [](const GameState& s) { return s.meadow_residents.at(0).durivov.age; }, 0.0},
      {kept, [](const GameState& s) { return s.meadow_residents.at(0).durivov.mood; }, wide(newborn.mood)},
      {kept, [](const GameState& s) { return s.meadow_residents.at(0).durivov.hunger; }, wide(newborn.hunger)},
      // Positions that are not numbers: nothing could reach or tap them, and a sort by y breaks.
      {"durivov 5 Ann nan inf 0 0.5 1 0.7 0 0 0 0 0 0" + genome,
       [](const GameState& s) { return s.village.monsters.at(0).x + s.village.monsters.at(0).y; }, 0.0},
      {"kept 0 6 Bo -inf nan 0 0.7 0 0 0 0 0 0.1" + genome,
       [](const GameState& s) { return s.meadow_residents.at(0).durivov.x + s.meadow_residents.at(0).durivov.y; },
       0.0},
      {"building 2 3 nan -inf 1 1 0 1 0 0 0 0\n",
       [](const GameState& s) { return s.village.buildings.at(1).x + s.village.buildings.at(1).y; }, 0.0},
      {"building 2 3 400 -inf 1 1 0 1 0 0 0 0\n", [](const GameState& s) { return s.village.buildings.at(1).x; }, 400.0},
      {"treat 0 nan inf 5\n", [](const GameState& s) { return s.treats.at(0).x + s.treats.at(0).y; }, 0.0},
      {"snowmonster nan 7 0 0.5\n", [](const GameState& s) { return s.snow_monsters.at(0).x; }, 0.0},
      {"snowmonster nan 7 0 0.5\n", [](const GameState& s) { return s.snow_monsters.at(0).y; }, 7.0},
      {"pumpkins 3 -inf 0 0.5\n", [](const GameState& s) { return s.pumpkins.at(0).y; }, 0.0},
      {"planted 268435456 0 nan inf 0 1 0 0 0 Ann\n",
       [](const GameState& s) { return s.map.nodes.back().x + s.map.nodes.back().y; }, 0.0},
      {"camera nan inf 1\n", [](const GameState& s) { return s.camera.x; }, wide(fresh.camera.x)},
      {"camera nan inf 1\n", [](const GameState& s) { return s.camera.y; }, wide(fresh.camera.y)},
      {"camera -5 inf 1\n", [](const GameState& s) { return s.camera.x; }, -5.0},
      // A trip time that is not a number would never end; the trip's own length still does.
      {monsters(3) + "expedition 0 nan inf nan -inf 1 d0\n",
       [](const GameState& s) { return s.expedition.value().time_left; }, wide(Expedition{}.time_left)},
      {monsters(3) + "expedition 1 5 inf nan -inf 1 d0\n",
       [](const GameState& s) { return s.expedition.value().setting_off_time; }, 0.0},
      {monsters(3) + "expedition 1 5 1 nan -inf 1 d0\n",
       [](const GameState& s) { return s.expedition.value().start_x + s.expedition.value().start_y; }, 0.0},
      // A party is at most three: distinct ids of monsters that exist, in file order.
      {monsters(4) + "expedition 0 100 0 0 0 4 3 3 99 1 0 2 1 d0\n", member_digits, 431.0},
      {monsters(3) + "expedition 0 100 0 0 0 " + many_lines("2 ", 10000) + "d0\n", member_digits, 2.0},
      {monsters(3) + "expedition 0 100 0 0 0 7 8 9 d0\n", member_digits, 0.0},
      // The village limit counts eggs as monsters to come: the later eggs of the file are dropped.
      {"building 2 4 400 0 1 1 0 1 0 0 0 0\n" + many_lines("egg 2 0.5 1 0 0" + genome, 60), egg_count, 50.0},
      {monsters(3) + "building 2 4 400 0 1 1 0 1 0 0 0 0\nbuilding 3 4 -400 0 1 1 0 1 0 0 0 0\n" +
           many_lines("egg 2 0.5 1 0 0" + genome, 40) + many_lines("egg 3 0.5 1 0 0" + genome, 40),
       [](const GameState& s) { return s.village.buildings.at(2).eggs.size() * 100.0 + egg_count(s); }, 747.0},
      {monsters(3) + "building 2 4 400 0 1 1 0 1 0 0 0 0\n" + many_lines("egg 2 0.5 1 0 0" + genome, 47),
       egg_count, 47.0},
      // Codes past the last of their table read as the first.
      {"planted 268435456 5 500 500 0 1 0 0 0 Ann\n", [](const GameState& s) { return s.map.nodes.back().species; },
       5.0},
      {"planted 268435456 6 500 500 0 1 0 0 0 Ann\n", [](const GameState& s) { return s.map.nodes.back().species; },
       0.0},
      {"treat 8 1 1 5\ntreat 9 1 1 5\n",
       [](const GameState& s) { return s.treats.size() * 10.0 + static_cast<double>(s.treats.at(0).kind); }, 18.0},
      {monsters(3) + "expedition 0 100 0 0 0 1 d2\n",
       [](const GameState& s) { return static_cast<double>(s.expedition.value().destination); }, 2.0},
      {monsters(3) + "expedition 0 100 0 0 0 1 d3\n",
       [](const GameState& s) { return static_cast<double>(s.expedition.value().destination); }, 0.0},
      {"durivov 5 Ann 0 0 0 0.5 1 0.7 6 0 0 0 0 0" + genome,
       [](const GameState& s) { return static_cast<double>(s.village.monsters.at(0).job); },
       static_cast<double>(Job::Loaf)},
      {"fish_book 1 2 3 4 5 6 7 8 9 10 11\n",
       [](const GameState& s) { return s.fish_book.size() * 100.0 + s.fish_book.back(); }, 1010.0},
      {"upgrades 1 2 3 4 5 6 7 8\n",
       [](const GameState& s) { return s.village.upgrade_levels.size() * 10.0 + s.village.upgrade_levels.back(); },
       77.0},
      {"pot 2 7 0.5 1\npot 2 8 0.5 1\n",
       [](const GameState& s) { return s.pots.at(0).slot * 10.0 + s.pots.at(1).slot; }, 70.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    GameState s = parsed(minimal(c.body));
    // Checked before any step is run, because the game would change the timers at once. Exact
    // equality is fair here, as a float widens to double without loss.
    EXPECT_EQ(c.get(s), c.want);
    // Five seconds of play. A bad value that the reader let through may only reach other numbers
    // once the village moves, so the state is examined again afterwards.
    for (int i = 0; i < 300; ++i) game_tick(s, 1.0f / 60.0f);
    EXPECT_TRUE(village_numbers_finite(s));
  }
  // Finite values, negative and huge ones included, are read exactly as written.
  const GameState kept_as_is = parsed(minimal(
      "time 123.5\nvisitor_timer -3\nstock 1e300 -2 0 7\nbuilding 2 13 400 0 1 0.25 0.5 1 0 0 -7 0\n"));
  EXPECT_EQ(kept_as_is.clock, 123.5);
  EXPECT_EQ(kept_as_is.visitor_timer, -3.0f);
  EXPECT_EQ(kept_as_is.village.stock[0], 1e300);
  EXPECT_EQ(kept_as_is.village.buildings.at(1).progress, 0.25f);
  EXPECT_EQ(kept_as_is.village.buildings.at(1).expires_at, -7.0);
}

// A decoration whose burning time was lost starts it again once standing, instead of never expiring.
TEST(SaveMends, ADecorationWithALostLifetimeStillBurnsOut) {
  GameState s = parsed(minimal("building 2 13 400 0 1 1 0 1 0 0 nan 0\n"));
  // Reading turns the lost expiry into 0, and a single step must then give the standing decoration
  // a new one that is finite and lies ahead.
  game_tick(s, 1.0f / 60.0f);
  EXPECT_GT(s.village.buildings.at(1).expires_at, 0.0);
  EXPECT_TRUE(std::isfinite(s.village.buildings.at(1).expires_at));
}

// A trip read with a time that is not a number comes home like any other, and its explorers with it.
TEST(SaveMends, ATripWithALostTimeStillEnds) {
  // Time left, start x and start y are all lost. The reader puts in the trip's standard length, so
  // the countdown has something to count from.
  GameState s = parsed(minimal(monsters(3) + "expedition 0 nan 0 inf nan 1 2 d0\n"));
  ASSERT_TRUE(s.expedition);
  int steps = 0;
  // The bound of 400 seconds of game time keeps the test from hanging when a trip does not end;
  // the check after the loop then reports it.
  while (s.expedition && steps < 60 * 400) {
    game_tick(s, 1.0f / 60.0f);
    ++steps;
  }
  EXPECT_FALSE(s.expedition);
  EXPECT_TRUE(village_numbers_finite(s));
}

// ---- Round trip ---------------------------------------------------------------------------------

void expect_round_trip(const GameState& s, const std::string& label) {
  // A fixed save time, since the current time would make the two texts differ. The fraction .25 is
  // exact in binary.
  const std::string first = save_text_at(s, 1781234567.25);
  auto r = parse_save(first);
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(r)) << label << ": " << std::get<std::string>(r);
  const ParsedSave& p = std::get<ParsedSave>(r);
  EXPECT_EQ(p.saved_at, 1781234567.25);
  const std::string second = save_text_at(p.state, 1781234567.25);
  EXPECT_EQ(first, second) << label;
}

// Spreads the genes over 0 to 1 in steps of 0.137, taking off whole numbers: from 0.3, gene 5 is
// 0.985 and gene 6 wraps to 0.122. Different offsets give genomes that can be told apart, so a
// swapped egg shows. Gene 61, which is tied to goo bodies, is 0.1 whatever the offset.
Genome spread_genome(float offset) {
  Genome g;
  for (std::size_t i = 0; i < gene_count; ++i) g.genes[i] = std::fmod(offset + 0.137f * static_cast<float>(i), 1.0f);
  g.genes[61] = 0.1f;
  return g;
}

// Every kind of line, with values that are hard to print: tiny, huge, negative zero, wide f64.
GameState rich_state() {
  GameState s = new_world(20261215);
  s.clock = 12345.678901234;
  s.played = 0.1;
  // Each number strains a different part of the writer: a fraction without an exact binary form,
  // one that tempts to an exponent, a large whole number and a negative zero.
  s.village.stock = {0.1, 1e-7, 3e10, -0.0};
  s.rates = {0.0833333333, 0, -0.5, 1e-300};
  s.village.upgrade_levels = {1, 2, 3, 4, 5, 6, 7};
  s.stats = {3, 2, 5};
  s.fish_book = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  s.camera.x = -0.0f;
  s.camera.y = 16777216.0f;
  s.camera.zoom = 2.5f;
  s.settings = Settings{0.75f, 30, 1.25f, 2, 1, 1, 0};
  s.season_shift = 17;
  s.treats.push_back(ActiveTreat{{4, 5}, 1.5f, -2.5f, 77.25f, 0.5f, TreatKind::DanceParty});
  s.snow_monsters.push_back(SnowDurivov{1, 2, 0.3f, 0.5f});
  s.pumpkins.push_back(Pumpkin{3, 4, 0.6f, 1.0f});
  s.pots.push_back(Pot{9, 0.25f, 3, 2});
  s.map.prey_due = {1500.0f, 0.001f};
  s.map.nodes[0].amount = 1.5f;
  s.map.nodes[1].amount = 0.0f;
  // A used-up node with a tiny regrow time; both must survive, or the bush would come back at
  // another moment.
  s.map.nodes[1].regrow_timer = 1e-7f;
  push_sapling_node(s, planted_id_base, TreeSpecies::Hemlock, 100.0f, 200.0f);
  // The reference is used up before the next push_sapling_node, which appends to the same list and
  // may move its elements. Keep that order when adding to this block.
  WorldNode& tree = s.map.nodes.back();
  tree.planter = "Big Wob";
  tree.growth = 0.5f;
  tree.planted = 1;
  tree.planted_day = 3;
  tree.amount = 2.5f;
  // This second sapling has no planter, so its line ends in an empty field.
  push_sapling_node(s, planted_id_base + 1, TreeSpecies::SugarMaple, -100.0f, 200.0f);

  Building hatchery;
  hatchery.kind = BuildingKind::Hatchery;
  // Taking the id from the counter also moves the counter on, so the reader has no reason to raise
  // it and the second text stays equal to the first.
  hatchery.id = s.village.next_building_id++;
  hatchery.x = 400.0f;
  hatchery.y = -300.0f;
  hatchery.level = 3;
  hatchery.progress = 1.0f;
  hatchery.eggs.push_back(Egg{spread_genome(0.3f), 1, 2, 1, 12.5f});
  hatchery.eggs.push_back(Egg{spread_genome(0.7f), 2, 3, 4, 0.0f});
  s.village.buildings.push_back(hatchery);
  Building pot_wheel;
  pot_wheel.kind = BuildingKind::PotteryWheel;
  pot_wheel.id = s.village.next_building_id++;
  pot_wheel.x = -500.0f;
  pot_wheel.progress = 0.25f;
  // Expiry and saplings are set on a building that is itself unfinished, at a quarter of its
  // progress, so that none of these fields is at its default when written.
  pot_wheel.expires_at = 987654.3210987;
  pot_wheel.saplings = 2;
  s.village.buildings.push_back(pot_wheel);

  Durivov& a = s.village.monsters[0];
  a.name = "Big Wob";
  a.home = 1;
  // Parents 7 and 8 are not in the village. A monster may outlast its parents, and the line must
  // keep their ids all the same.
  a.parents = std::pair{7u, 8u};
  a.generation = 2;
  a.delivered = 123.5f;
  a.job = Job::Build;
  s.village.monsters[1].job = Job::Loaf;
  // A walk to the Far Meadow has no form of its own in the save: the monster is written as a
  // resident there, settled at the current clock. The state read back therefore has one villager
  // fewer and one resident more.
  s.village.monsters[2].activity = GoingToMeadow{3000.0f, 10.0f};
  s.meadow_residents.push_back(FarMeadowResident{new_durivov(90, "Far Away", spread_genome(0.5f), 5, 6, 400), 99.5});
  // Must stay above 90, the resident's id. A lower value would be raised on reading, and the two
  // texts would differ.
  s.next_durivov_id = 91;

  s.friendships[{1, 2}] = 0.5f;
  s.friendships[{1, 3}] = 0.01f;  // too weak to keep
  s.friendships[{2, 3}] = 1.0f;

  Expedition x;
  // Neither member is set to exploring here; the reader gives them that activity because they are
  // in the party.
  x.members = {1, 2};
  x.haul = {12, 3.5, 0, 2};
  x.collected = {1, 0, 0, 0};
  x.time_left = 100.25f;
  x.setting_off = false;
  x.scene_seed = 123456789;
  x.egg = spread_genome(0.9f);
  x.destination = Destination::Cliffs;
  x.start_x = 2730.0f;
  s.expedition = x;
  return s;
}

TEST(SaveRoundTrip, EveryKindOfLineComesBackTheSame) {
  const GameState s = rich_state();
  expect_round_trip(s, "rich");

  const std::string text = save_text_at(s, 5.0);
  // The state is moved into a local of its own, because the result of parse_save is a temporary
  // that is gone at the end of this line.
  const GameState back = std::move(std::get<ParsedSave>(parse_save(text)).state);
  EXPECT_EQ(back.village.monsters[0].name, "Big Wob");
  EXPECT_EQ(back.village.monsters[0].job, Job::Build);
  EXPECT_EQ(back.village.monsters[1].job, Job::Loaf);
  EXPECT_TRUE(std::holds_alternative<Exploring>(back.village.monsters[0].activity));
  EXPECT_EQ(back.village.monsters.size(), 2u);  // the third was on its way to the Far Meadow
  EXPECT_EQ(back.meadow_residents.size(), 2u);
  EXPECT_EQ(back.meadow_residents[1].settled_at, s.clock);
  EXPECT_EQ(back.village.buildings[1].eggs.size(), 2u);
  EXPECT_EQ(back.village.buildings[1].eggs[1].genome, spread_genome(0.7f));
  // Compared as bits, since -0.0 and 0.0 are equal as values.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back.village.stock[3]), std::bit_cast<std::uint64_t>(-0.0));
  EXPECT_EQ(back.friendships.size(), 2u);
  // Rebuilt from the friendships read; monster 3 has settled in the Far Meadow and no longer counts.
  EXPECT_EQ(back.best_friend_of.at(2), 1u);
  ASSERT_TRUE(back.expedition);
  EXPECT_EQ(back.expedition->destination, Destination::Cliffs);
  EXPECT_EQ(back.expedition->egg, spread_genome(0.9f));
  EXPECT_EQ(back.expedition->scene_seed, 123456789u);
  EXPECT_EQ(back.live_rng.state, s.live_rng.state);
  EXPECT_EQ(back.clock, s.clock);
  EXPECT_EQ(back.map.nodes[1].regrow_timer, 1e-7f);
  // Fixes the written layout itself, which a round trip cannot do: a writer and reader changed
  // together would still agree. The order is the setting-off flag, time left, setting-off time,
  // start x and y, the members, and then the destination as d2. Spaces in a name are written as
  // underscores, and the planted line without a planter keeps its trailing space.
  EXPECT_NE(text.find("\nexpedition 0 100.25 0 2730 0 1 2 d2\n"), std::string::npos);
  EXPECT_NE(text.find("\ndurivov 1 Big_Wob "), std::string::npos);
  EXPECT_NE(text.find(" 3 Big_Wob\nplanted 268435457 0 -100 200 0 0 6 0 0 \n"), std::string::npos);
  // The two saplings were appended last, so the hemlock is the last node but one.
  const WorldNode& planted = back.map.nodes[back.map.nodes.size() - 2];
  EXPECT_EQ(planted.planter, "Big Wob");
  EXPECT_EQ(planted.species, static_cast<std::uint8_t>(TreeSpecies::Hemlock));
}

// Every fourth seed runs for a minute of game time, the others for a second, which gives six long
// runs and eighteen short ones. The multiplier only spreads the seeds apart. The seed is put in
// the label, so a failing run can be repeated.
TEST(SaveRoundTrip, ManySeedsAndLongRuns) {
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    GameState s = new_game(seed * 7919);
    const int steps = seed % 4 == 0 ? 3600 : 60;
    for (int i = 0; i < steps; ++i) game_tick(s, 1.0f / 60.0f);
    expect_round_trip(s, fmt::format("seed {}", seed));
  }
}

// Fifty monsters with homes, at work for a quarter of a game hour: activities, homes, stock and
// friendships move.
TEST(SaveRoundTrip, AFullVillageAfterAQuarterHourOfPlay) {
  GameState s = new_game(4242);
  test::fill_village(s, [](Pcg32& rng) { return make_name(rng); });
  for (int i = 0; i < 60 * 900; ++i) {
    // 54000 steps at 60 a second. The check falls on steps 0, 18000 and 36000, and once more after
    // the loop; a difference that appears midway is thereby narrowed down to five minutes of play.
    game_tick(s, 1.0f / 60.0f);
    if (i % (60 * 300) == 0) expect_round_trip(s, fmt::format("step {}", i));
  }
  expect_round_trip(s, "after a quarter hour");
}

// A name is cut to its first 64 characters wherever the reader takes one: a village monster, a Far
// Meadow resident and a tree's planter. The characters are of two, three and four bytes, with a space
// among them, so a cut inside a character or one counted in bytes shows.
TEST(SaveMends, NamesKeepTheirFirst64WholeCharacters) {
  // Repeats characters of two, three, four and one bytes, so 64 of them take 160 bytes. The 64th
  // is a space: a name cut right there ends in a space, which must come back and not be trimmed
  // off.
  const auto name_of = [](std::size_t count) {
    const std::string_view chars[] = {"\u00e9", "\u65e5", "\U0001F409", " "};
    std::string name;
    for (std::size_t i = 0; i < count; ++i) name += chars[i % 4];
    return name;
  };
  // Lengths as written and as expected back: one below the limit, exactly at it, one above, and
  // well above.
  const std::pair<std::size_t, std::size_t> lengths[] = {{63, 63}, {64, 64}, {65, 64}, {70, 64}};
  for (auto [written, kept] : lengths) {
    GameState s = new_world(31);
    s.village.monsters.at(0).name = name_of(written);
    s.meadow_residents.push_back(
        FarMeadowResident{new_durivov(90, name_of(written), spread_genome(0.5f), 5, 6, 400), 1.0});
    push_sapling_node(s, planted_id_base, TreeSpecies::Hemlock, 100.0f, 200.0f);
    s.map.nodes.back().planter = name_of(written);
    const GameState back = parsed(save_text_at(s, 1.0));
    const std::string want = name_of(kept);
    EXPECT_EQ(back.village.monsters.at(0).name, want) << written;
    ASSERT_EQ(back.meadow_residents.size(), 1u);
    EXPECT_EQ(back.meadow_residents[0].durivov.name, want) << written;
    // Searched for by id, so the test does not depend on where the reader puts planted trees among
    // the map's nodes.
    const auto planted = std::find_if(back.map.nodes.begin(), back.map.nodes.end(),
                                      [](const WorldNode& n) { return n.id == planted_id_base; });
    ASSERT_NE(planted, back.map.nodes.end());
    EXPECT_EQ(planted->planter, want) << written;
  }
}

// ---- Cut saves ----------------------------------------------------------------------------------

// A small village in the writer's own lines, with its header, seed and Hearth first (the reader takes
// lines in any order), so that a cut anywhere after them still leaves a village to load. It holds a
// monster with a name of two- and three-byte characters, an egg, their genomes, a friendship, a
// touched bush and goods with fractions.
std::string cut_fixture() {
  GameState s = new_world(5);
  // Keeps one monster only. The cut test reads the text again at almost every byte, so each
  // further line with a 512-digit genome would make it a good deal slower.
  s.village.monsters.resize(1);
  s.village.monsters[0].name = "Zo\u00eb \u65e5";
  // These fractions are exact in binary and short in digits, so a cut often leaves a number that
  // still reads, such as 3. from 3.25.
  s.village.stock = {12.5, 3.25, 7, 0.125};
  s.friendships[{1, 2}] = 0.75f;
  s.map.nodes[0].amount = 0.5f;
  Building hatchery;
  hatchery.kind = BuildingKind::Hatchery;
  hatchery.id = s.village.next_building_id++;
  hatchery.x = 400.0f;
  hatchery.progress = 1.0f;
  hatchery.eggs.push_back(Egg{spread_genome(0.3f), 1, 2, 1, 12.5f});
  s.village.buildings.push_back(hatchery);
  std::string front;
  std::string rest;
  bool hearth = false;
  // Kept in a named string because split_lines returns views into it; splitting a temporary would
  // leave the loop with views of freed text.
  const std::string written = save_text_at(s, 1781234567.25);
  for (std::string_view line : split_lines(written)) {
    // Only the first building line goes to the front, which is the Hearth; the hatchery and the
    // remaining lines keep their order behind it. The check after the loop makes sure that the
    // line picked really was building 1 of kind 0.
    const bool first = line.starts_with(save_magic) || line.starts_with("seed ") ||
                       (!hearth && line.starts_with("building "));
    hearth = hearth || line.starts_with("building ");
    (first ? front : rest) += fmt::format("{}\n", line);
  }
  EXPECT_NE(front.find("\nbuilding 1 0 "), std::string::npos) << front;
  return front + rest;
}

// A save cut at any byte inside a line after its Hearth loads, with every whole line before the cut
// as it was written: a last line that does not read (a number or a genome cut short) is left out, and
// one that reads is taken as it stands. The text it gives back as read reads as the same village.
TEST(SaveCut, EveryCutLoadsEveryWholeLineBeforeIt) {
  const std::string text = cut_fixture();
  std::size_t first_cut = 0;
  // Steps over the header, seed and Hearth lines, so first_cut is the start of the fourth line.
  // Cutting any earlier would take away something without which no village loads.
  for (int i = 0; i < 3; ++i) first_cut = text.find('\n', first_cut) + 1;
  std::size_t dropped = 0;
  for (std::size_t cut = first_cut + 1; cut < text.size(); ++cut) {
    // A cut just after a newline leaves whole lines only and nothing partial to judge, so it is
    // passed over. A cut just before a newline stays in: its last line is complete, but still
    // counts as cut.
    if (text[cut - 1] == '\n') continue;
    const std::string_view cut_text = std::string_view(text).substr(0, cut);
    const auto r = parse_save_as_far_as_it_reads(cut_text);
    const ReadableSave* read = std::get_if<ReadableSave>(&r);
    ASSERT_NE(read, nullptr) << "cut at " << cut << ": " << std::get<std::string>(r);
    ASSERT_TRUE(read->cut) << cut;
    const std::string_view whole_lines = cut_text.substr(0, cut_text.rfind('\n') + 1);
    // The text given back takes one of two forms: with the partial line kept, it gains the newline
    // it lacked; with the line left out, it ends after the last whole line. A genome cut at 16
    // digits is kept, as 16 is a multiple of eight, while one cut at 17 is dropped.
    const bool kept_partial = read->text == std::string(cut_text) + "\n";
    ASSERT_TRUE(kept_partial || read->text == whole_lines) << cut;
    dropped += kept_partial ? 0 : 1;
    const std::string again = save_text_at(read->parsed.state, read->parsed.saved_at);
    const std::vector<std::string_view> written = split_lines(again);
    // Looks for each line anywhere in the rewritten text, because the fixture has moved lines to
    // the front and the writer uses its own order.
    for (std::string_view line : split_lines(whole_lines)) {
      ASSERT_NE(std::find(written.begin(), written.end(), line), written.end()) << "cut at " << cut << ": " << line;
    }
    const auto back = parse_save(read->text);
    ASSERT_TRUE(std::holds_alternative<ParsedSave>(back)) << cut << ": " << std::get<std::string>(back);
    // The text given back must stand on its own: the ordinary reader, which knows nothing of cuts,
    // has to get the same village from it.
    ASSERT_EQ(save_text_at(std::get<ParsedSave>(back).state, read->parsed.saved_at), again) << cut;
  }
  // Most cuts fall inside a number or a genome: the case this is about.
  EXPECT_GT(dropped, (text.size() - first_cut) / 2);
}

// Only the partial last line is ever left out: a text that fails on a whole line, or that ends with its
// line and fails, is no save, with the message of the whole text.
TEST(SaveCut, ATextThatFailsOnAWholeLineIsRefused) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {minimal("stock 1 2 x 4\nstock 1 2"), "line 4: bad value x"},
      {minimal("stock 1 2\n"), "line 4: missing field"},
      {"durivov_wendle_save 6\nseed 77\nstock 1", "line 3: missing field"},
      {"durivov_wendle_sa", "not a Durivov Wendle save"},
      {"durivov_wendle_save 6\nse", "missing seed"},
  };
  for (const Case& c : cases) {
    const auto r = parse_save_as_far_as_it_reads(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.text;
    EXPECT_EQ(std::get<std::string>(r), c.error) << c.text;
  }
  // A whole text is given back as it is, and told as no cut.
  const std::string whole = minimal("stock 1 2 3 4\n");
  const auto r = parse_save_as_far_as_it_reads(whole);
  ASSERT_TRUE(std::holds_alternative<ReadableSave>(r));
  EXPECT_FALSE(std::get<ReadableSave>(r).cut);
  EXPECT_EQ(std::get<ReadableSave>(r).text, whole);
}

}  // namespace
}  // namespace wendle
