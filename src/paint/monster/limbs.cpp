// Limbs reach for the rig's world points (feet, tentacle chains) from roots carried with the body, so a
// bouncing, leaning body keeps its feet on the ground. Lengths are world lengths after the view's scale.
#include "paint/monster/limbs.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "paint/monster/shape_desc.h"

namespace wendle {

namespace {

// Zero counts as facing right, so the sign is +1 or -1 and a limb offset multiplied by it cannot
// collapse to nothing.
float facing_sign(const Rig& rig) { return rig.facing >= 0.0f ? 1.0f : -1.0f; }

// World y grows downwards, so an angle of pi/2 points straight down and -pi/2 straight up. The arm
// and wing angles below depend on this.
WorldPoint along(WorldPoint p, float angle, float length) {
  return {p.x + std::cos(angle) * length, p.y + std::sin(angle) * length};
}

// The far copy sits a little back and up, as the rig's far feet do.
WorldPoint limb_root(const BodyView& view, const Limb& limb, std::size_t side) {
  const float size = view.plan.size;
  const float dx = side == 0 ? 0.0f : -4.0f * size;
  const float dy = side == 0 ? 0.0f : -5.0f * size;
  return durivov_point_to_world(view, limb.root_x + dx, limb.root_y + dy);
}

void draw_leg(OutlineGroup& group, const BodyView& view, const Limb& limb, std::size_t index, std::size_t side,
              const Rgba& colour, const Rgba& accent) {
  // Feet are stored in near and far pairs by limb index: limb 1 has its near foot in slot 2 and
  // its far foot in slot 3. The index counts limbs of every kind, not legs alone.
  const std::size_t foot = 2 * index + side;
  if (foot >= view.rig.feet.size()) return;
  const float s = view.scale;
  const float f = facing_sign(view.rig);
  const WorldPoint root = limb_root(view, limb, side);
  const WorldPoint f0 = rig_point_to_world(view, view.rig.feet[foot].x, view.rig.feet[foot].y);
  // The cap at 15 % of the length keeps a short, thick limb from becoming a ball: length 40 with
  // thickness 10 gives 6, not 10, before the scale.
  const float l = std::min(0.15f * limb.length, limb.thickness) * s;
  const float h = 1.05f * l;
  const float m = limb.length * s;
  // The knee's side is mirrored with the facing, and a style above 0.5 turns it the other way.
  // Dropping f here would make knees flip relative to the body when the monster turns round.
  const float bend = limb.style > 0.5f ? -f : f;
  if (limb.pieces < 3) {
    // The two bones add up to 1.04 of the leg's length, so a foot one full length from the root is
    // still in reach and leaves the knee slightly bent. Both capsules use 0.68 l at the knee, so
    // the outline has no step there.
    const WorldPoint knee = solve_two_bone(root, f0, 0.52f * m, 0.52f * m, bend);
    push_outlined_solid(group, capsule_desc(root, knee, h, 0.68f * l), colour);
    push_outlined_solid(group, capsule_desc(knee, f0, 0.68f * l, 0.5f * l), colour);
  } else {
    // With three pieces the ankle is fixed first, behind and above the foot, and only the two
    // upper bones are solved, towards the ankle instead of the foot. Solving towards the foot
    // would leave the last piece no room.
    const WorldPoint ankle{f0.x - 0.12f * m * f, f0.y - 0.24f * m};
    const WorldPoint knee = solve_two_bone(root, ankle, 0.42f * m, 0.4f * m, bend);
    push_outlined_solid(group, capsule_desc(root, knee, h, 0.7f * l), colour);
    push_outlined_solid(group, capsule_desc(knee, ankle, 0.7f * l, 0.5f * l), colour);
    push_outlined_solid(group, capsule_desc(ankle, f0, 0.5f * l, 0.45f * l), colour);
  }
  push_outlined_solid(group, ellipse_desc({f0.x + 0.5f * l * f, f0.y - 0.12f * l}, h, 0.52f * l), accent);
}

void draw_arm(OutlineGroup& group, const BodyView& view, const Limb& limb, std::size_t index, std::size_t side,
              const Rgba& colour, const Rgba& accent) {
  const Rig& rig = view.rig;
  const float s = view.scale;
  const float f = facing_sign(rig);
  const float reach = limb.length * s;
  const float u = std::min(limb.thickness, 0.16f * limb.length) * s;
  // The two sides swing in opposite phase.
  const float o = 0.7f * speed_fraction(rig, view.plan) * std::sin(static_cast<float>(side) * pi + rig.walk_phase) +
                  0.08f * std::sin(1.3f * rig.clock + static_cast<float>(index));
  // Both angles start from straight down and turn towards the facing. At rest with o = 0, the
  // upper arm hangs 0.35 rad forward and the forearm 1.0 rad, which keeps the elbow bent; f = -1
  // mirrors both about the vertical.
  const float a1 = pi / 2.0f - (0.35f + o) * f;
  const float a2 = pi / 2.0f - (1.0f + 0.6f * o) * f;
  const WorldPoint root = limb_root(view, limb, side);
  const WorldPoint elbow = along(root, a1, 0.5f * reach);
  const WorldPoint hand = along(elbow, a2, 0.45f * reach);
  push_outlined_solid(group, capsule_desc(root, elbow, u, 0.75f * u), colour);
  push_outlined_solid(group, capsule_desc(elbow, hand, 0.75f * u, 0.6f * u), colour);
  push_outlined_solid(group, circle_desc(hand, 0.95f * u), accent);
  const float d = view.detail;
  if (!(d > 0.0f)) return;
  // A claw starts at 0.5 u, not at zero, but the hand's radius is 0.95 u. Rounding aside, claws
  // therefore reach past the hand only once the detail exceeds about 0.35, which hides their
  // sudden start.
  const float claw = (1.3f * d + 0.5f) * u;
  const Rgba claw_colour = scaled(accent, 1.15f);
  for (int i = 0; i < 3; ++i) {
    const float a = pi / 2.0f - (0.6f + 0.45f * static_cast<float>(i)) * f;
    // (bx, by) is at right angles to the claw's direction, so the two base corners lie 0.35 u
    // either side of the hand's centre and the claw is 0.7 u wide at its root.
    const float bx = -std::sin(a) * 0.35f * u;
    const float by = std::cos(a) * 0.35f * u;
    push_outlined_solid(group, triangle_desc(offset(hand, bx, by), offset(hand, -bx, -by), along(hand, a, claw), 0.5f),
                        claw_colour);
  }
}

// A sucker's colour: the limb's, 55 % of the way to an opaque pale pink.
Rgba sucker_colour(const Rgba& limb) { return mix(limb, Rgba{1.0f, 0.9f, 0.85f, 1.0f}, 0.55f); }

void draw_tentacle(OutlineGroup& group, const BodyView& view, const Limb& limb, std::size_t index, std::size_t side,
                   const Rgba& colour, const Rgba& accent) {
  const std::size_t slot = 2 * index + side;
  if (slot >= view.rig.chains.size()) return;
  const RigChain& chain = view.rig.chains[slot];
  // Below two points there is no segment to draw. The test also protects what follows: an empty
  // chain would wrap m round to a huge count, and a single point would make radius_at divide by
  // zero.
  if (chain.size() < 2) return;
  const float s = view.scale;
  const float width = std::min(0.17f * limb.length, 1.6f * limb.thickness) * s;
  const std::size_t m = chain.size() - 1;
  const float fm = static_cast<float>(m);
  const auto placed = [&](std::size_t i) { return rig_point_to_world(view, chain[i].x, chain[i].y); };
  // The radius falls evenly from the full width at the root to a fifth at the tip. A chain of five
  // points gives 1, 0.8, 0.6, 0.4 and 0.2 of the width, and neighbouring capsules share the radius
  // at their common point.
  const auto radius_at = [&](std::size_t i) { return (1.0f - 0.8f * static_cast<float>(i) / fm) * width; };
  const Rgba bottom = scaled(colour, 0.85f);
  for (std::size_t i = 1; i <= m; ++i) {
    push_outlined(group, capsule_desc(placed(i - 1), placed(i), radius_at(i - 1), radius_at(i)), colour, bottom);
  }
  const float d = view.detail;
  if (d > 0.0f) {
    // The sign differs between the near and far copy of a limb and between neighbouring limbs, so
    // their suckers sit on opposite edges.
    const float q = (index + side) % 2 == 0 ? 1.0f : -1.0f;
    const Rgba sucker = sucker_colour(colour);
    // The end points are left out because the direction at i is taken from the points on both
    // sides of it. A chain of two points therefore has no suckers.
    for (std::size_t i = 1; i < m; ++i) {
      const float c = radius_at(i);
      float tx = chain[i + 1].x - chain[i - 1].x;
      float ty = chain[i + 1].y - chain[i - 1].y;
      const float len = std::sqrt(tx * tx + ty * ty);
      // When the two neighbours coincide there is no direction to divide out; the zero vector
      // leaves the sucker on the chain's centre line instead of producing NaN.
      tx = len < 1e-6f ? 0.0f : tx / len;
      ty = len < 1e-6f ? 0.0f : ty / len;
      const float k = q * 0.45f * c * s;
      push_outlined_solid(group, circle_desc(offset(placed(i), -ty * k, tx * k), 0.32f * c * d), sucker);
    }
  }
  push_outlined_solid(group, circle_desc(placed(m), 0.22f * width), accent);
}

struct WingPose {
  float angle = 0.0f;   // g, already mirrored for facing
  float spread = 0.0f;  // e, the length factor
};

// Flapping in flight (a flier always, anyone else above 0.6 of its top speed), folded otherwise.
WingPose wing_pose(const BodyView& view, std::size_t side) {
  const Rig& rig = view.rig;
  const float fs = static_cast<float>(side);
  float a = 0.0f;
  float e = 0.0f;
  if (view.plan.gait == Gait::Flier || speed_fraction(rig, view.plan) > 0.6f) {
    // The far wing runs 0.35 rad behind the near one, so both stay visible during a beat.
    const float f = std::sin(rig.flap_phase - 0.35f * fs);
    // Facing right, the angle swings from -3.6 (back and a little down) at f = -1 to -1.85 (nearly
    // upright) at f = 1. The spread uses |f|, so the wing is longest at both ends of the beat and
    // shortest, 0.62, halfway.
    a = 0.875f * (1.0f + f) - 3.6f;
    e = 0.62f + 0.38f * std::fabs(f);
  } else {
    a = 0.05f * std::sin(rig.flap_phase) - 2.75f - 0.08f * fs;
    e = 0.8f;
  }
  // Taking pi - a reverses the horizontal part of the direction and keeps the vertical part.
  // Negating the angle would turn a raised wing downwards.
  return {facing_sign(rig) > 0.0f ? a : pi - a, e};
}

// The finger angles are offsets from g multiplied by f, because g arrives already mirrored and the
// fan must open to the matching side. Neighbouring skin triangles share an edge through the elbow,
// so the membrane has no gaps. group.thin covers the skin alone and must return to 0, or the bones
// and the next limb's pieces would inherit it.
void draw_membrane(OutlineGroup& group, WorldPoint p0, float g, float f, float length, float bone, const Rgba& colour,
                   const Rgba& accent) {
  const WorldPoint elbow = along(p0, g, 0.5f * length);
  const WorldPoint tip = along(elbow, g + 0.5f * f, 0.55f * length);
  const WorldPoint f1 = along(elbow, g - 0.55f * f, 0.5f * length);
  const WorldPoint f2 = along(elbow, g - 1.3f * f, 0.4f * length);
  const WorldPoint f3 = along(p0, g - 1.9f * f, 0.3f * length);
  const Rgba skin = with_alpha(accent, 0.95f);
  group.thin = 1;
  push_outlined_solid(group, triangle_desc(p0, elbow, f3, 0.5f), skin);
  push_outlined_solid(group, triangle_desc(elbow, tip, f1, 0.5f), skin);
  push_outlined_solid(group, triangle_desc(elbow, f1, f2, 0.5f), skin);
  push_outlined_solid(group, triangle_desc(elbow, f2, f3, 0.5f), skin);
  group.thin = 0;
  push_outlined_solid(group, capsule_desc(p0, elbow, bone, 0.8f * bone), colour);
  push_outlined_solid(group, capsule_desc(elbow, tip, 0.8f * bone, 0.3f * bone), colour);
  push_outlined_solid(group, capsule_desc(elbow, f1, 0.6f * bone, 0.25f * bone), colour);
  push_outlined_solid(group, capsule_desc(elbow, f2, 0.6f * bone, 0.25f * bone), colour);
  push_outlined_solid(group, circle_desc(tip, 0.5f * bone), colour);
}

// Six feathers sit from 0.3 of the arm to its end. From first to last they turn from 1.35 rad off
// the arm to 0.05 rad, and grow from 0.35 to 0.7 of the wing's length. Dividing k by 5 makes the
// last one land exactly on the arm's end.
void draw_feathered(OutlineGroup& group, WorldPoint p0, float g, float f, float length, float bone, const Rgba& colour,
                    const Rgba& accent) {
  const WorldPoint p1 = along(p0, g, 0.45f * length);
  push_outlined_solid(group, capsule_desc(p0, p1, 1.4f * bone, bone), accent);
  group.thin = 1;
  for (int k = 0; k < 6; ++k) {
    const float kk = static_cast<float>(k) / 5.0f;
    const float at = 0.3f + 0.7f * kk;
    const WorldPoint base{p0.x + (p1.x - p0.x) * at, p0.y + (p1.y - p0.y) * at};
    const float b = g - ((1.0f - kk) * 1.3f + 0.2f) * f + 0.15f * f;
    const float n = (0.35f + 0.35f * kk) * length;
    push_outlined_solid(group, ellipse_desc(along(base, b, 0.5f * n), 0.5f * n, 1.5f * bone, b),
                        mix(accent, colour, 0.25f * kk));
  }
  group.thin = 0;
}

// Glassy lobes: pushed at once with a faint outline of their own, so the body shows through them.
void draw_insect(DrawList& list, const BodyView& view, WorldPoint p0, float g, float f, float length,
                 const Rgba& outline, float w) {
  static constexpr float lobes[2][2] = {{0.0f, 1.0f}, {-0.5f, 0.75f}};
  const float s = view.scale;
  for (const auto& lobe : lobes) {
    const float b = g + lobe[0] * f;
    const float n = lobe[1];
    const WorldPoint centre = along(p0, b, 0.5f * length * n);
    const ShapeDesc shape = ellipse_desc(centre, 0.5f * length * n, 0.17f * length * n, b);
    // The outline is the same lobe made larger and pushed first, so the glassy fill that follows
    // leaves only a rim of it at full strength.
    push_plain(list, inflate_shape(shape, 0.6f * w), with_alpha(outline, 0.5f));
    push_plain(list, shape, Rgba{0.85f, 0.95f, 1.0f, 0.45f});
    // The vein starts at the root and ends at 0.9 of the lobe, half its length to the centre and
    // 0.4 beyond.
    push_plain(list, capsule_desc(p0, along(centre, b, 0.4f * length * n), 0.9f * s, 0.5f * s),
             with_alpha(outline, 0.4f));
  }
}

}  // namespace

// The law of cosines gives the angle at the root between the target's direction and the first
// bone; that direction is then rotated by it. With both bones 5, root (0, 0) and target (6, 0), k
// is 0.6 and the joint lands at (3, 4) for bend +1 or (3, -4) for bend -1.
WorldPoint solve_two_bone(WorldPoint root, WorldPoint target, float l1, float l2, float bend) {
  const float hi = l1 + l2 - 0.001f;
  const float lo = std::fabs(l1 - l2) + 0.001f;
  // Passing this test means both bones are at least about 0.001 long, so the division by l1 * dc
  // below cannot meet zero.
  if (!(lo <= hi)) return root;  // bones too short to bend
  const float dx = target.x - root.x;
  const float dy = target.y - root.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  const float dc = std::min(hi, std::max(lo, dist));
  // Rounding can push the cosine just past 1 when the limb is almost straight, and acos would then
  // return NaN.
  const float k = std::clamp((dc * dc + l1 * l1 - l2 * l2) / (2.0f * l1 * dc), -1.0f, 1.0f);
  const float angle = bend * std::acos(k);
  // A target on top of the root has no direction; the zero vector makes the result the root
  // itself.
  const float ux = dist <= 1e-6f ? 0.0f : dx / dist;
  const float uy = dist <= 1e-6f ? 0.0f : dy / dist;
  const float c = std::cos(angle);
  const float sn = std::sin(angle);
  return {root.x + l1 * (ux * c - uy * sn), root.y + l1 * (uy * c + ux * sn)};
}

void draw_limb(OutlineGroup& group, const BodyView& view, std::size_t limb, std::size_t side, const Rgba& colour,
               const Rgba& accent) {
  if (limb >= view.plan.limbs.size()) return;
  const Limb& l = view.plan.limbs[limb];
  switch (l.kind) {
    case LimbKind::Arms: draw_arm(group, view, l, limb, side, colour, accent); break;
    case LimbKind::Tentacles: draw_tentacle(group, view, l, limb, side, colour, accent); break;
    case LimbKind::Wings: break;  // the painter calls draw_wing
    default: draw_leg(group, view, l, limb, side, colour, accent); break;
  }
}

void draw_wing(DrawList& list, OutlineGroup& group, const BodyView& view, std::size_t limb, std::size_t side,
               const Rgba& colour, const Rgba& accent, const Rgba& outline, float w) {
  if (limb >= view.plan.limbs.size()) return;
  const Limb& l = view.plan.limbs[limb];
  const WingPose pose = wing_pose(view, side);
  const float f = facing_sign(view.rig);
  // The spread shortens the wing during a beat but leaves the bone thickness alone.
  const float length = pose.spread * l.length * view.scale;
  const float bone = 0.6f * l.thickness * view.scale;
  const WorldPoint p0 = limb_root(view, l, side);
  switch (view.plan.wing_style) {
    case 0: draw_membrane(group, p0, pose.angle, f, length, bone, colour, accent); break;
    case 1: draw_feathered(group, p0, pose.angle, f, length, bone, colour, accent); break;
    // Insect wings bypass the group, so they enter the list ahead of pieces still waiting there.
    // Moving the caller's flush changes which of them lies on top.
    default: draw_insect(list, view, p0, pose.angle, f, length, outline, w); break;
  }
}

}  // namespace wendle
