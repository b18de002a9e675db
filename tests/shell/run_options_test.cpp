// The command line: the number reader, the option rule, the seed, the developer-mode table and the
// save path.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>

#include "base/sanitizer.h"
#include "shell/modes/dispatch.h"
#include "shell/modes/scenario.h"
#include "shell/options.h"
#include "shell/run.h"
#include "sim/save/save.h"
#include "support/death.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

// The words stand without a program name, just as command_line_from leaves them after dropping the
// first argument.
CommandLine line(std::initializer_list<const char*> args) {
  CommandLine l;
  for (const char* a : args) l.args.emplace_back(a);
  return l;
}

// The limit is exact: 18446744073709551615 is 2^64 - 1 and is read, while one more gives nothing
// instead of wrapping round to 0. A single leading plus is allowed; a sign alone, a minus, a space
// on either side or an exponent makes the whole text unreadable.
TEST(NumberReader, ReadsUnsignedDecimalsOnly) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> value;
  } rows[] = {
      {"42", 42},
      {"+7", 7},
      {"0", 0},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-5", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"abc", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"++1", std::nullopt},
      {"1e3", std::nullopt},
      {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not ASCII
  };
  for (const auto& r : rows) EXPECT_EQ(read_u64(r.text), r.value) << '"' << r.text << '"';
}

// An option's value is simply the word after it, even if that word looks like an option itself, so
// `--snapshot --icon` yields "--icon". Only the first occurrence is looked at, and as the last
// word on the line it has no value.
TEST(OptionRule, OnlyTheExactWordAndItsFirstOccurrenceCount) {
  EXPECT_TRUE(has_option(line({"--x", "--fresh"}), "--fresh"));
  EXPECT_FALSE(has_option(line({"--Fresh"}), "--fresh"));
  EXPECT_FALSE(has_option(line({"--fresh=1"}), "--fresh"));
  EXPECT_FALSE(has_option(line({"--fres"}), "--fresh"));
  EXPECT_EQ(option_value(line({"--seed", "abc", "--seed", "42"}), "--seed"), "abc");
  EXPECT_EQ(option_value(line({"--snapshot", "--icon"}), "--snapshot"), "--icon");
  EXPECT_EQ(option_value(line({"--replay"}), "--replay"), std::nullopt);
  EXPECT_EQ(command_line_from(3, std::array<const char*, 3>{"prog", "a", "b"}.data()).args,
            (std::vector<std::string>{"a", "b"}));
}

// Only the first --seed is consulted. With `--seed abc --seed 42` the first value can't be read
// and the clock is used, although 42 could be.
TEST(Seed, TheFirstReadableSeedElseTheClock) {
  constexpr std::uint64_t clock = 1'700'000'000'123'456'789ull;
  const struct {
    CommandLine l;
    std::uint64_t seed;
  } rows[] = {
      {line({"--seed", "42"}), 42},
      {line({"--seed", "+7"}), 7},
      {line({"--seed", "-5"}), clock},
      {line({"--seed", "abc"}), clock},
      {line({"--seed", ""}), clock},
      {line({"--seed"}), clock},
      {line({"--seed", "abc", "--seed", "42"}), clock},
      {line({"--seed", "18446744073709551616"}), clock},
      {line({}), clock},
  };
  for (const auto& r : rows) EXPECT_EQ(choose_seed(r.l, clock), r.seed);
  // A clock before 1970 reads as 1 and the seed follows it.
  EXPECT_EQ(choose_seed(line({}), 1), 1u);
}

TEST(DevModeTable, TableOrderDecidesAndUnusableValuesCountAsAbsent) {
  const struct {
    CommandLine l;
    std::optional<DevMode> mode;
  } rows[] = {
      {line({}), std::nullopt},
      {line({"--fresh", "--seed", "3"}), std::nullopt},
      {line({"--bench", "3"}), DevMode::Bench},
      {line({"--bench", "x", "--stress"}), DevMode::Stress},
      {line({"--bench"}), std::nullopt},
      {line({"--snapshot", "a.png", "--icon"}), DevMode::Snapshot},
      {line({"--snapshot", "a.png", "--bench", "3"}), DevMode::Bench},
      {line({"--build-bench"}), DevMode::BuildBench},
      {line({"--fill-bench"}), DevMode::FillBench},
      {line({"--fill-bench", "--build-bench"}), DevMode::BuildBench},
      {line({"--music-wav", "out"}), DevMode::MusicWav},
      {line({"--music-wav"}), std::nullopt},
      {line({"--profile", "--stress"}), DevMode::Stress},
      {line({"--profile"}), DevMode::Profile},
      {line({"--write-save", "s.txt", "--replay"}), DevMode::WriteSave},
      {line({"--replay", "r.txt", "--write-save", "s.txt"}), DevMode::Replay},
      {line({"--icon", "i.png", "--snapshot", "a.png"}), DevMode::Icon},
      {line({"--Stress"}), std::nullopt},
  };
  // The row number stands in the message because several rows expect the same mode.
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(select_dev_mode(rows[i].l), rows[i].mode) << "row " << i;
}

