// The scene uniforms (transforms to clip space, pixel sizes, the light) and what composition leaves in
// the draw list and the state.
#include <gtest/gtest.h>

#include <cmath>

#include "paint/paint_scratch.h"
#include "shell/compose.h"
#include "shell/shell_fixture.h"

namespace wendle {
namespace {

// Builds small village states and checks the numbers that come out of them. The first tests push
// points through the scale-and-offset transforms of scene_uniforms, using to_clip, where y is up
// and the visible range is -1 to 1. The light test changes one state step by step, so each check
// depends on the lines before it. The last composes two frames into one draw list.
std::array<float, 2> to_clip(const Vec4& m, float x, float y) { return {x * m[0] + m[2], y * m[1] + m[3]}; }

TEST(SceneUniforms, InterfaceCanvasIsCentredInTheWindow) {
  GameState s = test::shell_village();
  Globals g = scene_uniforms(s);
  EXPECT_FLOAT_EQ(g.ui[0], 0.001f);
  EXPECT_NEAR(g.ui[1], -0.0022222f, 1e-7f);
  EXPECT_FLOAT_EQ(g.ui[2], -1.0f);
  EXPECT_FLOAT_EQ(g.ui[3], 1.0f);
  EXPECT_EQ(to_clip(g.ui, 2000, 900), (std::array<float, 2>{1.0f, -1.0f}));
  s.camera.view_width = 4000.0f;
  g = scene_uniforms(s);
  // At 4000 wide the 2000-wide canvas starts 1000 units in: -1 + 1000 * 2 / 4000 = -0.5.
  EXPECT_FLOAT_EQ(g.ui[2], -0.5f);
  EXPECT_FLOAT_EQ(g.px[1], 1.0f);
}

TEST(SceneUniforms, TheCameraCentreLandsInTheMiddle) {
  GameState s = test::shell_village();
  s.camera.x = 100.0f;
  s.camera.y = 50.0f;
  s.camera.zoom = 2.0f;
  s.clock = 12.5;
  const Globals g = scene_uniforms(s);
  const auto c = to_clip(g.world, 100, 50);
  EXPECT_NEAR(c[0], 0.0f, 1e-6f);
  EXPECT_NEAR(c[1], 0.0f, 1e-6f);
  // One screen unit covers 1 / zoom world units, so zoom 2 gives 0.5.
  EXPECT_FLOAT_EQ(g.px[0], 0.5f);
  EXPECT_FLOAT_EQ(g.px[2], 12.5f);
  EXPECT_EQ(g.px[3], 0.0f);
}

TEST(SceneLight, FromTheHearthTheExplorersOrNowhere) {
  GameState s = test::shell_village();
  s.village.buildings.clear();
  EXPECT_EQ(scene_light(s).y, -20.0f);
  EXPECT_EQ(scene_light(s).radius, 330.0f);
  Building hearth;
  hearth.kind = BuildingKind::Hearth;
  hearth.x = 10.0f;
  hearth.y = 20.0f;
  hearth.level = 3;
  s.village.buildings.push_back(hearth);
  EXPECT_EQ(scene_light(s).x, 10.0f);
  // The light sits 20 above the hearth's own y: 20 - 20 = 0.
  EXPECT_EQ(scene_light(s).y, 0.0f);
  EXPECT_EQ(scene_light(s).radius, 450.0f);
  s.clock = 0.0;
  EXPECT_FLOAT_EQ(scene_uniforms(s).light[2], 450.0f);  // no flicker at t = 0
  // The expedition view without a scene keeps the village light, as a point.
  s.ui.expedition_view = 1;
  s.clock = 0.3;
  EXPECT_EQ(scene_uniforms(s).light[0], 10.0f);
  EXPECT_EQ(scene_uniforms(s).light[2], 1.0f);
  // The view flag alone did not move the light; it takes a scene as well.
  s.expedition_scene = ExpeditionScene{};
  EXPECT_EQ(scene_light(s).y, -30.0f);
  EXPECT_EQ(scene_light(s).radius, 430.0f);
}

TEST(ComposeFrame, HiddenInterfaceLeavesOnlyTheWorldAndTheScratchComesBack) {
  GameState s = test::shell_village();
  s.ui.interface_hidden = 1;
  DrawList list;
  compose_frame(s, list);
  EXPECT_NE(list.space, 1);
  // The flag bits travel as a float, so they are cast back to an integer before masking.
  for (const ShapeInstance& i : list.instances) EXPECT_EQ(static_cast<std::uint32_t>(i.info[1]) & ShapeFlags::ui, 0u);
  ASSERT_NE(s.paint_scratch, nullptr);
  s.ui.interface_hidden = 0;
  s.ui.expedition_view = 1;
  s.expedition_scene = ExpeditionScene{};
  // The same list is composed again, so what the first frame left must not decide the final space.
  compose_frame(s, list);
  EXPECT_EQ(list.space, 1);
  EXPECT_NE(s.paint_scratch, nullptr);
}

}  // namespace
}  // namespace wendle
