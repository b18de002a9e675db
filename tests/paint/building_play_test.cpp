// Play equipment and decorations: where the tetherball hangs and when it swings, the sand patches,
// the decorations' outline at icon size and their snow.
#include <gtest/gtest.h>

#include "gfx/shape_words.h"
#include "paint/decorations.h"
#include "paint/play_equipment.h"
#include "paint/snow.h"

namespace wendle {
namespace {


// A monster playing at the building with this id, with the given seconds left. Its other fields
// keep their defaults, so the pole's id and the time are all that vary between rows.
Durivov player(std::uint32_t building, float seconds_left) {
  Durivov d;
  d.activity = Playing{building, 0, seconds_left};
  return d;
}

void expect_pose(const TetherballBall& got, const TetherballBall& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.angle, want.angle);
  EXPECT_FLOAT_EQ(got.ball_height, want.ball_height);
  EXPECT_FLOAT_EQ(got.rope_top, want.rope_top);
}

// Ten seconds left still counts as playing, while 10.5 counts as waiting. In the last row the
// waiting monster comes first, so a search that stopped at the first monster found at the pole
// would fail.
TEST(Tetherball, TheBallSwingsOnlyWhileSomeoneIsPlayingAtThatPole) {
  struct Case {
    const char* what;
    std::vector<Durivov> monsters;
    bool swings;
  };
  const Case cases[] = {
      {"nobody", {}, false},
      {"a player", {player(5, 9.5f)}, true},
      {"a player at the limit", {player(5, 10.0f)}, true},
      {"waiting for a partner", {player(5, 10.5f)}, false},
      {"a player at another pole", {player(6, 3.0f)}, false},
      {"a waiting one before a player", {player(5, 12.0f), player(5, 4.0f)}, true},
  };
  GameState state;
  state.clock = 123.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.village.monsters = c.monsters;
    const TetherballBall pose = tetherball_pose(state, 5, BuildingKind::Tetherball);
    expect_pose(pose, c.swings ? tetherball_orbit(state.clock) : tetherball_rest);
  }
  // The ten-second limit applies to the Tetherball kind. Asked about a Slide, the same monster
  // with 12 seconds left gives the orbit pose.
  state.village.monsters = {player(5, 12.0f)};
  expect_pose(tetherball_pose(state, 5, BuildingKind::Slide), tetherball_orbit(state.clock));
}

// The pole's foot is at (100, 50) and y grows downwards. The rest pose puts the shadow 15.6 to the
// right and 6 below it, and the ball shares that x but sits 140 higher, at y = -84. The rope's top
// is at 54 - 330 = -276. The indices depend on the drawing order: shadow, rope, then ball.
TEST(Tetherball, TheBallHangsFromTheRopeAtItsPose) {
  DrawList list;
  list.space = 0;
  draw_tetherball_ball(list, 100.0f, 50.0f, tetherball_rest);
  ASSERT_EQ(list.instances.size(), 6u);
  const ShapeInstance& shadow = list.instances[0];
  EXPECT_FLOAT_EQ(shadow.p0[0], 115.6f);
  EXPECT_FLOAT_EQ(shadow.p0[1], 56.0f);
  const ShapeInstance& rope = list.instances[1];
  EXPECT_FLOAT_EQ(rope.p0[0], 100.0f);
  EXPECT_FLOAT_EQ(rope.p0[1], 54.0f - 330.0f);
  const ShapeInstance& ball = list.instances[4];
  EXPECT_FLOAT_EQ(ball.p0[0], 115.6f);
  EXPECT_FLOAT_EQ(ball.p0[1], 56.0f - 140.0f);
  EXPECT_FLOAT_EQ(ball.p0[2], 26.0f);
}

