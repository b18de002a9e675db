// The monster painter on the CPU: the order and modes of its shapes for three small bodies, the detail
// fade, the style's position, growth, lift and sleep, and a rig that does not match its plan.
#include "paint/monster/durivov_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "durivov_fixture.h"
#include "gfx/shape_geometry.h"

namespace wendle {
namespace {

using Signature = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (kind, flags) in drawing order

DrawList world_list() {
  DrawList list;
  list.space = 0;
  return list;
}

DrawList painted(const BodyPlan& plan, const Rig& rig, const DurivovStyle& style, float x = 0.0f, float y = 0.0f) {
  DrawList list = world_list();
  OutlineGroup group;
  draw_durivov(list, group, plan, rig, x, y, style);
  return list;
}

Signature signature_of(const DrawList& list) {
  Signature s;
  for (const ShapeInstance& i : list.instances) s.emplace_back(shape_kind_of(i), test::flags_of(i));
  return s;
}

DurivovStyle low_detail() {
  DurivovStyle style;
  style.screen_scale = 0.1f;
  return style;
}

// Three outlined parts: their grown copies (rim-lit, not shaded), then the parts (shaded, not rim-lit).
void add_group(Signature& s, std::initializer_list<std::uint32_t> kinds, std::uint32_t fill_extra = 0) {
  for (std::uint32_t k : kinds) s.emplace_back(k, 4u);
  for (std::uint32_t k : kinds) s.emplace_back(k, 8u + (k == 3 ? fill_extra : 0u));
}

TEST(Signature, WalkerFarLegsBodyNearLegsFace) {
  const BodyPlan plan = test::walker_body();
  Signature want = {{0, 0}};                                  // the soft shadow
  add_group(want, {1, 1, 0});                                 // far leg: thigh, shin, foot
  add_group(want, {0, 1, 0});                                 // segment, neck, head
  add_group(want, {1, 1, 0});                                 // near leg
  want.insert(want.end(), {{0, 0}, {0, 0}, {0, 0}, {6, 0}});  // eye ring, white, pupil; the smile
  EXPECT_EQ(signature_of(painted(plan, test::still_rig(plan), low_detail())), want);
}

TEST(Signature, TailEarsHornAndSpikesJoinTheBodysGroup) {
  BodyPlan plan = test::walker_body();
  plan.tail = Tail{30.0f, 5.0f};
  plan.has_ears = true;
  plan.horns.push_back({2.0f, -8.0f, 10.0f, 0.5f});
  plan.spines = 2;
  Signature want = {{0, 0}};
  add_group(want, {1, 1, 0});
  // Seven tail pieces and the tip, segment, neck, two ears, the horn, two spikes, the head; the ears'
  // and spikes' fills glow through.
  add_group(want, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 3, 3, 4, 3, 3, 0}, 16u);
  add_group(want, {1, 1, 0});
  want.insert(want.end(), {{0, 0}, {0, 0}, {0, 0}, {6, 0}});
  EXPECT_EQ(signature_of(painted(plan, test::still_rig(plan), low_detail())), want);
}

TEST(Signature, GooSilhouetteBubblesSpotsGlossFace) {
  BodyPlan plan = test::goo_body();
  plan.pattern = Pattern::Spots;
  const Signature want = {{0, 0}, {7, 4}, {7, 8},          // shadow; the silhouette's outline and fill
                          {0, 8}, {0, 8}, {0, 8},          // three bubbles, still shaded
                          {0, 8}, {0, 8},                  // two spots
                          {0, 0},                          // the gloss
                          {0, 0}, {0, 0}, {0, 0}, {0, 0},  // eye ring, white, pupil, glint
                          {6, 0}};
  EXPECT_EQ(signature_of(painted(plan, test::still_rig(plan), DurivovStyle{})), want);
}

TEST(Signature, FlierMembraneWingsBehindAndInFront) {
  const BodyPlan plan = test::flier_body(0);
  Signature want = {{0, 0}};
  add_group(want, {3, 3, 3, 3, 1, 1, 1, 1, 0}, 16u);  // skin triangles glow through; bones; the knob
  add_group(want, {0, 1, 0});
  add_group(want, {3, 3, 3, 3, 1, 1, 1, 1, 0}, 16u);
  want.insert(want.end(), {{0, 0}, {0, 0}, {0, 0}, {6, 0}});
  const DrawList list = painted(plan, test::still_rig(plan), low_detail());
  EXPECT_EQ(signature_of(list), want);
  EXPECT_EQ(list.instances[0].c0 >> 24, 33u);  // a flier's shadow is fainter: alpha 0.13
}

TEST(Modes, NothingLeaksIntoTheNextShape) {
  for (const BodyPlan& plan : {test::walker_body(), test::goo_body(), test::flier_body(2)}) {
    for (const bool portrait : {false, true}) {
      Rig rig = test::still_rig(plan);
      rig.bounce = 1.0f;
      DurivovStyle style;
      if (portrait) style.position = std::pair{10.0f, 20.0f};
      DrawList list = world_list();
      OutlineGroup group;
      draw_durivov(list, group, plan, rig, 0.0f, 0.0f, style);
      EXPECT_TRUE(group.shapes.empty());
      EXPECT_EQ(list.wobble, (Vec4{}));
      EXPECT_EQ(list.rim_mode, 0);
      EXPECT_EQ(list.shaded_mode, 0);
      EXPECT_EQ(list.thin_mode, 0);
      push_shape(list, make_shape_instance(ShapeDesc{}, Rgba{}, Rgba{}, 0, 0.0f));
      EXPECT_EQ(list.instances.back().info[1], 0.0f);
      EXPECT_EQ(list.instances.back().fx, (Vec4{}));
    }
  }
}

std::size_t count_colour(const DrawList& list, const Rgba& c) {
  std::size_t n = 0;
  for (const ShapeInstance& i : list.instances) n += i.c0 == pack_rgba8(c) ? 1 : 0;
  return n;
}

std::size_t count_kind(const DrawList& list, ShapeKind kind) {
  std::size_t n = 0;
  for (const ShapeInstance& i : list.instances) n += shape_kind_of(i) == static_cast<std::uint32_t>(kind) ? 1 : 0;
  return n;
}

TEST(Detail, FadesInFrom22To34PixelsOfRadius) {
  BodyPlan plan = test::walker_body();
  plan.pattern = Pattern::Stripes;  // density 1: four stripes a segment
  plan.teeth = 2;
  const float radius = durivov_visual_radius(plan);
  const struct {
    float pixels;
    float d;
  } rows[] = {{20.0f, 0.0f}, {28.0f, 0.5f}, {40.0f, 1.0f}};
  for (const auto& row : rows) {
    DurivovStyle style;
    style.screen_scale = row.pixels / radius;
    const DrawList list = painted(plan, test::still_rig(plan), style);
    const std::size_t want = row.d > 0.0f ? 1u : 0u;
    EXPECT_EQ(count_colour(list, Rgba{plan.accent_colour.r, plan.accent_colour.g, plan.accent_colour.b, 0.85f * row.d}),
              4u * want)
        << row.pixels;
    EXPECT_EQ(count_colour(list, Rgba{1, 1, 1, 0.9f * row.d}), want) << row.pixels;  // the glint
    EXPECT_EQ(count_kind(list, ShapeKind::triangle), 2u * want) << row.pixels;       // the teeth
  }
}

// The head's fill: the body plan's three parts come after the shadow and their outlines.
const ShapeInstance& head_fill(const DrawList& list) { return list.instances[6]; }

TEST(Style, GrowthAndFacingSizeTheHead) {
  const BodyPlan plan = test::plain_body();
  const struct {
    float growth;
    float facing;
    float head_rx;
  } rows[] = {{1.0f, 1.0f, 12.0f}, {0.0f, 1.0f, 0.55f * 12.0f}, {2.0f, 1.0f, 12.0f},
              {NAN, 1.0f, 6.6f},   {1.0f, 0.0f, 0.15f * 12.0f}, {1.0f, -0.5f, 6.0f}};
  for (const auto& row : rows) {
    Rig rig = test::still_rig(plan);
    rig.facing = row.facing;
    DurivovStyle style;
    style.growth = row.growth;
    EXPECT_FLOAT_EQ(head_fill(painted(plan, rig, style)).p0[2], row.head_rx) << row.growth << " " << row.facing;
  }
}

TEST(Style, APositionMovesEverythingAndTurnsOffTheRimLight) {
  BodyPlan plan = test::walker_body();
  plan.tail = Tail{30.0f, 5.0f};
  plan.pattern = Pattern::Patches;
  const Rig rig = test::still_rig(plan, 100.0f, 50.0f);
  DurivovStyle style;
  style.highlight = 1;
  const DrawList world = painted(plan, rig, style, 100.0f, 50.0f);
  style.position = std::pair{300.0f, 400.0f};
  const DrawList portrait = painted(plan, rig, style, 100.0f, 50.0f);
  ASSERT_EQ(world.instances.size(), portrait.instances.size());
  bool world_lit = false;
  for (std::size_t i = 0; i < world.instances.size(); ++i) {
    const WorldRect a = shape_bounds(world.instances[i], 0.0f);
    const WorldRect b = shape_bounds(portrait.instances[i], 0.0f);
    EXPECT_NEAR(b.x - a.x, 200.0f, 1e-3f) << i;
    EXPECT_NEAR(b.y - a.y, 350.0f, 1e-3f) << i;
    EXPECT_NEAR(b.w, a.w, 1e-3f) << i;
    world_lit = world_lit || (test::flags_of(world.instances[i]) & ShapeFlags::lit) != 0;
    EXPECT_EQ(test::flags_of(portrait.instances[i]) & ShapeFlags::lit, 0u) << i;
  }
  EXPECT_TRUE(world_lit);
}

TEST(Style, LiftRaisesTheBodyNotTheRingOrShadow) {
  const BodyPlan plan = test::plain_body();
  const Rig rig = test::still_rig(plan);
  DurivovStyle style;
  style.highlight = 1;
  const DrawList ground = painted(plan, rig, style);
  style.lift = 20.0f;
  const DrawList lifted = painted(plan, rig, style);
  for (std::size_t i = 0; i < 3; ++i) {  // ring, ring middle, shadow
    EXPECT_EQ(lifted.instances[i].p0[1], 0.0f) << i;
    EXPECT_EQ(ground.instances[i].p0[1], 0.0f) << i;
  }
  EXPECT_EQ(lifted.instances[0].c0, pack_rgba8(Rgba{1.0f, 0.95f, 0.55f, 0.85f}));
  EXPECT_FLOAT_EQ(lifted.instances[8].p0[1], ground.instances[8].p0[1] - 20.0f);  // the head
}

TEST(Style, SleepingShutsTheEyesClosesTheSmileAndRaisesAZ) {
  const BodyPlan plan = test::plain_body();
  DurivovStyle style = low_detail();  // no belly patch between the body and the face
  style.sleeping = 1;
  float rise[3] = {};
  const float clocks[3] = {0.0f, 0.625f, 1.25f};
  for (int k = 0; k < 3; ++k) {
    Rig rig = test::still_rig(plan);
    rig.clock = clocks[k];
    const DrawList list = painted(plan, rig, style);
    EXPECT_EQ(count_colour(list, plan.eye_colour), 0u);
    const ShapeInstance& eye = list.instances[7];
    EXPECT_EQ(shape_kind_of(eye), 1u);
    EXPECT_EQ(eye.p0[1], eye.p0[3]);  // a flat line
    EXPECT_EQ(eye.c0, pack_rgba8(plan.outline_colour));
    const ShapeInstance& smile = list.instances[8];
    ASSERT_EQ(shape_kind_of(smile), 6u);
    EXPECT_FLOAT_EQ(smile.p1[0], 0.18f * pi);
    EXPECT_FLOAT_EQ(smile.p1[1], 0.82f * pi);
    ASSERT_EQ(count_colour(list, Rgba{1, 1, 1, 0.8f}), 3u);
    const ShapeInstance& z = list.instances[list.instances.size() - 3];
    rise[k] = head_fill(list).p0[1] - (z.p0[1] + 5.0f);
  }
  EXPECT_NEAR(rise[0], 16.0f, 1e-3f);         // 1.6 head heights above the head centre
  EXPECT_NEAR(rise[1], 16.0f + 7.0f, 1e-3f);  // half way up its 14 units
  EXPECT_NEAR(rise[2], rise[0], 1e-3f);       // and round again after 1.25 s
}

TEST(Goo, SkippedSilhouetteStillHasBubblesGlossAndFace) {
  BodyPlan plan = test::goo_body();
  plan.pattern = Pattern::Spots;
  DurivovStyle style;
  style.skip_goo = 1;
  const DrawList list = painted(plan, test::still_rig(plan), style);
  EXPECT_EQ(count_kind(list, ShapeKind::goo), 0u);
  EXPECT_EQ(list.instances.size(), 14u - 2u);
  EXPECT_TRUE(list.goo_blobs.empty());
}

TEST(StaleRig, LimbsAndTailWithoutRigPointsAreLeftOut) {
  BodyPlan with_parts = test::walker_body();
  with_parts.tail = Tail{30.0f, 5.0f};
  with_parts.limbs.push_back(test::limb_of(LimbKind::Tentacles, 0.0f, -10.0f, 30.0f, 4.0f, 6));
  BodyPlan bare = with_parts;
  bare.limbs.clear();
  bare.tail.reset();
  const Rig stale;  // made for no plan at all: no feet, chains or tail points
  const DrawList a = painted(with_parts, stale, DurivovStyle{});
  const DrawList b = painted(bare, stale, DurivovStyle{});
  ASSERT_EQ(a.instances.size(), b.instances.size());
  for (std::size_t i = 0; i < a.instances.size(); ++i) {
    EXPECT_TRUE(test::same_instance(a.instances[i], b.instances[i])) << i;
  }
}

}  // namespace
}  // namespace wendle
