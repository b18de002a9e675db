// The snapshot mode through the real executable on the GPU adapter: the picture, the report lines, the
// size fallbacks, a few interface states for a person to look at, and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "snapshot_exe_fixture.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

bool matches(const std::string& text, const char* pattern) { return std::regex_match(text, std::regex(pattern)); }

TEST(SnapshotExe, RendersTheSteppedVillage) {
  TempFolder home;
  make_home(home);
  const auto r = run_program(
      {"--snapshot", "out.png", "--scenario", "village", "--size", "320x144", "--ticks", "30", "--seed", "7"},
      home.path);
  expect_ended(r, 0);
  EXPECT_TRUE(matches(r.out, R"(wrote out\.png \([1-9][0-9]* shapes\)\n)")) << r.out;
  EXPECT_EQ(files_left(home.path), std::vector<std::string>{"out.png"});
  const auto img = test::read_png_rgba(home.path / "out.png");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 320u);
  EXPECT_EQ(img->height, 144u);
  for (std::size_t i = 3; i < img->pixels.size(); i += 4) ASSERT_EQ(img->pixels[i], 255) << i / 4;
  EXPECT_GT(distinct_colours(*img), 200u);
}

TEST(SnapshotExe, WarmFramesReportTheCachedPiecesFirst) {
  TempFolder home;
  const auto r = run_program({"--snapshot", "out.png", "--scenario", "village", "--size", "320x144", "--ticks",
                              "30", "--seed", "7", "--warm", "2"},
                             home.path);
  expect_ended(r, 0);
  EXPECT_TRUE(matches(r.out, R"([0-9]+ pieces cached\nwrote out\.png \([1-9][0-9]* shapes\)\n)")) << r.out;
}

// As an unreadable --zoom is: the default, with a warning.
TEST(SnapshotExe, UnreadableUiZoomGivesOneWithAWarning) {
  TempFolder home;
  const auto r = run_program({"--snapshot", "out.png", "--size", "64x32", "--ticks", "0", "--seed", "7", "--ui-zoom",
                              "abc"},
                             home.path);
  expect_ended(r, 0);
  EXPECT_NE(r.err.find("--ui-zoom \"abc\" does not read; using 1\n"), std::string::npos) << r.err;
  EXPECT_TRUE(test::read_png_rgba(home.path / "out.png"));
}

TEST(SnapshotExe, UnreadableSizeGivesTheDefaultWithAWarning) {
  for (const char* size : {"800x600x2", "800"}) {
    TempFolder home;
    const auto r = run_program({"--snapshot", "out.png", "--size", size, "--ticks", "0", "--seed", "7"}, home.path);
    expect_ended(r, 0);
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
    const auto img = test::read_png_rgba(home.path / "out.png");
    ASSERT_TRUE(img) << size;
    EXPECT_EQ(img->width, 2000u) << size;
    EXPECT_EQ(img->height, 900u) << size;
  }
}

// A few screens for a person to look at, each checked for more than a flat picture.
TEST(SnapshotExe, InterfaceStatesForReview) {
  for (const char* state : {"settings", "wish", "explore_river", "dance", "visitor"}) {
    TempFolder home;
    const fs::path out = test_output(std::string("snapshot-ui-") + state + ".png");
    const auto r = run_program({"--snapshot", out.string(), "--scenario", "village", "--size", "1000x450",
                                "--ticks", "30", "--seed", "7", "--ui", state},
                               home.path);
    expect_ended(r, 0);
    const auto img = test::read_png_rgba(out);
    ASSERT_TRUE(img) << state;
    EXPECT_GT(distinct_colours(*img), 200u) << state;
  }
}

// A knob set past what it means is its nearest end, with a warning, and one that is no number is unset,
// with a warning too: the picture is, pixel for pixel, the one of the value it stands for. Without the
// ends a darkness of 5 is a black world, and a dance 1e30 s in asks for billions of steps; a NaN of
// seconds quietly became 0 s.
TEST(SnapshotExe, KnobsPastTheirEndsTakeTheNearestEnd) {
  struct Case {
    std::string ui;
    std::string var;
    std::string value;
    std::optional<std::string> same_as;  // none: the variable unset
    std::string warning;
  };
  const std::vector<Case> cases{
      {"", "WD_NIGHT", "5", "1", "WD_NIGHT 5 is outside 0 to 1; using 1\n"},
      {"", "WD_NIGHT", "inf", "1", "WD_NIGHT inf is outside 0 to 1; using 1\n"},
      {"", "WD_NIGHT", "-1", "0", "WD_NIGHT -1 is outside 0 to 1; using 0\n"},
      {"", "WD_NIGHT", "nan", std::nullopt, "WD_NIGHT is not a number; the picture keeps the darkness of its hour\n"},
      {"dance", "WD_DANCE_AT", "1e30", "129", "WD_DANCE_AT 1e30 is outside 0 to 129; using 129\n"},
      {"explore_woods", "WD_EXPLORE_T", "1e30", "180", "WD_EXPLORE_T 1e30 is outside 0 to 180; using 180\n"},
      {"dance", "WD_DANCE_AT", "nan", std::nullopt, "WD_DANCE_AT is not a number; using 20\n"},
      {"explore_woods", "WD_EXPLORE_T", "-nan", std::nullopt, "WD_EXPLORE_T is not a number; using 70\n"},
  };
  const auto picture = [](const Case& c, const std::optional<std::string>& value, const std::string& name) {
    TempFolder home;
    const fs::path out = test_output(name);
    std::vector<std::string> args{"--snapshot", out.string(), "--scenario", "village", "--size", "160x72",
                                  "--ticks", "0", "--seed", "7"};
    if (!c.ui.empty()) args.insert(args.end(), {"--ui", c.ui});
    const auto r = run_program(args, home.path, {{c.var, value}});
    expect_ended(r, 0);
    return std::pair{r.err, test::read_png_rgba(out)};
  };
  for (const Case& c : cases) {
    const std::string stem = fmt::format("snapshot-knob-{}-{}", c.var, c.value);
    const auto [err, img] = picture(c, c.value, stem + ".png");
    EXPECT_NE(err.find(c.warning), std::string::npos) << c.var << "=" << c.value << "\n" << err;
    const auto [same_err, same] = picture(c, c.same_as, stem + "-as-end.png");
    ASSERT_TRUE(img && same) << c.var << "=" << c.value;
    EXPECT_GT(distinct_colours(*img), 20u) << c.var << "=" << c.value;
    EXPECT_TRUE(img->pixels == same->pixels) << c.var << "=" << c.value << " is not drawn as "
                                             << c.same_as.value_or("unset");
  }
}