TEST(PlayGround, EachKindGetsItsOwnPatch) {
  struct Case {
    BuildingKind kind;
    float w, h;  // the sand oval; 0 for none
  };
  const Case cases[] = {{BuildingKind::Slide, 150, 62},
                        {BuildingKind::SwingSet, 185, 66},
                        {BuildingKind::Seesaw, 165, 50},
                        {BuildingKind::Tetherball, 205, 62}};
  for (const Case& c : cases) {
    DrawList list;
    list.space = 0;
    draw_play_ground(list, c.kind, 0.0f, 0.0f);
    ASSERT_EQ(list.instances.size(), 6u);
    // The first instance lies under the sand as a border and is 10 larger in this measure, so the
    // Slide gives 160 and then 150.
    EXPECT_FLOAT_EQ(list.instances[0].p0[2], c.w + 10);
    EXPECT_FLOAT_EQ(list.instances[1].p0[2], c.w);
    EXPECT_FLOAT_EQ(list.instances[1].p0[3], c.h);
  }
  // A kind without a patch must leave the list untouched.
  DrawList wheel;
  draw_play_ground(wheel, BuildingKind::PotteryWheel, 0.0f, 0.0f);
  EXPECT_TRUE(wheel.instances.empty());
  DrawList sandbox;
  sandbox.space = 0;
  draw_play_ground(sandbox, BuildingKind::Sandbox, 0.0f, 0.0f);
  ASSERT_EQ(sandbox.instances.size(), 9u);
  EXPECT_EQ(shape_kind_of(sandbox.instances[1]), 2u);  // the wooden frame, a box, not the oval
  EXPECT_FLOAT_EQ(sandbox.instances[1].p0[2], 253.0f);
}

// The expected widths fit twice the drawing size with a floor of one: 1.5 gives 3 and 1.0 gives 2,
// but 0.2 would give 0.4 and is raised to 1.
TEST(Decorations, SmallIconsKeepAnOutlineOfOne) {
  for (const BuildingKind kind : {BuildingKind::LampPost, BuildingKind::Campfire, BuildingKind::BirdFeeder}) {
    for (const auto& [c, width] : {std::pair{0.2f, 1.0f}, std::pair{1.0f, 2.0f}, std::pair{1.5f, 3.0f}}) {
      DrawList list;
      list.space = 0;
      draw_decoration(list, kind, 0.0f, 0.0f, c, 0.5f, Season::Summer);
      // The first outline of each figure carries the width it was grown by.
      float first_width = 0.0f;
      for (const ShapeInstance& s : list.instances) {
        if (s.fx[3] > 0.0f) {
          first_width = s.fx[3];
          break;
        }
      }
      EXPECT_FLOAT_EQ(first_width, width) << int(kind) << " at " << c;
    }
  }
}

// Both limits are tested on either side: winter snow starts at progress 0.03 inclusive, and spring
// snow is gone from 0.04 on.
TEST(Decorations, SnowCapsTheLampAndTheFeederLateAndEarlyInTheYear) {
  struct Case {
    Season season;
    float progress;
    bool snowy;
  };
  const Case cases[] = {{Season::Winter, 0.029f, false}, {Season::Winter, 0.03f, true}, {Season::Winter, 0.99f, true},
                        {Season::Spring, 0.039f, true},  {Season::Spring, 0.04f, false}, {Season::Summer, 0.01f, false},
                        {Season::Fall, 0.9f, false}};
  const std::uint32_t snow = pack_rgba8(rgb8(246, 250, 252));
  for (const Case& c : cases) {
    EXPECT_EQ(is_snowy(c.season, c.progress), c.snowy);
    for (const BuildingKind kind : {BuildingKind::LampPost, BuildingKind::Campfire, BuildingKind::BirdFeeder}) {
      DrawList list;
      list.space = 0;
      draw_decoration(list, kind, 0.0f, 0.0f, 1.0f, c.progress, c.season);
      // The cap must be the last shape drawn, or something would cover the snow. The emptiness
      // test comes first because back() on an empty vector is undefined.
      const bool capped = !list.instances.empty() && list.instances.back().c0 == snow;
      EXPECT_EQ(capped, c.snowy && kind != BuildingKind::Campfire)
          << int(kind) << " season " << int(c.season) << " at " << c.progress;
    }
  }
}

}  // namespace
}  // namespace wendle
