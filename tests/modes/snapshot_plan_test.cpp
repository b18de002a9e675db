// What the snapshot mode decides before the GPU: sizes, the world and its steps, the interface size and
// state, and the camera variables, on the prepared state and its uniforms.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "shell/compose.h"
#include "shell/modes/headless_frame.h"
#include "shell/modes/mode_snapshot.h"
#include "support/death.h"

namespace wendle {
namespace {

// Hands made-up command lines and environment variables to prepare_snapshot and reads the returned
// plan, so sizes, steps, interface and camera are checked without drawing. The fixture's plan()
// puts a test's own options ahead of quick defaults, so a test names just what it varies.
// Environment variables belong to the whole process: the fixture clears them around each of its
// tests, and a test that compares plans with and without one has to mind the order in which it
// sets and unsets them. The last test calls the centre parser directly.
CommandLine line_of(std::vector<std::string> args) { return CommandLine{std::move(args)}; }

// The camera and night variables, set for one test and removed after it.
class SnapshotPlanTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // A variable that a new test sets has to be in this list too, or its value leaks into later
  // tests of the same process.
  static void clear() {
    for (const char* name : {"WD_ZOOM", "WD_CAM", "WD_FOLLOW", "WD_NIGHT", "WD_SEASON"}) unsetenv(name);
  }
  static SnapshotPlan plan(std::vector<std::string> extra) {
    // The first occurrence counts, so the test's own values come before the quick defaults.
    std::vector<std::string> args{"--snapshot", "out.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    // With "--ticks 30" in extra the line holds 30 and then 0, and 30 wins; if these came first,
    // the 0 would win.
    for (const char* a : {"--ticks", "0", "--seed", "7"}) args.emplace_back(a);
    return prepare_snapshot(line_of(args), 7);
  }
};

TEST_F(SnapshotPlanTest, SizeReadsWxHOrFallsBackTo2000x900) {
  struct Case {
    const char* text;
    PixelSize size;
  };
  // A plus sign is accepted, but a missing side or a third part rejects the whole text: "800x"
  // gives 2000x900, not 800x900.
  for (const Case c : {Case{"800x600", {800, 600}}, Case{"+800x+600", {800, 600}}, Case{"800x600x2", {2000, 900}},
                       Case{"800", {2000, 900}}, Case{"x600", {2000, 900}}, Case{"800x", {2000, 900}}}) {
    const SnapshotPlan p = plan({"--size", c.text});
    EXPECT_EQ(p.size, c.size) << c.text;
    EXPECT_EQ(p.state.camera.view_width, static_cast<float>(c.size.width)) << c.text;
    EXPECT_EQ(p.state.camera.view_height, static_cast<float>(c.size.height)) << c.text;
  }
  EXPECT_EQ(plan({}).size, (PixelSize{2000, 900}));
}

// A zero does read as a number, so it does not take the fallback of unreadable text; the process
// ends with status 1 instead.
TEST_F(SnapshotPlanTest, ZeroSideStopsBeforeAnyGpuWork) {
  WD_EXPECT_EXIT(plan({"--size", "640x0"}), 1, "fatal: bad size 640x0 from --size");
  WD_EXPECT_EXIT(plan({"--size", "0x0"}), 1, "fatal: bad size 0x0 from --size");
}

TEST_F(SnapshotPlanTest, StepsTheScenarioThenSetsInterfaceSizeAndState) {
  // Built with no steps, so its clock is the starting point: 30 steps of 1/60 s must add 0.5 s.
  const SnapshotPlan as_built = plan({"--scenario", "village"});
  const SnapshotPlan p = plan({"--scenario", "village", "--ticks", "30", "--ui", "monsters", "--ui-zoom", "1.25",
                               "--warm", "2"});
  EXPECT_NEAR(p.state.clock - as_built.state.clock, 0.5, 1e-6);
  EXPECT_EQ(p.state.settings.interface_size, 1.25f);
  EXPECT_EQ(p.state.camera.ui_scale, 1.25f);
  EXPECT_EQ(p.state.ui.open_tab, PanelTab::Durivovs);
  EXPECT_EQ(p.warm, 2u);
  EXPECT_EQ(p.state.village.monsters.size(), 12u);
  // An unknown scenario is a plain new world; --ticks that does not read is 120 steps.
  const SnapshotPlan plain = plan({"--scenario", "nowhere"});
  EXPECT_EQ(plain.state.village.monsters.size(), 3u);
  // Compared with plain, which ran no step: 120 steps of 1/60 s make 2.0 s.
  const SnapshotPlan default_ticks = prepare_snapshot(line_of({"--snapshot", "o.png", "--ticks", "abc"}), 7);
  EXPECT_NEAR(default_ticks.state.clock - plain.state.clock, 2.0, 1e-6);
}

TEST_F(SnapshotPlanTest, CameraVariablesPointTheCamera) {
  // Taken before any variable is set, as the camera that unreadable values must leave in place.
  const Camera base = plan({}).state.camera;
  struct Case {
    const char* cam;
    float x;
    float y;
  };
  for (const Case c : {Case{"10,20", 10, 20}, Case{"-3.5,1e2", -3.5f, 100}, Case{"1,2,3", base.x, base.y},
                       Case{"a,2", base.x, base.y}, Case{"5", base.x, base.y}}) {
    setenv("WD_CAM", c.cam, 1);
    const Camera cam = plan({}).state.camera;
    EXPECT_EQ(cam.x, c.x) << c.cam;
    EXPECT_EQ(cam.y, c.y) << c.cam;
  }
  unsetenv("WD_CAM");
  setenv("WD_ZOOM", "9", 1);
  EXPECT_EQ(plan({}).state.camera.zoom, 9.0f);  // not clamped
  setenv("WD_ZOOM", "near", 1);
  EXPECT_EQ(plan({}).state.camera.zoom, base.zoom);
}

TEST_F(SnapshotPlanTest, FollowCentresAboveTheNamedMonster) {
  const GameState s = plan({"--scenario", "village"}).state;
  // Refers into s, so s has to outlive it. The later plans build the same village, so this name
  // and position hold there too.
  const Durivov& third = s.village.monsters[2];
  setenv("WD_FOLLOW", third.name.c_str(), 1);
  setenv("WD_CAM", "500,500", 1);  // the follow comes after the centre
  const Camera cam = plan({"--scenario", "village"}).state.camera;
  EXPECT_EQ(cam.x, third.x);
  EXPECT_EQ(cam.y, third.y - 40.0f);
  // With no monster of that name, the centre from WD_CAM stays in force.
  setenv("WD_FOLLOW", "Nobody Here", 1);
  EXPECT_EQ(plan({"--scenario", "village"}).state.camera.x, 500.0f);
}

TEST_F(SnapshotPlanTest, NightReplacesOnlyThePicturesNightAmount) {
  SnapshotPlan quiet = plan({"--scenario", "village"});
  EXPECT_EQ(quiet.night, std::nullopt);
  setenv("WD_NIGHT", "1", 1);
  SnapshotPlan p = plan({"--scenario", "village"});
  ASSERT_EQ(p.night, 1.0f);
  EXPECT_EQ(p.state.clock, quiet.state.clock);
  const Globals plain = scene_uniforms(p.state);
  const Globals night = picture_uniforms(p.state, p.night);
  // Without this the next check would prove nothing, as the world's own night amount could already
  // be 1.
  EXPECT_NE(plain.light[3], 1.0f);
  EXPECT_EQ(night.light[3], 1.0f);
  EXPECT_EQ(night.world, plain.world);
  EXPECT_EQ(night.light[0], plain.light[0]);
  // Computed from the state alone, so the night variable must not show in it.
  const Rgba clear = scene_clear_colour(p.state);
  EXPECT_EQ(clear, scene_clear_colour(quiet.state));
}

TEST_F(SnapshotPlanTest, SeasonVariableMovesTheCalendarOfTheBuiltWorld) {
  setenv("WD_SEASON", "winter:0.5", 1);
  const GameState s = plan({"--scenario", "village"}).state;
  EXPECT_EQ(season_now(s).season, Season::Winter);
  setenv("WD_SEASON", "Autumn", 1);
  const GameState untouched = plan({"--scenario", "village"}).state;
  // Has to come before the next plan, which is the reference built without the variable.
  unsetenv("WD_SEASON");
  EXPECT_EQ(untouched.season_shift, plan({"--scenario", "village"}).state.season_shift);
}

TEST(CameraCentre, SplitsAtTheFirstComma) {
  EXPECT_EQ(parse_camera_centre("10,20"), (std::pair{10.0f, 20.0f}));
  EXPECT_EQ(parse_camera_centre("+1,-2"), (std::pair{1.0f, -2.0f}));
  // Split at the first comma, the right part is "2,3", which is not one number.
  EXPECT_EQ(parse_camera_centre("1,2,3"), std::nullopt);
  EXPECT_EQ(parse_camera_centre(",2"), std::nullopt);
  EXPECT_EQ(parse_camera_centre("1 ,2"), std::nullopt);
}

}  // namespace
}  // namespace wendle
