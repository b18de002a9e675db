// The icon mode through the real executable on the GPU adapter: both pictures, their framing and
// transparency, the result line, the monster chooser's messages, and a refused file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "shell/modes/scenario.h"
#include "snapshot_exe_fixture.h"
#include "support/in_the_way.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

std::string line_for(const std::string& icon, const std::string& fg, const std::string& name) {
  return fmt::format("wrote {} and {} ({}); adaptive background #9fd86a\n", icon, fg, name);
}

// Rows and columns of the pixels with any coverage: the monster's extent in the picture.
std::uint32_t drawn_extent(const test::RgbaImage& img) {
  std::uint32_t c0 = img.width, c1 = 0, r0 = img.height, r1 = 0;
  for (std::uint32_t y = 0; y < img.height; ++y) {
    for (std::uint32_t x = 0; x < img.width; ++x) {
      if (alpha_at(img, x, y) < 9) continue;
      c0 = std::min(c0, x);
      c1 = std::max(c1, x);
      r0 = std::min(r0, y);
      r1 = std::max(r1, y);
    }
  }
  return c1 < c0 ? 0 : std::max(c1 - c0 + 1, r1 - r0 + 1);
}

TEST(IconExe, WritesTheIconOnItsTileAndTheForeground) {
  TempFolder home;
  make_home(home);
  fs::create_directories(home.path / "art");
  const auto r = run_program({"--icon", "art/icon.png", "--size", "64", "--seed", "7"}, home.path);
  expect_ended(r, 0);
  const std::string first = build_scenario(7, "village").village.monsters[0].name;
  EXPECT_EQ(r.out, line_for("art/icon.png", "art/icon-fg.png", first));
  EXPECT_EQ(files_left(home.path), (std::vector<std::string>{"art/icon-fg.png", "art/icon.png"}));

  const auto icon = test::read_png_rgba(home.path / "art/icon.png");
  const auto fg = test::read_png_rgba(home.path / "art/icon-fg.png");
  ASSERT_TRUE(icon && fg);
  for (const test::RgbaImage* img : {&*icon, &*fg}) {
    ASSERT_EQ(img->width, 64u);
    ASSERT_EQ(img->height, 64u);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 63u}, {63u, 63u}}) {
      EXPECT_EQ(alpha_at(*img, x, y), 0) << x << "," << y;
    }
  }
  // Inside the tile (clear of its rounded corners, radius 0.2 of the side) every pixel is opaque.
  for (std::uint32_t y = 2; y < 62; ++y) {
    for (std::uint32_t x = 2; x < 62; ++x) {
      const bool corner = (x < 14 || x > 49) && (y < 14 || y > 49);
      if (!corner) {
        ASSERT_EQ(alpha_at(*icon, x, y), 255) << x << "," << y;
      }
    }
  }
  // The foreground is the monster alone, framed to 58 % of the side: opaque where it is drawn.
  std::size_t opaque = 0;
  for (std::size_t i = 3; i < fg->pixels.size(); i += 4) opaque += fg->pixels[i] == 255 ? 1 : 0;
  EXPECT_GT(opaque, 64u * 64u / 20u);
  const std::uint32_t extent = drawn_extent(*fg);
  EXPECT_GE(extent, 34u);
  EXPECT_LE(extent, 40u);
  EXPECT_GT(distinct_colours(*icon), 20u);
}

TEST(IconExe, ChoosesTheMonsterByIndexOrName) {
  const std::vector<Durivov> monsters = build_scenario(7, "village").village.monsters;
  struct Case {
    std::string wanted;
    std::string name;
  };
  for (const Case& c : {Case{"#0", monsters[0].name}, Case{monsters[4].name, monsters[4].name},
                        Case{"#+2", monsters[2].name}}) {
    TempFolder home;
    const auto r = run_program({"--icon", "i.png", "--size", "48", "--seed", "7", "--durivov", c.wanted}, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, line_for("i.png", "i-fg.png", c.name)) << c.wanted;
  }
}

// A larger pair for a person to look at.
TEST(IconExe, LargeIconForReview) {
  TempFolder home;
  const std::string icon = test_output("icon-mode-256.png").string();
  const auto r = run_program({"--icon", icon, "--size", "256", "--seed", "3", "--durivov", "#5"}, home.path);
  expect_ended(r, 0);
  const auto img = test::read_png_rgba(icon);
  ASSERT_TRUE(img);
  EXPECT_GT(distinct_colours(*img), 50u);
  EXPECT_TRUE(fs::exists(test_output("icon-mode-256-fg.png")));
}

TEST(IconExe, RefusesWhatItCannotDraw) {
  const std::vector<Durivov> monsters = build_scenario(7, "village").village.monsters;
  std::string names;
  for (const Durivov& d : monsters) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", d.name);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases{
      {{"--durivov", "#-1"}, "fatal: index: invalid digit found in string\n"},
      {{"--durivov", "#999"}, fmt::format("fatal: no monster Some(\"#999\"); have [{}]\n", names)},
      {{"--scenario", "stress-day=0,0"}, "fatal: no monster None; have []\n"},
      {{"--size", "0"}, "fatal: bad size 0x0 from --size: a side of 0 pixels\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    std::vector<std::string> args{"--icon", "i.png", "--seed", "7", "--size", "32"};
    args.insert(args.begin() + 2, c.args.begin(), c.args.end());  // the first --size counts
    const auto r = run_program(args, home.path, {}, 60.0);
    expect_ended(r, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(files_left(home.path), std::vector<std::string>{});
  }
}

// Both files are judged before anything is drawn: what no picture may replace (a FIFO, a device, a
// folder) at either name stops the run with one line that names it, before the GPU is touched, and the
// other name's old picture keeps its bytes.
TEST(IconExe, ARefusedFileLeavesBothAsTheyWere) {
  for (const test::NoFile& c : test::no_files_to_try()) {
    for (const auto& [refused, kept] : {std::pair{"icon-fg.png", "icon.png"}, std::pair{"icon.png", "icon-fg.png"}}) {
      SCOPED_TRACE(fmt::format("{} at {}", c.what, refused));
      TempFolder home;
      test::InTheWay::put(home.path / kept, "an old picture");
      const fs::file_type type = test::make_no_file(home.path / refused, c.kind);
      const auto r = run_program({"--icon", "icon.png", "--size", "32", "--seed", "7"}, home.path, {}, 60.0);
      expect_ended(r, 1);
      EXPECT_EQ(r.err, fmt::format("fatal: create snapshot file: {}: {}\n", refused, c.why));
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(file_bytes(home.path / kept) == "an old picture") << kept << " was written";
      EXPECT_EQ(fs::symlink_status(home.path / refused).type(), type);
    }
  }
  WD_SKIP_UNLESS_ROOT(test::make_a_device_node);
}

}  // namespace
}  // namespace wendle
