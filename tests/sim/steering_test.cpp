// Steering toward a target around the ponds, and the poses on the play equipment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "loop_fixture.h"
#include "sim/monster/steering.h"

namespace wendle {
namespace {

using testing::add_monster;
using testing::tiny_village;

constexpr float dt = 1.0f / 60.0f;

TEST(Steering, InsideTheArriveRadiusStandsStill) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 10.0f, 20.0f);
  d.vx = 5.0f;
  EXPECT_TRUE(steer_durivov(d, 14.0f, 20.0f, 8.0f, 1.0f, {}, dt));
  EXPECT_EQ(d.x, 10.0f);
  EXPECT_EQ(d.y, 20.0f);
  EXPECT_EQ(d.vx, 0.0f);
  // Exactly on the target with a negative radius: no direction to divide by.
  EXPECT_TRUE(steer_durivov(d, 10.0f, 20.0f, -1.0f, 1.0f, {}, dt));
  EXPECT_TRUE(std::isfinite(d.x));
}

TEST(Steering, MovesAtSpeedTimesPaceAndLandsExactlyOnTheTarget) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  EXPECT_FALSE(steer_durivov(d, 100.0f, 0.0f, 0.0f, 0.5f, {}, dt));
  EXPECT_FLOAT_EQ(d.x, 60.0f * 0.5f * dt);
  EXPECT_FLOAT_EQ(d.vx, 30.0f);
  d.x = 99.9f;  // less than one step left
  EXPECT_FALSE(steer_durivov(d, 100.0f, 0.0f, 0.0f, 1.0f, {}, dt));
  EXPECT_EQ(d.x, 100.0f);
  EXPECT_TRUE(steer_durivov(d, 100.0f, 0.0f, 0.0f, 1.0f, {}, dt));
}

TEST(Steering, WalkersTurnAsideFromPondsAndFliersCross) {
  GameState s = tiny_village();
  Durivov& d = add_monster(s, 0.0f, 0.0f);
  // Heading +x into a pond just ahead: a quarter turn left is (-uy, ux) = (0, 1).
  const std::vector<PondEllipse> ahead{{40.0f, 0.0f, 30.0f, 4.0f}};
  steer_durivov(d, 200.0f, 0.0f, 0.0f, 1.0f, ahead, dt);
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_GT(d.y, 0.0f);
  // Water on the left as well: turn right, (0, -1).
  d.x = d.y = 0.0f;
  const std::vector<PondEllipse> both{{40.0f, 0.0f, 30.0f, 4.0f}, {0.0f, 30.0f, 8.0f, 25.0f}};
  steer_durivov(d, 200.0f, 0.0f, 0.0f, 1.0f, both, dt);
  EXPECT_LT(d.y, 0.0f);
  // A walker sent across slides along the shore and never steps into the water.
  d.x = -200.0f;
  d.y = 5.0f;
  const std::vector<PondEllipse> pond{{0.0f, 0.0f, 120.0f, 70.0f}};
  for (int i = 0; i < 60 * 30; ++i) {
    steer_durivov(d, 200.0f, 5.0f, 8.0f, 1.0f, pond, dt);
    ASSERT_FALSE(inside_pond(pond[0], 0.0f, d.x, d.y)) << i;
  }
  Durivov& bird = add_monster(s, 0.0f, 0.0f);
  bird.plan.gait = Gait::Flier;
  steer_durivov(bird, 200.0f, 0.0f, 0.0f, 1.0f, ahead, dt);
  EXPECT_GT(bird.x, 0.0f);
  EXPECT_EQ(bird.y, 0.0f);
}

