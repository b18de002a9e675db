/*
 * Moves monsters towards a target and computes the poses they hold while playing. Steering changes
 * the monster's position and velocity in place, one step per call, and reports arrival. The poses
 * are pure functions of seat and time: some follow the player's own time t, while tetherball and
 * seesaw follow the shared clock so that both seats agree. The tetherball players take their
 * timing from the same orbit that places the ball.
 */
#include "sim/monster/steering.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace wendle {
namespace {

// Walkers keep 10 units off the water's edge.
bool wet(const std::vector<PondEllipse>& ponds, float x, float y) { return inside_any_pond(ponds, 10.0f, x, y); }

// The clock's place in its 1000 s cycle, kept positive; f32 loses too much of a long clock otherwise.
float clock_cycle(double clock) {
  const double m = std::fmod(clock, 1000.0);
  return static_cast<float>(m < 0.0 ? m + 1000.0 : m);
}

float side(std::uint8_t seat, float first, float second) { return (seat & 1u) == 0 ? first : second; }

// A 4.4 second loop whose parts must join up. The slide ends at 75, 14 and height 0, where the hop
// starts, and the last second leads back to -110, 4, where the climb begins.
PlayPose slide_pose(float t) {
  const float p = std::fmod(t, 4.4f);
  if (p < 1.8f) return {-110.0f, 4.0f, p * 200.0f / 1.8f, 1.0f, -40.0f};
  if (p < 2.1f) return {-94.0f, 4.0f, 200.0f, 1.0f, 0.0f};
  if (p < 3.0f) {
    const float e = (p - 2.1f) / 0.9f;
    const float c = e * e;
    return {169.0f * c - 94.0f, 10.0f * c + 4.0f, (1.0f - c) * 200.0f, 420.0f * e, 0.0f};
  }
  if (p < 3.4f) return {75.0f, 14.0f, 26.0f * std::sin((p - 3.0f) / 0.4f * pi), 1.0f, 0.0f};
  const float q = p - 3.4f;
  return {75.0f - 185.0f * q, 14.0f - 10.0f * q, 0.0f, -185.0f, -10.0f};
}

PlayPose swing_pose(std::uint8_t seat, float t) {
  const float ease_in = std::min(0.5f * t, 1.0f);
  const float ease_out = std::min(std::max((10.0f - t) / 1.5f, 0.0f), 1.0f);
  // The swing grows over the first 2 seconds and dies away between 8.5 and 10. At most 0.55
  // radians, it moves the seat on an arc of 195 around a point 280 up, so it rests at 85.
  const float a = std::sin(2.0f * t) * ease_in * ease_out * 0.55f;
  return {std::sin(a) * 195.0f + side(seat, -65.0f, 65.0f), 3.0f, 280.0f - std::cos(a) * 195.0f, 1.0f, 0.0f};
}

PlayPose tetherball_pose(std::uint8_t seat, double clock) {
  const float theta = tetherball_orbit(clock).angle;
  const float phi = side(seat, pi, 0.0f);
  // The player hops only while the ball is within about 32 degrees of its side, up to 28 when it
  // is level. The cosine makes whole turns in theta harmless.
  const float lift = std::max(std::cos(theta - phi) - 0.85f, 0.0f) / 0.15f * 28.0f;
  return {side(seat, -175.0f, 175.0f), 6.0f, lift, side(seat, 2.5f, -2.5f), 0.0f};
}

PlayPose seesaw_pose(std::uint8_t seat, double clock) {
  const float theta = 0.3f * std::sin(1.8f * clock_cycle(clock));
  const float l = side(seat, -140.0f, 140.0f);
  // The seats have opposite signs of l, so one rises as the other sinks: at theta 0.3 seat 0 is at
  // about 87 and seat 1 at about 5.
  return {std::cos(theta) * l, 5.0f, 46.0f - std::sin(theta) * l, side(seat, 2.5f, -2.5f), 0.0f};
}

}  // namespace

bool steer_durivov(Durivov& d, float tx, float ty, float arrive, float pace, const std::vector<PondEllipse>& ponds,
                   float dt) {
  const float dx = tx - d.x;
  const float dy = ty - d.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  // A zero distance has no direction, whatever the arrive radius.
  if (dist <= arrive || !(dist > 0.0f)) {
    d.vx = 0.0f;
    d.vy = 0.0f;
    return true;
  }
  float ux = dx / dist;
  float uy = dy / dist;
  const float s = d.plan.speed * pace;
  const float step = s * dt;
  // Tests where this step would land; fliers skip it. The turn lasts for this step alone, and the
  // next call aims at the target again.
  if (d.plan.gait != Gait::Flier && wet(ponds, d.x + ux * step, d.y + uy * step)) {
    const float fx = ux;
    const float fy = uy;
    // A left turn, unless the water goes on that way too.
    if (wet(ponds, d.x - fy * 3.0f * step, d.y + fx * 3.0f * step)) {
      ux = fy;
      uy = -fx;
    } else {
      ux = -fy;
      uy = fx;
    }
  }
  d.vx = ux * s;
  d.vy = uy * s;
  // The last step is cut to the distance left so the monster cannot overshoot, while its velocity
  // still shows full pace.
  const float move = std::min(dist, step);
  d.x += ux * move;
  d.y += uy * move;
  return false;
}

PlayPose play_pose(BuildingKind kind, std::uint8_t seat, float t, double clock) {
  const auto s = static_cast<std::uint8_t>(seat & 1u);
  switch (kind) {
    case BuildingKind::Slide: return slide_pose(t);
    case BuildingKind::SwingSet: return swing_pose(s, t);
    case BuildingKind::Tetherball: return tetherball_pose(s, clock);
    case BuildingKind::Sandbox:
      // The seat shifts the phase by 2 radians, so two players do not bob in unison.
      return {side(s, -150.0f, 150.0f), 14.0f, std::abs(std::sin(2.0f * static_cast<float>(s) + 6.0f * t)) * 5.0f,
              side(s, 2.5f, -2.5f), 0.0f};
    case BuildingKind::PotteryWheel: return {-140.0f, 18.0f, std::abs(std::sin(3.0f * t)) * 2.0f, 2.5f, 0.0f};
    default: return seesaw_pose(s, clock);
  }
}

TetherballBall tetherball_orbit(double clock) {
  const float x0 = clock_cycle(clock);
  const auto n = saturate_cast<std::uint32_t>(x0 / 5.0f);
  const float a = std::fmod(x0, 5.0f) / 5.0f;
  const float s = std::sin(a * pi);
  const float wind = (a * a + 2.0f * a) * pi;
  // Each 5 second round winds one and a half turns, speeding up, and alternates direction. Even
  // rounds run from pi to 4 pi, odd ones from 0 to -3 pi, so each starts where the last ended. The
  // 1000 second cycle holds 200 rounds, so it wraps without a jump too.
  const float angle = n % 2u == 0 ? pi + wind : -wind;
  const float d = 1.0f - 0.55f * s;
  const float radius = d * 190.0f * 0.7f;
  TetherballBall b;
  b.x = std::cos(angle) * radius;
  b.y = std::sin(angle) * radius * 0.4f + 5.0f;
  b.angle = angle;
  b.rope_top = 330.0f - 0.5f * 190.0f * (1.0f - d);
  b.ball_height = b.rope_top - 0.72f * 190.0f * d;
  return b;
}

}  // namespace wendle
