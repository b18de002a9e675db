// The monster painter. Back to front: ring and shadow on the ground, the body (one goo silhouette, or
// far limbs, tail, segments, head parts and near limbs through one outline group), the pattern, then the
// face and the marks above the head. Body-plan points go through the body's pose; rig points, which the
// rig keeps in world units, move with the drawn body; only radii are scaled.
#include "paint/monster/durivov_painter.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "paint/icons.h"
#include "paint/monster/blob.h"
#include "paint/monster/body_geometry.h"
#include "paint/monster/limbs.h"
#include "paint/monster/shape_desc.h"
#include "paint/paint_hash.h"

namespace wendle {

namespace {

// What every step of one monster's drawing shares.
struct Painter {
  DrawList& list;
  // Shapes gathered here are drawn by flush_outlined, so whatever must lie beneath or above them
  // has to be pushed before or after that call.
  OutlineGroup& group;
  const BodyView& view;
  const DurivovStyle& style;
  float s = 1.0f;      // scale
  float d = 0.0f;      // detail
  float w = 0.0f;      // outline width
  // Never below 0.15, so a body seen mid-turn does not collapse to a line.
  float l = 1.0f;      // x radii narrow while the monster turns
  float f = 1.0f;      // facing sign
  float speed = 0.0f;  // fraction of the top speed
  // Set by draw_goo_body or draw_segments_and_neck. Ears, horns, stalks and the face read it, so
  // they have to come later.
  WorldPoint head;     // the head centre in body units, bobbing
};

// Expects t from 0 to 1, which the caller's clamp ensures; 0.25 gives about 0.16.
float smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

// Inchworms hump along the back only while moving; wrigglers undulate even at rest.
float segment_wave(const BodyPlan& plan, const Rig& rig, std::size_t i, float speed) {
  const float fi = static_cast<float>(i);
  const float ry = plan.segments[i].ry;
  switch (plan.gait) {
    // The clipped sine only lifts, as y points down, and each segment lags the one before by 1.3
    // radians, so the hump travels.
    case Gait::Inchworm: return -0.55f * std::max(std::sin(1.4f * rig.walk_phase - 1.3f * fi), 0.0f) * ry * speed;
    case Gait::Wriggler:
      // The amplitude runs from 0.12 of the half-height at rest to 0.47 at full speed.
      return std::sin(0.8f * rig.clock + 1.2f * rig.walk_phase - 1.5f * fi) * ry * (0.35f * speed + 0.12f);
    default: return 0.0f;
  }
}

WorldPoint to_world(const Painter& p, float x, float y) { return durivov_point_to_world(p.view, x, y); }

// A segment's centre with its wave, in world units.
WorldPoint segment_centre(const Painter& p, std::size_t i) {
  const BodySegment& seg = p.view.plan.segments[i];
  return to_world(p, seg.x, seg.y + segment_wave(p.view.plan, p.view.rig, i, p.speed));
}

// The ground point comes without the style's lift, so a lifted monster rises while its ring and
// shadow stay put.
void draw_ring_and_shadow(const Painter& p, WorldPoint ground) {
  const BodyPlan& plan = p.view.plan;
  const float g = 0.75f * durivov_visual_radius(plan) * p.s;
  if (p.style.highlight) {
    // The ring is two stacked ellipses: the green one covers the middle of the yellow one and
    // leaves a rim 4 units wide at the sides. The 10 and 6 are not scaled, so the rim is equally
    // wide on small monsters.
    push_plain(p.list, ellipse_desc(ground, 10.0f + g, 0.32f * (10.0f + g)), Rgba{1.0f, 0.95f, 0.55f, 0.85f});
    push_plain(p.list, ellipse_desc(ground, 6.0f + g, 0.32f * (6.0f + g) - 2.0f), Rgba{0.3f, 0.45f, 0.22f, 1.0f});
  }
  // Ground minus the tallest half-height stands for the hover gap: a ground of 130 and a
  // half-height of 30 give a gap of 100 and a shadow 0.8 as wide.
  float largest_ry = 0.0f;
  for (const BodySegment& seg : plan.segments) largest_ry = std::max(largest_ry, seg.ry);
  // The shadow narrows as the monster hovers higher, to no less than 0.6 of its width.
  const float narrow = std::max(1.0f - 0.002f * std::max(p.view.rig.ground - largest_ry, 0.0f), 0.6f);
  const float alpha = plan.gait == Gait::Flier ? 0.13f : 0.22f;
  push_soft_shape(p.list, ellipse_desc(ground, narrow * g, 0.26f * g), Rgba{0.05f, 0.1f, 0.05f, alpha}, 0.25f * g);
}

// The body's rim light, jiggle and rounded shading; portraits and icons are not rim-lit.
void set_body_modes(const Painter& p) {
  const Rig& rig = p.view.rig;
  const float size = p.view.plan.size;
  // These modes are state on the list rather than arguments of one push, so they hold for what
  // follows until draw_face_and_marks and draw_durivov put them back.
  p.list.rim_mode = p.style.position ? 0 : 1;
  p.list.wobble = {rig.bounce * 5.0f * size * p.s, 9.0f * rig.clock, 0.11f / std::max(size, 0.3f), 0.0f};
  p.list.shaded_mode = 1;
}

// Turns two corners into a centre and half extents: (2, 0) and (10, 4) become 6, 2, 4, 2.
Vec4 box_as_ellipse(float x0, float y0, float x1, float y1) {
  return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
}

// Both ellipses come from the resting plan under the current pose; the segment wave and the head's
// bob are left out. A goo body later replaces the first one with a box around its circles.
void set_volume_ellipses(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  for (std::size_t i = 0; i < plan.segments.size(); ++i) {
    const BodySegment& seg = plan.segments[i];
    const WorldPoint c = to_world(p, seg.x, seg.y);
    const float rx = seg.rx * p.s * p.l;
    const float ry = seg.ry * p.s;
    // The first segment seeds the box. Growing it from the zeros above would stretch it to the
    // world origin.
    x0 = i == 0 ? c.x - rx : std::min(x0, c.x - rx);
    y0 = i == 0 ? c.y - ry : std::min(y0, c.y - ry);
    x1 = i == 0 ? c.x + rx : std::max(x1, c.x + rx);
    y1 = i == 0 ? c.y + ry : std::max(y1, c.y + ry);
  }
  const Vec4 body = box_as_ellipse(x0, y0, x1, y1);
  // Half extents are kept at 1 or more, so neither ellipse degenerates for a tiny monster.
  p.list.va = {body[0], body[1], std::max(body[2], 1.0f), std::max(body[3], 1.0f)};
  const WorldPoint h = to_world(p, plan.head_x, plan.head_y);
  p.list.vb = {h.x, h.y, std::max(plan.head_width * p.s * p.l, 1.0f), std::max(plan.head_radius * p.s, 1.0f)};
}

void push_goo_silhouette(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const BodyBlobs blobs = durivov_body_blobs(p.view);
  if (!blobs.empty()) {
    float x0 = blobs[0].x - blobs[0].radius, y0 = blobs[0].y - blobs[0].radius;
    float x1 = blobs[0].x + blobs[0].radius, y1 = blobs[0].y + blobs[0].radius;
    for (const Blob& b : blobs) {
      x0 = std::min(x0, b.x - b.radius);
      y0 = std::min(y0, b.y - b.radius);
      x1 = std::max(x1, b.x + b.radius);
      y1 = std::max(y1, b.y + b.radius);
    }
    // This has to be set before push_blob, since it replaces the segment box with one that also
    // takes in the jiggling circles, the head and the tentacles.
    p.list.va = box_as_ellipse(x0, y0, x1, y1);
  }
  // The smoothing distance follows the drawn size, so small goo melts in the same proportion as
  // large: size 1.2 at scale 0.5 gives 6.
  push_blob(p.list, {blobs.begin(), blobs.size()}, plan.outline_colour, p.w, plan.size * 10.0f * p.s);
}

void draw_goo_bubbles(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  // With an even count this picks the segment just in front of the middle, index 1 of 2.
  const BodySegment& seg = plan.segments[plan.segments.size() / 2];
  const Rgba light = scaled(plan.light_colour, 1.15f);
  const float seed_turn = 0.01f * static_cast<float>(plan.pattern_seed);
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    // The offsets of 0.33 spread the three bubbles over the cycle, and 0.18 per second makes one
    // climb last about 5.6 s.
    const float z = 0.33f * fi + 0.18f * p.view.rig.clock;
    const float rise = z - std::floor(z);
    const WorldPoint c =
        to_world(p, seg.x + std::sin(2.3f * fi + seed_turn) * 0.5f * seg.rx, seg.y + (0.5f - rise) * seg.ry);
    // A bubble is fully faded when its rise reaches 1, which hides the jump back to the bottom.
    push_plain(p.list, circle_desc(c, (0.08f + 0.05f * fi) * seg.ry * p.s), with_alpha(light, 0.55f * (1.0f - rise)));
  }
}

void draw_goo_spots(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  if (!(p.d > 0.0f) || plan.pattern == Pattern::Plain) return;
  const Rgba colour = with_alpha(plan.accent_colour, 0.55f * p.d);
  for (std::size_t j = 0; j < plan.segments.size(); ++j) {
    const BodySegment& seg = plan.segments[j];
    // Each spot uses three hash inputs, v to v + 2, so offsets 0 and 7 do not overlap, and the
    // next segment starts 31 further on. No clock enters the hash, so the spots keep their place
    // on the body from frame to frame.
    for (const std::uint32_t b : {0u, 7u}) {
      const std::uint32_t v = plan.pattern_seed + 31u * static_cast<std::uint32_t>(j) + b;
      const WorldPoint c = to_world(p, seg.x + (lowbias_unit(v) - 0.5f) * 0.9f * seg.rx,
                                    seg.y + (lowbias_unit(v + 1u) - 0.6f) * 0.7f * seg.ry);
      push_plain(p.list, circle_desc(c, (0.1f + 0.08f * lowbias_unit(v + 2u)) * seg.ry * p.s), colour);
    }
  }
}

void draw_goo_body(Painter& p) {
  const BodyPlan& plan = p.view.plan;
  // With skip_goo set only the silhouette is left out; bubbles, spots, gloss and face are still
  // drawn over goo that the caller has pushed itself.
  if (!p.style.skip_goo) push_goo_silhouette(p);
  p.list.rim_mode = 0;
  draw_goo_bubbles(p);
  draw_goo_spots(p);
  const BodySegment& last = plan.segments.back();
  push_soft_shape(p.list,
                  ellipse_desc(to_world(p, last.x - 0.25f * last.rx, last.y - 0.55f * last.ry), 0.35f * last.rx * p.s,
                               0.16f * last.ry * p.s, -0.25f),
                  Rgba{1.0f, 1.0f, 1.0f, 0.45f}, 3.0f * p.s);
  // Must equal the head circle in durivov_body_blobs, or the face would drift off the head.
  p.head = {plan.head_x, plan.head_y + std::sin(1.7f * p.view.rig.clock)};
}

// Side 0 is the near one and 1 the far one. Flushing at the end of each call makes each side a
// layer of its own, which is what lets the body lie between them.
void draw_limbs_of_side(const Painter& p, std::size_t side, const Rgba& colour, const Rgba& accent) {
  const BodyPlan& plan = p.view.plan;
  for (std::size_t i = 0; i < plan.limbs.size(); ++i) {
    if (plan.limbs[i].kind == LimbKind::Wings) {
      draw_wing(p.list, p.group, p.view, i, side, colour, accent, plan.outline_colour, p.w);
    } else {
      draw_limb(p.group, p.view, i, side, colour, accent);
    }
  }
  flush_outlined(p.group, p.list, plan.outline_colour, p.w);
}

// The rig's tail chain, tapering to a ball in the accent colour.
void draw_tail(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const auto& points = p.view.rig.tail_points;
  // The empty check also protects the subtraction below, which would wrap around on an unsigned
  // size of 0.
  if (!plan.tail || points.empty()) return;
  const float width = plan.tail->tail_width * p.s;
  const std::size_t m = points.size() - 1;
  const auto placed = [&](std::size_t i) { return rig_point_to_world(p.view, points[i].x, points[i].y); };
  for (std::size_t i = 0; i < m; ++i) {
    // Widths run from 1 at the root to 0.2 at the end; with five points the first link goes from 1
    // to 0.8. Each link ends at the width where the next begins, so the taper has no steps. A
    // single point skips the loop, and with it the division by m = 0, and draws just the ball.
    const float a = 1.0f - 0.8f * static_cast<float>(i) / static_cast<float>(m);
    const float b = 1.0f - 0.8f * static_cast<float>(i + 1) / static_cast<float>(m);
    push_outlined_solid(p.group, capsule_desc(placed(i), placed(i + 1), a * width, b * width), plan.body_colour);
  }
  push_outlined_solid(p.group, circle_desc(placed(m), 0.45f * width), plan.accent_colour);
}

void draw_segments_and_neck(Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const Rig& rig = p.view.rig;
  const std::size_t n = plan.segments.size();
  for (std::size_t i = 0; i < n; ++i) {
    const BodySegment& seg = plan.segments[i];
    // to_world mirrors positions but knows nothing of angles, so the rotation needs the facing
    // sign here to mirror as well.
    push_outlined(p.group,
                  ellipse_desc(segment_centre(p, i), seg.rx * p.s * p.l, seg.ry * p.s, p.f * (seg.rotation + rig.lean)),
                  plan.body_colour, plan.light_colour);
  }
  // Links join each segment to the one before it. At 0.8 of the half-heights they fill the gaps
  // without standing out above the segments.
  for (std::size_t i = 1; i < n; ++i) {
    push_outlined(p.group,
                  capsule_desc(segment_centre(p, i - 1), segment_centre(p, i), 0.8f * plan.segments[i - 1].ry * p.s,
                               0.8f * plan.segments[i].ry * p.s),
                  plan.body_colour, plan.light_colour);
  }
  // The head rides on the front segment's wave as well as its own bob, so the neck does not
  // stretch when that segment humps. n is at least 1 because draw_durivov turns away empty plans.
  p.head = {plan.head_x, plan.head_y + 0.8f * std::sin(1.7f * rig.clock) + segment_wave(plan, rig, n - 1, p.speed)};
  push_outlined(p.group,
                capsule_desc(segment_centre(p, n - 1), to_world(p, p.head.x, p.head.y),
                             0.55f * plan.segments[n - 1].ry * p.s, 0.6f * plan.head_radius * p.s),
                plan.body_colour, plan.light_colour);
}

void draw_ears(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  if (!plan.has_ears) return;
  // Each pair is the ear's offset along the head in head widths, then its height in head radii.
  static constexpr float ears[2][2] = {{-0.45f, 0.9f}, {-0.1f, 0.75f}};
  const float hrx = plan.head_width;
  const float hry = plan.head_radius;
  // The flag belongs to the shared group and stays on until cleared, so without the reset after
  // the loop the horns and head would inherit it.
  p.group.thin = 1;
  for (const auto& ear : ears) {
    const float bx = p.head.x + ear[0] * hrx;
    const float top = p.head.y - 0.6f * hry;
    push_outlined_solid(p.group,
                        triangle_desc(to_world(p, bx - 0.22f * hrx, top), to_world(p, bx + 0.2f * hrx, top),
                                      to_world(p, bx - 0.25f * hrx, top - ear[1] * hry), 2.0f * p.s),
                        plan.accent_colour);
  }
  p.group.thin = 0;
}

void draw_horns(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const Rgba base = plan.horn_colour;
  const Rgba tip = scaled(base, 0.85f);
  for (const Horn& horn : plan.horns) {
    const float bx = p.head.x + horn.x;
    const float by = p.head.y + horn.y;
    const float q = horn.tilt;
    const float l = horn.length;
    // The middle point bows the horn forward and the tip comes back. For length 20, tilt 0.5 and
    // head width 10 the middle is 6 forward and 12 up, the tip 20 up and level with the root.
    push_outlined(
        p.group,
        bezier_desc(to_world(p, bx, by), to_world(p, bx + 0.6f * q * l, by - 0.6f * l),
                    to_world(p, bx + 0.3f * q * l - 0.3f * plan.head_width, by - l), 0.17f * l * p.s, 1.2f * p.s),
        base, tip);
  }
}

// A row of spikes along the back, from the rear segment to the front one.
void draw_spikes(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  if (plan.spines == 0) return;
  const float nx = plan.spine_cos;
  const float ny = plan.spine_sin;
  const BodySegment& a0 = plan.segments.front();
  const BodySegment& a1 = plan.segments.back();
  // The row starts at 0.55 of the rear segment's half-length behind its centre and ends at 0.35 of
  // the front one's ahead of its centre, along the back's direction.
  const float sx = a0.x - 0.55f * a0.rx * nx, sy = a0.y - 0.55f * a0.rx * ny;
  const float ex = a1.x + 0.35f * a1.rx * nx, ey = a1.y + 0.35f * a1.rx * ny;
  const float c = static_cast<float>(plan.spines);
  // Half a spike's base is 0.42 of the spacing, which leaves a small gap between neighbours: a row
  // of 100 with 5 spikes has a spacing of 20 and bases 16.8 wide.
  const float q = std::sqrt((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy)) / c * 0.42f;
  p.group.thin = 1;
  for (std::uint8_t k = 0; k < plan.spines; ++k) {
    // The half step centres each spike in its share of the row, so 5 spikes sit at 0.1, 0.3, 0.5,
    // 0.7 and 0.9.
    const float t = (static_cast<float>(k) + 0.5f) / c;
    const float r = a0.ry + (a1.ry - a0.ry) * t;
    // (ny, -nx) is the direction out of the back: for a level body it is (0, -1), straight up.
    // Lifting by only 0.82 of the interpolated half-height sinks the bases into the body, so no
    // gap shows.
    const float px = sx + (ex - sx) * t + ny * 0.82f * r;
    const float py = sy + (ey - sy) * t - nx * 0.82f * r;
    push_outlined_solid(
        p.group,
        triangle_desc(to_world(p, px - q * nx, py - q * ny), to_world(p, px + q * nx, py + q * ny),
                      to_world(p, px + 0.5f * a0.ry * ny - 0.7f * q * nx, py - 0.5f * a0.ry * nx - 0.7f * q * ny),
                      1.5f * p.s),
        plan.accent_colour);
  }
  p.group.thin = 0;
}

void draw_stalks_and_head(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const Rig& rig = p.view.rig;
  for (const Eye& eye : plan.eyes) {
    if (!(eye.stalk > 0.0f)) continue;
    // The upper end is the same point where draw_eyes puts the eye; moving one without the other
    // would part the eye from its stalk.
    push_outlined_solid(p.group,
                        capsule_desc(to_world(p, p.head.x + 0.5f * eye.x, p.head.y + 0.5f * eye.y),
                                     to_world(p, p.head.x + eye.x, p.head.y + eye.y - eye.stalk),
                                     0.35f * eye.radius * p.s, 0.3f * eye.radius * p.s),
                        plan.body_colour);
  }
  // The nod scales with speed and fades out when the monster stops; the facing sign mirrors the
  // angle as it does for the segments.
  const float turn = p.f * (rig.lean + 0.04f * std::sin(2.0f * rig.walk_phase) * p.speed);
  push_outlined(
      p.group, ellipse_desc(to_world(p, p.head.x, p.head.y), plan.head_width * p.s * p.l, plan.head_radius * p.s, turn),
      plan.body_colour, plan.light_colour);
}

void draw_stripes(const Painter& p, const BodySegment& seg, float yw, const Rgba& colour) {
  const float density = p.view.plan.pattern_amount;
  // A density of 1 gives 4 stripes; the saturating cast keeps an extreme density from overflowing
  // the int.
  const int k = saturate_cast<int>(std::floor(2.0f * density + 2.0f));
  for (int i = 0; i < k; ++i) {
    const float a = ((static_cast<float>(i) + 0.5f) / static_cast<float>(k) * 2.0f - 1.0f) * 0.75f * seg.rx;
    // The ellipse's relative half-height at this offset, so the outer stripes shorten with the
    // curve: at 0.5625 of the half-length it is about 0.83.
    const float e = std::sqrt(std::max(1.0f - (a / seg.rx) * (a / seg.rx), 0.0f));
    const float r = 0.07f * seg.rx * density * p.s;
    push_plain(p.list,
             capsule_desc(to_world(p, seg.x + a, yw - 0.85f * e * seg.ry),
                          to_world(p, seg.x + a - 0.08f * seg.rx, yw + 0.15f * e * seg.ry), r, 0.5f * r),
             colour);
  }
}

void draw_patch(const Painter& p, const BodySegment& seg, std::size_t j, float yw, const Rgba& colour) {
  const std::uint32_t v = p.view.plan.pattern_seed + 31u * static_cast<std::uint32_t>(j);
  push_plain(p.list,
           ellipse_desc(to_world(p, seg.x + (lowbias_unit(v) - 0.5f) * 0.6f * seg.rx, yw - 0.3f * seg.ry),
                        0.42f * seg.rx * p.s * p.l, 0.38f * seg.ry * p.s, (lowbias_unit(v + 5u) - 0.5f) * 0.8f),
           colour);
}

void draw_speckles(const Painter& p, const BodySegment& seg, std::size_t j, float yw, const Rgba& colour) {
  const float density = p.view.plan.pattern_amount;
  const std::uint32_t vj = p.view.plan.pattern_seed + 97u * static_cast<std::uint32_t>(j);
  // The added 1 guarantees a speckle even at a density under a third; a density of 1 gives 4.
  const int count = saturate_cast<int>(std::floor(3.0f * density)) + 1;
  for (int k = 0; k < count; ++k) {
    const std::uint32_t v = vj + 13u * static_cast<std::uint32_t>(k);
    const float a = lowbias_unit(v) * pi;
    const float e = 0.25f + 0.4f * lowbias_unit(v + 1u);
    // Taking the absolute sine and subtracting it keeps every speckle on or above the segment's
    // centre line, clear of the belly.
    const WorldPoint c =
        to_world(p, seg.x + std::cos(2.0f * a) * seg.rx * e, yw - std::fabs(std::sin(2.0f * a)) * seg.ry * e);
    // More speckles are also smaller ones: density 4 halves the size compared with density 1.
    const float z = (0.12f + 0.1f * lowbias_unit(v + 2u)) * seg.ry / std::sqrt(density) * p.s;
    push_plain(p.list, ellipse_desc(c, z * p.l, z), colour);
  }
}

void draw_pattern_and_belly(const Painter& p) {
  // Without detail the belly patch goes too, not just the pattern.
  if (!(p.d > 0.0f)) return;
  const BodyPlan& plan = p.view.plan;
  // The marks are placed in body units, so they need the same wave as segment_centre or they would
  // slide over a humping body.
  const auto wave_y = [&](std::size_t j) { return plan.segments[j].y + segment_wave(plan, p.view.rig, j, p.speed); };
  for (std::size_t j = 0; j < plan.segments.size(); ++j) {
    const BodySegment& seg = plan.segments[j];
    switch (plan.pattern) {
      case Pattern::Plain: break;
      case Pattern::Stripes: draw_stripes(p, seg, wave_y(j), with_alpha(plan.accent_colour, 0.85f * p.d)); break;
      case Pattern::Patches: draw_patch(p, seg, j, wave_y(j), with_alpha(plan.accent_colour, 0.8f * p.d)); break;
      default: draw_speckles(p, seg, j, wave_y(j), with_alpha(plan.accent_colour, 0.9f * p.d)); break;
    }
  }
  const std::size_t mid = plan.segments.size() / 2;
  const BodySegment& seg = plan.segments[mid];
  push_soft_shape(
      p.list,
      ellipse_desc(to_world(p, seg.x, wave_y(mid) + 0.45f * seg.ry), 0.6f * seg.rx * p.s * p.l, 0.3f * seg.ry * p.s),
      with_alpha(plan.belly_colour, 0.55f * p.d), 4.0f * p.s);
}

// The order makes the layers: the far limbs flush first, then everything from tail to head shares
// one flush, the pattern is painted on the finished body, and the near limbs cover both.
// draw_segments_and_neck has to precede the ears, horns and stalks because it places the head.
void draw_segmented_body(Painter& p) {
  const BodyPlan& plan = p.view.plan;
  draw_limbs_of_side(p, 1, plan.far_limb_colour, scaled(plan.accent_colour, 0.75f));
  draw_tail(p);
  draw_segments_and_neck(p);
  draw_ears(p);
  draw_horns(p);
  draw_spikes(p);
  draw_stalks_and_head(p);
  flush_outlined(p.group, p.list, plan.outline_colour, p.w);
  draw_pattern_and_belly(p);
  draw_limbs_of_side(p, 0, plan.limb_colour, plan.accent_colour);
}

void draw_eyes(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const Rig& rig = p.view.rig;
  const bool shut = rig.blink != 0 || p.style.sleeping;
  for (const Eye& eye : plan.eyes) {
    // The stalk raises the eye, as y points down; eyes without one sit directly on the head.
    const WorldPoint e = to_world(p, p.head.x + eye.x, p.head.y + eye.y - eye.stalk);
    const float r = eye.radius * p.s;
    if (shut) {
      push_plain(p.list,
               capsule_desc(offset(e, -0.8f * r * p.l, 0.0f), offset(e, 0.8f * r * p.l, 0.0f), 1.3f * p.s, 1.3f * p.s),
               plan.outline_colour);
      continue;
    }
    // The face is pushed outside the outline group, so each eye makes its own outline from a dark
    // ellipse 0.7 of the outline width larger.
    push_plain(p.list, ellipse_desc(e, 0.7f * p.w + r * p.l, 0.7f * p.w + 1.08f * r), plan.outline_colour);
    push_plain(p.list, ellipse_desc(e, r * p.l, 1.08f * r), plan.eye_colour);
    // At a look of 1 to the side the pupil's edge reaches 0.85 of the eye's radius in side view,
    // so it stays within the white.
    const WorldPoint pupil = offset(e, rig.look_x * 0.35f * r * p.l, 0.05f * r + rig.look_y * 0.3f * r);
    push_plain(p.list, circle_desc(pupil, 0.5f * r), plan.pupil_colour);
    if (p.d > 0.0f)
      push_plain(p.list, circle_desc(offset(pupil, -0.15f * r, -0.2f * r), 0.17f * r), Rgba{1, 1, 1, 0.9f * p.d});
  }
}

// The idle animation's length and how far into it the monster is; no animation gives a length of 0.
struct IdleClock {
  float length = 0.0f;
  float elapsed = 0.0f;
  bool running() const { return length > 0.0f && elapsed < length; }
  float swell() const {
    // The squared sine rises smoothly from 0 to 1 at half time and back. It divides by the length,
    // so callers must check running() first.
    const float v = std::sin(pi * elapsed / length);
    return v * v;
  }
};

IdleClock idle_clock(const Rig& rig) {
  // Kinds above 5 read entry 5, which keeps the index bounded.
  return {idle_lengths[std::min<std::size_t>(rig.idle_kind, 5)], rig.idle_progress};
}

void draw_mouth(const Painter& p, WorldPoint m, float radius) {
  const BodyPlan& plan = p.view.plan;
  const IdleClock idle = idle_clock(p.view.rig);
  float open = 0.025f;
  if (p.style.sleeping) {
    open = 0.0f;
  } else if (idle.running()) {
    // An idle animation widens the arc from the resting 0.025 at its start to 0.085 at its peak.
    open = (0.6f * idle.swell() + 0.25f) * 0.1f;
  }
  // With y down these angles trace the lower part of the circle, a smile; at rest it runs from
  // 0.155 to 0.845 of a half turn.
  push_plain(p.list, arc_desc(m, radius, 1.4f * p.s, (0.18f - open) * pi, (0.82f + open) * pi), plan.outline_colour);
  // The threshold skips roughly the first and last 7% of the animation, when the opening would be
  // a mere sliver.
  if (idle.running() && idle.swell() > 0.05f) {
    const float g = idle.swell();
    const WorldPoint c = offset(m, 0.0f, 0.35f * radius);
    push_plain(p.list, ellipse_desc(c, 1.4f * p.s + 0.5f * radius, 1.4f * p.s + 0.75f * radius * g), plan.outline_colour);
    push_plain(p.list, ellipse_desc(c, 0.5f * radius, 0.75f * radius * g), Rgba{0.45f, 0.12f, 0.15f, 1.0f});
  }
}

void draw_teeth(const Painter& p, WorldPoint m, float radius) {
  const std::uint8_t count = p.view.plan.teeth;
  if (!(p.d > 0.0f) || count == 0) return;
  const float q = 2.6f * p.s;
  for (std::uint8_t k = 0; k < count; ++k) {
    // Teeth spread evenly from 0.3 to 0.7 of a half turn, so three sit at 0.3, 0.5 and 0.7. A
    // single tooth needs its own case because the division would be by zero.
    const float a = count == 1 ? 0.3f * pi : (0.3f + 0.4f * static_cast<float>(k) / static_cast<float>(count - 1)) * pi;
    // The centre and radius are those given to draw_mouth, which puts the teeth on the smile's
    // line.
    const WorldPoint t{m.x + std::cos(a) * radius, m.y + std::sin(a) * radius};
    push_plain(p.list, triangle_desc(offset(t, -q, -0.5f), offset(t, q, -0.5f), offset(t, 0.0f, 1.8f * q), 0.4f),
             Rgba{1.0f, 0.98f, 0.9f, p.d});
  }
}

// A Z that rises 14 units over the head and starts again every 1.25 s.
void draw_sleep_mark(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  const float rise = fract_f32(0.8f * p.view.rig.clock);
  const WorldPoint z =
      to_world(p, p.head.x + 0.2f * plan.head_width, p.head.y - 1.6f * plan.head_radius - 14.0f * rise);
  const float q = 5.0f * p.s;
  const Rgba white{1.0f, 1.0f, 1.0f, 0.8f};
  // Top bar, diagonal and bottom bar share their end points, so the three strokes join into one
  // letter.
  push_plain(p.list, capsule_desc(offset(z, -q, -q), offset(z, q, -q), 1.2f, 1.2f), white);
  push_plain(p.list, capsule_desc(offset(z, q, -q), offset(z, -q, q), 1.2f, 1.2f), white);
  push_plain(p.list, capsule_desc(offset(z, -q, q), offset(z, q, q), 1.2f, 1.2f), white);
}

void draw_face_and_marks(const Painter& p) {
  const BodyPlan& plan = p.view.plan;
  // Rim light and shading are meant for the body, so they go off before the flat face parts are
  // pushed.
  p.list.rim_mode = 0;
  p.list.shaded_mode = 0;
  draw_eyes(p);
  const WorldPoint m = to_world(p, p.head.x + 0.5f * plan.head_width, p.head.y + 0.1f * plan.head_radius);
  const float radius = 0.5f * plan.mouth * p.s;
  draw_mouth(p, m, radius);
  draw_teeth(p, m, radius);
  // The value 4 is the one that draws no icon.
  if (p.style.carried != 4) {
    const WorldPoint g = to_world(p, p.head.x - 0.2f * plan.head_width, p.head.y - 1.25f * plan.head_radius - 10.0f);
    draw_goods_icon(p.list, p.style.carried, g.x, g.y, 9.0f * p.s);
  }
  if (p.style.sleeping) draw_sleep_mark(p);
}

}  // namespace

