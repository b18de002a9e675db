// The file-writing modes and the scenario errors through the real executable: exact lines, the exit
// status, and nothing of the game touched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "base/sanitizer.h"
#include "run_program.h"
#include "sim/save/save.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::files_under;
using testing::run_program;
using testing::TempFolder;

// A home folder as a player has it: an empty Downloads folder and no game folder yet.
void make_home(const TempFolder& home) { fs::create_directories(home.path / "Downloads"); }

void expect_ended_cleanly(const testing::ProgramResult& r, int status) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, status) << r.err;
}

TEST(ModesExe, WriteSaveWritesOneFile) {
  TempFolder home;
  make_home(home);
  fs::create_directory(home.path / "out");  // a player's file is never given a folder
  const auto r = run_program({"--write-save", "out/village.wdsave", "--seed", "7"}, home.path);
  expect_ended_cleanly(r, 0);
  EXPECT_EQ(r.out, "wrote out/village.wdsave\n");
  EXPECT_EQ(files_under(home.path), std::vector<std::string>{"out/village.wdsave"});
  EXPECT_TRUE(fs::is_empty(home.path / "Downloads"));
}

TEST(ModesExe, MusicWavWritesFourTunes) {
  TempFolder home;
  make_home(home);
  const auto r = run_program({"--music-wav", "tunes"}, home.path);
  expect_ended_cleanly(r, 0);
  EXPECT_EQ(r.out,
            "wrote tunes/1 - Buckeye Hoedown.wav\nwrote tunes/2 - Firefly Waltz.wav\n"
            "wrote tunes/3 - Bubble Bop.wav\nwrote tunes/4 - Sunny Shuffle.wav\n");
  EXPECT_EQ(files_under(home.path).size(), 4u);
  EXPECT_EQ(fs::file_size(home.path / "tunes" / "3 - Bubble Bop.wav"), 2646044u);
}

TEST(ModesExe, MusicWavReportsEveryTuneThenFails) {
  TempFolder home;
  make_home(home);
  std::ofstream(home.path / "plain") << "a file";
  const auto r = run_program({"--music-wav", "plain/tunes"}, home.path);
  expect_ended_cleanly(r, 1);
  for (const char* name : {"1 - Buckeye Hoedown", "2 - Firefly Waltz", "3 - Bubble Bop", "4 - Sunny Shuffle"}) {
    EXPECT_NE(r.out.find(std::string("couldn't write plain/tunes/") + name + ".wav: "), std::string::npos) << r.out;
  }
  EXPECT_EQ(r.err, "fatal: 4 of 4 tunes not written\n");
}

struct BadInput {
  std::vector<std::string> args;
  std::string err_start;
};

// Each bad input gives one message naming what failed and a failure status, never a signal, and leaves
// no file behind.
void expect_each_stops_with_a_message(const std::vector<BadInput>& cases) {
  for (const BadInput& c : cases) {
    TempFolder home;
    make_home(home);
    std::ofstream(home.path / "plain") << "a file";
    const auto r = run_program(c.args, home.path, {}, 60.0);
    expect_ended_cleanly(r, 1);
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << c.args.back();
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(files_under(home.path), std::vector<std::string>{"plain"});
  }
}

TEST(ModesExe, BadInputStopsWithAMessage) {
  expect_each_stops_with_a_message({
      {{"--write-save", "a.wdsave", "--scenario", "stress=10"}, "fatal: stress=B,M\n"},
      {{"--write-save", "a.wdsave", "--scenario", "stress=x,1"}, "fatal: buildings: invalid digit found in string\n"},
      {{"--write-save", "a.wdsave", "--scenario", "save=missing.txt"}, "fatal: read save: no such file\n"},
      {{"--write-save", "plain/a.wdsave"}, "fatal: write save: "},
  });
}

// More monsters than memory holds: the modes and the game's own start say so alike.
TEST(ModesExe, MoreMonstersThanMemoryHoldsStopWithAMessage) {
  if (address_sanitizer_build) {
    // The address sanitizer's allocator ends the process itself on an allocation failure, before any
    // exception exists; the ordinary build runs this case.
    GTEST_SKIP() << "allocation failures end the process under the address sanitizer";
  }
  expect_each_stops_with_a_message({
      {{"--snapshot", "s.png", "--scenario", "stress=0,100000000"}, "fatal: --snapshot: out of memory\n"},
      {{"--fresh", "--scenario", "stress=0,100000000"}, "fatal: --scenario: out of memory\n"},
      {{"--fresh", "--scenario", "goo-crowd=18446744073709551615"}, "fatal: --scenario: out of memory\n"},
  });
}

// A scenario world the save reader would refuse is never written: the file already there stays as it
// was. The village beside them replaces it with a save that reads.
TEST(ModesExe, WriteSaveWritesOnlyASaveThatLoads) {
  struct Case {
    std::string scenario;
    std::string err;  // empty: written
  };
  const std::vector<Case> cases{
      {"gallery", "fatal: scenario gallery makes a save that can't be loaded: save has no hearth\n"},
      {"goo", "fatal: scenario goo makes a save that can't be loaded: save has no hearth\n"},
      {"trees", "fatal: scenario trees makes a save that can't be loaded: save has no hearth\n"},
      {"critters", "fatal: scenario critters makes a save that can't be loaded: save has no hearth\n"},
      {"village", ""},
  };
  const std::string before = "an earlier file\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempFolder home;
    make_home(home);
    std::ofstream(home.path / "a.wdsave", std::ios::binary) << before;
    const auto r = run_program({"--write-save", "a.wdsave", "--scenario", c.scenario, "--seed", "5"}, home.path);
    const std::string file = testing::file_bytes(home.path / "a.wdsave");
    EXPECT_EQ(files_under(home.path), std::vector<std::string>{"a.wdsave"});
    if (c.err.empty()) {
      expect_ended_cleanly(r, 0);
      EXPECT_EQ(r.out, "wrote a.wdsave\n");
      const auto parsed = parse_save(file);
      EXPECT_TRUE(std::holds_alternative<ParsedSave>(parsed)) << std::get<std::string>(parsed);
    } else {
      expect_ended_cleanly(r, 1);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(file, before);
    }
  }
}

TEST(ModesExe, SaveScenarioLoadsAWrittenSave) {
  TempFolder home;
  make_home(home);
  expect_ended_cleanly(run_program({"--write-save", "demo.wdsave", "--seed", "3"}, home.path), 0);
  const auto r = run_program({"--write-save", "again.wdsave", "--scenario", "save=demo.wdsave"}, home.path);
  expect_ended_cleanly(r, 0);
  EXPECT_EQ(r.out, "wrote again.wdsave\n");
}

}  // namespace
}  // namespace wendle
