// The shape draw list: building instances from descriptors and appending them with the list's modes.
#include "gfx/draw_list.h"

#include <cmath>

#include "base/numeric.h"

namespace wendle {
namespace {

// Maps 0..1 to 0..255, rounding to nearest by adding a half: 0.5 gives 128, and 1.0 gives 255.5,
// which the second clamp holds at 255. NaN becomes 0.
uint32_t pack_channel(float v) {
  if (v != v) return 0;
  const float scaled = nan_clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
  return saturate_cast<uint32_t>(nan_clamp(scaled, 0.0f, 255.0f));
}

// Keeps a straight bezier drawable: a control point on the chord's middle would make the curve's
// nearest-point cubic degenerate.
void nudge_straight_bezier(std::array<float, 8>& v) {
  const float sx = v[2], sy = v[3], ex = v[6], ey = v[7];
  const float mx = (sx + ex) * 0.5f, my = (sy + ey) * 0.5f;
  const float dx = v[4] - mx, dy = v[5] - my;
  // Compares squared lengths, so a control point 0.01 units or more from the middle is left alone.
  if (dx * dx + dy * dy >= 0.0001f) return;
  const float chord_x = ex - sx, chord_y = ey - sy;
  const float len = std::sqrt(chord_x * chord_x + chord_y * chord_y);
  // A chord of no length has no normal, and the division below would fail.
  if (len <= 0.000001f) return;
  // Moves the control point 0.02 along the chord's normal, past the 0.01 limit: for a chord of
  // (10, 0) it shifts by (0, 0.02).
  v[4] += 0.02f * -chord_y / len;
  v[5] += 0.02f * chord_x / len;
}

}  // namespace

uint32_t pack_rgba8(const Rgba& c) {
  return pack_channel(c.r) | pack_channel(c.g) << 8 | pack_channel(c.b) << 16 | pack_channel(c.a) << 24;
}

// Reorders the descriptor's values into the layout of each kind. The kind numbers are not the
// tags: arc is tag 5 but kind 6. The effect and shading words stay zero here; push_shape fills
// them from the list.
ShapeInstance make_shape_instance(const ShapeDesc& desc, const Rgba& top, const Rgba& bottom, uint32_t flags,
                                  float softness) {
  ShapeInstance s;
  std::array<float, 8> v = desc.v;
  float kind = 0;
  float rotation = 0;
  switch (desc.tag) {
    case ShapeTag::ellipse:
      s.p0 = {v[1], v[2], v[3], v[4]};
      rotation = v[0];
      kind = 0;
      break;
    case ShapeTag::capsule:
      s.p0 = {v[2], v[3], v[4], v[5]};
      s.p1 = {v[0], v[1], 0, 0};
      kind = 1;
      break;
    case ShapeTag::box:
      s.p0 = {v[2], v[3], v[4], v[5]};
      s.p1 = {v[0], 0, 0, 0};
      rotation = v[1];
      kind = 2;
      break;
    case ShapeTag::triangle:
      s.p0 = {v[1], v[2], v[3], v[4]};
      s.p1 = {v[5], v[6], v[0], 0};
      kind = 3;
      break;
    case ShapeTag::bezier:
      nudge_straight_bezier(v);
      s.p0 = {v[2], v[3], v[4], v[5]};
      s.p1 = {v[6], v[7], v[0], v[1]};
      kind = 4;
      break;
    case ShapeTag::arc:
      s.p0 = {v[4], v[5], v[0], v[1]};
      s.p1 = {v[2], v[3], 0, 0};
      kind = 6;
      break;
    // Any unknown tag also lands here and is packed as a glyph.
    default:  // glyph
      s.p0 = {v[0], v[1], v[2], v[3]};
      s.p1 = {v[4], v[5], v[6], v[7]};
      kind = 5;
      break;
  }
  s.c0 = pack_rgba8(top);
  s.c1 = pack_rgba8(bottom);
  s.info = {kind, static_cast<float>(flags), rotation, softness};
  return s;
}

// Stamps the list's current modes on the instance, so they must be set before the call. Interface
// shapes take only the wobble.
void push_shape(DrawList& list, ShapeInstance instance) {
  // Replaces all four words, so an outline width has to be written after the push.
  instance.fx = list.wobble;
  if ((list.space & 1) == 0) {
    // The flags are a float sum, so these bits are added, not or-ed: an instance that already
    // carried lit (4) would end up with 8, which is shaded.
    if (list.rim_mode) instance.info[1] += static_cast<float>(ShapeFlags::lit);
    if (list.shaded_mode) {
      instance.info[1] += static_cast<float>(ShapeFlags::shaded);
      instance.va = list.va;
      instance.vb = list.vb;
    }
    if (list.thin_mode) instance.info[1] += static_cast<float>(ShapeFlags::thin);
  }
  list.instances.push_back(instance);
}

void push_rounded_rect_gradient(DrawList& list, float x, float y, float w, float h, float radius,
                                const Rgba& top, const Rgba& bottom) {
  const float hw = w * 0.5f;
  const float hh = h * 0.5f;
  // A NaN radius counts as hw; a negative one is passed on as it is.
  float corner = radius != radius ? hw : (radius < hw ? radius : hw);
  // The corner never exceeds the shorter half side: a 100 by 20 rectangle with radius 16 gets 10.
  corner = corner < hh ? corner : hh;
  const ShapeDesc desc{ShapeTag::box, {corner, 0.0f, x + hw, y + hh, hw, hh, 0, 0}};
  push_shape(list, make_shape_instance(desc, top, bottom, list.space & 1u, 0.0f));
}

void push_rounded_rect(DrawList& list, float x, float y, float w, float h, float radius, const Rgba& colour) {
  push_rounded_rect_gradient(list, x, y, w, h, radius, colour, colour);
}

// Appends directly instead of through push_shape, so wobble, rim, shading and thin modes have no
// effect on it.
void push_soft_shape(DrawList& list, const ShapeDesc& desc, const Rgba& colour, float softness) {
  list.instances.push_back(make_shape_instance(desc, colour, colour, list.space & 1u, softness));
}

// Nothing reaches the list until flush_outlined; the group's thin value is captured now, so later
// changes affect only later shapes.
void push_outlined(OutlineGroup& group, const ShapeDesc& desc, const Rgba& top, const Rgba& bottom) {
  group.shapes.push_back(DeferredShape{desc, top, bottom, group.thin});
}

void push_outlined_solid(OutlineGroup& group, const ShapeDesc& desc, const Rgba& colour) {
  push_outlined(group, desc, colour, colour);
}

// Draws every outline before any fill, so that where parts overlap no outline crosses a
// neighbour's fill. Outlines take the rim light but no shading, fills the reverse.
void flush_outlined(OutlineGroup& group, DrawList& list, const Rgba& outline, float width) {
  const uint8_t rim = list.rim_mode;
  const uint8_t shaded = list.shaded_mode;
  list.shaded_mode = 0;
  const uint32_t flags = list.space & 1u;
  // Without a positive width only the fills are drawn.
  if (width > 0.0f) {
    for (const DeferredShape& d : group.shapes) {
      push_shape(list, make_shape_instance(inflate_shape(d.desc, width), outline, outline, flags, 0.0f));
      // The opaque fill drawn later covers the outline's inside: the shader skips those pixels.
      if (d.top.a >= 1.0f && d.bottom.a >= 1.0f) list.instances.back().fx[3] = width;
    }
  }
  list.rim_mode = 0;
  list.shaded_mode = shaded;
  for (const DeferredShape& d : group.shapes) {
    list.thin_mode = d.thin;
    push_shape(list, make_shape_instance(d.desc, d.top, d.bottom, flags, 0.0f));
  }
  // Resets thin to 0 rather than to an earlier value, while rim and shading return to the caller's
  // settings.
  list.thin_mode = 0;
  list.rim_mode = rim;
  group.shapes.clear();
}

// Grows the size values and leaves positions alone. A box with half sides 10 and 6 and corner 2,
// widened by 1, becomes 11 and 7 with corner 3. An arc thickens but keeps its radius; a glyph is
// unchanged.
ShapeDesc inflate_shape(const ShapeDesc& desc, float width) {
  ShapeDesc d = desc;
  switch (d.tag) {
    case ShapeTag::ellipse:
      d.v[3] += width;
      d.v[4] += width;
      break;
    case ShapeTag::capsule:
    case ShapeTag::bezier:
      d.v[0] += width;
      d.v[1] += width;
      break;
    case ShapeTag::box:
      d.v[0] += width;
      d.v[4] += width;
      d.v[5] += width;
      break;
    case ShapeTag::triangle:
      d.v[0] += width;
      break;
    case ShapeTag::arc:
      d.v[1] += width;
      break;
    default:
      break;
  }
  return d;
}

// Applies to shapes appended after this call; passing no rectangle ends the clipping.
void push_clip(DrawList& list, std::optional<ClipRect> rect) {
  list.clip_regions.push_back(ClipRegion{list.instances.size(), rect});
}

// Resets the list for reuse but leaves layer_cache, so pieces already in the sprite cache stay
// known. The shading ellipses also keep their values, which are read only in shaded mode.
void draw_list_clear(DrawList& list) {
  list.instances.clear();
  list.clip_regions.clear();
  list.goo_blobs.clear();
  list.cache_jobs.clear();  // each job's instance list goes with it
  list.wobble = {};
  list.rim_mode = 0;
  list.shaded_mode = 0;
  list.thin_mode = 0;
  list.space = 2;
}

}  // namespace wendle