// An interface size that reads as no positive finite number would show one colour and nothing else.
TEST(SnapshotExe, RefusesWhatItCannotDraw) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases{
      {{"--size", "0x0"}, "fatal: bad size 0x0 from --size: a side of 0 pixels\n"},
      {{"--size", "640x0"}, "fatal: bad size 640x0 from --size: a side of 0 pixels\n"},
      {{"--scenario", "stress-day=0,0", "--ui", "meadow-visit"}, "fatal: no visitor came\n"},
      {{"--scenario", "stress=10"}, "fatal: stress=B,M\n"},
      {{"--ui-zoom", "inf"}, "fatal: bad zoom inf from --ui-zoom: not a positive finite number\n"},
      {{"--ui-zoom", "-inf"}, "fatal: bad zoom -inf from --ui-zoom: not a positive finite number\n"},
      {{"--ui-zoom", "nan"}, "fatal: bad zoom nan from --ui-zoom: not a positive finite number\n"},
      {{"--ui-zoom", "0"}, "fatal: bad zoom 0 from --ui-zoom: not a positive finite number\n"},
      {{"--ui-zoom", "-1"}, "fatal: bad zoom -1 from --ui-zoom: not a positive finite number\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    std::vector<std::string> args{"--snapshot", "s.png", "--ticks", "0", "--seed", "7"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run_program(args, home.path, {}, 120.0);
    expect_ended(r, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(files_left(home.path), std::vector<std::string>{});
  }
}

// Stops that come once the device is known, after the adapter's own warning: the message is the last
// line. A side the device cannot hold is refused before anything is drawn; a path under a regular file
// (root ignores permissions, not that) is never made, nor is a folder at the path replaced. The icon
// judges its files before the device, and names the one it refuses.
TEST(SnapshotExe, StopsAfterTheDeviceLeaveNothingBehind) {
  struct Case {
    std::vector<std::string> args;
    std::string stop_start;
  };
  const std::vector<Case> cases{
      {{"--snapshot", "s.png", "--size", "99999x10", "--ticks", "0"},
       "fatal: bad size 99999x10 from --size: the largest side this GPU can draw is "},
      {{"--icon", "i.png", "--size", "99999", "--seed", "7"},
       "fatal: bad size 99999x99999 from --size: the largest side this GPU can draw is "},
      // Sides the device takes, but a read-back (rows padded to 256 bytes) past its largest buffer.
      {{"--snapshot", "s.png", "--size", "8192x8194", "--ticks", "0"},
       "fatal: bad size 8192x8194 from --size: its read-back takes 268500992 bytes, and the largest buffer this GPU "
       "takes is 268435456\n"},
      {{"--icon", "i.png", "--size", "8193", "--seed", "7"},
       "fatal: bad size 8193x8193 from --size: its read-back takes 270565632 bytes, and the largest buffer this GPU "
       "takes is 268435456\n"},
      {{"--snapshot", "plain/s.png", "--size", "64x32", "--ticks", "0"},
       "fatal: create snapshot file: plain/s.png: Not a directory\n"},
      {{"--icon", "plain/i.png", "--size", "32", "--seed", "7"},
       "fatal: create snapshot file: plain/i.png: Not a directory\n"},
      {{"--snapshot", "shots", "--size", "64x32", "--ticks", "0"}, "fatal: create snapshot file: shots: it is a folder, not a file\n"},
      {{"--icon", "shots", "--size", "32", "--seed", "7"}, "fatal: create snapshot file: shots: it is a folder, not a file\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    std::ofstream(home.path / "plain") << "a file";
    fs::create_directory(home.path / "shots");
    const auto r = run_program(c.args, home.path, {}, 60.0);
    expect_ended(r, 1);
    EXPECT_TRUE(last_line(r.err).starts_with(c.stop_start)) << r.err;
    EXPECT_EQ(files_left(home.path), std::vector<std::string>{"plain"});
  }
}

}  // namespace
}  // namespace wendle