// Takes the place of the real environment, so the path doesn't depend on the machine running the
// test. Every name but APPDATA reads as unset.
std::optional<std::string_view> appdata_env(const char* name) {
  if (std::string_view(name) == "APPDATA") return "/nowhere/wendle-saves";
  return std::nullopt;
}

// `--fresh=1` is not the exact word, so it counts as no option at all and the usual path is
// chosen.
TEST(SavePath, FreshRunsHaveNone) {
  EXPECT_EQ(choose_save_path(line({"--fresh"}), appdata_env), std::nullopt);
  EXPECT_EQ(choose_save_path(line({"--fresh=1"}), appdata_env),
            std::filesystem::path("/nowhere/wendle-saves/DurivovWendle/save.txt"));
}

// Two worlds are compared through their save text. Passing the same time for both keeps the moment
// of writing from making equal worlds differ.
std::string world_text(const GameState& state) { return save_text_at(state, 0.0); }

TEST(StartingVillage, FreshWithAScenarioStartsTheScenarioWorld) {
  const LoadedGame loaded = starting_village(line({"--fresh", "--scenario", "village"}), std::nullopt, 7);
  EXPECT_EQ(world_text(loaded.state), world_text(build_scenario(7, "village")));
  EXPECT_FALSE(loaded.state.save_path.has_value());
  EXPECT_FALSE(loaded.text.has_value());
}

// The variable belongs to the whole process, so it is unset straight after the call, before the
// expected world is built and before any check.
TEST(StartingVillage, TheSeasonVariableMovesTheScenarioCalendar) {
  setenv("WD_SEASON", "Winter", 1);
  const LoadedGame loaded = starting_village(line({"--fresh", "--scenario", "village"}), std::nullopt, 7);
  unsetenv("WD_SEASON");
  GameState expected = build_scenario(7, "village");
  apply_season_text(expected, "Winter");
  EXPECT_EQ(world_text(loaded.state), world_text(expected));
  // Without this check the test would also pass if the variable were ignored and the scenario
  // already stood in winter.
  EXPECT_NE(world_text(loaded.state), world_text(build_scenario(7, "village")));
}

TEST(StartingVillage, ScenarioWithoutFreshOrWithoutANameStartsTheUsualVillage) {
  const GameState plain = load_or_fresh(std::nullopt, 7).state;
  EXPECT_EQ(world_text(starting_village(line({"--fresh"}), std::nullopt, 7).state), world_text(plain));
  EXPECT_EQ(world_text(starting_village(line({"--fresh", "--scenario"}), std::nullopt, 7).state), world_text(plain));

  // With a save path the saved village starts, and the scenario never replaces it.
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const std::filesystem::path& dir = removed.path;
  GameState saved = build_scenario(3, "village");
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before starting_village reads it.
  std::ofstream(dir / "save.txt", std::ios::binary) << save_text(saved);
  // The scenario and seed asked for here both differ from those of the saved village, so its
  // monster and building counts point to the file as the source.
  const LoadedGame loaded = starting_village(line({"--scenario", "gallery"}), dir / "save.txt", 7);
  EXPECT_EQ(loaded.state.village.monsters.size(), saved.village.monsters.size());
  EXPECT_EQ(loaded.state.village.buildings.size(), saved.village.buildings.size());
  EXPECT_TRUE(loaded.state.save_path.has_value());
}

// Room for the process as it is and a little more, so that an absurd count fails within seconds.
void limit_memory_to_a_little_more() {
  // The first number in statm is the whole address space of the process in pages, the same
  // quantity that RLIMIT_AS limits.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  // The extra room is 256 << 20 bytes, or 256 MiB. A process of 25,000 pages of 4,096 bytes would
  // get 102,400,000 + 268,435,456 = 370,835,456 bytes.
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
  const rlimit limit{room, room};
  // The hard limit is lowered along with the soft one, and an ordinary process can't raise it
  // again. Call this only in a process that is about to end.
  setrlimit(RLIMIT_AS, &limit);
}

// A mode that runs out of memory ends like every failed mode: its option and the reason, status 1.
TEST(DevModeFailure, AnExceptionEscapingAModeStopsWithItsOption) {
  if (address_sanitizer_build) {
    // The address sanitizer's allocator ends the process itself on an allocation failure, before any
    // exception exists; the ordinary build runs this case.
    GTEST_SKIP() << "allocation failures end the process under the address sanitizer";
  }
  // The count of 999999999999 can't fit in the room left by the limit, so the mode fails while it
  // builds the world.
  const CommandLine absurd = line({"--write-save", "never.txt", "--scenario", "stress=1,999999999999"});
  const test::ChildRun run = test::run_in_child(
      [&] {
        // The limit is set inside the child, so the test process and the tests after this one keep
        // their memory.
        limit_memory_to_a_little_more();
        run_dev_mode(DevMode::WriteSave, absurd, 1);
      },
      test::ChildStart::Fresh);
  // The pattern is anchored at both ends, so the message has to be this one line with nothing
  // before or after it.
  EXPECT_TRUE(test::exited_with(run, 1, "^fatal: --write-save: out of memory\n$"));
}

}  // namespace
}  // namespace wendle
