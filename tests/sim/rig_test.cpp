/*
 * Drives the walking rig of a monster frame by frame and checks the feet, limb chains, tail,
 * facing, hop and idle animations it produces. Bodies come from genomes, either one set up by hand
 * or a repeatable random crowd, and rig_new places a rig for a body before update_rig moves it
 * along. The tests move the position themselves and pass the matching velocity, since the rig is
 * given both. Most tests check one rule at a time, while the last folds the state of forty rigs
 * into a single number that changes with the smallest difference in behaviour.
 */
#include "sim/monster/rig.h"

#include <gtest/gtest.h>

#include "base/hash.h"

#include <bit>
#include <cmath>
#include <vector>

namespace wendle {
namespace {

// One frame at 60 frames a second; the loops below count frames, so 120 steps are two seconds.
constexpr float dt = 1.0f / 60.0f;

Genome filled(float v) {
  Genome g;
  g.genes.fill(v);
  return g;
}

// A round body on one pair of legs.
BodyPlan legged_plan() {
  Genome g = filled(0.0f);
  g.genes[33] = 1.0f;     // slot 0 present
  g.genes[34] = 0.0f;     // legs
  g.genes[35] = 0.73f;    // under the middle
  g.genes[36] = 0.5f;     // medium length
  g.genes[25] = 1.0f;     // a tail
  // The checks that follow are EXPECT and not ASSERT because ASSERT returns without a value, which
  // a function that returns a plan can't do.
  const BodyPlan p = express_genome(g);
  EXPECT_EQ(p.gait, Gait::Walker);
  EXPECT_EQ(p.limbs.size(), 1u);
  return p;
}

// The seed is fixed, so each run sees the same bodies, and a smaller count gives the first ones of
// a larger count.
std::vector<BodyPlan> random_plans(int count) {
  std::vector<BodyPlan> plans;
  Pcg32 rng = pcg32_new(31337);
  for (int i = 0; i < count; ++i) plans.push_back(express_genome(random_genome(rng)));
  return plans;
}

bool rig_is_finite(const Rig& r) {
  auto ok = [](float v) { return std::isfinite(v); };
  for (const Foot& f : r.feet)
    for (float v : {f.x, f.y, f.from_x, f.from_y, f.to_x, f.to_y, f.progress, f.duration})
      if (!ok(v)) return false;
  for (const RigChain& c : r.chains)
    for (const RigPoint& p : c)
      if (!ok(p.x) || !ok(p.y)) return false;
  for (const RigPoint& p : r.tail_points)
    if (!ok(p.x) || !ok(p.y)) return false;
  for (float v : {r.look_x, r.look_y, r.clock, r.walk_phase, r.flap_phase, r.ground, r.bob, r.facing, r.speed,
                  r.bounce, r.tilt, r.lean, r.idle_time, r.idle_progress})
    if (!ok(v)) return false;
  return true;
}

TEST(RotateAbout, ZeroIsExactAndAQuarterTurn) {
  // The pivot comes first, then the point. A turn of zero must give back the very same floats,
  // though subtracting the pivot and adding it again could lose their last bits.
  const RigPoint same = rotate_about(3.3f, -7.1f, 0.1f, 0.7f, 0.0f);
  EXPECT_EQ(same.x, 0.1f);
  EXPECT_EQ(same.y, 0.7f);
  // y points down, so a positive quarter turn carries +x onto +y.
  const RigPoint q = rotate_about(1.0f, 1.0f, 2.0f, 1.0f, 1.5707964f);
  EXPECT_NEAR(q.x, 1.0f, 1e-6f);
  EXPECT_NEAR(q.y, 2.0f, 1e-6f);
}

TEST(RigBuild, FeetChainsAndTailFollowTheBody) {
  const BodyPlan p = legged_plan();
  const Rig r = rig_new(p, 100.0f, 50.0f);
  // Limb k owns entries 2k and 2k + 1 of both feet and chains, the near side first and the far
  // side second. A limb that needs no chain still has two empty ones, which keeps the numbering in
  // step.
  ASSERT_EQ(r.feet.size(), 2u);
  ASSERT_EQ(r.chains.size(), 2u);
  EXPECT_TRUE(r.chains[0].empty());  // legs have no chain
  EXPECT_FLOAT_EQ(r.feet[0].x, 100.0f + p.limbs[0].root_x);
  EXPECT_FLOAT_EQ(r.feet[0].y, 50.0f);
  EXPECT_FLOAT_EQ(r.feet[1].x, 100.0f + p.limbs[0].root_x - 4.0f * p.size);  // far side
  EXPECT_FLOAT_EQ(r.feet[1].y, 50.0f - 5.0f * p.size);
  // A progress of 1 means the foot is planted; a step starts at 0.
  EXPECT_EQ(r.feet[0].progress, 1.0f);
  ASSERT_TRUE(p.tail.has_value());
  ASSERT_EQ(r.tail_points.size(), 8u);
  const RigPoint anchor = tail_anchor(r, p, 100.0f, 50.0f);
  EXPECT_EQ(r.tail_points[0], anchor);
  EXPECT_FLOAT_EQ(r.tail_points[7].x, anchor.x - p.tail->tail_length);  // stretched out behind

  Rig left;
  // Facing left mirrors the root offsets and the tail about the body's position, so the tail now
  // stretches towards +x.
  rig_build(left, p, 100.0f, 50.0f, -1.0f);
  EXPECT_FLOAT_EQ(left.feet[0].x, 100.0f - p.limbs[0].root_x);
  EXPECT_FLOAT_EQ(left.tail_points[7].x, left.tail_points[0].x + p.tail->tail_length);

  // Tentacles hang straight down from their root in pieces + 1 points.
  for (const BodyPlan& plan : random_plans(200)) {
    const Rig t = rig_new(plan, 0.0f, 0.0f);
    for (std::size_t k = 0; k < plan.limbs.size(); ++k) {
      const std::size_t want = plan.limbs[k].kind == LimbKind::Tentacles ? plan.limbs[k].pieces + 1 : 0;
      EXPECT_EQ(t.chains[2 * k].size(), want);
      EXPECT_EQ(t.chains[2 * k + 1].size(), want);
    }
  }
}

TEST(UpdateRig, RebuildsWhenTheFeetDoNotMatchTheBody) {
  const BodyPlan p = legged_plan();
  Rig r;  // never built
  // A default rig has no feet while this body needs two, and that mismatch has to trigger the
  // build. Facing must agree with the leftward velocity after this single update.
  update_rig(r, p, 0.0f, 0.0f, -30.0f, 0.0f, dt);
  EXPECT_TRUE(r.built);
  EXPECT_EQ(r.feet.size(), 2u);
  EXPECT_LT(r.facing, 0.0f);
}

TEST(UpdateRig, FacingTurnsThroughTheSnapAndNeverZero) {
  const BodyPlan p = legged_plan();
  Rig r = rig_new(p, 0.0f, 0.0f);
  bool saw_snap = false;
  float x = 0.0f;
  auto run = [&](float vx, int steps) {
    for (int i = 0; i < steps; ++i) {
      x += vx * dt;
      update_rig(r, p, x, 0.0f, vx, 0.0f, dt);
      // A failed ASSERT leaves only this lambda, so the test goes on with its next run but still
      // counts as failed.
      ASSERT_NE(r.facing, 0.0f);
      ASSERT_LE(std::fabs(r.facing), 1.0f);
      // Compared exactly, as facing is set to this value when it jumps across zero and doesn't
      // merely pass near it.
      if (std::fabs(r.facing) == 0.05f) saw_snap = true;
    }
  };
  run(-60.0f, 120);
  EXPECT_NEAR(r.facing, -1.0f, 1e-6f);
  EXPECT_TRUE(saw_snap);

  // Turning halfway and then stopping finishes the turn the way it was going.
  run(60.0f, 3);
  // Three frames may or may not have carried facing across zero, so the end expected below follows
  // the sign found here. A turn caught at -0.4 must finish at -1, even though the slow drift goes
  // right.
  const float mid = r.facing;
  ASSERT_GT(std::fabs(mid), 0.0f);
  ASSERT_LT(std::fabs(mid), 1.0f);
  run(1.5f, 200);
  EXPECT_NEAR(r.facing, mid > 0.0f ? 1.0f : -1.0f, 1e-6f);

  // Slow drifting either way leaves a settled facing alone.
  const float settled = r.facing;
  run(-2.0f, 30);
  run(2.0f, 30);
  EXPECT_EQ(r.facing, settled);
}

TEST(UpdateRig, StepsStayWithinTheirDurations) {
  const BodyPlan p = legged_plan();
  for (float speed : {5.0f, p.speed, 400.0f}) {
    Rig r = rig_new(p, 0.0f, 0.0f);
    int steps_started = 0;
    float x = 0.0f;
    for (int i = 0; i < 600; ++i) {
      x += speed * dt;
      update_rig(r, p, x, 0.0f, speed, 0.0f, dt);
      for (const Foot& f : r.feet) {
        // Counting works because the frame that starts a step leaves progress at exactly 0; later
        // frames of the step have moved on from it.
        if (f.progress == 0.0f) {
          ++steps_started;
          ASSERT_GE(f.duration, 0.09f);
          ASSERT_LE(f.duration, 0.3f);
        }
      }
    }
    EXPECT_GT(steps_started, 4) << speed;
  }
}

TEST(UpdateRig, AFootLeftFarBehindSnapsHome) {
  const BodyPlan p = legged_plan();
  Rig r = rig_new(p, 0.0f, 0.0f);
  // Scales with the leg so that the gap is too wide for a step whatever the length. The velocity
  // passed is zero, so distance alone must cause the snap.
  const float jump = 5.0f * p.limbs[0].length + 100.0f;
  update_rig(r, p, jump, 0.0f, 0.0f, 0.0f, dt);
  for (const Foot& f : r.feet) {
    EXPECT_EQ(f.progress, 1.0f);
    // Start, target and position have to agree, or the foot would still have part of a step to
    // play.
    EXPECT_EQ(f.x, f.from_x);
    EXPECT_EQ(f.x, f.to_x);
    EXPECT_EQ(f.y, f.to_y);
  }
  EXPECT_FLOAT_EQ(r.feet[0].x, jump + p.limbs[0].root_x);
  EXPECT_FLOAT_EQ(r.feet[0].y, 0.0f);
}

TEST(UpdateRig, LeglessBodiesNeverStepButStillBob) {
  const BodyPlan p = express_genome(filled(0.0f));  // a limbless hopper
  ASSERT_EQ(p.gait, Gait::Hopper);
  Rig r = rig_new(p, 0.0f, 0.0f);
  EXPECT_TRUE(r.feet.empty());
  // The lowest bob over the second of two seconds at a steady speed: hops reach 22 units (by body
  // size) at full speed, less when slower, and none standing still; the body never sinks the other way.
  const auto lowest_bob = [&p](float speed) {
    Rig hop = rig_new(p, 0.0f, 0.0f);
    float lowest = 0.0f;
    for (int i = 0; i < 240; ++i) {
      update_rig(hop, p, speed * dt * static_cast<float>(i), 0.0f, speed, 0.0f, dt);
      EXPECT_TRUE(hop.feet.empty());
      EXPECT_LE(hop.bob, 0.0f);
      // The first second is left out so that the rig can settle into its speed. Negative is up, so
      // the lowest value is the top of a hop.
      if (i >= 120) lowest = std::min(lowest, hop.bob);
    }
    return lowest;
  };
  const float full = lowest_bob(p.speed);
  // Frames may fall on either side of the peak, so 5 percent is allowed: for a size of 1 the
  // result lies between -22 and -20.9.
  EXPECT_LE(full, -22.0f * p.size * 0.95f);
  EXPECT_GE(full, -22.0f * p.size);
  EXPECT_NEAR(lowest_bob(p.speed * 0.5f) / full, 0.5f, 0.05f);
  EXPECT_EQ(lowest_bob(0.0f), 0.0f);
}

// A walk, a sudden stop (speed exactly 0 while feet are still out of place), a turn and a stop again:
// every coordinate stays finite for many bodies.
TEST(UpdateRig, StaysFiniteThroughStopsForManyBodies) {
  int steps_while_still = 0;
  for (const BodyPlan& p : random_plans(150)) {
    Rig r = rig_new(p, 0.0f, 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    auto run = [&](float vx, float vy, int steps) {
      for (int i = 0; i < steps; ++i) {
        x += vx * dt;
        y += vy * dt;
        update_rig(r, p, x, y, vx, vy, dt);
        ASSERT_TRUE(rig_is_finite(r));
        // Counts steps that begin with the body at rest, where the speed is zero and a division by
        // it would give values that aren't finite.
        if (vx == 0.0f && vy == 0.0f)
          for (const Foot& f : r.feet) steps_while_still += f.progress == 0.0f ? 1 : 0;
      }
    };
    run(p.speed, 0.3f * p.speed, 90);
    run(0.0f, 0.0f, 90);
    run(-2.0f * p.speed, 0.0f, 60);
    // 400 frames are about 6.7 seconds, longer than the longest wait for an idle animation, so
    // those are covered too.
    run(0.0f, 0.0f, 400);
    update_rig(r, p, x, y, 0.0f, 0.0f, 0.0f);  // a zero time step
    ASSERT_TRUE(rig_is_finite(r));
  }
  EXPECT_GT(steps_while_still, 0);  // the stopped case really was exercised
}

TEST(UpdateRig, IdleAnimationsStartAfterTheHashedWait) {
  int tailed_fives = 0;
  for (const BodyPlan& p : random_plans(60)) {
    Rig r = rig_new(p, 0.0f, 0.0f);
    float still = 0.0f;
    bool started = false;
    for (int i = 0; i < 60 * 120; ++i) {
      update_rig(r, p, 0.0f, 0.0f, 0.0f, 0.0f, dt);
      still += dt;
      if (!started && r.idle_kind != 0) {
        started = true;
        EXPECT_GE(still, 1.5f);
        // The wait is under 5.5 seconds, but it's only noticed at the end of a frame, hence the
        // extra dt.
        EXPECT_LT(still, 5.5f + dt);
        EXPECT_EQ(r.idle_count, 1u);
      }
      ASSERT_LE(r.idle_kind, 5u);
      // Kind 5 needs a tail. The count over all bodies shows that this check was really reached.
      if (r.idle_kind == 5) {
        ASSERT_TRUE(p.tail.has_value());
        ++tailed_fives;
      }
    }
    EXPECT_TRUE(started);
    EXPECT_GT(r.idle_count, 5u);
    // Walking off ends the animation at once.
    update_rig(r, p, 10.0f, 0.0f, 60.0f, 0.0f, dt);
    EXPECT_EQ(r.idle_kind, 0u);
    EXPECT_EQ(r.idle_time, 0.0f);
  }
  EXPECT_GT(tailed_fives, 0);
}

TEST(UpdateRig, NoIdleWhileStretching) {
  const BodyPlan p = legged_plan();
  Rig r = rig_new(p, 0.0f, 0.0f);
  r.stretch_clock = 0.0f;
  r.stretch_length = 6.0f;
  // 300 frames make 5 seconds, short of the stretch_length of 6, so the loop ends while the
  // stretch is still on.
  for (int i = 0; i < 60 * 5; ++i) {
    update_rig(r, p, 0.0f, 0.0f, 0.0f, 0.0f, dt);
    ASSERT_EQ(r.idle_kind, 0u);
  }
}

TEST(UpdateRig, BounceDecaysAndStops) {
  const BodyPlan p = legged_plan();
  Rig r = rig_new(p, 0.0f, 0.0f);
  r.bounce = 1.0f;
  update_rig(r, p, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f);
  // A decay of 2.2 per second over half a second gives exp(-1.1), about 0.333.
  EXPECT_NEAR(r.bounce, std::exp(-1.1f), 1e-6f);
  // Decay alone would still leave about 0.0002 after 200 more frames and never reach zero, so the
  // exact 0 expected below needs a cut-off for small values.
  for (int i = 0; i < 200 && r.bounce > 0.0f; ++i) update_rig(r, p, 0.0f, 0.0f, 0.0f, 0.0f, dt);
  EXPECT_EQ(r.bounce, 0.0f);
}

// Works on the bits and not the value, so even 0.0 and -0.0 give different results. Hashing after
// each value makes the order count as well.
std::uint32_t fold(std::uint32_t h, float v) { return hash_lowbias(h ^ std::bit_cast<std::uint32_t>(v)); }

// The order of the fields is part of the recorded number: adding, removing or moving one changes
// the GoldenTrace result even if the rig behaves the same.
std::uint32_t rig_digest(const Rig& r) {
  std::uint32_t h = 0x5eedu;
  for (const Foot& f : r.feet)
    for (float v : {f.x, f.y, f.from_x, f.from_y, f.to_x, f.to_y, f.progress, f.duration}) h = fold(h, v);
  for (const RigChain& c : r.chains)
    for (const RigPoint& p : c) h = fold(fold(h, p.x), p.y);
  for (const RigPoint& p : r.tail_points) h = fold(fold(h, p.x), p.y);
  for (float v : {r.look_x, r.look_y, r.clock, r.walk_phase, r.flap_phase, r.ground, r.bob, r.facing, r.speed,
                  r.bounce, r.bounce_clock, r.stretch_clock, r.stretch_length, r.tilt, r.lean, r.idle_time,
                  r.idle_progress})
    h = fold(h, v);
  // idle_kind is at most 5 and fits below the 8, so the pair packs without overlap: count 2 and
  // kind 5 give 21.
  return hash_lowbias(hash_lowbias(h ^ r.blink) ^ (r.idle_count * 8u + r.idle_kind));
}

// A walk, a stop, a turn and a long rest for forty bodies, every bit folded in. Recorded once, after the
// traces were checked step by step against an independent working of the rig's rules.
TEST(UpdateRig, GoldenTrace) {
  Pcg32 rng = pcg32_new(4242);
  std::uint32_t h = 0;
  for (int n = 0; n < 40; ++n) {
    const BodyPlan p = express_genome(random_genome(rng));
    Rig r = rig_new(p, 10.0f, 20.0f);
    float x = 10.0f;
    float y = 20.0f;
    // Frames 0 to 89 walk, 90 to 149 rest, 150 to 219 run back at one and a half times the speed,
    // and the last 380, over 6 seconds, rest long enough for idle animations.
    for (int i = 0; i < 600; ++i) {
      float vx = 0.0f;
      float vy = 0.0f;
      if (i < 90) {
        vx = p.speed;
        vy = 0.3f * p.speed;
      } else if (i >= 150 && i < 220) {
        vx = -1.5f * p.speed;
      }
      x += vx * dt;
      y += vy * dt;
      update_rig(r, p, x, y, vx, vy, dt);
    }
    // Each digest is mixed into the running hash, so the order of the bodies matters too.
    h = hash_lowbias(h ^ rig_digest(r));
  }
  // Floats are compared bit for bit here, so even regrouping a sum in the rig can change this
  // number. The value found is printed on failure.
  EXPECT_EQ(h, 3958618306u) << h;
}

}  // namespace
}  // namespace wendle
