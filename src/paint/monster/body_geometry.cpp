// The body's pose in world units. f32 sines and cosines throughout, in the order of the formulas, so the
// pictures of a replay come out the same on every machine.
#include "paint/monster/body_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "paint/monster/shape_desc.h"

namespace wendle {

namespace {

// This is the gait's share of the squash, positive for wider and flatter. The walking and goo
// surge terms scale with speed, so they vanish at rest; the goo's first term does not, so it keeps
// breathing while still.
float gait_squash(const Rig& rig, const BodyPlan& plan) {
  const float c = speed_fraction(rig, plan);
  switch (plan.gait) {
    case Gait::Walker:
    case Gait::Tentacled: {
      const float w = plan.walk_style == 1 ? 2.6f : 1.0f;
      return c * std::cos(2.0f * rig.walk_phase) * 0.035f * w;
    }
    // The floor of 1 keeps a tiny size from blowing up the quotient. At size 1 a bob of 8 gives
    // -0.05, a body 5% narrower and taller.
    case Gait::Hopper: return -0.25f * rig.bob / std::max(40.0f * plan.size, 1.0f);
    case Gait::Goo: return 0.03f * std::sin(2.2f * rig.clock) + 0.12f * c * std::sin(1.8f * rig.walk_phase);
    default: return 0.0f;
  }
}

// The stretch after waking.
float stretch_squash(const Rig& rig) {
  // Passing this test means the length is above zero, so the division below is defined and q stays
  // under 1 for a clock that starts at 0.
  if (!(rig.stretch_length > 0.0f && rig.stretch_length > rig.stretch_clock)) return 0.0f;
  const float q = rig.stretch_clock / rig.stretch_length;
  // One full sine under a fading envelope: at q = 0.25 the body is 0.18 wider, at q = 0.75 it is
  // 0.14 narrower.
  return (1.0f - 0.4f * q) * 0.2f * std::sin(2.0f * pi * q);
}

float idle_squash(const Rig& rig) {
  const float m = rig.idle_progress;
  // Only the envelope is clamped, so the shake dies out at m = 1 and stays at zero afterwards.
  if (rig.idle_kind == 4) return (1.0f - std::clamp(m, 0.0f, 1.0f)) * 0.08f * std::sin(22.0f * m);
  if (rig.idle_kind == 3) return -0.06f * std::sin(pi * std::clamp(m / 0.55f, 0.0f, 1.0f));
  return 0.0f;
}

void push_blob_of(BodyBlobs& blobs, const BodyView& view, float px, float py, float radius, const Rgba& colour) {
  const WorldPoint p = durivov_point_to_world(view, px, py);
  blobs.push_back({colour, p.x, p.y, radius * view.scale});
}

// One pass over the chains of one side; a rig built for another plan simply has fewer chains.
void push_chain_blobs(BodyBlobs& blobs, const BodyView& view, std::size_t side, const Rgba& base) {
  const BodyPlan& plan = view.plan;
  for (std::size_t limb = 0; limb < plan.limbs.size(); ++limb) {
    // Chains are stored in near, far pairs, so limb 1 on the far side is chain 3.
    const std::size_t index = 2 * limb + side;
    if (index >= view.rig.chains.size()) return;
    const RigChain& chain = view.rig.chains[index];
    const std::size_t n = chain.size();
    // A lone joint would otherwise divide 0 by 0; two joints give 1 either way.
    const float span = n < 3 ? 1.0f : static_cast<float>(n - 1);
    for (std::size_t l = 0; l < n; ++l) {
      const float f = static_cast<float>(l) / span;
      const WorldPoint p = rig_point_to_world(view, chain[l].x, chain[l].y);
      // The tip keeps 0.35 of the root radius: a thickness of 4 at scale 1 runs from 5 down to
      // 1.75.
      const float radius = (1.0f - 0.65f * f) * 1.25f * plan.limbs[limb].thickness * view.scale;
      blobs.push_back({mix(base, plan.accent_colour, 0.6f * f * f), p.x, p.y, radius});
    }
  }
}

}  // namespace

float speed_fraction(const Rig& rig, const BodyPlan& plan) {
  return std::min(rig.speed / std::max(plan.speed, 1.0f), 1.0f);
}

// The four terms simply add up, and the two factors sum to 2, so widening is paid for in height: a
// = 0.1 gives 1.1 and 0.9.
std::pair<float, float> durivov_squash_stretch(const Rig& rig, const BodyPlan& plan) {
  const float bounce = 0.2f * rig.bounce * std::sin(16.0f * rig.bounce_clock);
  const float a = bounce + gait_squash(rig, plan) + stretch_squash(rig) + idle_squash(rig);
  return {1.0f + a, 1.0f - a};
}

// The order matters: tilt turns about the body origin, lean about the plan's pivot, and only then
// does facing mirror x, so both rotations mirror with the body.
WorldPoint durivov_point_to_world(const BodyView& view, float px, float py) {
  const Rig& rig = view.rig;
  if (rig.tilt != 0.0f) {
    const float c = std::cos(rig.tilt);
    const float s = std::sin(rig.tilt);
    const float tx = px * c - py * s;
    py = py * c + px * s;
    px = tx;
  }
  const RigPoint p = rotate_about(view.plan.lean_pivot_x, view.plan.lean_pivot_y, px, py, rig.lean);
  // Squash acts on the distance from the rig's ground line, so with no bob a point on that line
  // stays at view.y however flat the body gets.
  return {view.x + p.x * rig.facing * view.squash_x * view.scale,
          view.y + (p.y - rig.ground + rig.bob) * view.squash_y * view.scale};
}

WorldPoint rig_point_to_world(const BodyView& view, float px, float py) {
  return {view.x + (px - view.anchor_x) * view.squash_x * view.scale,
          view.y + (py - view.anchor_y) * view.squash_y * view.scale};
}

// The plan must have at least one segment, since the first and last are read without a check.
BodyBlobs durivov_body_blobs(const BodyView& view) {
  const BodyPlan& plan = view.plan;
  const float t = view.rig.clock;
  const float b = 3.0f * view.rig.bounce + 1.0f;
  const float s = plan.size;
  BodyBlobs blobs;
  for (std::size_t i = 0; i < plan.segments.size(); ++i) {
    const BodySegment& seg = plan.segments[i];
    for (int k = 0; k < 2; ++k) {
      const float o = k == 0 ? -1.0f : 1.0f;
      // Each circle's number shifts its phase so neighbours do not jiggle in step; the base
      // circles below count from 10.
      const float v = static_cast<float>(2 * i + static_cast<std::size_t>(k));
      push_blob_of(blobs, view, seg.x + 0.38f * o * seg.rx + 1.6f * b * s * std::sin(1.7f * v + 2.1f * t),
                   seg.y + 0.1f * seg.ry + 1.3f * b * s * std::cos(1.3f * v + 1.8f * t), 0.92f * seg.ry,
                   plan.body_colour);
    }
  }
  const BodySegment& first = plan.segments.front();
  const BodySegment& last = plan.segments.back();
  const float base_x[3] = {first.x - 0.4f * first.rx, (first.x + last.x) / 2.0f, last.x + 0.4f * last.rx};
  for (int n = 0; n < 3; ++n) {
    const float v = static_cast<float>(n + 10);
    // The plan's ground line: the point is in body units, and the world transform takes off the rig's.
    push_blob_of(blobs, view, base_x[n] + 0.8f * b * s * std::sin(1.7f * v + 2.1f * t),
                 plan.ground - 0.385f * first.ry + 0.65f * b * s * std::cos(1.3f * v + 1.8f * t), 0.55f * first.ry,
                 plan.light_colour);
  }
  const float hx = plan.head_x;
  // draw_goo_body repeats this bob for the face, so the two formulas must change together.
  const float hy = plan.head_y + std::sin(1.7f * t);
  push_blob_of(blobs, view, hx, hy, 0.95f * plan.head_radius, plan.body_colour);
  for (const Eye& eye : plan.eyes) {
    if (!(eye.stalk > 0.0f)) continue;
    // Two circles at one and two thirds of the way from the head centre to the raised eye let the
    // smoothing join them into a stalk.
    for (int i = 1; i <= 2; ++i) {
      const float fi = static_cast<float>(i);
      push_blob_of(blobs, view, hx + eye.x * fi / 3.0f, hy + eye.y * fi / 3.0f - eye.stalk * fi / 3.0f,
                   0.45f * eye.radius, plan.body_colour);
    }
  }
  push_chain_blobs(blobs, view, 0, plan.limb_colour);
  push_chain_blobs(blobs, view, 1, plan.far_limb_colour);
  return blobs;
}

}  // namespace wendle