TEST(PlayPose, SlideCycleClosesAndIsContinuousAtItsPhaseBorders) {
  const PlayPose start = play_pose(BuildingKind::Slide, 0, 0.0f, 0.0);
  EXPECT_EQ(start.dx, -110.0f);
  EXPECT_EQ(start.dy, 4.0f);
  EXPECT_EQ(start.lift, 0.0f);
  const PlayPose end = play_pose(BuildingKind::Slide, 0, 4.4f, 0.0);
  EXPECT_NEAR(end.dx, start.dx, 1e-3f);
  EXPECT_NEAR(end.lift, start.lift, 1e-3f);
  // Onto the platform at 1.8 the monster steps 16 across at the same height.
  EXPECT_NEAR(play_pose(BuildingKind::Slide, 0, 1.8f - 1e-4f, 0.0).lift, play_pose(BuildingKind::Slide, 0, 1.8f, 0.0).lift,
              0.1f);
  for (const float border : {2.1f, 3.0f, 3.4f}) {
    const PlayPose a = play_pose(BuildingKind::Slide, 0, border - 1e-4f, 0.0);
    const PlayPose b = play_pose(BuildingKind::Slide, 0, border + 1e-4f, 0.0);
    EXPECT_NEAR(a.dx, b.dx, 0.2f) << border;
    EXPECT_NEAR(a.dy, b.dy, 0.2f) << border;
    EXPECT_NEAR(a.lift, b.lift, 0.5f) << border;
  }
}

TEST(PlayPose, SwingRestsAtBothEndsOfItsCycle) {
  for (const float t : {0.0f, 10.0f}) {
    for (const std::uint8_t seat : {0, 1}) {
      const PlayPose p = play_pose(BuildingKind::SwingSet, seat, t, 0.0);
      EXPECT_FLOAT_EQ(p.dx, seat == 0 ? -65.0f : 65.0f);
      EXPECT_NEAR(p.lift, 85.0f, 1e-4f);  // 280 - 195: hanging straight down
    }
  }
  EXPECT_GT(std::abs(play_pose(BuildingKind::SwingSet, 0, 5.0f, 0.0).dx + 65.0f), 10.0f);
}

TEST(PlayPose, SeesawEndsMirrorEachOtherOnTheClock) {
  for (const double clock : {0.0, 0.4, 123.7, 5000.25}) {
    const PlayPose a = play_pose(BuildingKind::Seesaw, 0, 1.0f, clock);
    const PlayPose b = play_pose(BuildingKind::Seesaw, 1, 7.0f, clock);  // play time does not count
    EXPECT_NEAR(a.lift + b.lift, 92.0f, 1e-3f) << clock;
    EXPECT_NEAR(a.dx, -b.dx, 1e-3f) << clock;
    EXPECT_EQ(a.vx, 2.5f);
    EXPECT_EQ(b.vx, -2.5f);
  }
  // Only bit 0 of the seat counts.
  EXPECT_EQ(play_pose(BuildingKind::Seesaw, 3, 0.0f, 2.0).dx, play_pose(BuildingKind::Seesaw, 1, 0.0f, 2.0).dx);
}

TEST(Tetherball, OrbitTurnsBackEveryFiveSecondsWithoutAJump) {
  EXPECT_FLOAT_EQ(tetherball_orbit(0.0).angle, pi);
  EXPECT_EQ(tetherball_orbit(5.0).angle, 0.0f);
  for (const double border : {5.0, 10.0, 15.0, 1000.0}) {
    const float a = tetherball_orbit(border - 0.001).angle;
    const float b = tetherball_orbit(border).angle;
    const float turn = std::remainder(a - b, 2.0f * pi);
    EXPECT_NEAR(turn, 0.0f, 0.02f) << border;
  }
  const TetherballBall rest = tetherball_orbit(0.0);
  EXPECT_FLOAT_EQ(rest.rope_top, 330.0f);
  EXPECT_FLOAT_EQ(rest.ball_height, 330.0f - 0.72f * 190.0f);
  EXPECT_NEAR(rest.x, -133.0f, 1e-3f);
}

TEST(Tetherball, EachPlayerJumpsAsTheBallPassesItsSide) {
  // At clock 0 the ball is at angle pi: seat 0's side.
  EXPECT_FLOAT_EQ(play_pose(BuildingKind::Tetherball, 0, 0.0f, 0.0).lift, 28.0f);
  EXPECT_EQ(play_pose(BuildingKind::Tetherball, 1, 0.0f, 0.0).lift, 0.0f);
  EXPECT_FLOAT_EQ(play_pose(BuildingKind::Tetherball, 1, 0.0f, 5.0).lift, 28.0f);
}

}  // namespace
}  // namespace wendle
