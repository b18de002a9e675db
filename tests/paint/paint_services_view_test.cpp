// The view transforms and the camera clamp: pixels per unit, the render factor, the visible rectangle
// and the bounds of the village and the expedition scene, with a damaged camera mended.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "paint/view.h"

namespace wendle {
namespace {

// Takes the two sizes, the interface scale and the zoom in that order, then the centre, which
// defaults to the world's origin. All are plain floats, so two swapped arguments still compile.
Camera camera_of(float w, float h, float ui_scale, float zoom, float x = 0.0f, float y = 0.0f) {
  Camera c;
  c.view_width = w;
  c.view_height = h;
  c.ui_scale = ui_scale;
  c.zoom = zoom;
  c.x = x;
  c.y = y;
  return c;
}

// The rows fit one rule: the smaller of width / 2000 and height / 900, times the interface scale
// (at least 0.5), times the zoom, gives window pixels per unit; render width over window width
// then turns that into ppu. For 1000 x 450 at interface 1.5 and zoom 2 this is 0.5 * 1.5 * 2 =
// 1.5. An unknown render width counts as a factor of 1, and a zero window still gives a ppu of
// 0.001, so a division by it stays finite.
TEST(WorldView, TableOfWindowsScalesAndResolutions) {
  struct Row {
    const char* what;
    float w, h, ui, zoom;
    std::uint32_t render_width;
    float ppu, half_w, half_h, rect_w, rect_h;
  };
  const Row rows[] = {
      {"design size", 2000, 900, 1, 1, 2000, 1, 1000, 450, 2000, 900},
      {"half resolution", 2000, 900, 1, 1, 1000, 0.5f, 500, 225, 2000, 900},
      {"render width unknown", 2000, 900, 1, 1, 0, 1, 1000, 450, 2000, 900},
      {"height-bound", 4000, 900, 1, 1, 0, 1, 2000, 450, 4000, 900},
      {"small interface counts as 0.5", 2000, 900, 0.3f, 1, 0, 0.5f, 1000, 450, 4000, 1800},
      {"interface 1.5 zoom 2", 1000, 450, 1.5f, 2, 0, 1.5f, 500, 225, 1000.0f / 1.5f, 300},
      {"zero window", 0, 0, 1, 1, 800, 0.001f, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    GameState state;
    // The centre lies off the origin so that a rectangle placed around 0, 0 would fail: the design
    // row expects its left edge at 120 - 1000 = -880.
    state.camera = camera_of(r.w, r.h, r.ui, r.zoom, 120.0f, -40.0f);
    state.perf.render_width = r.render_width;
    const WorldView v = world_view_transform(state);
    EXPECT_FLOAT_EQ(v.ppu, r.ppu) << r.what;
    EXPECT_FLOAT_EQ(v.half_width, r.half_w) << r.what;
    EXPECT_FLOAT_EQ(v.half_height, r.half_h) << r.what;
    EXPECT_EQ(v.centre_x, 120.0f) << r.what;
    EXPECT_EQ(v.centre_y, -40.0f) << r.what;
    // The rectangle comes from the camera alone, so the render width cannot change it: the first
    // two rows see the same 2000 x 900 units though their ppu differs by half.
    const WorldRect rect = visible_world_rect(state.camera);
    EXPECT_FLOAT_EQ(rect.w, r.rect_w) << r.what;
    EXPECT_FLOAT_EQ(rect.h, r.rect_h) << r.what;
    EXPECT_FLOAT_EQ(rect.x, 120.0f - r.rect_w / 2.0f) << r.what;
    EXPECT_FLOAT_EQ(rect.y, -40.0f - r.rect_h / 2.0f) << r.what;
  }
}

TEST(WorldView, NanWidthFallsBackToTheHeight) {
  GameState state;
  state.camera = camera_of(std::nanf(""), 450, 1, 1);
  // With the width unusable only the height counts: 450 / 900 = 0.5.
  EXPECT_FLOAT_EQ(world_view_transform(state).ppu, 0.5f);
}

TEST(WorldView, CarriesTheSeason) {
  GameState state;
  state.tuning.day_length = 300.0f;
  // The clock has run 44.8 days, and the day of the year is 0.3 further on. The expected progress
  // fits seasons of 20 days: 45.1 is 5.1 days past day 40, and 5.1 / 20 = 0.255.
  state.clock = 300.0 * 44.8;  // day of the year 45.1: Fall, a quarter in
  const WorldView v = world_view_transform(state);
  EXPECT_EQ(v.season, 2);
  EXPECT_NEAR(v.season_progress, 0.255f, 1e-4f);
}

TEST(WorldView, VisibleCornersMapToTheWindowCorners) {
  const Camera c = camera_of(1600, 1000, 1.25f, 1.7f, 123.0f, -45.0f);
  const WorldRect r = visible_world_rect(c);
  // Window pixels per unit without the render factor: the width is the tighter fit, so 1600 / 2000
  // * 1.25 * 1.7 = 1.7.
  const float s = fit_scale(c) * c.zoom;
  auto to_window_x = [&](float x) { return (x - c.x) * s + c.view_width / 2.0f; };
  auto to_window_y = [&](float y) { return (y - c.y) * s + c.view_height / 2.0f; };
  EXPECT_NEAR(to_window_x(r.x), 0.0f, 1e-3f);
  EXPECT_NEAR(to_window_y(r.y), 0.0f, 1e-3f);
  EXPECT_NEAR(to_window_x(r.x + r.w), 1600.0f, 1e-3f);
  EXPECT_NEAR(to_window_y(r.y + r.h), 1000.0f, 1e-3f);
}

// In the village the centre may go as far as the map's half size whatever the view shows. In the
// expedition scene the view itself must stay inside, so the bound is the scene's half size less
// half the visible size: at zoom 2 that is 1300 - 500 = 800 across and 760 - 225 = 535 down. A
// view wider than the scene is centred. A centre that is not finite goes to 0, not to an edge; a
// zoom that is not a number becomes 0.9, and others are held between 0.35 and 2.5.
TEST(ClampCamera, TableOfVillageAndExpeditionBounds) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* what;
    bool expedition;
    Camera camera;
    float x, y, zoom;
  };
  const Row rows[] = {
      {"inside stays", false, camera_of(2000, 900, 1, 1, 100, -200), 100, -200, 1},
      {"village edge reached exactly", false, camera_of(2000, 900, 1, 1, 2600, 1600), 2600, 1600, 1},
      {"past the east and north", false, camera_of(2000, 900, 1, 1, 2700, -1700), 2600, -1600, 1},
      {"past the west", false, camera_of(2000, 900, 1, 1, -3000, 0), -2600, 0, 1},
      {"view wider than the scene", true, camera_of(3000, 900, 1, 1, 400, 0), 0, 0, 1},
      {"scene bound from the visible size", true, camera_of(2000, 900, 1, 2, 900, -600), 800, -535, 2},
      {"scene with room inside", true, camera_of(2000, 900, 1, 2, -300, 200), -300, 200, 2},
      {"centre not a number", false, camera_of(2000, 900, 1, 1, nan, nan), 0, 0, 1},
      {"centre infinite", true, camera_of(2000, 900, 1, 2, inf, -inf), 0, 0, 2},
      {"zoom not a number", false, camera_of(2000, 900, 1, nan, 10, 10), 10, 10, 0.9f},
      {"zoom too small", false, camera_of(2000, 900, 1, 0, 10, 10), 10, 10, 0.35f},
      {"zoom too large", false, camera_of(2000, 900, 1, 9, 10, 10), 10, 10, 2.5f},
      // The mended zoom gives the visible size: 2000 / 0.9 wide, so the bound is 1300 - 1111.1.
      {"scene with a broken zoom", true, camera_of(2000, 900, 1, nan, 500, 0), 1300.0f - 1000.0f / 0.9f, 0, 0.9f},
  };
  for (const Row& r : rows) {
    GameState state;
    // The map size is set for the expedition rows too, where it must have no effect.
    state.map.half_width = 2600.0f;
    state.map.half_height = 1600.0f;
    state.ui.expedition_view = r.expedition ? 1 : 0;
    state.camera = r.camera;
    clamp_camera(state);
    // A NaN equals nothing, so these comparisons also fail if a broken value is left in the
    // camera.
    EXPECT_FLOAT_EQ(state.camera.x, r.x) << r.what;
    EXPECT_FLOAT_EQ(state.camera.y, r.y) << r.what;
    EXPECT_FLOAT_EQ(state.camera.zoom, r.zoom) << r.what;
  }
}

}  // namespace
}  // namespace wendle
