// The rig's per-step animation. f32 throughout, in the order of the formulas, so replays stay bit-exact.
#include "base/numeric.h"
#include "sim/monster/rig.h"

#include <algorithm>
#include <cmath>

namespace wendle {

namespace {

float sign_of(float v) { return v < 0.0f ? -1.0f : 1.0f; }

struct SideOffset {
  float dx = 0.0f;
  float dy = 0.0f;
};

// Near side at the body, far side a little back and up.
SideOffset side_offset(const BodyPlan& plan, std::size_t side) {
  if (side == 0) return {};
  return {-4.0f * plan.size, -5.0f * plan.size};
}

// A tentacle root in world units: turned by the lean, mirrored by facing, lifted to the body.
RigPoint chain_root(const Rig& rig, const BodyPlan& plan, const Limb& limb, std::size_t side, float x, float y) {
  const SideOffset o = side_offset(plan, side);
  const RigPoint r = rotate_about(plan.lean_pivot_x, plan.lean_pivot_y, limb.root_x, limb.root_y, rig.lean);
  return {x + rig.facing * (r.x + o.dx), y + r.y + o.dy - rig.ground + rig.bob};
}

// Returns 0 without legs, and stride_scale then falls back on its floor: size 1 gives H = 0.55 x
// 30 = 16.5, while a leg of 40 gives 22.
float longest_leg(const BodyPlan& plan) {
  float longest = 0.0f;
  for (const Limb& l : plan.limbs)
    if (l.kind == LimbKind::Legs) longest = std::max(longest, l.length);
  return longest;
}

// The step length scale H.
float stride_scale(const BodyPlan& plan) { return 0.55f * std::max(30.0f * plan.size, longest_leg(plan)); }

// Mixes the idle count with the pattern seed, so no generator state is touched. The key stays the
// same until idle_count changes, which keeps the waiting threshold steady from step to step.
std::uint32_t idle_key(const Rig& rig, const BodyPlan& plan) {
  std::uint32_t k = (rig.idle_count * 0x9e3779b9u) ^ plan.pattern_seed;
  k ^= k >> 16;
  k *= 0x7feb352du;
  k ^= k >> 15;
  return k;
}

float idle_threshold(std::uint32_t k) {
  std::uint32_t l = k * 0x9c2d0d6fu;
  l ^= l >> 15;
  l *= 0x846ca68bu;
  // The xor stays within 24 bits, so the scaled value lies in 0 to 1 and the wait between 1.5 and
  // 5.5 seconds.
  return 1.5f + 4.0f * static_cast<float>((l >> 8) ^ (l >> 24)) * (1.0f / 16777216.0f);
}

// Kind 1 stands twice in both tables, so it comes up about twice as often. Kind 5 is the tail sway
// in update_tail and needs a tail.
std::uint8_t idle_pick(std::uint32_t k, bool has_tail) {
  static constexpr std::uint8_t plain[5] = {1, 2, 3, 4, 1};
  static constexpr std::uint8_t tailed[6] = {1, 2, 3, 4, 5, 1};
  std::uint32_t m = ((k * 0x846ca68bu) ^ 0x51edu) * 0x7feb352du;
  m ^= m >> 15;
  m *= 0x846ca68bu;
  const std::uint32_t h = m ^ (m >> 16);
  return has_tail ? tailed[h % 6u] : plain[h % 5u];
}

// Eases facing toward the walking direction and jumps over the band around zero, so nothing scaled
// by it shrinks to zero width. With dt = 1/60 a turn from 1 to -1 runs 0.7, 0.445, 0.228, then
// 0.044, which becomes -0.05.
void advance_facing(Rig& rig, float vx, float dt) {
  const float f = std::min(9.0f * dt, 1.0f);
  if (std::fabs(vx) > 2.0f) {
    const float target = sign_of(vx);
    rig.facing = std::clamp(rig.facing + (target - rig.facing) * f, -1.0f, 1.0f);
    if (std::fabs(rig.facing) < 0.05f) rig.facing = 0.05f * target;
  } else if (std::fabs(rig.facing) < 1.0f) {
    // A monster that stops in mid-turn finishes toward the side it already shows.
    const float target = sign_of(rig.facing);
    rig.facing = std::clamp(rig.facing + (target - rig.facing) * f, -1.0f, 1.0f);
  }
}

void advance_idle(Rig& rig, const BodyPlan& plan, float speed, float dt) {
  const bool stretching = rig.stretch_length > 0.0f && rig.stretch_clock < rig.stretch_length;
  if (speed > 2.0f || stretching) {
    rig.idle_time = 0.0f;
    rig.idle_kind = 0;
    return;
  }
  rig.idle_time += dt;
  if (rig.idle_kind != 0) {
    rig.idle_progress += dt / std::max(plan.stride, 0.5f);
    if (rig.idle_progress >= idle_lengths[std::min<std::size_t>(rig.idle_kind, 5)]) {
      rig.idle_kind = 0;
      rig.idle_time = 0.0f;
    }
    return;
  }
  const std::uint32_t k = idle_key(rig, plan);
  if (rig.idle_time > idle_threshold(k)) {
    // The pick uses the key the threshold came from, so idle_count goes up only afterwards; the
    // raised count gives the next wait a new key.
    rig.idle_kind = idle_pick(k, plan.tail.has_value());
    rig.idle_progress = 0.0f;
    rig.idle_count += 1u;
  }
}

struct BobAndGround {
  float bob = 0.0f;
  float ground = 0.0f;
};

// Gives this step's bob and the height that rig.ground should head for. A negative bob lifts the
// body, as y points down. The -fabs(sin) forms only lift, while sin(2 x phase) swings both ways:
// at size 1 and g15 = 1, walk style 1 rises up to 3.52 and the default swings 1.6 each way.
BobAndGround gait_bob(const Rig& rig, const BodyPlan& plan, float g, float g1, float g15) {
  const float wp = rig.walk_phase;
  const float size = plan.size;
  BobAndGround out{0.0f, plan.ground};
  switch (plan.gait) {
    case Gait::Walker:
      if (plan.rests_on_ground) {
        out.bob = -1.2f * std::fabs(std::sin(wp)) * size * g1;
      } else {
        switch (plan.walk_style) {
          case 1: out.bob = -std::fabs(std::sin(wp)) * 1.6f * 2.2f * size * g15; break;
          case 3:
            out.ground *= 1.03f;
            out.bob = std::sin(2.0f * wp) * 1.6f * 1.6f * size * g15;
            break;
          case 4:
            out.ground *= 0.82f;
            out.bob = std::sin(2.0f * wp) * 1.6f * 0.6f * size * g15;
            break;
          default: out.bob = std::sin(2.0f * wp) * 1.6f * size * g15; break;
        }
      }
      if (plan.winged && g > 0.9f) out.ground += 6.0f * size;
      break;
    case Gait::Tentacled:
      out.bob = 2.0f * std::sin(2.0f * wp) * g15 + 2.0f * std::sin(2.0f * rig.clock) * size;
      break;
    case Gait::Flier: out.bob = 5.0f * std::sin(2.2f * rig.clock) * size; break;
    case Gait::Hopper: out.bob = g15 > 0.05f ? -22.0f * std::fabs(std::sin(0.7f * wp)) * size * g1 : 0.0f; break;
    case Gait::Goo: out.bob = -4.0f * std::fabs(std::sin(0.9f * wp)) * size * g15; break;
    case Gait::Wriggler:
    case Gait::Inchworm: break;
  }
  return out;
}

void apply_idle_effects(const Rig& rig, const BodyPlan& plan, BobAndGround& bg) {
  if (rig.idle_kind == 0) return;
  const float length = idle_lengths[std::min<std::size_t>(rig.idle_kind, 5)];
  const float m = std::clamp(rig.idle_progress / length, 0.0f, 1.0f);
  if (rig.idle_kind == 2 && !plan.rests_on_ground) {
    // Two ramps lower the body in the first sixth of the pose, hold it 22 % down and raise it in
    // the last sixth: m = 0.5 gives 0.78 of the height, m = 1/12 gives 0.89. update_rig eases
    // toward this, so the visible dip lags.
    bg.ground *= 1.0f - 0.22f * std::min(6.0f * (1.0f - m), 1.0f) * std::min(6.0f * m, 1.0f);
  } else if (rig.idle_kind == 3) {
    bg.bob -= 14.0f * std::sin(m * pi) * plan.size;
  }
}

void update_look(Rig& rig, float vx, float vy, float speed) {
  if (speed > 1.0f) {
    rig.look_x = vx / speed;
    rig.look_y = vy / speed;
  } else if (rig.idle_kind == 1) {
    rig.look_x = std::sin(2.4f * rig.idle_progress);
    rig.look_y = 0.3f * std::sin(1.3f * rig.idle_progress) + 0.1f;
  } else {
    rig.look_x = sign_of(rig.facing);
    rig.look_y = 0.1f;
  }
}

void move_feet_in_flight(Rig& rig, const BodyPlan& plan, float dt) {
  static constexpr float lifts[5] = {1.0f, 1.4f, 1.0f, 2.2f, 0.55f};
  const float lift = lifts[std::min<std::size_t>(plan.walk_style, 4)];
  for (std::size_t k = 0; k < plan.limbs.size(); ++k) {
    const Limb& limb = plan.limbs[k];
    if (limb.kind != LimbKind::Legs) continue;
    for (std::size_t side = 0; side < 2; ++side) {
      Foot& foot = rig.feet[2 * k + side];
      if (!(foot.progress < 1.0f)) continue;
      foot.progress = std::min(foot.progress + dt / std::max(foot.duration, 1e-6f), 1.0f);
      const float p = foot.progress;
      // Smoothstep starts and ends at zero speed, and the sine arch is back at the ground when p
      // reaches 1. A leg of 40 with lift 2.2 peaks at 40 x 0.22 x 2.2 = 19.4 units.
      const float s = (3.0f - 2.0f * p) * p * p;
      foot.x = foot.from_x + (foot.to_x - foot.from_x) * s;
      foot.y = foot.from_y + (foot.to_y - foot.from_y) * s - std::sin(p * pi) * limb.length * 0.22f * lift;
    }
  }
}

struct StepContext {
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float speed = 0.0f;  // E
  float h = 0.0f;      // step length scale H
  float a = 0.0f;      // fraction of H a planted foot may drift
};

// The resting spot runs 0.18 s ahead of the body: at 100 units per second a foot aims 18 units
// forward.
RigPoint foot_home(const Rig& rig, const BodyPlan& plan, const Limb& limb, std::size_t side,
                   const StepContext& c) {
  const SideOffset o = side_offset(plan, side);
  return {c.x + sign_of(rig.facing) * (limb.root_x + o.dx) + 0.18f * c.vx, c.y + o.dy + 0.18f * c.vy};
}

float distance(float ax, float ay, float bx, float by) {
  const float dx = ax - bx;
  const float dy = ay - by;
  return std::sqrt(dx * dx + dy * dy);
}

// Works in two passes: first it measures how far each group's planted feet have drifted and which
// groups have a foot in the air, then it starts steps. Measuring first lets every foot be judged
// against the same group errors.
void step_feet(Rig& rig, const BodyPlan& plan, const StepContext& c) {
  // Legs alternate in two groups by (index among legs + side) parity.
  float group_error[2] = {0.0f, 0.0f};
  bool in_air[2] = {false, false};
  const float reach = std::max(c.a * c.h, 0.001f);
  std::size_t leg = 0;
  for (std::size_t k = 0; k < plan.limbs.size(); ++k) {
    const Limb& limb = plan.limbs[k];
    if (limb.kind != LimbKind::Legs) continue;
    for (std::size_t side = 0; side < 2; ++side) {
      const Foot& foot = rig.feet[2 * k + side];
      // leg counts legs only, so an arm pair in between does not upset the rhythm. With two leg
      // pairs, the near foot of one and the far foot of the other share a group: a diagonal trot.
      const std::size_t group = (leg + side) % 2;
      if (foot.progress < 1.0f) {
        in_air[group] = true;
        continue;
      }
      const RigPoint home = foot_home(rig, plan, limb, side, c);
      group_error[group] = std::max(group_error[group], distance(foot.x, foot.y, home.x, home.y) / reach);
    }
    ++leg;
  }
  const float larger = std::max(group_error[0], group_error[1]);
  // With no motion there is no direction to lead the step in.
  const bool moving = c.speed > 1e-6f;
  const float lead_x = moving ? c.vx / c.speed : 0.0f;
  const float lead_y = moving ? c.vy / c.speed : 0.0f;
  leg = 0;
  for (std::size_t k = 0; k < plan.limbs.size(); ++k) {
    const Limb& limb = plan.limbs[k];
    if (limb.kind != LimbKind::Legs) continue;
    for (std::size_t side = 0; side < 2; ++side) {
      Foot& foot = rig.feet[2 * k + side];
      const std::size_t group = (leg + side) % 2;
      if (foot.progress < 1.0f) continue;
      const RigPoint home = foot_home(rig, plan, limb, side, c);
      const float dist = distance(foot.x, foot.y, home.x, home.y);
      const bool overstretched = dist > 1.2f * limb.length;
      // A group may start only while the other is fully planted, and then only if it has drifted
      // more or either has passed the reach. in_air is updated as steps begin, so when both
      // qualify the first foot to step holds the other group down. An overstretched foot does not
      // wait for this.
      const bool turn =
          !in_air[1 - group] && (group_error[group] > group_error[1 - group] || larger > 1.0f);
      if (!overstretched && !turn) continue;
      // A foot this far off, over 120 units for a leg of 30, is set down at its home without a
      // swing.
      if (dist > 4.0f * limb.length) {
        foot.x = foot.from_x = foot.to_x = home.x;
        foot.y = foot.from_y = foot.to_y = home.y;
      } else if (dist > c.a * c.h || overstretched) {
        foot.from_x = foot.x;
        foot.from_y = foot.y;
        foot.to_x = home.x + lead_x * c.h * 0.25f;
        foot.to_y = home.y + lead_y * c.h * 0.25f;
        // Faster bodies take quicker steps: H = 20 at 60 units per second gives 0.15 s, held
        // between 0.09 and 0.3.
        foot.duration = std::clamp(0.45f * c.h / std::max(c.speed, 1.0f), 0.09f, 0.3f);
        foot.progress = 0.0f;
        in_air[group] = true;
      }
    }
    ++leg;
  }
}

// Keeps a chain point above its ground line, at the segment length from the point before it.
void hold_above(RigPoint& p, const RigPoint& prev, float line_y, float seg_len, float angle) {
  if (!(p.y > line_y)) return;
  // Pythagoras along the line: with prev 3 above it and a segment of 5, 4 is left sideways. If the
  // line is out of reach, dx is 0 and the point lands on the line directly in line with prev.
  const float dy = line_y - prev.y;
  const float dx = std::sqrt(std::max(seg_len * seg_len - dy * dy, 0.0f));
  p.y = line_y;
  p.x = prev.x + (std::cos(angle) < 0.0f ? -dx : dx);
}

// Eases a point toward its aim rather than normalising a direction, so a point already at its aim is
// simply left there.
void move_chain_point(RigPoint& p, const RigPoint& prev, float angle, float seg_len, float follow,
                      RigPoint trail, float line_y) {
  // prev has already moved in this step, so the chain settles from root to tip.
  const float aim_x = prev.x + std::cos(angle) * seg_len;
  const float aim_y = prev.y + std::sin(angle) * seg_len;
  p.x += (aim_x - p.x) * follow;
  p.y += (aim_y - p.y) * follow;
  p.x += trail.x;
  p.y += trail.y;
  hold_above(p, prev, line_y, seg_len, angle);
}

void update_tentacles(Rig& rig, const BodyPlan& plan, const StepContext& c, float g1, float g15, float dt) {
  const float fs = sign_of(rig.facing);
  const bool soft = plan.gait == Gait::Tentacled || plan.gait == Gait::Goo;
  const float amp = soft ? 0.4f * g15 + 0.35f : 0.3f * g15 + 0.3f;
  const float follow = std::min(14.0f * dt, 1.0f);
  for (std::size_t k = 0; k < plan.limbs.size(); ++k) {
    const Limb& limb = plan.limbs[k];
    if (limb.kind != LimbKind::Tentacles) continue;
    for (std::size_t side = 0; side < 2; ++side) {
      RigChain& chain = rig.chains[2 * k + side];
      const std::size_t n = chain.size();
      if (n < 2) continue;
      // Alternates over limbs and sides, so neighbours curl and fan out opposite ways; pi / 2
      // below is straight down.
      const float d = (k + side) % 2 == 0 ? 1.0f : -1.0f;
      float base = pi / 2.0f - 0.15f * fs;
      float curl = 1.4f * limb.style + 1.6f;
      if (plan.gait == Gait::Goo) {
        base = pi / 2.0f + 1.25f * d;
        curl = 0.35f;
      } else if (plan.gait == Gait::Tentacled) {
        base = pi / 2.0f + 0.55f * d;
        curl = 0.6f;
      }
      const float seg_len = limb.length / static_cast<float>(n - 1);
      const float line_y = c.y - (side == 1 ? 5.0f * plan.size : 0.0f);
      chain[0] = chain_root(rig, plan, limb, side, c.x, c.y);
      for (std::size_t i = 1; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float q = fi / static_cast<float>(n);
        const float wave = std::sin(3.0f * rig.clock - 0.7f * fi + 1.7f * static_cast<float>(side) +
                                    6.0f * limb.style + rig.walk_phase);
        const float angle = base + curl * d * q * q - (0.25f + 0.5f * g1) * fs * q + amp * q * wave;
        const RigPoint trail{-0.3f * c.vx * dt * q, -0.3f * c.vy * dt * q};
        move_chain_point(chain[i], chain[i - 1], angle, seg_len, follow, trail, line_y);
      }
    }
  }
}

void update_tail(Rig& rig, const BodyPlan& plan, const StepContext& c, float g15, float dt) {
  if (rig.tail_points.size() != tail_point_count || !plan.tail) return;
  const float fs = sign_of(rig.facing);
  const float w = rig.idle_kind == 5 ? std::sin(std::min(rig.idle_progress / 2.2f, 1.0f) * pi) : 0.0f;
  const float seg_len = plan.tail->tail_length / 7.0f;
  const float follow = std::min(10.0f * dt, 1.0f);
  rig.tail_points[0] = tail_anchor(rig, plan, c.x, c.y);
  for (std::size_t i = 1; i < tail_point_count; ++i) {
    const float fi = static_cast<float>(i);
    const float q = fi / 7.0f;
    const float wave = std::sin((2.6f + 6.0f * w) * rig.clock - 0.6f * fi);
    // Starts from straight back. The 0.35 - 0.6 x q term droops the tail near its root and lifts
    // it past q = 0.58, and fs mirrors this for either direction.
    const float angle =
        (rig.facing > 0.0f ? pi : 0.0f) - (0.35f - 0.6f * q) * fs + (0.45f * w + 0.25f * g15 + 0.15f) * q * wave;
    const RigPoint trail{-0.2f * c.vx * dt * q, -0.2f * c.vy * dt * q};
    move_chain_point(rig.tail_points[i], rig.tail_points[i - 1], angle, seg_len, follow, trail, c.y);
  }
}

}  // namespace

// With y down a positive angle turns clockwise on screen: (10, 0) about the origin by a quarter
// turn gives (0, 10). A zero angle returns the point untouched, free of rounding.
RigPoint rotate_about(float pivot_x, float pivot_y, float x, float y, float angle) {
  if (angle == 0.0f) return {x, y};
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float dx = x - pivot_x;
  const float dy = y - pivot_y;
  return {pivot_x + dx * c - dy * s, pivot_y + dy * c + dx * s};
}

RigPoint tail_anchor(const Rig& rig, const BodyPlan& plan, float x, float y) {
  if (plan.segments.empty()) return {x, y};
  const BodySegment& rear = plan.segments.front();
  const float ax = rear.x - 0.8f * rear.rx * plan.spine_cos;
  const float ay = rear.y - 0.8f * rear.rx * plan.spine_sin;
  const RigPoint r = rotate_about(plan.lean_pivot_x, plan.lean_pivot_y, ax, ay, rig.lean);
  return {r.x * rig.facing + x, r.y - rig.ground + rig.bob + y};
}

// Lays out feet and chains afresh, two entries per limb with the near side first, whatever the
// limb kind; the per-step code relies on 2 x k + side for both lists. Facing, ground and lean are
// set first because chain_root and tail_anchor read them.
void rig_build(Rig& rig, const BodyPlan& plan, float x, float y, float facing) {
  rig.feet.clear();
  rig.chains.clear();
  rig.tail_points.clear();
  rig.facing = facing;
  rig.ground = plan.ground;
  rig.lean = plan.lean_angle;
  const float fs = sign_of(facing);
  for (const Limb& limb : plan.limbs) {
    for (std::size_t side = 0; side < 2; ++side) {
      const SideOffset o = side_offset(plan, side);
      Foot foot;
      foot.x = foot.from_x = foot.to_x = x + fs * (limb.root_x + o.dx);
      foot.y = foot.from_y = foot.to_y = y + o.dy;
      foot.progress = 1.0f;
      foot.duration = 0.2f;
      rig.feet.push_back(foot);

      RigChain chain;
      if (limb.kind == LimbKind::Tentacles) {
        // A chain holds one point more than it has pieces, so the cap leaves room for the root.
        const std::size_t pieces = std::min<std::size_t>(limb.pieces, max_chain_points - 1);
        const RigPoint root = chain_root(rig, plan, limb, side, x, y);
        const float step = limb.length / static_cast<float>(std::max<std::size_t>(pieces, 1));
        for (std::size_t i = 0; i <= pieces; ++i) chain.push_back({root.x, root.y + step * static_cast<float>(i)});
      }
      rig.chains.push_back(chain);
    }
  }
  if (plan.tail) {
    const RigPoint anchor = tail_anchor(rig, plan, x, y);
    for (std::size_t i = 0; i < tail_point_count; ++i) {
      const float along = plan.tail->tail_length * static_cast<float>(i) / 7.0f;
      rig.tail_points.push_back({anchor.x - facing * along, anchor.y});
    }
  }
  rig.built = true;
}

Rig rig_new(const BodyPlan& plan, float x, float y) {
  Rig rig;
  rig.ground = plan.ground;
  rig.bob = 0.0f;
  rig.facing = 1.0f;
  rig_build(rig, plan, x, y, 1.0f);
  return rig;
}

void update_rig(Rig& rig, const BodyPlan& plan, float x, float y, float vx, float vy, float dt) {
  // Builds again when the limb count no longer matches, since feet and chains are indexed by the
  // plan's limbs.
  if (!rig.built || rig.feet.size() != 2 * plan.limbs.size()) rig_build(rig, plan, x, y, vx < 0.0f ? -1.0f : 1.0f);

  rig.clock += dt;
  rig.bounce_clock += dt;
  rig.stretch_clock += dt;
  // Exponential decay does not depend on step length; a bounce halves in about 0.32 s.
  rig.bounce *= std::exp(-2.2f * dt);
  if (rig.bounce < 0.01f) rig.bounce = 0.0f;

  const float e = std::sqrt(vx * vx + vy * vy);
  rig.speed += (e - rig.speed) * std::min(8.0f * dt, 1.0f);
  // Speed relative to the plan's own, eased so gait effects fade in and out; advance_idle and the
  // feet get the raw e.
  const float g = rig.speed / std::max(plan.speed, 1.0f);
  const float g1 = std::min(g, 1.0f);
  const float g15 = std::min(g, 1.5f);

  advance_facing(rig, vx, dt);
  const float h = stride_scale(plan);
  // The phase follows distance, not time: at stride 1 it gains pi for each H walked, so the bob
  // keeps pace with the ground covered.
  rig.walk_phase += dt * e / std::max(h, 1.0f) * pi * plan.stride;
  advance_idle(rig, plan, e, dt);

  BobAndGround bg = gait_bob(rig, plan, g, g1, g15);
  apply_idle_effects(rig, plan, bg);
  rig.ground += (bg.ground - rig.ground) * std::min(5.0f * dt, 1.0f);
  rig.bob = bg.bob;

  const float swing = std::fabs(std::sin(rig.walk_phase));
  const float lean_target = plan.lean_angle * (plan.rests_on_ground ? 1.0f - 0.3f * swing * g1 : 1.0f);
  rig.lean += (lean_target - rig.lean) * std::min(6.0f * dt, 1.0f);
  rig.tilt = plan.walk_style == 2 ? 0.13f * std::sin(rig.walk_phase) * g1 : 0.0f;
  rig.flap_phase += dt * (plan.gait == Gait::Flier ? 9.0f + 5.0f * g15 : (g15 > 0.6f ? 7.0f : 1.2f));

  const float w = static_cast<float>(plan.pattern_seed) * 0.001f + rig.clock * 0.37f;
  rig.blink = w - std::trunc(w) < 0.03f ? 1u : 0u;
  update_look(rig, vx, vy, e);

  // While walking a foot may drift half of H, when nearly still only 0.08: with H = 20, 10 units
  // against 1.6, so the feet gather under a stopped body.
  const StepContext c{x, y, vx, vy, e, h, e > 1.0f ? 0.5f : 0.08f};
  // Flights move before new steps start, so a foot landing now already counts as planted.
  // Tentacles and tail come last because they hang from the facing, ground, bob and lean set
  // above.
  move_feet_in_flight(rig, plan, dt);
  step_feet(rig, plan, c);
  update_tentacles(rig, plan, c, g1, g15, dt);
  update_tail(rig, plan, c, g15, dt);
}

}  // namespace wendle