void draw_durivov(DrawList& list, OutlineGroup& scratch, const BodyPlan& plan, const Rig& rig, float x, float y,
                  const DurivovStyle& style) {
  // Later steps read the first and last segments unchecked and rely on this return.
  if (plan.segments.empty()) return;
  // A style position moves only the drawing. The rig's points are still measured from x and y,
  // which go into the view as the anchor, so feet and tail follow the body to the new place.
  const WorldPoint at = style.position ? WorldPoint{style.position->first, style.position->second} : WorldPoint{x, y};
  // A newborn is drawn at 0.55 of full size, growth 0.5 gives 0.775, and the clamp bounds values
  // outside 0 to 1.
  const float s = (0.55f + 0.45f * nan_clamp(style.growth, 0.0f, 1.0f)) * style.scale;
  const float radius_px = durivov_visual_radius(plan) * s * style.screen_scale;
  const auto [sx, sy] = durivov_squash_stretch(rig, plan);
  // Detail depends on the size on screen: none up to a radius of 22 pixels, half at 28 and full
  // from 34, so small monsters skip the fine marks and nothing pops in.
  const float detail = smoothstep01(nan_clamp((radius_px - 22.0f) / 12.0f, 0.0f, 1.0f));
  const BodyView view{rig, plan, x, y, at.x, at.y - style.lift, sx, sy, s, detail};
  // The values are matched to the fields by position, so a new field must be added in the same
  // place here. The outline grows with the root of the size: size 4 doubles it. A facing of
  // exactly 0 counts as positive.
  Painter p{list,
            scratch,
            view,
            style,
            s,
            detail,
            std::sqrt(plan.size) * 2.4f * s * style.outline_scale,
            std::max(std::fabs(rig.facing), 0.15f),
            rig.facing >= 0.0f ? 1.0f : -1.0f,
            speed_fraction(rig, plan),
            WorldPoint{}};

  draw_ring_and_shadow(p, at);
  set_body_modes(p);
  set_volume_ellipses(p);
  if (plan.goo) {
    draw_goo_body(p);
  } else {
    draw_segmented_body(p);
  }
  draw_face_and_marks(p);
  // Clears what would otherwise carry over to the next thing drawn on this list; shaded_mode was
  // already reset with the face.
  list.wobble = {};
  list.rim_mode = 0;
}

}  // namespace wendle
