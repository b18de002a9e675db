// Limbs and wings: the two-bone solver, legs reaching the rig's feet, arms and wings mirrored by facing,
// tentacle suckers, the flap and fold of wings, and limbs a stale rig holds nothing for.
#include <gtest/gtest.h>

#include <cmath>

#include "base/numeric.h"
#include "durivov_fixture.h"
#include "paint/monster/limbs.h"

namespace wendle {
namespace {

float length(WorldPoint a, WorldPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// With the target 10 away, each bone of length 5 * sqrt(2) is the long side of a right triangle
// with sides 5 and 5. The joint is therefore halfway down and 5 to one side, and the sign of the
// last argument picks the side.
TEST(TwoBone, ReachableTargetKeepsBothBones) {
  const float l = 5.0f * std::sqrt(2.0f);
  const WorldPoint joint = solve_two_bone({0, 0}, {0, 10}, l, l, 1.0f);
  EXPECT_NEAR(joint.x, -5.0f, 1e-4f);
  EXPECT_NEAR(joint.y, 5.0f, 1e-4f);
  EXPECT_NEAR(length(joint, {0, 0}), l, 1e-4f);
  EXPECT_NEAR(length(joint, {0, 10}), l, 1e-4f);
  const WorldPoint other = solve_two_bone({0, 0}, {0, 10}, l, l, -1.0f);
  EXPECT_NEAR(other.x, 5.0f, 1e-4f);
  EXPECT_NEAR(other.y, 5.0f, 1e-4f);
}

// The target is 100 away but the bones reach 7. The joint stays one bone length from the root,
// near (1, 1 + 3), so a limb pulled too far keeps its size instead of stretching.
TEST(TwoBone, OutOfReachAlmostStraight) {
  const WorldPoint joint = solve_two_bone({1, 1}, {1, 101}, 3.0f, 4.0f, 1.0f);
  EXPECT_NEAR(length(joint, {1, 1}), 3.0f, 1e-4f);
  EXPECT_NEAR(joint.x, 1.0f, 0.1f);  // bent by about 0.02 rad
  EXPECT_NEAR(joint.y, 4.0f, 0.01f);
}

// At this magnitude a float cannot hold a difference of 0.0000001, so the target equals the root
// exactly and has no direction. Bones of zero length leave no angle to solve for. Both must give
// the root, not a NaN.
TEST(TwoBone, DegenerateInputsGiveTheRoot) {
  const WorldPoint at_root = solve_two_bone({3, 4}, {3, 4.0000001f}, 2.0f, 2.0f, 1.0f);
  EXPECT_EQ(at_root.x, 3.0f);
  EXPECT_EQ(at_root.y, 4.0f);
  const WorldPoint no_bones = solve_two_bone({3, 4}, {10, 10}, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(no_bones.x, 3.0f);
  EXPECT_EQ(no_bones.y, 4.0f);
}

// Anchor and drawing point are at the origin and the scale is 1, so rig coordinates and drawn
// coordinates coincide. The sucker test relies on this when it compares shapes with chain points
// directly.
BodyView view_of(const Rig& rig, const BodyPlan& plan, float detail = 1.0f) {
  return BodyView{rig, plan, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, detail};
}

// These two read the ends of a bone from its shape values. They hold for capsules; the claws and
// suckers below keep their points at other indices.
WorldPoint capsule_start(const DeferredShape& s) { return {s.desc.v[2], s.desc.v[3]}; }
WorldPoint capsule_end(const DeferredShape& s) { return {s.desc.v[4], s.desc.v[5]}; }

// Which side of the line from a to b the point lies on.
float side_of(WorldPoint a, WorldPoint b, WorldPoint p) {
  // The cross product of the line and the point's offset: its sign tells the side, and it is zero
  // on the line.
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

TEST(Legs, BonesEndAtThePlacedFoot) {
  for (const std::uint64_t pieces : {2u, 3u}) {
    BodyPlan plan = test::walker_body();
    plan.limbs[0].pieces = pieces;
    Rig rig = test::still_rig(plan);
    // The foot is moved after the rig is built, so the leg can reach it only by reading the rig
    // and not the plan.
    rig.feet[0].x += 8.0f;  // a foot mid-stride
    const BodyView view = view_of(rig, plan);
    OutlineGroup group;
    draw_limb(group, view, 0, 0, plan.limb_colour, plan.accent_colour);
    ASSERT_EQ(group.shapes.size(), pieces + 1) << pieces;  // the bones, then the foot
    const WorldPoint foot = rig_point_to_world(view, rig.feet[0].x, rig.feet[0].y);
    // The last bone is compared exactly, since a small gap between shin and foot would show. With
    // three pieces it is shape 2, with two it is shape 1.
    const WorldPoint end = capsule_end(group.shapes[pieces - 1]);
    EXPECT_EQ(end.x, foot.x) << pieces;
    EXPECT_EQ(end.y, foot.y) << pieces;
    EXPECT_EQ(group.shapes.back().top, plan.accent_colour);
    EXPECT_EQ(group.shapes.front().top, plan.limb_colour);
  }
}

// Styles 0.4 and 0.6 fall on different sides of the bend's threshold. The product is negative only
// if the two knees lie strictly on opposite sides of the line from hip to foot.
TEST(Legs, BendFlagTurnsTheKnee) {
  float sides[2] = {};
  for (int i = 0; i < 2; ++i) {
    BodyPlan plan = test::walker_body();
    plan.limbs[0].style = i == 0 ? 0.4f : 0.6f;
    Rig rig = test::still_rig(plan);
    rig.feet[0].y -= 20.0f;  // within reach, so the knee bends well off the line
    OutlineGroup group;
    draw_limb(group, view_of(rig, plan), 0, 0, plan.limb_colour, plan.accent_colour);
    sides[i] = side_of(capsule_start(group.shapes[0]), capsule_end(group.shapes[1]), capsule_end(group.shapes[0]));
  }
  EXPECT_LT(sides[0] * sides[1], 0.0f);
}

// The joints are compared as offsets from each arm's own root, because the root moves too when the
// body turns round. The clock is off zero so that any sway of the arm is part of what gets
// mirrored.
TEST(Arms, FacingMirrorsAboutTheRoot) {
  BodyPlan plan = test::plain_body();
  plan.limbs.push_back(test::limb_of(LimbKind::Arms, 10.0f, -25.0f, 30.0f, 5.0f));
  WorldPoint rel[2][5];
  for (int i = 0; i < 2; ++i) {
    Rig rig = test::still_rig(plan);
    rig.facing = i == 0 ? 1.0f : -1.0f;
    rig.clock = 0.7f;
    OutlineGroup group;
    draw_limb(group, view_of(rig, plan), 0, 0, plan.limb_colour, plan.accent_colour);
    ASSERT_EQ(group.shapes.size(), 6u);  // upper arm, forearm, hand, three claws
    const WorldPoint root = capsule_start(group.shapes[0]);
    // The elbow, the wrist and the three claw tips. The hand, shape 2, is left out.
    const WorldPoint points[5] = {capsule_end(group.shapes[0]),
                                  capsule_end(group.shapes[1]),
                                  {group.shapes[3].desc.v[5], group.shapes[3].desc.v[6]},
                                  {group.shapes[4].desc.v[5], group.shapes[4].desc.v[6]},
                                  {group.shapes[5].desc.v[5], group.shapes[5].desc.v[6]}};
    for (int k = 0; k < 5; ++k) rel[i][k] = {points[k].x - root.x, points[k].y - root.y};
  }
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(rel[1][k].x, -rel[0][k].x, 1e-4f) << k;
    EXPECT_NEAR(rel[1][k].y, rel[0][k].y, 1e-4f) << k;
  }
}

// At detail 0 what remains is the upper arm, the forearm and the hand.
TEST(Arms, NoClawsWithoutDetail) {
  BodyPlan plan = test::plain_body();
  plan.limbs.push_back(test::limb_of(LimbKind::Arms, 10.0f, -25.0f, 30.0f, 5.0f));
  const Rig rig = test::still_rig(plan);
  OutlineGroup group;
  draw_limb(group, view_of(rig, plan, 0.0f), 0, 0, plan.limb_colour, plan.accent_colour);
  EXPECT_EQ(group.shapes.size(), 3u);
}

BodyPlan tentacled_body() {
  BodyPlan plan = test::plain_body();
  plan.limbs.push_back(test::limb_of(LimbKind::Tentacles, 0.0f, -10.0f, 40.0f, 4.0f, 6));
  plan.gait = Gait::Tentacled;
  return plan;
}

// The side changes from one chain to the next, not along a chain: the five suckers of side 0 all
// sit to the left, those of side 1 to the right.
TEST(Tentacles, SuckersOnlyWithDetailAndOnAlternatingSides) {
  const BodyPlan plan = tentacled_body();
  const Rig rig = test::still_rig(plan);  // chains hang straight down
  OutlineGroup plain;
  draw_limb(plain, view_of(rig, plan, 0.0f), 0, 0, plan.limb_colour, plan.accent_colour);
  EXPECT_EQ(plain.shapes.size(), 6u + 1u);  // six pieces and the tip
  for (std::size_t side = 0; side < 2; ++side) {
    OutlineGroup group;
    draw_limb(group, view_of(rig, plan), 0, side, plan.limb_colour, plan.accent_colour);
    ASSERT_EQ(group.shapes.size(), 6u + 5u + 1u) << side;
    const RigChain& chain = rig.chains[side];
    for (std::size_t i = 1; i < 6; ++i) {
      // The six pieces take indices 0 to 5, so the sucker at chain point i is shape 5 + i. The
      // root has no sucker, and the tip comes last.
      const float dx = group.shapes[5 + i].desc.v[1] - chain[i].x;
      // Chain heading down: even limb index + side puts the suckers to the left.
      EXPECT_EQ(dx < 0.0f, side == 0) << side << " " << i;
    }
  }
}

// A single point has no piece to draw, and the tip must not appear on its own either.
TEST(Tentacles, AChainOfOnePointDrawsNothing) {
  const BodyPlan plan = tentacled_body();
  Rig rig = test::still_rig(plan);
  rig.chains[0].count = 1;
  OutlineGroup group;
  draw_limb(group, view_of(rig, plan), 0, 0, plan.limb_colour, plan.accent_colour);
  EXPECT_TRUE(group.shapes.empty());
}

// The default rig has neither feet nor chains. Limb 3 goes further and is out of range for the
// plan as well, since both plans have one limb.
TEST(StaleRig, LimbsWithoutFeetOrChainsDrawNothing) {
  const Rig empty;
  for (const BodyPlan& plan : {test::walker_body(), tentacled_body()}) {
    OutlineGroup group;
    for (std::size_t side = 0; side < 2; ++side) {
      draw_limb(group, view_of(empty, plan), 0, side, plan.limb_colour, plan.accent_colour);
      draw_limb(group, view_of(empty, plan), 3, side, plan.limb_colour, plan.accent_colour);
    }
    EXPECT_TRUE(group.shapes.empty());
  }
}

// The first bone of a membrane wing points along the wing angle.
float membrane_angle(const BodyPlan& plan, const Rig& rig, std::size_t side) {
  DrawList list;
  OutlineGroup group;
  draw_wing(list, group, view_of(rig, plan), 0, side, plan.limb_colour, plan.accent_colour, plan.outline_colour, 2.0f);
  // These are EXPECT checks because ASSERT works only in functions returning void. The four thin
  // shapes come before the five bones, so the first bone is shape 4.
  EXPECT_EQ(group.shapes.size(), 4u + 5u);
  EXPECT_EQ(group.shapes[0].thin, 1);
  EXPECT_EQ(group.shapes[4].thin, 0);
  const WorldPoint a = capsule_start(group.shapes[4]);
  const WorldPoint b = capsule_end(group.shapes[4]);
  return std::atan2(b.y - a.y, b.x - a.x);
}

// With y growing downwards a negative angle points up. At a phase of pi / 2 the flapping wing
// stands at 1.75 - 3.6 = -1.85, while the folded one lies further back at -2.7, and the far one at
// -2.78 so that it shows behind the near one.
TEST(Wings, FliersFlapAlwaysOthersOnlyWhenFast) {
  BodyPlan plan = test::flier_body();
  Rig rig = test::still_rig(plan);
  rig.flap_phase = pi / 2.0f;
  const float spread = 0.875f * 2.0f - 3.6f;
  EXPECT_NEAR(membrane_angle(plan, rig, 0), spread, 1e-4f);
  rig.flap_phase = pi / 2.0f + 0.35f;  // the far wing runs 0.35 behind
  EXPECT_NEAR(membrane_angle(plan, rig, 1), spread, 1e-4f);

  plan.gait = Gait::Walker;
  rig.flap_phase = pi / 2.0f;
  EXPECT_NEAR(membrane_angle(plan, rig, 0), 0.05f - 2.75f, 1e-4f);
  EXPECT_NEAR(membrane_angle(plan, rig, 1), 0.05f - 2.75f - 0.08f, 1e-4f);
  // At 0.7 of the plan's speed, 35 out of 50, a walker's wing already flaps exactly like a
  // flier's.
  rig.speed = 0.7f * plan.speed;
  EXPECT_NEAR(membrane_angle(plan, rig, 0), spread, 1e-4f);
}

TEST(Wings, FacingLeftMirrorsTheAngle) {
  const BodyPlan plan = test::flier_body();
  Rig rig = test::still_rig(plan);
  rig.flap_phase = pi / 2.0f;
  rig.facing = -1.0f;
  // Mirroring turns an angle a into pi - a, here 4.99. atan2 answers between -pi and pi, so a full
  // turn is taken off to compare with -1.29.
  EXPECT_NEAR(membrane_angle(plan, rig, 0), pi - (0.875f * 2.0f - 3.6f) - 2.0f * pi, 1e-4f);
}

TEST(Wings, FeatheredIntoTheGroupInsectStraightToTheList) {
  const BodyPlan feathered = test::flier_body(1);
  const Rig rig = test::still_rig(feathered);
  DrawList list;
  OutlineGroup group;
  draw_wing(list, group, view_of(rig, feathered), 0, 0, feathered.limb_colour, feathered.accent_colour,
            feathered.outline_colour, 2.0f);
  EXPECT_EQ(group.shapes.size(), 1u + 6u);
  EXPECT_TRUE(list.instances.empty());
  // The last feather is a quarter of the way from the accent to the limb colour.
  EXPECT_NEAR(group.shapes[6].top.r, 0.4f, 1e-6f);
  // Blue runs from 0.8 in the accent to 0.25 in the limb colour, so a quarter of the way is 0.8 -
  // 0.1375.
  EXPECT_NEAR(group.shapes[6].top.b, 0.6625f, 1e-6f);
  EXPECT_EQ(group.shapes[6].thin, 1);

  const BodyPlan insect = test::flier_body(2);
  // The group still holds the feathered wing and is emptied, so that the check below speaks for
  // the insect wing alone. The list needs no clearing, as the feathered wing put nothing in it.
  group.shapes.clear();
  draw_wing(list, group, view_of(rig, insect), 0, 0, insect.limb_colour, insect.accent_colour, insect.outline_colour,
            2.0f);
  EXPECT_TRUE(group.shapes.empty());
  ASSERT_EQ(list.instances.size(), 6u);  // per lobe: its faint outline, the lobe, a vein
  EXPECT_EQ(list.instances[0].c0, pack_rgba8(Rgba{0.16f, 0.13f, 0.10f, 0.5f}));
  EXPECT_EQ(list.instances[1].c0, pack_rgba8(Rgba{0.85f, 0.95f, 1.0f, 0.45f}));
  EXPECT_EQ(list.instances[0].p0[2], list.instances[1].p0[2] + 1.2f);  // grown by 0.6 w
}

}  // namespace
}  // namespace wendle
