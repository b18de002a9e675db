// Expression of a genome into a body plan. All arithmetic is f32 in the order the formulas are written,
// since the looks of every monster (and the golden tests) depend on the exact bits.
#include "sim/monster/genome.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/monster/creature.h"
#include "sim/monster/rig.h"

namespace wendle {

// Infinities of either sign and NaN become 0, so plus infinity does not turn into 1. The finite
// test has to come first because std::clamp hands a NaN back unchanged.
float clamp_gene(float g) {
  if (!std::isfinite(g)) return 0.0f;
  return std::clamp(g, 0.0f, 1.0f);
}

// express_genome reads its genes through this, so the formulas below can count on values from 0 to
// 1. A factor such as 3.99 then keeps a gene of exactly 1 below 4.
Genome clamp_genome(const Genome& genome) {
  Genome out;
  for (std::size_t i = 0; i < gene_count; ++i) out.genes[i] = clamp_gene(genome.genes[i]);
  return out;
}

namespace {

using Genes = std::array<float, gene_count>;

// Each unit stands for a mirrored pair, which is why limb_summary doubles the numbers.
struct LimbCounts {
  std::uint32_t legs = 0;
  std::uint32_t arms = 0;
  std::uint32_t tentacles = 0;
  std::uint32_t wings = 0;
};

// Meant for the limbs that spread_limbs kept. Counting the raw ones would credit a monster with
// limbs it lost for want of room.
LimbCounts count_limbs(const LimbList& limbs) {
  LimbCounts n;
  for (const Limb& l : limbs) {
    switch (l.kind) {
      case LimbKind::Legs: ++n.legs; break;
      case LimbKind::Arms: ++n.arms; break;
      case LimbKind::Tentacles: ++n.tentacles; break;
      case LimbKind::Wings: ++n.wings; break;
    }
  }
  return n;
}

// Shared facts of one expression that later steps read.
struct Frame {
  std::uint32_t n = 0;  // segment count - 1
  float c = 0.0f;       // body unit
  float spine_angle = 0.0f;
  float u = 0.0f;  // head radius
  float hue = 0.0f;
};

// Needs f.c set beforehand and fills in f.n and f.spine_angle. Segments are stored from rear to
// front, so segments.front() is the rump and segments.back() carries the head.
void build_spine(const Genes& g, BodyPlan& p, Frame& f) {
  f.n = static_cast<std::uint32_t>(table_index(g[1] * 3.99f, max_segments));
  const std::uint32_t count = f.n + 1u;
  p.upright = count < 4u && g[32] > 0.62f;
  // An upright spine tilts by 0.75 to 1.2 radians: g[32] = 0.81 gives 0.19 / 0.38 * 0.45 + 0.75 =
  // 0.975. Other spines stay within 0.3, except that a four-segment body with a high gene reaches
  // about 0.48.
  const float tilt = p.upright ? (g[32] - 0.62f) / 0.38f * 0.45f + 0.75f : g[32] / 0.62f * 0.3f;
  // Y grows downwards throughout the plan, so a negative angle lifts the front end.
  f.spine_angle = -tilt;
  p.spine_cos = std::cos(f.spine_angle);
  p.spine_sin = std::sin(f.spine_angle);

  const float c = f.c;
  const float body_length = (0.3f * static_cast<float>(count) + 0.6f) * c * (1.6f * g[2] + 1.0f);
  const float taper = g[4] * 0.7f - 0.35f;
  const float r0 = (g[3] * 0.5f + 0.8f) * c;
  const float least_half = body_length / static_cast<float>(count) * 0.55f + 0.35f * c;

  p.segments.clear();
  // A single segment sits at the origin and skips the loop, whose division by f.n would be 0 / 0
  // here.
  if (count == 1u) {
    p.segments.push_back({0.0f, 0.0f, (g[2] * 0.45f + 1.0f) * r0, r0, f.spine_angle});
    return;
  }
  for (std::uint32_t k = 0; k <= f.n; ++k) {
    // Runs from -0.5 at the rear to 0.5 at the front, so three segments get -0.5, 0 and 0.5 and
    // the spine is centred on the origin. With taper at 0.35 the rear radius is 0.65 of r0 and the
    // front one 1.35.
    const float fk = static_cast<float>(k) / static_cast<float>(f.n) - 0.5f;
    BodySegment s;
    s.ry = (2.0f * taper * fk + 1.0f) * r0;
    // The floor grows with the body length per segment, so a long thin spine gets stretched
    // segments.
    s.rx = std::max(0.85f * s.ry, least_half);
    s.x = p.spine_cos * fk * body_length * 0.8f;
    s.y = p.spine_sin * fk * body_length * 0.8f;
    s.rotation = f.spine_angle;
    p.segments.push_back(s);
  }
}

// Hangs the head on the foremost segment, so the spine must be built first. It sets f.u, which
// scales the eyes and horns later on.
void build_head(const Genes& g, BodyPlan& p, Frame& f) {
  const float c = f.c;
  f.u = (g[5] * 0.5f + 0.7f) * c;
  p.head_radius = f.u;
  p.head_width = f.u * (g[6] * 0.4f + 0.95f);
  const BodySegment& front = p.segments.back();
  p.head_x = front.x + p.spine_cos * 0.7f * front.rx;
  p.head_y = front.y + p.spine_sin * 0.7f * front.rx;
  p.neck = g[7] * c;
  p.head_x += 0.45f * p.head_width + 0.5f * p.neck;
  // Subtracting moves the head up. A longer neck raises it as well as pushing it forward, and an
  // upright body lifts it by a further 0.35 head radii.
  p.head_y += -0.35f * front.ry - 0.75f * p.neck - (p.upright ? 0.35f * f.u : 0.0f);
}

// Hues are offset without wrapping: h = 0.1 with an accent offset of -0.33 is passed on as -0.23.
// The caps on saturation and lightness keep the derived shades short of pure white or full
// saturation.
void build_colours(const Genes& g, BodyPlan& p, Frame& f) {
  constexpr float accent_offsets[5] = {0.5f, 0.08f, -0.08f, 0.33f, -0.33f};
  const float h = g[8];
  const float s = g[9] * 0.5f + 0.35f;
  const float l = g[10] * 0.3f + 0.38f;
  f.hue = h;
  p.body_colour = hsl_to_rgba(h, s, l);
  p.light_colour = hsl_to_rgba(h, s, std::min(l + 0.08f + 0.12f * g[14], 0.85f));
  p.belly_colour = hsl_to_rgba(h + 0.04f, s * 0.6f, std::min(l + 0.22f, 0.9f));
  p.accent_colour = hsl_to_rgba(h + accent_offsets[table_index(g[11] * 4.99f, 5)], std::min(s + 0.1f, 0.95f),
                                std::max(l - 0.12f, 0.22f));
  p.limb_colour = hsl_to_rgba(h + g[31] * 0.12f - 0.06f, s * 0.9f, l * 0.9f);
  // Starting from a copy keeps the alpha of the limb colour, as the next lines darken just red,
  // green and blue.
  p.far_limb_colour = p.limb_colour;
  p.far_limb_colour.r = std::clamp(p.limb_colour.r * 0.72f, 0.0f, 1.0f);
  p.far_limb_colour.g = std::clamp(p.limb_colour.g * 0.72f, 0.0f, 1.0f);
  p.far_limb_colour.b = std::clamp(p.limb_colour.b * 0.72f, 0.0f, 1.0f);
  p.outline_colour = hsl_to_rgba(h, std::min(s * 0.8f, 0.6f), 0.14f);
  p.eye_colour = hsl_to_rgba(h + 0.15f, 0.25f, 0.97f);
  p.pupil_colour = hsl_to_rgba(h + 0.5f, 0.5f, 0.1f);
  p.horn_colour = hsl_to_rgba(0.11f, 0.35f, 0.82f);
}

void build_eyes(const Genes& g, BodyPlan& p, const Frame& f) {
  // Two eyes fill three of the six entries, which makes them the commonest outcome for evenly
  // spread genes.
  constexpr std::uint32_t eye_counts[6] = {1, 2, 2, 2, 3, 4};
  const std::uint32_t t = eye_counts[table_index(g[15] * 5.99f, 6)];
  const float tf = static_cast<float>(t);
  const float u = f.u;
  const float r = (g[16] * 0.22f + 0.28f) * u / std::max(std::sqrt(tf), 1.0f) * 1.2f;
  const float stalk = g[17] > 0.82f ? 0.9f * u : 0.0f;
  p.eyes.clear();
  for (std::uint32_t l = 0; l < t; ++l) {
    // A lone eye has no neighbour to space it from, so q only exists for two or more.
    const float q = t >= 2u ? static_cast<float>(l) / (tf - 1.0f) : 0.0f;
    const float h = t == 1u ? 0.5f : q;
    Eye e;
    // In head widths, a lone eye sits at 0.25, a pair at 0.05 and 0.45, and three eyes at -0.25,
    // 0.15 and 0.55.
    e.x = (t >= 3u ? q * 0.8f - 0.25f : h * 0.4f + 0.05f) * p.head_width;
    // Distance from the middle of the row. Outer eyes are set higher than inner ones, and more so
    // from three eyes up.
    const float k = std::fabs(h - 0.5f);
    e.y = -(0.4f * k + 0.15f) * u;
    if (t >= 3u) e.y -= 0.25f * u * k;
    e.radius = r;
    e.stalk = stalk;
    p.eyes.push_back(e);
  }
  // One shared radius is cut down until the closest pair fits. At 1 / 2.25 of their distance, two
  // radii cover about 0.89 of it, so neighbouring eyes keep a gap. This needs the final positions,
  // hence the second pass.
  float radius = r;
  for (std::size_t i = 0; i < p.eyes.size(); ++i) {
    for (std::size_t j = i + 1; j < p.eyes.size(); ++j) {
      const float dx = p.eyes[i].x - p.eyes[j].x;
      const float dy = p.eyes[i].y - p.eyes[j].y;
      radius = std::min(radius, std::sqrt(dx * dx + dy * dy) / 2.25f);
    }
  }
  for (Eye& e : p.eyes) e.radius = radius;
}

void build_horns_teeth_tail(const Genes& g, BodyPlan& p, const Frame& f) {
  constexpr std::uint32_t horn_counts[5] = {0, 0, 1, 2, 2};
  const std::uint32_t count = horn_counts[table_index(g[20] * 4.99f, 5)];
  const float u = f.u;
  p.horns.clear();
  for (std::uint32_t l = 0; l < count; ++l) {
    Horn h;
    // A single horn is centred. A pair sits at -0.35 and 0.25 head widths, the second one a tenth
    // shorter.
    h.x = count == 1u ? 0.0f : (0.6f * static_cast<float>(l) - 0.35f) * p.head_width;
    h.y = -0.7f * u;
    h.length = (g[21] + 0.5f) * u * (l == 0u ? 1.0f : 0.9f);
    h.tilt = g[22] * 2.0f - 1.0f;
    p.horns.push_back(h);
  }
  p.teeth = saturate_cast<std::uint8_t>(std::clamp(g[19] * 4.0f, 0.0f, 255.0f));
  if (g[25] > 0.35f) {
    // segments.front() is the rear segment, so the tail's second measure follows the rump's radius
    // and not the chest's.
    p.tail = Tail{(g[26] * 2.4f + 1.0f) * f.c, p.segments.front().ry * (g[27] * 0.35f + 0.25f)};
  } else {
    p.tail.reset();
  }
}

LimbKind limb_kind_of(float g) {
  if (g < 0.33f) return LimbKind::Legs;
  if (g < 0.6f) return LimbKind::Tentacles;
  if (g < 0.8f) return LimbKind::Wings;
  return LimbKind::Arms;
}

// Gives 6 to 10 pieces.
std::uint64_t tentacle_pieces(float g) { return saturate_cast<std::uint64_t>(std::min(g, 1.0f) * 4.0f) + 6u; }

// Reads four slots of seven genes each, from g[33] to g[60]. Within a slot the offsets are
// presence, kind, position, length, thickness, pieces and style. Positions depend on the finished
// segments, and the raw limbs still have to pass through spread_limbs, which may move or drop
// some.
void build_limbs(const Genes& g, BodyPlan& p, const Frame& f) {
  const float c = f.c;
  const float span = static_cast<float>(f.n + 1u);
  LimbList raw;
  for (std::uint32_t s = 0; s < 4u; ++s) {
    const std::size_t b = 33u + 7u * s;
    if (!(g[b] >= 0.5f)) continue;
    Limb limb;
    limb.kind = limb_kind_of(g[b + 1]);
    std::size_t index = 0;
    // Upright bodies carry arms and wings on the top segment, legs and tentacles on the bottom
    // one. On other bodies the position gene picks the segment, and its fraction the place along
    // it: with three segments, 0.5 * 3 = 1.5 means the centre of segment 1.
    if (p.upright) {
      const bool high = limb.kind == LimbKind::Arms || limb.kind == LimbKind::Wings;
      index = high ? f.n : 0u;
    } else {
      // A gene of exactly 1 would land one past the last segment, so the index is capped at f.n.
      index = std::min<std::size_t>(f.n, table_index(g[b + 2] * span, max_segments));
    }
    const BodySegment& seg = p.segments[index];
    const HalfExtents e = ellipse_half_extents(seg);
    limb.root_x = (fract_f32(g[b + 2] * span) - 0.5f) * e.hx * (p.upright ? 0.5f : 1.0f) + seg.x;
    float factor = 0.0f;
    // Root heights follow from y pointing down: legs and tentacles start below the segment's
    // centre, arms slightly below it, wings near the top.
    switch (limb.kind) {
      case LimbKind::Legs:
        limb.root_y = seg.y + 0.6f * e.hy;
        factor = g[b + 3] * 1.5f + 1.1f;
        break;
      case LimbKind::Tentacles:
        limb.root_y = seg.y + 0.6f * e.hy;
        factor = g[b + 3] * 1.8f + 1.4f;
        break;
      case LimbKind::Arms:
        limb.root_x += 0.25f * e.hx;
        limb.root_y = seg.y + 0.1f * e.hy;
        factor = g[b + 3] + 1.0f;
        break;
      case LimbKind::Wings:
        limb.root_x -= 0.1f * e.hx;
        limb.root_y = seg.y - 0.7f * e.hy;
        factor = g[b + 3] * 1.6f + 1.8f;
        break;
    }
    limb.length = factor * c;
    limb.thickness = (g[b + 4] * 0.2f + 0.16f) * c;
    if (limb.kind == LimbKind::Tentacles) {
      limb.pieces = tentacle_pieces(g[b + 5]);
    } else {
      limb.pieces = g[b + 5] > 0.75f ? 3u : 2u;
    }
    // Records the gene slot, since spread_limbs reorders the list and the index there no longer
    // tells it.
    limb.slot = s;
    limb.style = g[b + 6];
    raw.push_back(limb);
  }
  // The range in which limbs may be shifted covers the inner three quarters of each segment's
  // half-width. The first segment seeds both bounds, so the zeros above never widen them.
  float min_x = 0.0f;
  float max_x = 0.0f;
  for (std::size_t i = 0; i < p.segments.size(); ++i) {
    const BodySegment& seg = p.segments[i];
    const float hx = ellipse_half_extents(seg).hx;
    const float lo = seg.x - 0.75f * hx;
    const float hi = seg.x + 0.75f * hx;
    min_x = i == 0 ? lo : std::min(min_x, lo);
    max_x = i == 0 ? hi : std::max(max_x, hi);
  }
  p.limbs = spread_limbs(raw, min_x, max_x, 0.55f * c);
}

// Segments then head, as the tipping test weighs them.
FixedList<BodyMass, max_segments + 1> body_masses(const BodyPlan& p, float u) {
  FixedList<BodyMass, max_segments + 1> masses;
  for (const BodySegment& s : p.segments) {
    const HalfExtents e = ellipse_half_extents(s);
    masses.push_back({s.x, s.y, e.hx, e.hy});
  }
  masses.push_back({p.head_x, p.head_y, p.head_width, u});
  return masses;
}

// Leans a body whose weight lies beyond its outermost legs until it touches the ground.
// settle_body must have set p.ground first. The lean fields are reset at the top so that each
// early return leaves an unleaned plan.
void apply_tipping(BodyPlan& p, float c, float u) {
  p.lean_angle = 0.0f;
  p.lean_pivot_x = 0.0f;
  p.lean_pivot_y = 0.0f;
  p.rests_on_ground = false;

  const Limb* front = nullptr;
  const Limb* rear = nullptr;
  for (const Limb& l : p.limbs) {
    if (l.kind != LimbKind::Legs) continue;
    if (front == nullptr || l.root_x > front->root_x) front = &l;
    if (rear == nullptr || l.root_x < rear->root_x) rear = &l;
  }
  if (front == nullptr) return;

  const auto masses = body_masses(p, u);
  const std::span<const BodyMass> mass_span(masses.begin(), masses.size());
  float weighted = 0.0f;
  float total = 0.0f;
  // Half-width times half-height stands in for the area of each ellipse. The constant factor pi
  // would cancel in the average.
  for (const BodyMass& m : masses) {
    weighted += m.x * m.half_width * m.half_height;
    total += m.half_width * m.half_height;
  }
  const float com = weighted / std::max(total, 0.001f);
  const float d = 0.35f * c;
  float overhang = 0.0f;
  const Limb* pivot = nullptr;
  if (com > front->root_x + d) {
    overhang = com - front->root_x - d;
    pivot = front;
  } else if (com < rear->root_x - d) {
    // Negative for weight behind the rear legs, positive for weight ahead of the front ones. The
    // sign later picks the direction of the lean.
    overhang = -(rear->root_x - d - com);
    pivot = rear;
  } else {
    return;
  }
  const float px = pivot->root_x;
  const float py = pivot->root_y;
  // A body that already reaches the ground line without leaning needs no tilt.
  if (lowest_body_point(mass_span, px, py, 0.0f) >= p.ground) return;

  const float sign = overhang > 0.0f ? 1.0f : -1.0f;
  // The lean is limited to between 0.08 and 0.4 radians. An overhang of 0.6c gives 0.5 * 0.32 +
  // 0.08 = 0.24.
  const float limit = sign * (std::min(std::fabs(overhang) / (1.2f * c), 1.0f) * 0.32f + 0.08f);
  p.lean_pivot_x = px;
  p.lean_pivot_y = py;
  // Tries forty even steps from the smallest angle up, so the body stops at the first one that
  // touches the ground.
  for (int k = 1; k <= 40; ++k) {
    const float angle = static_cast<float>(k) * limit / 40.0f;
    if (lowest_body_point(mass_span, px, py, angle) >= p.ground) {
      p.lean_angle = angle;
      p.rests_on_ground = true;
      return;
    }
  }
  p.lean_angle = limit;
  const float lowest = lowest_body_point(mass_span, px, py, limit);
  // The full lean did not reach the ground. If the weight is far out and the body came close, the
  // ground line moves up to meet it: with ground 40 and lowest 25, 25 exceeds 22 and the ground
  // becomes 25. Otherwise the monster stays leaning clear of the ground.
  if (std::fabs(overhang) > 0.5f * c && lowest > 0.55f * p.ground) {
    p.rests_on_ground = true;
    p.ground = lowest;
  }
}

// Ground line, gait and the base speed factor M.
float settle_body(const Genes& g, BodyPlan& p, const Frame& f, const LimbCounts& n) {
  const float c = f.c;
  float bottom = 0.0f;
  for (std::size_t i = 0; i < p.segments.size(); ++i) {
    const float b = p.segments[i].y + ellipse_half_extents(p.segments[i]).hy;
    bottom = i == 0 ? b : std::max(bottom, b);
  }
  // The order of these cases decides the gait: legs win over tentacles, and tentacles over wings.
  // A winged monster with legs is therefore a Walker, and a Flier has neither legs nor tentacles.
  if (n.legs > 0) {
    float least = 0.0f;
    float longest = 0.0f;
    bool first = true;
    for (const Limb& l : p.limbs) {
      if (l.kind != LimbKind::Legs) continue;
      least = first ? l.root_y + l.length : std::min(least, l.root_y + l.length);
      longest = first ? l.length : std::max(longest, l.length);
      first = false;
    }
    // The leg with the least reach sets the ground line, shortened by 12 percent so that the other
    // legs can reach it too.
    p.ground = 0.88f * least;
    p.gait = Gait::Walker;
    // With one pair of legs of length 1.8c this gives 0.8 + 0.45 + 0.1 = 1.35.
    const float m = 0.8f + 0.25f * (longest / c) + 0.1f * static_cast<float>(std::min(n.legs, 4u));
    if (!p.upright) apply_tipping(p, c, f.u);
    return m;
  }
  if (n.tentacles > 0) {
    float longest = 0.0f;
    for (const Limb& l : p.limbs)
      if (l.kind == LimbKind::Tentacles) longest = std::max(longest, l.length);
    p.ground = bottom + 0.35f * longest;
    p.gait = Gait::Tentacled;
    return 0.75f + 0.05f * static_cast<float>(n.tentacles);
  }
  if (n.wings > 0) {
    p.ground = bottom + 2.6f * c;
    p.gait = Gait::Flier;
    return 1.5f;
  }
  p.ground = bottom;
  // Without limbs, a body of several segments crawls by wriggling or inching, and a single segment
  // hops.
  if (f.n > 0u) {
    const bool wriggles = g[29] > 0.4f;
    p.gait = wriggles ? Gait::Wriggler : Gait::Inchworm;
    return wriggles ? 0.85f : 0.7f;
  }
  p.gait = Gait::Hopper;
  return 0.85f;
}

// Runs after settle_body and build_horns_teeth_tail, as it reads the gait, the resting flag, the
// teeth and the horns. Wings add 15 percent speed to monsters that walk or crawl by other means,
// since a Flier's factor of 1.5 already covers them.
void set_abilities(const Genes& g, BodyPlan& p, float m, const LimbCounts& n) {
  const bool has_wings = n.wings > 0;
  p.speed = m * 60.0f * (has_wings && p.gait != Gait::Flier ? 1.15f : 1.0f) * (p.rests_on_ground ? 0.8f : 1.0f);
  p.wing_style = 0;
  // The first pair of wings in the list decides the style for the whole monster.
  for (const Limb& l : p.limbs) {
    if (l.kind != LimbKind::Wings) continue;
    p.wing_style = l.style < 0.4f ? 0 : (l.style < 0.75f ? 1 : 2);
    break;
  }
  float area = 0.0f;
  for (const BodySegment& s : p.segments) area += s.rx * s.ry;
  // 484 is 22 squared, and 22 is the body unit at size 1, so one round segment of that radius
  // counts as area 1.
  area /= 484.0f;
  const auto count = [](std::uint32_t k) { return static_cast<float>(k); };
  p.strength = (1.0f + 0.15f * count(n.arms)) * std::sqrt(area);
  // Uses the strength and speed computed above, so the order matters. Strength 1, speed 60, two
  // teeth and no horns give 0.2 + 0.3 + 0.6 = 1.1.
  p.hunt = 0.2f * p.strength + 0.15f * static_cast<float>(p.teeth) + 0.6f * p.speed / 60.0f +
           0.15f * static_cast<float>(p.horns.size());
  p.gather = 0.5f + 0.35f * count(n.arms) + 0.2f * count(n.tentacles) + (has_wings ? 0.15f : 0.0f);
  p.farm = 0.4f + 0.4f * count(n.arms) + 0.25f * count(n.tentacles) + 0.05f * count(n.legs);
  p.appetite = (g[30] * 0.5f + 0.8f) * (0.35f * area + 0.6f);
}

std::uint8_t walk_style_of(float g) {
  if (g < 0.3f) return 0;
  if (g < 0.5f) return 1;
  if (g < 0.66f) return 2;
  if (g < 0.83f) return 3;
  return 4;
}

void set_the_rest(const Genes& g, BodyPlan& p, const Frame& f, const LimbCounts& n) {
  p.winged = n.wings > 0;
  p.has_ears = g[23] > 0.6f;
  // Spines start at about 2 just past the threshold and grow to 0.45 * 14 + 2 = 8.3, before the
  // cast, at a gene of 1.
  p.spines = g[24] <= 0.55f
                 ? 0
                 : saturate_cast<std::uint8_t>(std::clamp((g[24] - 0.55f) * 14.0f + 2.0f, 0.0f, 255.0f));
  p.walk_style = walk_style_of(g[62]);
  p.stride = g[63] * 0.5f + 0.8f;
  // The cast needs Pattern to have values for 0 to 3.
  p.pattern = static_cast<Pattern>(table_index(g[12] * 3.99f, 4));
  p.pattern_amount = 0.8f * g[13] + 0.6f;
  // Derived from the genes and not drawn from a random stream, so the same genome gets the same
  // pattern each time.
  p.pattern_seed =
      saturate_cast<std::uint32_t>(g[13] * 1000000.0f) ^ saturate_cast<std::uint32_t>(f.hue * 7919.0f);
  p.mouth = p.head_width * (g[18] * 0.55f + 0.35f);
  p.goo = false;
}

// Rewrites a finished plan into a legless blob, so it must run last: it replaces ground, speed and
// gait and adjusts farm, hunt and gather. Strength and appetite keep the values of the body before
// the change.
void make_goo(BodyPlan& p, float gap) {
  float sum = 0.0f;
  for (BodySegment& s : p.segments) {
    s.ry = 1.1f * s.ry;
    s.rx = 1.05f * s.ry;
    s.y = 0.0f;
    s.rotation = 0.0f;
    sum += s.ry;
  }
  // Lays the segments side by side, centred on 0, each taking 1.15 of its ry. Two with ry 20 start
  // at -23 and get centres at -11.5 and 11.5. Their half-widths of 21 overlap, so the blob has no
  // gaps.
  float run = -0.575f * sum;
  for (BodySegment& s : p.segments) {
    run += 0.575f * s.ry;
    s.x = run;
    run += 0.575f * s.ry;
  }
  const BodySegment& first = p.segments.front();
  const BodySegment& front = p.segments.back();
  const float lo = first.x - 0.6f * first.rx;
  const float hi = front.x + 0.6f * front.rx;
  LimbList kept;
  for (const Limb& l : p.limbs) {
    // Wings are dropped, and the other limbs become tentacles that are shorter, thicker and rooted
    // at one common height.
    if (l.kind == LimbKind::Wings) continue;
    Limb t = l;
    t.kind = LimbKind::Tentacles;
    t.root_x = std::clamp(l.root_x, lo, hi);
    t.root_y = 0.5f * front.ry;
    t.pieces = saturate_cast<std::uint64_t>(std::min(l.style, 1.0f) * 3.0f) + 6u;
    t.length = l.length * 0.8f;
    t.thickness = l.thickness * 1.25f;
    kept.push_back(t);
  }
  // The new roots share one height and a narrower range, so limbs that were apart may now collide
  // and have to be spread again.
  p.limbs = spread_limbs(kept, lo, hi, gap);

  p.head_width *= 0.85f;
  p.head_radius *= 0.85f;
  p.head_x = front.x + 0.5f * front.rx;
  p.head_y = front.y - 0.6f * front.ry;
  p.neck = 0.0f;
  p.spine_cos = 1.0f;
  p.spine_sin = 0.0f;

  float tallest = 0.0f;
  for (const BodySegment& s : p.segments) tallest = std::max(tallest, s.ry);
  // All centres lie at y = 0, so the largest ry is the lowest point of the body.
  p.ground = tallest;
  p.speed = 37.2f;
  p.farm += 0.15f;
  p.hunt *= 0.7f;
  p.gather += 0.35f;
  p.gait = Gait::Goo;
  p.goo = true;
  // Any lean found for the old body refers to leg roots and a ground line that are gone.
  p.lean_angle = 0.0f;
  p.lean_pivot_x = 0.0f;
  p.lean_pivot_y = 0.0f;
  p.rests_on_ground = false;
  p.spines = 0;
  p.has_ears = false;
  p.winged = false;
  p.upright = false;
  p.tail.reset();
}

}  // namespace

// The steps depend on each other: each one reads parts of the plan or frame that earlier ones
// filled in. Nothing random is drawn, so equal genomes give equal plans.
BodyPlan express_genome(const Genome& genome) {
  const Genes g = clamp_genome(genome).genes;
  BodyPlan p;
  Frame f;
  p.size = g[0] * 0.6f + 0.75f;
  // The body unit ranges from 16.5 to 29.7. Nearly all lengths scale with it, so it has to be set
  // before the first step.
  f.c = 22.0f * p.size;
  build_spine(g, p, f);
  build_head(g, p, f);
  build_colours(g, p, f);
  build_eyes(g, p, f);
  build_horns_teeth_tail(g, p, f);
  build_limbs(g, p, f);
  const LimbCounts counts = count_limbs(p.limbs);
  const float m = settle_body(g, p, f, counts);
  set_abilities(g, p, m, counts);
  set_the_rest(g, p, f, counts);
  if (g[61] > 0.92f) make_goo(p, 0.55f * f.c);
  return p;
}

// Wings are tested first, so a winged monster with tentacles counts as Winged. Goo has lost its
// wings by then and ends up as Water.
DurivovClass durivov_class(const BodyPlan& plan) {
  if (plan.winged) return DurivovClass::Winged;
  if (plan.goo || plan.gait == Gait::Tentacled || plan.gait == Gait::Wriggler || plan.gait == Gait::Goo)
    return DurivovClass::Water;
  return DurivovClass::Land;
}

// Takes one draw per gene in array order. Changing the order or number of draws would alter the
// genomes that a given stream yields.
Genome random_genome(Pcg32& rng) {
  Genome g;
  for (float& gene : g.genes) gene = next_unit(rng);
  return g;
}

// The class emerges from the whole body plan and cannot be set through a gene, so the test
// expresses each candidate in full.
Genome random_genome_of_class(Pcg32& rng, DurivovClass wanted) {
  return random_genome_until(rng,
                             [wanted](const Genome& g) { return durivov_class(express_genome(g)) == wanted; });
}

// Half the width and height of the upright box around a tilted ellipse. With rx 20 and ry 10, no
// rotation gives 20 by 10 and a quarter turn gives 10 by 20.
HalfExtents ellipse_half_extents(const BodySegment& segment) {
  const float s = std::sin(segment.rotation);
  const float c = std::cos(segment.rotation);
  const float a = s * segment.ry;
  const float b = segment.rx * c;
  const float d = c * segment.ry;
  const float e = segment.rx * s;
  return {std::sqrt(a * a + b * b), std::sqrt(d * d + e * e)};
}

// Lowest means the largest y. Just the centres turn about the pivot while each half-height stays
// as it was, which makes this an approximation. An empty span gives 0.
float lowest_body_point(std::span<const BodyMass> masses, float pivot_x, float pivot_y, float angle) {
  float lowest = 0.0f;
  bool first = true;
  for (const BodyMass& m : masses) {
    const RigPoint q = rotate_about(pivot_x, pivot_y, m.x, m.y, angle);
    const float y = q.y + m.half_height;
    lowest = first ? y : std::max(lowest, y);
    first = false;
  }
  return lowest;
}

// Places limbs from rear to front at least gap apart, counting both axes, so a wing may sit above
// a leg. A limb that finds no room is dropped, and the result can be shorter than the input.
LimbList spread_limbs(const LimbList& limbs, float min_x, float max_x, float gap) {
  LimbList sorted = limbs;
  // A stable sort keeps limbs with equal roots in slot order, so the result does not depend on the
  // library's sorting method.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Limb& a, const Limb& b) { return a.root_x < b.root_x; });
  LimbList placed;
  const auto is_free = [&placed, gap](float x, float y) {
    for (const Limb& q : placed) {
      const float dx = q.root_x - x;
      const float dy = q.root_y - y;
      if (std::sqrt(dx * dx + dy * dy) < gap) return false;
    }
    return true;
  };
  for (const Limb& l : sorted) {
    if (is_free(l.root_x, l.root_y)) {
      placed.push_back(l);
      continue;
    }
    // Tries offsets of +1, -1, +2, -2 up to -5 times 0.55 gap. With a gap of 20 and a limb already
    // at the same spot, +11 and -11 are too close and +22 is the first that can fit.
    for (int step = 1; step <= 10; ++step) {
      const float k = static_cast<float>((step + 1) / 2) * (step % 2 == 1 ? 1.0f : -1.0f);
      const float x = std::clamp(l.root_x + k * 0.55f * gap, min_x, max_x);
      if (is_free(x, l.root_y)) {
        Limb moved = l;
        moved.root_x = x;
        placed.push_back(moved);
        break;
      }
    }
  }
  return placed;
}

// Reach is the farthest horizontal extent from the origin, head included. The larger of the two
// measures covers both tall and long bodies.
float durivov_visual_radius(const BodyPlan& plan) {
  float reach = std::fabs(plan.head_x) + plan.head_width;
  for (const BodySegment& s : plan.segments) reach = std::max(reach, std::fabs(s.x) + s.rx);
  return std::max(plan.ground, 0.5f * plan.ground + reach);
}

// One pair of legs and two of arms read "2 legs, 4 arms". The words and the counts are matched by
// position, so both arrays must keep the same order.
std::string limb_summary(const BodyPlan& plan) {
  static constexpr const char* words[4] = {"legs", "arms", "tentacles", "wings"};
  const LimbCounts n = count_limbs(plan.limbs);
  const std::uint32_t counts[4] = {n.legs, n.arms, n.tentacles, n.wings};
  std::string text;
  for (std::size_t k = 0; k < 4; ++k) {
    if (counts[k] == 0) continue;
    if (!text.empty()) text += ", ";
    text += fmt::format("{} {}", 2u * counts[k], words[k]);
  }
  return text.empty() ? std::string("no limbs") : text;
}

// In the mixed jobs the weights add up to 1, which keeps their results on the scale of the
// abilities they blend. Job::None scores 0.
float job_aptitude(Job job, const BodyPlan& plan) {
  switch (job) {
    case Job::Loaf: return 1.0f;
    case Job::Forage: return plan.gather;
    case Job::Lumber: return 0.5f * plan.strength + 0.5f * plan.gather;
    case Job::Mine: return 0.8f * plan.strength + 0.2f * plan.gather;
    case Job::Hunt: return plan.hunt;
    case Job::Farm: return plan.farm;
    case Job::Build: return 0.6f * plan.strength + 0.4f * plan.farm;
    case Job::None: break;
  }
  return 0.0f;
}

// On a tie the later job in the list wins, because of >=. Loaf and Build are not considered.
Job best_job(const BodyPlan& plan) {
  Job best = Job::Forage;
  float best_value = job_aptitude(Job::Forage, plan);
  for (Job j : {Job::Lumber, Job::Mine, Job::Hunt, Job::Farm}) {
    const float v = job_aptitude(j, plan);
    if (v >= best_value) {
      best = j;
      best_value = v;
    }
  }
  return best;
}

// Follows the same split as durivov_class for plans from express_genome: winged ones fit a Nest,
// water ones a Pond and the rest a Den. Other buildings house nobody.
bool home_accepts(const BodyPlan& plan, BuildingKind kind) {
  const Gait g = plan.gait;
  switch (kind) {
    case BuildingKind::Den:
      return !plan.winged && !plan.goo &&
             (g == Gait::Walker || g == Gait::Flier || g == Gait::Inchworm || g == Gait::Hopper);
    case BuildingKind::Nest: return plan.winged;
    case BuildingKind::Pond:
      return !plan.winged && (plan.goo || g == Gait::Tentacled || g == Gait::Wriggler || g == Gait::Goo);
    default: return false;
  }
}

// Callers depend on this numbering, and an index past 5 yields 0.
float ability_value(const BodyPlan& plan, std::size_t index) {
  switch (index) {
    case 0: return plan.speed;
    case 1: return plan.strength;
    case 2: return plan.hunt;
    case 3: return plan.gather;
    case 4: return plan.farm;
    case 5: return plan.appetite;
    default: return 0.0f;
  }
}

// Rounds to the nearest of five steps of scale: a value of 1.1 on a scale of 2 is 2.75, so 3
// stars. A weak ability still shows one star, and values above the scale stop at five.
std::uint32_t ability_stars(float value, float scale) {
  const float stars = std::round(5.0f * value / scale);
  return saturate_cast<std::uint32_t>(nan_clamp(stars, 1.0f, 5.0f));
}

}  // namespace wendle
