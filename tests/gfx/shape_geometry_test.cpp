#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "arc_cases.h"
#include "base/numeric.h"
#include "gfx/shape_geometry.h"
#include "gfx/shape_words.h"

namespace wendle {
namespace {

ShapeInstance raw(float kind, Vec4 p0, Vec4 p1, float rotation = 0, float softness = 0, float wobble = 0) {
  ShapeInstance s;
  s.p0 = p0;
  s.p1 = p1;
  s.info = {kind, 0, rotation, softness};
  s.fx = {wobble, 0, 0, 0};
  return s;
}

TEST(ShapeBounds, EachKindGrownByMarginSoftnessAndWobble) {
  const float q = pi / 2;
  struct Case {
    const char* name;
    ShapeInstance s;
    WorldRect want;
  };
  const Case cases[] = {
      {"ellipse turned a quarter", raw(0, {0, 0, 10, 4}, {}, q), {-4, -10, 8, 20}},
      {"box turned a quarter", raw(2, {0, 0, 10, 4}, {1, 0, 0, 0}, q), {-4, -10, 8, 20}},
      {"capsule", raw(1, {0, 0, 10, 0}, {2, 3, 0, 0}), {-2, -3, 15, 6}},
      {"rounded triangle", raw(3, {0, 0, 10, 0}, {5, 8, 1, 0}), {-1, -1, 12, 10}},
      {"bezier", raw(4, {0, 0, 5, 5}, {10, 0, 1, 2}), {-2, -2, 14, 9}},
      {"glyph", raw(5, {1, 2, 3, 4}, {}), {1, 2, 3, 4}},
      {"goo", raw(7, {1, 2, 5, 6}, {}), {1, 2, 4, 4}},
      {"ground", raw(8, {1, 2, 5, 6}, {}), {1, 2, 4, 4}},
      {"sprite", raw(9, {1, 2, 5, 6}, {}), {1, 2, 4, 4}},
      {"arc, whole circle", raw(6, {0, 0, 10, 2}, {0, two_pi, 0, 0}), {-12, -12, 24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorldRect b = shape_bounds(c.s, 0);
    EXPECT_NEAR(b.x, c.want.x, 1e-4f);
    EXPECT_NEAR(b.y, c.want.y, 1e-4f);
    EXPECT_NEAR(b.w, c.want.w, 1e-4f);
    EXPECT_NEAR(b.h, c.want.h, 1e-4f);
    ShapeInstance grown = c.s;
    grown.info[3] = 1;   // softness
    grown.fx[0] = 2;     // wobble 2 -> 3
    const WorldRect g = shape_bounds(grown, 0.5f);  // 0.5 + 1 + 3 = 4.5 on every side
    EXPECT_NEAR(g.x, c.want.x - 4.5f, 1e-4f);
    EXPECT_NEAR(g.w, c.want.w + 9.0f, 1e-4f);
  }
}

struct Extent {
  float lo_x = std::numeric_limits<float>::infinity(), lo_y = lo_x;
  float hi_x = -lo_x, hi_y = -lo_x;
  void add(float x, float y) {
    lo_x = std::min(lo_x, x);
    lo_y = std::min(lo_y, y);
    hi_x = std::max(hi_x, x);
    hi_y = std::max(hi_y, y);
  }
};

// A fine raster of the arc's distance around its circle (of radius |radius|): no point farther from that
// circle than the half width is ever covered, by the ring or by a cap, so the rows are sampled only across
// that band.
template <typename Visit>
void raster_arc_band(const test::ArcCase& c, float reach, float step, Visit visit) {
  const float outer = std::fabs(c.radius) + c.half_width + reach;
  const float inner = std::max(std::fabs(c.radius) - c.half_width - reach, 0.0f);
  const int rows = static_cast<int>(std::ceil(outer / step));
  for (int j = -rows; j <= rows; ++j) {
    const float y = static_cast<float>(j) * step;
    const float xo = std::sqrt(std::max(outer * outer - y * y, 0.0f));
    const float xi = std::sqrt(std::max(inner * inner - y * y, 0.0f));
    const int i_in = static_cast<int>(std::floor(xi / step));
    const int i_out = static_cast<int>(std::ceil(xo / step));
    for (int i = i_in; i <= i_out; ++i) {
      for (const float x : {static_cast<float>(i) * step, -static_cast<float>(i) * step}) {
        visit(x, y, test::sd_arc(x, y, c.radius, c.half_width, c.a0, c.a1));
      }
    }
  }
}

TEST(ShapeBounds, AnArcsBoxHoldsWhatItCoversAndLittleMore) {
  constexpr float aa = 1.0f;             // a pixel, in the arc's units
  constexpr float growth = 1.5f * aa;    // the antialiasing growth of every quad
  for (const test::ArcCase& c : test::arc_cases()) {
    SCOPED_TRACE(c.name);
    const ShapeInstance s =
        make_shape_instance(arc_desc(0, 0, c.radius, c.half_width, c.a0, c.a1), {1, 1, 1, 1}, {1, 1, 1, 1}, 0, 0);
    const float step = c.radius > 100 ? 0.2f : 0.1f;
    Extent shown;   // reached by the antialiasing: a pixel shows from half the widest width, one pixel
    Extent inside;  // the arc itself
    raster_arc_band(c, 2 * aa, step, [&](float x, float y, float d) {
      if (d < aa) shown.add(x, y);
      if (d <= 0) inside.add(x, y);
    });
    ASSERT_LE(inside.lo_x, inside.hi_x);
    const WorldRect b = shape_bounds(s, growth);
    EXPECT_LE(b.x, shown.lo_x);
    EXPECT_LE(b.y, shown.lo_y);
    EXPECT_GE(b.x + b.w, shown.hi_x);
    EXPECT_GE(b.y + b.h, shown.hi_y);
    // No bigger than the arc's own box plus the growth, up to the raster's step and f32 rounding.
    const float slack = growth + step + 0.25f;
    EXPECT_GE(b.x, inside.lo_x - slack);
    EXPECT_GE(b.y, inside.lo_y - slack);
    EXPECT_LE(b.x + b.w, inside.hi_x + slack);
    EXPECT_LE(b.y + b.h, inside.hi_y + slack);
    // The vertex stage draws an arc as this box, grown by its margin.
    const FittedQuad q = shape_fitted_quad(s, aa);
    EXPECT_EQ(q.axis_x, 1.0f);
    EXPECT_NEAR(q.lo_x, b.x, 1e-3f);
    EXPECT_NEAR(q.lo_y, b.y, 1e-3f);
    EXPECT_NEAR(q.hi_x, b.x + b.w, 1e-3f);
    EXPECT_NEAR(q.hi_y, b.y + b.h, 1e-3f);
  }
}

TEST(ShapeFittedQuad, ExactRectanglesForGlyphGroundAndSprite) {
  for (float kind : {5.0f, 8.0f, 9.0f}) {
    const ShapeInstance s = raw(kind, kind == 5 ? Vec4{1, 2, 3, 4} : Vec4{1, 2, 4, 6}, {}, 0, 2, 2);
    const FittedQuad q = shape_fitted_quad(s, 1);
    EXPECT_EQ(q.lo_x, 1.0f) << kind;
    EXPECT_EQ(q.lo_y, 2.0f) << kind;
    EXPECT_EQ(q.hi_x, 4.0f) << kind;
    EXPECT_EQ(q.hi_y, 6.0f) << kind;
  }
  const FittedQuad arc = shape_fitted_quad(raw(6, {0, 0, 10, 2}, {0, two_pi, 0, 0}), 2);  // m = 3
  EXPECT_FLOAT_EQ(arc.lo_x, -15.0f);
  EXPECT_FLOAT_EQ(arc.hi_y, 15.0f);
}

TEST(ShapeFittedQuad, CapsuleQuadFollowsItsAxis) {
  const FittedQuad q = shape_fitted_quad(raw(1, {0, 0, 6, 8}, {1, 2, 0, 0}), 2);  // r 2, m 3
  EXPECT_FLOAT_EQ(q.axis_x, 0.6f);
  EXPECT_FLOAT_EQ(q.axis_y, 0.8f);
  EXPECT_FLOAT_EQ(q.lo_x, -5.0f);
  EXPECT_FLOAT_EQ(q.hi_x, 15.0f);
  EXPECT_FLOAT_EQ(q.lo_y, -5.0f);
  EXPECT_FLOAT_EQ(q.hi_y, 5.0f);
}

TEST(ShapeFittedQuad, DegenerateAxisFallsBackToX) {
  const FittedQuad q = shape_fitted_quad(raw(1, {3, 3, 3, 3}, {1, 1, 0, 0}), 0);
  EXPECT_EQ(q.axis_x, 1.0f);
  EXPECT_EQ(q.axis_y, 0.0f);
  EXPECT_FLOAT_EQ(q.lo_x, -1.0f);
  EXPECT_FLOAT_EQ(q.hi_y, 1.0f);
}

TEST(ShapeFittedQuad, TurnedEllipseKeepsItsRadiiPlusMargin) {
  const FittedQuad q = shape_fitted_quad(raw(0, {5, 6, 10, 4}, {}, 0.5f), 2);
  EXPECT_FLOAT_EQ(q.axis_x, std::cos(0.5f));
  EXPECT_FLOAT_EQ(q.lo_x, -13.0f);
  EXPECT_FLOAT_EQ(q.hi_y, 7.0f);
  EXPECT_EQ(q.origin_x, 5.0f);
  // Negative radii draw as their sizes.
  const FittedQuad n = shape_fitted_quad(raw(0, {5, 6, -10, -4}, {}, 0.5f), 2);
  EXPECT_FLOAT_EQ(n.lo_x, -13.0f);
  EXPECT_FLOAT_EQ(n.hi_y, 7.0f);
}

}  // namespace
}  // namespace wendle
