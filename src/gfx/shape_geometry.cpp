// CPU twins of the shape shader's `bounds` and `fitted_corner`.
#include "gfx/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"

namespace wendle {
namespace {

struct Bounds {
  float lo_x, lo_y, hi_x, hi_y;
};

// The angle wrapped into [-pi, pi), as the shader's sd_arc measures a pixel against the middle of its span.
float wrap_angle(float a) { return a - two_pi * std::floor((a + pi) / two_pi); }

// The shader's arc_bounds: both caps, the ends of the ring measured from its wrapped middle with the
// span widened by two f32 steps of that middle, and each axis extreme the ring passes. A negative radius
// draws no ring at |r|, only the disc of radius r + w at the centre and the caps at |r| opposite the
// span's ends, whose discs hold that central disc: its box is the caps'. A span of 2 pi or more (or
// angles that are not numbers) keeps the whole circle's box, for a negative radius that central disc's,
// never turned inside out.
Bounds arc_bounds(const Vec4& a, const Vec4& b) {
  const float cx = a[0];
  const float cy = a[1];
  const float r = a[2];
  const float w = a[3];
  const float mid = (b[0] + b[1]) * 0.5f;
  const float half = (b[1] - b[0]) * 0.5f;
  if (!(half < pi)) {
    const float e = std::max(r + w, 0.0f);
    return {cx - e, cy - e, cx + e, cy + e};
  }
  constexpr float inf = std::numeric_limits<float>::infinity();
  Bounds out{inf, inf, -inf, -inf};
  const auto add = [&](float angle) {
    const float x = cx + r * std::cos(angle);
    const float y = cy + r * std::sin(angle);
    out = {std::min(out.lo_x, x), std::min(out.lo_y, y), std::max(out.hi_x, x), std::max(out.hi_y, y)};
  };
  add(b[0]);
  add(b[1]);
  if (r < 0.0f) return {out.lo_x - w, out.lo_y - w, out.hi_x + w, out.hi_y + w};
  const float m = wrap_angle(mid);
  const float span = half + 2.4e-7f * std::fabs(mid);
  add(m - span);
  add(m + span);
  const auto passes = [&](float axis) { return std::fabs(wrap_angle(axis - m)) <= span; };
  if (passes(0.0f)) out.hi_x = cx + r;
  if (passes(pi / 2)) out.hi_y = cy + r;
  if (passes(pi)) out.lo_x = cx - r;
  if (passes(-pi / 2)) out.lo_y = cy - r;
  return {out.lo_x - w, out.lo_y - w, out.hi_x + w, out.hi_y + w};
}

Bounds raw_bounds(const ShapeInstance& s) {
  const uint32_t kind = shape_kind_of(s);
  const Vec4& a = s.p0;
  const Vec4& b = s.p1;
  const float cs = std::fabs(std::cos(s.info[2]));
  const float sn = std::fabs(std::sin(s.info[2]));
  if (kind == 0) {
    const float ex = std::sqrt(a[2] * a[2] * cs * cs + a[3] * a[3] * sn * sn);
    const float ey = std::sqrt(a[2] * a[2] * sn * sn + a[3] * a[3] * cs * cs);
    return {a[0] - ex, a[1] - ey, a[0] + ex, a[1] + ey};
  }
  if (kind == 2) {
    const float ex = a[2] * cs + a[3] * sn;
    const float ey = a[2] * sn + a[3] * cs;
    return {a[0] - ex, a[1] - ey, a[0] + ex, a[1] + ey};
  }
  if (kind == 1) {
    return {std::min(a[0] - b[0], a[2] - b[1]), std::min(a[1] - b[0], a[3] - b[1]),
            std::max(a[0] + b[0], a[2] + b[1]), std::max(a[1] + b[0], a[3] + b[1])};
  }
  if (kind == 3 || kind == 4) {
    const float r = kind == 3 ? b[2] : std::max(b[2], b[3]);
    return {std::min({a[0], a[2], b[0]}) - r, std::min({a[1], a[3], b[1]}) - r,
            std::max({a[0], a[2], b[0]}) + r, std::max({a[1], a[3], b[1]}) + r};
  }
  if (kind == 5) return {a[0], a[1], a[0] + a[2], a[1] + a[3]};
  if (kind == 7 || kind == 8 || kind == 9) return {a[0], a[1], a[2], a[3]};
  return arc_bounds(a, b);
}

}  // namespace

WorldRect shape_bounds(const ShapeInstance& s, float margin) {
  const Bounds b = raw_bounds(s);
  const float g = margin + s.info[3] + 1.5f * s.fx[0];
  return {b.lo_x - g, b.lo_y - g, b.hi_x - b.lo_x + 2 * g, b.hi_y - b.lo_y + 2 * g};
}

FittedQuad shape_fitted_quad(const ShapeInstance& s, float aa) {
  const uint32_t kind = shape_kind_of(s);
  const float m = 1.5f * aa + s.info[3] + 1.5f * s.fx[0];
  FittedQuad q;
  if (kind == 0 || kind == 2) {
    q.origin_x = s.p0[0];
    q.origin_y = s.p0[1];
    q.axis_x = std::cos(s.info[2]);
    q.axis_y = std::sin(s.info[2]);
    // The shader's ellipse draws a negative radius as its size.
    const float ex = kind == 0 ? std::fabs(s.p0[2]) : s.p0[2];
    const float ey = kind == 0 ? std::fabs(s.p0[3]) : s.p0[3];
    q.lo_x = -(ex + m);
    q.lo_y = -(ey + m);
    q.hi_x = ex + m;
    q.hi_y = ey + m;
    return q;
  }
  if (kind > 4) {
    // Glyphs, ground and sprites keep their exact rectangles.
    const float margin = (kind == 5 || kind == 8 || kind == 9) ? 0.0f : m;
    const Bounds b = raw_bounds(s);
    q.lo_x = b.lo_x - margin;
    q.lo_y = b.lo_y - margin;
    q.hi_x = b.hi_x + margin;
    q.hi_y = b.hi_y + margin;
    return q;
  }
  const float ox = s.p0[0];
  const float oy = s.p0[1];
  float ex = s.p0[2] - ox;
  float ey = s.p0[3] - oy;
  if (kind == 4) {
    ex = s.p1[0] - ox;
    ey = s.p1[1] - oy;
  }
  const float r = kind == 1 ? std::max(s.p1[0], s.p1[1]) : kind == 3 ? s.p1[2] : std::max(s.p1[2], s.p1[3]);
  const float len2 = ex * ex + ey * ey;
  float ux = 1.0f;
  float uy = 0.0f;
  if (len2 > 1e-8f) {
    const float len = std::sqrt(len2);
    ux = ex / len;
    uy = ey / len;
  }
  const float wx = -uy;
  const float wy = ux;
  auto project = [&](float px, float py, float& lx, float& ly, float& hx, float& hy) {
    const float dx = px - ox;
    const float dy = py - oy;
    const float pu = dx * ux + dy * uy;
    const float pw = dx * wx + dy * wy;
    lx = std::min(lx, pu);
    hx = std::max(hx, pu);
    ly = std::min(ly, pw);
    hy = std::max(hy, pw);
  };
  float lx = 0, ly = 0, hx = 0, hy = 0;
  project(s.p0[2], s.p0[3], lx, ly, hx, hy);
  if (kind == 3 || kind == 4) project(s.p1[0], s.p1[1], lx, ly, hx, hy);
  q.origin_x = ox;
  q.origin_y = oy;
  q.axis_x = ux;
  q.axis_y = uy;
  q.lo_x = lx - r - m;
  q.lo_y = ly - r - m;
  q.hi_x = hx + r + m;
  q.hi_y = hy + r + m;
  return q;
}

}  // namespace wendle
