// The body's pose: squash and stretch, the world transform of body and rig points, the goo circles, and
// how a silhouette's circles are laid out in the draw list's goo pages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/numeric.h"
#include "durivov_fixture.h"
#include "paint/monster/blob.h"
#include "paint/monster/body_geometry.h"

namespace wendle {
namespace {

// One pose and the squash it must give. The pose function may change both the rig and the plan. A
// positive a makes the body wider and lower, a negative one narrower and taller.
struct SquashCase {
  const char* name;
  Gait gait;
  std::function<void(Rig&, BodyPlan&)> pose;
  float a;  // the squash is (1 + a, 1 - a)
};

// Each row switches on one source of squash and leaves the rest at zero, so a failure points at a
// single term. The bouncy stride is the exception in form: it is the full-speed row with another
// walk style, and 0.035 grows to 0.091, which is 2.6 times as much.
TEST(Squash, EachTermAtKnownValues) {
  const std::vector<SquashCase> cases = {
      {"walker at rest", Gait::Walker, [](Rig&, BodyPlan&) {}, 0.0f},
      {"goo at rest still breathes", Gait::Goo, [](Rig& r, BodyPlan&) { r.clock = pi / 4.4f; }, 0.03f},
      {"hopper follows its bob", Gait::Hopper, [](Rig& r, BodyPlan&) { r.bob = -20.0f; }, 0.125f},
      {"walker at full speed", Gait::Walker, [](Rig& r, BodyPlan&) { r.speed = 80.0f; }, 0.035f},
      {"bouncy stride", Gait::Walker,
       [](Rig& r, BodyPlan& p) {
         r.speed = 80.0f;
         p.walk_style = 1;
       },
       0.091f},
      {"a flier has no gait term", Gait::Flier, [](Rig& r, BodyPlan&) { r.speed = 80.0f; }, 0.0f},
      {"bounce", Gait::Wriggler,
       [](Rig& r, BodyPlan&) {
         r.bounce = 0.5f;
         r.bounce_clock = pi / 32.0f;
       },
       0.1f},
      {"stretch after waking", Gait::Inchworm,
       [](Rig& r, BodyPlan&) {
         r.stretch_clock = 0.25f;
         r.stretch_length = 1.0f;
       },
       0.18f},
      {"stretch over", Gait::Inchworm,
       [](Rig& r, BodyPlan&) {
         r.stretch_clock = 1.0f;
         r.stretch_length = 1.0f;
       },
       0.0f},
      {"idle crouch", Gait::Wriggler,
       [](Rig& r, BodyPlan&) {
         r.idle_kind = 3;
         r.idle_progress = 0.275f;
       },
       -0.06f},
      {"idle shake, finished", Gait::Wriggler,
       [](Rig& r, BodyPlan&) {
         r.idle_kind = 4;
         r.idle_progress = 1.0f;
       },
       0.0f},
  };
  for (const SquashCase& c : cases) {
    BodyPlan plan = test::plain_body();
    // The gait is set before the pose runs, so a pose function could still override it. The rig is
    // a default one, not built from the plan, which keeps limbs and chains out of the sum.
    plan.gait = c.gait;
    Rig rig;
    c.pose(rig, plan);
    // Both axes are checked against the same a, because what the body gains in width it must lose
    // in height. At a = 0.125 the pair is (1.125, 0.875).
    const auto [sx, sy] = durivov_squash_stretch(rig, plan);
    EXPECT_NEAR(sx, 1.0f + c.a, 1e-5f) << c.name;
    EXPECT_NEAR(sy, 1.0f - c.a, 1e-5f) << c.name;
  }
}

// Unlike the table above, this compares exactly: a standing walker with a fully built rig must not
// pick up even a rounding error.
TEST(Squash, AtRestIsExactlyOne) {
  const BodyPlan plan = test::walker_body();
  const auto [sx, sy] = durivov_squash_stretch(test::still_rig(plan), plan);
  EXPECT_EQ(sx, 1.0f);
  EXPECT_EQ(sy, 1.0f);
}

// A view with the anchor at the origin, the drawing point at (100, 50), no squash and a scale of
// 2. An offset of one body unit therefore shows up as two in the results.
BodyView view_of(const Rig& rig, const BodyPlan& plan) {
  return BodyView{rig, plan, 0.0f, 0.0f, 100.0f, 50.0f, 1.0f, 1.0f, 2.0f, 1.0f};
}

// The ground height is subtracted and the bob added before scaling: (-3 - 10 + 2) * 2 = -22, so y
// is 28. Facing changes the sign of the x offset alone, turning 100 + 10 into 100 - 10.
TEST(PointToWorld, FacingMirrorsAboutTheDrawingPoint) {
  const BodyPlan plan = test::plain_body();
  Rig rig;
  rig.ground = 10.0f;
  rig.bob = 2.0f;
  const WorldPoint right = durivov_point_to_world(view_of(rig, plan), 5.0f, -3.0f);
  EXPECT_EQ(right.x, 110.0f);
  EXPECT_EQ(right.y, 50.0f + (-3.0f - 10.0f + 2.0f) * 2.0f);
  rig.facing = -1.0f;
  const WorldPoint left = durivov_point_to_world(view_of(rig, plan), 5.0f, -3.0f);
  EXPECT_EQ(left.x, 90.0f);
  EXPECT_EQ(left.y, right.y);
}

TEST(PointToWorld, TiltTurnsAboutTheOriginAndLeanAboutThePivot) {
  BodyPlan plan = test::plain_body();
  Rig rig;
  rig.tilt = pi / 2.0f;
  WorldPoint p = durivov_point_to_world(view_of(rig, plan), 5.0f, 0.0f);
  EXPECT_NEAR(p.x, 100.0f, 1e-4f);
  EXPECT_NEAR(p.y, 60.0f, 1e-4f);  // (0, 5) in body units, times the scale 2
  // The tilt is cleared so that the lean acts alone. From the pivot (5, 5) the point (5, 0) is at
  // (0, -5). A quarter turn makes that (5, 0), so the point lands at (10, 5) and, scaled by 2, at
  // (120, 60).
  rig.tilt = 0.0f;
  rig.lean = pi / 2.0f;
  plan.lean_pivot_x = 5.0f;
  plan.lean_pivot_y = 5.0f;
  p = durivov_point_to_world(view_of(rig, plan), 5.0f, 0.0f);  // straight above the pivot, turned to its right
  EXPECT_NEAR(p.x, 100.0f + 10.0f * 2.0f, 1e-4f);
  EXPECT_NEAR(p.y, 50.0f + 5.0f * 2.0f, 1e-4f);
}

// Rig points are measured from the anchor, not from the body's origin. Here (14, 17) is (4, -3)
// away from it. The squash widens x to 6 and the scale doubles both, giving (112, 44).
TEST(PointToWorld, RigPointsMoveWithTheDrawnBody) {
  const BodyPlan plan = test::plain_body();
  const Rig rig;
  BodyView view = view_of(rig, plan);
  view.anchor_x = 10.0f;
  view.anchor_y = 20.0f;
  view.squash_x = 1.5f;
  const WorldPoint p = rig_point_to_world(view, 14.0f, 17.0f);
  EXPECT_EQ(p.x, 100.0f + 4.0f * 1.5f * 2.0f);
  EXPECT_EQ(p.y, 50.0f - 3.0f * 2.0f);
}

// Two goo tentacles of eleven points each on a one-segment body without stalks.
BodyPlan tentacled_goo() {
  BodyPlan plan = test::goo_body();
  plan.limbs.push_back(test::limb_of(LimbKind::Tentacles, -5.0f, -10.0f, 40.0f, 4.0f, 10));
  plan.limbs.push_back(test::limb_of(LimbKind::Tentacles, 5.0f, -10.0f, 40.0f, 4.0f, 10));
  return plan;
}

// The layout is two blobs for each of the two segments, three light ones, one for the head and two
// for the stalk. The radii show the source of each group: 27.6 and 16.5 from the first segment's
// smaller half-size 15, 19 from the head's radius 10 and 3.6 from the eye's radius 4.
TEST(BodyBlobs, PartsInOrderAndColours) {
  BodyPlan plan = test::goo_body();
  plan.segments.push_back({20.0f, -20.0f, 15.0f, 12.0f, 0.0f});
  plan.eyes[0].stalk = 6.0f;
  const Rig rig = test::still_rig(plan);
  const BodyBlobs blobs = durivov_body_blobs(view_of(rig, plan));
  ASSERT_EQ(blobs.size(), 4u + 3u + 1u + 2u);
  for (std::size_t i : {0u, 1u, 2u, 3u, 7u, 8u, 9u}) EXPECT_EQ(blobs[i].colour, plan.body_colour) << i;
  for (std::size_t i : {4u, 5u, 6u}) EXPECT_EQ(blobs[i].colour, plan.light_colour) << i;
  EXPECT_FLOAT_EQ(blobs[0].radius, 0.92f * 15.0f * 2.0f);
  EXPECT_FLOAT_EQ(blobs[4].radius, 0.55f * 15.0f * 2.0f);  // from the first segment
  EXPECT_FLOAT_EQ(blobs[7].radius, 0.95f * 10.0f * 2.0f);
  EXPECT_FLOAT_EQ(blobs[8].radius, 0.45f * 4.0f * 2.0f);
}

// Two limbs with two chains of eleven points make 44 circles, and with the six of the body that is
// 50, ten over the limit. The near chains are laid down before the far ones so that the cut falls
// on the part seen least.
TEST(BodyBlobs, CutToFortyDroppingTheFarChainsLastPoints) {
  const BodyPlan plan = tentacled_goo();
  const Rig rig = test::still_rig(plan);
  const BodyView view = view_of(rig, plan);
  const BodyBlobs blobs = durivov_body_blobs(view);
  ASSERT_EQ(blobs.size(), 40u);
  // 2 + 3 + 1 body blobs, both near chains (22), the first far chain (11), and of the second far chain
  // only its root: the far chains' last points are the ones dropped.
  const RigChain& far = rig.chains[3];
  const WorldPoint last = rig_point_to_world(view, far[0].x, far[0].y);
  EXPECT_EQ(blobs[39].x, last.x);
  EXPECT_EQ(blobs[39].y, last.y);
  // The rig stores chains by limb and then by side, so index 2 is the second limb's near chain and
  // index 3 its far one. The blobs run through both near chains first, which puts this tip at 6 +
  // 21.
  const RigChain& near = rig.chains[2];
  const WorldPoint tip = rig_point_to_world(view, near[10].x, near[10].y);
  EXPECT_EQ(blobs[6 + 21].x, tip.x);
  EXPECT_EQ(blobs[6 + 21].y, tip.y);
  // A chain's tip is 35 % as wide as its root and 60 % of the way to the accent colour.
  EXPECT_FLOAT_EQ(blobs[6 + 21].radius, 0.35f * 1.25f * 4.0f * 2.0f);
  // In numbers, blue goes from 0.25 at the root towards 0.8, and 60 % of the way is 0.58.
  EXPECT_NEAR(blobs[6 + 21].colour.b, plan.limb_colour.b + (plan.accent_colour.b - plan.limb_colour.b) * 0.6f, 1e-6f);
  EXPECT_EQ(blobs[28].colour, plan.far_limb_colour);
}

// A rig may not match its plan, for example just after the plan has changed. The body's own six
// blobs must still come out, and chains the rig lacks are skipped instead of being read past the
// end.
TEST(BodyBlobs, ShortChainsAndARigBuiltForAnotherPlan) {
  BodyPlan plan = tentacled_goo();
  Rig rig = test::still_rig(plan);
  rig.chains[0].count = 1;  // one point: f = 0, no division by zero
  const BodyBlobs one = durivov_body_blobs(view_of(rig, plan));
  EXPECT_FLOAT_EQ(one[6].radius, 1.25f * 4.0f * 2.0f);
  EXPECT_EQ(one[6].colour, plan.limb_colour);

  rig.chains.count = 1;  // a stale rig: only the first limb's near chain is there
  const BodyBlobs stale = durivov_body_blobs(view_of(rig, plan));
  EXPECT_EQ(stale.size(), 6u + 1u);
}

// The alpha of 0.5 is deliberate: the paging test expects 1 in the stored colour, so it notices if
// the circle's own alpha gets through.
Blob blob_at(float x, float y, float r) { return {Rgba{0.2f, 0.4f, 0.6f, 0.5f}, x, y, r}; }

struct PagingCase {
  std::size_t existing;
  std::size_t circles;
  bool drawn;
  std::size_t first;  // the run's first blob index
  std::size_t used;   // circles taken
};

// A run that would cross 512 moves to it: 500 + 20 starts at 512, while 492 + 20 ends exactly
// there and stays. The list ends at 8192, so 8172 + 20 fits, but 8180 + 20 would have to move past
// the end and is refused. A run of 100 is cut to 72.
TEST(PushBlob, RunsStayInsideOnePageAndTheList) {
  const std::vector<PagingCase> cases = {
      {0, 20, true, 0, 20},    {500, 20, true, 512, 20}, {492, 20, true, 492, 20}, {8172, 20, true, 8172, 20},
      {8180, 20, false, 0, 0}, {0, 100, true, 0, 72},    {300, 0, false, 0, 0},
  };
  for (const PagingCase& c : cases) {
    DrawList list;
    list.space = 0;
    // A circle takes two entries, hence the factor 2 here and below. The filler of nines makes the
    // zeroed padding stand out.
    list.goo_blobs.assign(2 * c.existing, Vec4{9, 9, 9, 9});
    const std::vector<Blob> circles(c.circles, blob_at(1, 2, 3));
    push_blob(list, circles, Rgba{0, 0, 0, 1}, 2.0f, 4.0f);
    if (!c.drawn) {
      EXPECT_TRUE(list.instances.empty()) << c.existing << " + " << c.circles;
      // A refused run must not leave padding behind either.
      EXPECT_EQ(list.goo_blobs.size(), 2 * c.existing) << c.existing << " + " << c.circles;
      continue;
    }
    ASSERT_EQ(list.instances.size(), 2u);
    EXPECT_EQ(list.instances[1].p1[0], static_cast<float>(c.first)) << c.existing;
    EXPECT_EQ(list.instances[1].p1[1], static_cast<float>(c.used)) << c.existing;
    ASSERT_EQ(list.goo_blobs.size(), 2 * (c.first + c.used)) << c.existing;
    for (std::size_t i = 2 * c.existing; i < 2 * c.first; ++i) EXPECT_EQ(list.goo_blobs[i], (Vec4{})) << i;
    EXPECT_EQ(list.goo_blobs[2 * c.first], (Vec4{1, 2, 3, 0}));
    EXPECT_EQ(list.goo_blobs[2 * c.first + 1], (Vec4{0.2f, 0.4f, 0.6f, 1}));
  }
}

TEST(PushBlob, OutlineThenFillWithTheListsModes) {
  DrawList list;
  list.space = 0;
  list.rim_mode = 1;
  list.shaded_mode = 1;
  list.wobble = {1.5f, 2.5f, 0.1f, 0.0f};
  list.va = {1, 2, 3, 4};
  list.vb = {5, 6, 7, 8};
  const Blob circles[2] = {blob_at(10, 20, 5), blob_at(30, 25, 2)};
  const Rgba outline{0.16f, 0.13f, 0.1f, 1};
  push_blob(list, circles, outline, 2.0f, 3.0f);
  ASSERT_EQ(list.instances.size(), 2u);
  const ShapeInstance& o = list.instances[0];
  const ShapeInstance& f = list.instances[1];
  // The margin is 3 + 2 = 5 on top of the radius. The first circle sets the left and top edges, 10
  // - 10 and 20 - 10. The second sets the right and bottom, 30 + 7 and 25 + 7, so the bounds have
  // to look at both circles on both axes.
  EXPECT_EQ(o.p0, (Vec4{0, 10, 37, 32}));  // centres less and plus radius + k + outline width
  EXPECT_EQ(f.p0, o.p0);
  // Outline and fill point at the same run of circles and differ in the last value, the outline's
  // width, which is zero for the fill.
  EXPECT_EQ(o.p1, (Vec4{0, 2, 3, 2}));
  EXPECT_EQ(f.p1, (Vec4{0, 2, 3, 0}));
  EXPECT_EQ(o.info, (Vec4{7, 4, 0, 0}));
  EXPECT_EQ(f.info, (Vec4{7, 8, 0, 0}));
  EXPECT_EQ(o.c0, pack_rgba8(outline));
  EXPECT_EQ(f.c0, 0xffffffffu);
  EXPECT_EQ(o.fx, (Vec4{1.5f, 2.5f, 0.1f, 0}));
  EXPECT_EQ(f.fx, (Vec4{1.5f, 2.5f, 0.1f, 1}));
  EXPECT_EQ(o.va, list.va);
  EXPECT_EQ(f.vb, list.vb);
}

// With space 1 both instances carry the flag value 1, although the two modes are switched on as in
// the test before.
TEST(PushBlob, InterfaceSpaceAndNoOutline) {
  DrawList list;
  list.space = 1;
  list.rim_mode = 1;
  list.shaded_mode = 1;
  const Blob circle = blob_at(0, 0, 4);
  push_blob(list, {&circle, 1}, Rgba{}, 2.0f, 1.0f);
  ASSERT_EQ(list.instances.size(), 2u);
  EXPECT_EQ(list.instances[0].info[1], 1.0f);
  EXPECT_EQ(list.instances[1].info[1], 1.0f);

  list.space = 0;
  // The second push goes to the same list, so its run starts at blob 1. The first push stored its
  // circle once and shared it between outline and fill.
  push_blob(list, {&circle, 1}, Rgba{}, 0.0f, 1.0f);
  ASSERT_EQ(list.instances.size(), 3u);  // only the fill
  EXPECT_EQ(list.instances[2].p1[0], 1.0f);
  EXPECT_EQ(list.instances[2].fx[3], 1.0f);
}

}  // namespace
}  // namespace wendle
