#include <gtest/gtest.h>

#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_geometry.h"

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
      {"arc", raw(6, {0, 0, 10, 2}, {0, 1, 0, 0}), {-12, -12, 24, 24}},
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

TEST(ShapeFittedQuad, ExactRectanglesForGlyphGroundAndSprite) {
  for (float kind : {5.0f, 8.0f, 9.0f}) {
    const ShapeInstance s = raw(kind, kind == 5 ? Vec4{1, 2, 3, 4} : Vec4{1, 2, 4, 6}, {}, 0, 2, 2);
    const FittedQuad q = shape_fitted_quad(s, 1);
    EXPECT_EQ(q.lo_x, 1.0f) << kind;
    EXPECT_EQ(q.lo_y, 2.0f) << kind;
    EXPECT_EQ(q.hi_x, 4.0f) << kind;
    EXPECT_EQ(q.hi_y, 6.0f) << kind;
  }
  const FittedQuad arc = shape_fitted_quad(raw(6, {0, 0, 10, 2}, {0, 1, 0, 0}), 2);  // m = 3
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
}

}  // namespace
}  // namespace wendle
