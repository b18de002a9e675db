/*
 * Tests how a genome of 64 floats becomes a body, and how that body is then read for its class,
 * jobs, homes, limb summary and ability stars. Some genomes are built by hand, with one value in
 * every gene and a few genes overwritten, and compared with worked values; thousands of random and
 * corner genomes go through check_plan, which holds rules that fit every body. Fixed generator
 * seeds make each run repeat the last, and plan_digest folds whole bodies into one number so that
 * a change in a single bit shows. The helpers for limb spreading, ellipses and colours are also
 * called directly.
 */
#include "sim/monster/genome.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "base/hash.h"
#include "sim/monster/colour.h"
#include "sim/monster/creature.h"
#include "sim/village/building_kind.h"

namespace wendle {
namespace {

// Gives all 64 genes the same value, a known base on which a test overwrites only the genes it is
// about.
Genome filled(float v) {
  Genome g;
  g.genes.fill(v);
  return g;
}

// A slot's seven genes: present, kind, place, length, thickness, pieces, style.
void set_slot(Genome& g, int slot, float kind, float place, float pieces = 0.0f) {
  // The four slots lie one after another from gene 33: slot 0 is genes 33 to 39 and slot 3 is
  // genes 54 to 60, just below the goo gene at 61. Length, thickness and style (b + 3, b + 4, b +
  // 6) are left as the caller filled them, so the same call on a base of zeros and on a base of
  // ones gives different limbs.
  const int b = 33 + 7 * slot;
  g.genes[b] = 1.0f;
  g.genes[b + 1] = kind;
  g.genes[b + 2] = place;
  g.genes[b + 5] = pieces;
}

// The colour channels may differ by rounding, but alpha has to be exactly 1. The label tells which
// of several colours in one test failed.
void expect_rgb(const Rgba& c, float r, float g, float b, const char* what) {
  EXPECT_NEAR(c.r, r, 1e-5f) << what;
  EXPECT_NEAR(c.g, g, 1e-5f) << what;
  EXPECT_NEAR(c.b, b, 1e-5f) << what;
  EXPECT_EQ(c.a, 1.0f) << what;
}

// Every value worked out by hand from the gene table for a genome of zeros.
TEST(ExpressGenome, ZeroGenomeIsASmallRedHopper) {
  const BodyPlan p = express_genome(filled(0.0f));
  EXPECT_FLOAT_EQ(p.size, 0.75f);
  ASSERT_EQ(p.segments.size(), 1u);
  EXPECT_FLOAT_EQ(p.segments[0].rx, 13.2f);
  EXPECT_FLOAT_EQ(p.segments[0].ry, 13.2f);
  EXPECT_FLOAT_EQ(p.head_radius, 11.55f);
  EXPECT_FLOAT_EQ(p.head_width, 10.9725f);
  EXPECT_FLOAT_EQ(p.head_x, 14.177625f);
  EXPECT_FLOAT_EQ(p.head_y, -4.62f);
  ASSERT_EQ(p.eyes.size(), 1u);
  // Eye positions are measured from the head: x is a quarter of the head's width, 0.25 x 10.9725 =
  // 2.743125, and y is -0.15 x 11.55 = -1.7325, above the middle because y grows downward.
  EXPECT_FLOAT_EQ(p.eyes[0].x, 2.743125f);
  EXPECT_FLOAT_EQ(p.eyes[0].y, -1.7325f);
  EXPECT_FLOAT_EQ(p.eyes[0].radius, 3.8808f);  // a lone eye keeps its full radius
  EXPECT_TRUE(p.horns.empty());
  EXPECT_TRUE(p.limbs.empty());
  EXPECT_FALSE(p.tail.has_value());
  EXPECT_EQ(p.gait, Gait::Hopper);
  EXPECT_EQ(durivov_class(p), DurivovClass::Land);
  // Without legs the body sits on its one segment, so the ground is that segment's ry. The head
  // doesn't reach as low: -4.62 + 11.55 = 6.93.
  EXPECT_FLOAT_EQ(p.ground, 13.2f);
  EXPECT_FLOAT_EQ(p.speed, 51.0f);
  EXPECT_FLOAT_EQ(p.strength, 0.6f);
  EXPECT_FLOAT_EQ(p.hunt, 0.63f);
  EXPECT_FLOAT_EQ(p.gather, 0.5f);
  EXPECT_FLOAT_EQ(p.farm, 0.4f);
  EXPECT_FLOAT_EQ(p.appetite, 0.5808f);
  EXPECT_FLOAT_EQ(p.mouth, 3.840375f);
  EXPECT_EQ(p.pattern_seed, 0u);
  EXPECT_FLOAT_EQ(durivov_visual_radius(p), 31.750125f);
  EXPECT_EQ(best_job(p), Job::Hunt);
  expect_rgb(p.body_colour, 0.513f, 0.247f, 0.247f, "body");
  expect_rgb(p.horn_colour, 0.883f, 0.84016f, 0.757f, "horn");  // hsl(0.11, 0.35, 0.82)
  EXPECT_EQ(limb_summary(p), "no limbs");
}

TEST(ExpressGenome, PinnedBodies) {
  struct Case {
    const char* what;
    Genome genome;
    Gait gait;
    DurivovClass cls;
    std::size_t segments;
  };
  Genome half = filled(0.5f);  // four tentacle slots, all rooted at one spot
  Genome flier = filled(0.5f);
  // Clearing a slot's first gene empties it, whatever its other six genes hold. Without this the
  // three remaining slots would still be tentacles, from their kind gene of 0.5, and the body
  // would not be a plain flier.
  for (int s = 0; s < 4; ++s) flier.genes[33 + 7 * s] = 0.0f;
  set_slot(flier, 0, 0.7f, 0.5f);
  Genome upright = filled(0.0f);
  upright.genes[1] = 0.3f;
  // Standing up takes gene 32 together with a short body: here gene 1 at 0.3 gives two segments.
  upright.genes[32] = 1.0f;
  set_slot(upright, 0, 0.0f, 0.5f);
  Genome wriggler = filled(0.0f);
  // Gene 1 at its top gives the longest body, four segments. No slot is switched on, so this body
  // moves without limbs.
  wriggler.genes[1] = 1.0f;
  wriggler.genes[29] = 0.9f;
  const Case cases[] = {
      {"tentacled", half, Gait::Tentacled, DurivovClass::Water, 2},
      {"flier", flier, Gait::Flier, DurivovClass::Winged, 2},
      {"upright walker", upright, Gait::Walker, DurivovClass::Land, 2},
      {"wriggler", wriggler, Gait::Wriggler, DurivovClass::Water, 4},
      {"goo", filled(1.0f), Gait::Goo, DurivovClass::Water, 4},
  };
  for (const Case& c : cases) {
    const BodyPlan p = express_genome(c.genome);
    EXPECT_EQ(p.gait, c.gait) << c.what;
    EXPECT_EQ(durivov_class(p), c.cls) << c.what;
    EXPECT_EQ(p.segments.size(), c.segments) << c.what;
  }
  // hsl(0.5, 0.6, 0.53): sector 3, C = 0.564.
  expect_rgb(express_genome(half).body_colour, 0.248f, 0.812f, 0.812f, "teal body");
  const BodyPlan up = express_genome(upright);
  EXPECT_TRUE(up.upright);
  EXPECT_EQ(up.lean_angle, 0.0f);  // upright bodies never tip
  EXPECT_FALSE(up.rests_on_ground);
  EXPECT_EQ(limb_summary(up), "2 legs");
  EXPECT_TRUE(home_accepts(express_genome(flier), BuildingKind::Nest));
}

// A gene of 1 scaled by a number of rows gives that number, one past the last row: 1.0 x 4 is 4,
// while the rows end at 3. Random genes stop at 1 - 2^-24 and don't get there, but clamp_gene
// turns larger values into exactly 1, so the choice has to be held to the last row.
TEST(ExpressGenome, GenesOfExactlyOnePickTheLastRows) {
  Genome g = filled(1.0f);
  g.genes[61] = 0.0f;  // not goo
  for (int s = 0; s < 4; ++s) g.genes[33 + 7 * s] = 0.0f;
  set_slot(g, 0, 0.5f, 1.0f, 1.0f);  // tentacles with the most pieces
  const BodyPlan p = express_genome(g);
  EXPECT_EQ(p.segments.size(), 4u);
  EXPECT_FALSE(p.upright);  // four segments never stand up
  EXPECT_EQ(p.eyes.size(), 4u);
  EXPECT_EQ(p.horns.size(), 2u);
  EXPECT_EQ(p.pattern, Pattern::Patches);
  EXPECT_EQ(p.teeth, 4u);
  EXPECT_EQ(p.spines, 8u);
  EXPECT_EQ(p.walk_style, 4u);
  ASSERT_EQ(p.limbs.size(), 1u);
  EXPECT_EQ(p.limbs[0].pieces, 10u);

  // Only the goo gene changes, so the differences below come from it alone: the same tentacle slot
  // gives 9 pieces instead of 10, and the 8 spines are gone.
  g.genes[61] = 1.0f;
  const BodyPlan goo = express_genome(g);
  ASSERT_EQ(goo.limbs.size(), 1u);
  EXPECT_EQ(goo.limbs[0].pieces, 9u);
  EXPECT_EQ(goo.spines, 0u);
  EXPECT_FLOAT_EQ(goo.speed, 37.2f);
  EXPECT_TRUE(goo.goo);
  EXPECT_FALSE(goo.tail.has_value());
}

TEST(ExpressGenome, BrokenGenesReadAsZero) {
  // Infinity is treated as broken, not as a very large gene: it reads as 0, whereas a finite 7 is
  // clamped to 1. Comparing whole plans shows that express_genome applies the rule to its genes
  // itself, so callers needn't clean a genome first.
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  const BodyPlan zero = express_genome(filled(0.0f));
  for (float b : bad) {
    EXPECT_EQ(clamp_gene(b), 0.0f);
    EXPECT_EQ(express_genome(filled(b)), zero);
  }
  EXPECT_EQ(clamp_gene(-0.5f), 0.0f);
  EXPECT_EQ(clamp_gene(7.0f), 1.0f);
  EXPECT_EQ(express_genome(filled(7.0f)), express_genome(filled(1.0f)));
}

void expect_finite(const Rgba& c) {
  for (float v : {c.r, c.g, c.b, c.a}) {
    // Written as a range that must hold, this also fails for NaN, since each comparison with NaN
    // is false. A failure leaves only this helper, and check_plan goes on to the next colour.
    ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
  }
}

// Holds the rules that fit every body, whatever its genes. A failed ASSERT returns from this
// function only, so the loops that call it wrap it in ASSERT_NO_FATAL_FAILURE to stop at the first
// bad genome and print its number.
void check_plan(const BodyPlan& p) {
  ASSERT_GE(p.segments.size(), 1u);
  ASSERT_GE(p.eyes.size(), 1u);
  ASSERT_LE(p.horns.size(), 2u);
  ASSERT_LE(p.teeth, 4u);
  // Spines come as none or as a row of 2 to 8; a single spine is not a valid result.
  ASSERT_TRUE(p.spines == 0 || (p.spines >= 2 && p.spines <= 8));
  ASSERT_LE(p.walk_style, 4u);
  ASSERT_LE(p.wing_style, 2u);
  ASSERT_LE(static_cast<int>(p.gait), 6);
  ASSERT_LE(static_cast<int>(p.pattern), 3);
  std::vector<float> values = {p.lean_angle, p.lean_pivot_x, p.lean_pivot_y, p.speed,     p.strength,
                               p.hunt,       p.gather,       p.farm,         p.appetite,  p.stride,
                               p.spine_cos,  p.spine_sin,    p.head_x,       p.head_y,    p.head_width,
                               p.head_radius, p.size,        p.neck,         p.mouth,     p.pattern_amount,
                               p.ground};
  for (const BodySegment& s : p.segments) values.insert(values.end(), {s.x, s.y, s.rx, s.ry, s.rotation});
  for (const Eye& e : p.eyes) values.insert(values.end(), {e.x, e.y, e.radius, e.stalk});
  for (const Horn& h : p.horns) values.insert(values.end(), {h.x, h.y, h.length, h.tilt});
  for (const Limb& l : p.limbs) {
    values.insert(values.end(), {l.root_x, l.root_y, l.length, l.thickness, l.style});
    // The number of pieces depends on the kind: 6 to 10 for tentacles, 2 or 3 for the other limbs.
    if (l.kind == LimbKind::Tentacles) {
      ASSERT_TRUE(l.pieces >= 6 && l.pieces <= 10) << l.pieces;
    } else {
      ASSERT_TRUE(l.pieces == 2 || l.pieces == 3) << l.pieces;
    }
    ASSERT_LE(l.slot, 3u);
  }
  if (p.tail) values.insert(values.end(), {p.tail->tail_length, p.tail->tail_width});
  for (float v : values) ASSERT_TRUE(std::isfinite(v)) << v;
  for (const Rgba* c : {&p.body_colour, &p.light_colour, &p.belly_colour, &p.accent_colour, &p.limb_colour,
                        &p.far_limb_colour, &p.outline_colour, &p.eye_colour, &p.pupil_colour, &p.horn_colour})
    expect_finite(*c);
  ASSERT_GT(durivov_visual_radius(p), 0.0f);
  ASSERT_GT(p.ground, 0.0f);
  ASSERT_GT(p.speed, 0.0f);
  // Only walkers that aren't upright may lean; for every other body the angle has to be exactly 0.
  if (p.lean_angle != 0.0f) {
    ASSERT_EQ(p.gait, Gait::Walker);
    ASSERT_FALSE(p.upright);
  }
  if (p.winged) {
    ASSERT_EQ(durivov_class(p), DurivovClass::Winged);
  }
  // Exactly one of the three homes suits any body.
  const int homes = int(home_accepts(p, BuildingKind::Den)) + int(home_accepts(p, BuildingKind::Nest)) +
                    int(home_accepts(p, BuildingKind::Pond));
  ASSERT_EQ(homes, 1);
  // Loaf and Build have an aptitude too, but best_job must not offer them, nor None.
  const Job best = best_job(p);
  ASSERT_TRUE(best != Job::Loaf && best != Job::Build && best != Job::None);
}

TEST(ExpressGenome, EveryGenomeGivesAFiniteBodyInRange) {
  check_plan(express_genome(filled(0.0f)));
  check_plan(express_genome(filled(1.0f)));
  // The seed is fixed, so the genome number printed on a failure finds the same genome again on
  // the next run.
  Pcg32 rng = pcg32_new(2024);
  for (int i = 0; i < 5000; ++i) {
    const Genome g = random_genome(rng);
    ASSERT_NO_FATAL_FAILURE(check_plan(express_genome(g))) << "genome " << i;
  }
  // Every gene at 0 or 1 in a pattern, the corners of the gene space.
  for (std::uint32_t bits = 0; bits < 200; ++bits) {
    Genome g;
    Pcg32 pick = pcg32_new(bits);
    // The lowest bit of each draw decides the gene. Random genomes practically never hold an exact
    // 0 and never an exact 1, so these corners reach first and last rows in mixtures that the loop
    // above doesn't.
    for (float& v : g.genes) v = (next_u32(pick) & 1u) ? 1.0f : 0.0f;
    ASSERT_NO_FATAL_FAILURE(check_plan(express_genome(g))) << "corner " << bits;
  }
}

TEST(ExpressGenome, IsDeterministicAndDrawsSixtyFourGenes) {
  Pcg32 a = pcg32_new(99);
  Pcg32 b = pcg32_new(99);
  const Genome g = random_genome(a);
  // Gene i must be the i-th draw of the stream. Drawing in another order, or drawing one number
  // more, would change every genome made from a given seed and whatever is drawn after it.
  for (std::size_t i = 0; i < gene_count; ++i) EXPECT_EQ(g.genes[i], next_unit(b));
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(express_genome(g), express_genome(g));
}

TEST(Eyes, PlacementByCount) {
  struct Case {
    float gene;
    std::vector<float> x_over_width;
  };
  // Three and four eyes share the span from -0.25 to 0.55 of the head's width, in steps of 0.8 /
  // (count - 1): 0.4 for three, about 0.267 for four. One eye sits at 0.25, and two sit 0.2 to
  // either side of that.
  const Case cases[] = {
      {0.0f, {0.25f}},
      {0.2f, {0.05f, 0.45f}},
      {0.7f, {-0.25f, 0.15f, 0.55f}},
      {1.0f, {-0.25f, -0.25f + 0.8f / 3.0f, -0.25f + 1.6f / 3.0f, 0.55f}},
  };
  for (const Case& c : cases) {
    Genome g = filled(0.0f);
    g.genes[15] = c.gene;
    const BodyPlan p = express_genome(g);
    ASSERT_EQ(p.eyes.size(), c.x_over_width.size());
    for (std::size_t i = 0; i < p.eyes.size(); ++i) {
      EXPECT_NEAR(p.eyes[i].x / p.head_width, c.x_over_width[i], 1e-5f) << c.gene;
      EXPECT_EQ(p.eyes[i].radius, p.eyes[0].radius);
      EXPECT_TRUE(std::isfinite(p.eyes[i].radius));
    }
  }
  // Big eyes are shrunk so that neighbours never overlap: radius <= distance / 2.25.
  Genome big = filled(0.0f);
  big.genes[15] = 1.0f;
  big.genes[16] = 1.0f;
  const BodyPlan p = express_genome(big);
  const float dx = p.eyes[1].x - p.eyes[0].x;
  const float dy = p.eyes[1].y - p.eyes[0].y;
  // Circles of radius d / 2 would just touch at distance d. With d / 2.25 a ninth of the distance
  // stays free between them; the small allowance is for rounding.
  EXPECT_LE(p.eyes[0].radius, std::sqrt(dx * dx + dy * dy) / 2.25f + 1e-5f);
}

Limb limb_at(float x, float y, LimbKind kind = LimbKind::Legs) {
  Limb l;
  l.root_x = x;
  l.root_y = y;
  l.kind = kind;
  // Two pieces make each limb a pair, which is what limb_summary adds up.
  l.pieces = 2;
  return l;
}

TEST(SpreadLimbs, SortsMovesAndDrops) {
  LimbList in;
  in.push_back(limb_at(30.0f, 0.0f));
  in.push_back(limb_at(-20.0f, 0.0f));
  in.push_back(limb_at(0.0f, 0.0f));
  // The smallest gap between roots here is 20, above the wanted 10, so the limbs are sorted by
  // root_x but none is moved.
  const LimbList apart = spread_limbs(in, -100.0f, 100.0f, 10.0f);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_EQ(apart[0].root_x, -20.0f);
  EXPECT_EQ(apart[1].root_x, 0.0f);
  EXPECT_EQ(apart[2].root_x, 30.0f);

  // A crowded root tries +1, -1, +2 ... steps of 0.55 x gap: the first free one here is +2 (11 away).
  LimbList crowd;
  crowd.push_back(limb_at(0.0f, 0.0f));
  crowd.push_back(limb_at(0.0f, 0.0f));
  const LimbList moved = spread_limbs(crowd, -100.0f, 100.0f, 10.0f);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_FLOAT_EQ(moved[1].root_x, 11.0f);

  // With no room inside the bounds, the later limbs are dropped.
  LimbList four;
  for (int i = 0; i < 4; ++i) four.push_back(limb_at(0.0f, 0.0f));
  // The first limb stays at 0 and the next two take +11 and -11. For the fourth, 0, 5.5 and 11 to
  // either side are all too near a neighbour, and 16.5 lies outside the bounds of 12. The result
  // stays in the order of placing, 0, 11, -11, and isn't sorted again.
  const LimbList squeezed = spread_limbs(four, -12.0f, 12.0f, 10.0f);
  ASSERT_EQ(squeezed.size(), 3u);
  EXPECT_FLOAT_EQ(squeezed[1].root_x, 11.0f);
  EXPECT_FLOAT_EQ(squeezed[2].root_x, -11.0f);
}

TEST(Tipping, CentreNearTheFeetDoesNotTip) {
  // One round segment on one central leg pair: the head's pull stays within 0.35 units of the feet.
  Genome g = filled(0.0f);
  set_slot(g, 0, 0.0f, 0.73f);  // root 3 units ahead of the middle, near the centre of mass
  g.genes[33 + 3] = 1.0f;        // long legs
  const BodyPlan p = express_genome(g);
  ASSERT_EQ(p.gait, Gait::Walker);
  EXPECT_EQ(p.lean_angle, 0.0f);
  // A body that doesn't lean keeps a pivot of 0 instead of its leg root, which is about 3 here.
  EXPECT_EQ(p.lean_pivot_x, 0.0f);
  EXPECT_FALSE(p.rests_on_ground);

  // The same body with its legs at the very rear leans forward about the leg root.
  g.genes[33 + 2] = 0.0f;
  g.genes[33 + 3] = 0.0f;
  const BodyPlan tipped = express_genome(g);
  EXPECT_GT(tipped.lean_angle, 0.0f);
  EXPECT_EQ(tipped.lean_pivot_x, tipped.limbs[0].root_x);
  EXPECT_EQ(tipped.lean_pivot_y, tipped.limbs[0].root_y);
}

TEST(Tipping, LowestBodyPoint) {
  const BodyMass masses[] = {{0.0f, 0.0f, 10.0f, 5.0f}, {20.0f, -4.0f, 3.0f, 2.0f}};
  // Each mass reaches down to its y plus its fourth number, and the lowest reach wins: 0 + 5 = 5
  // against -4 + 2 = -2. After the quarter turn below, the second mass has y = 20 and reaches 20 +
  // 2 = 22.
  EXPECT_FLOAT_EQ(lowest_body_point(masses, 0.0f, 0.0f, 0.0f), 5.0f);
  // A quarter turn about the origin swings the head mass down to y = 20.
  EXPECT_NEAR(lowest_body_point(masses, 0.0f, 0.0f, 1.5707964f), 22.0f, 1e-4f);
}

TEST(EllipseHalfExtents, TurnedSegments) {
  const HalfExtents flat = ellipse_half_extents({0.0f, 0.0f, 10.0f, 4.0f, 0.0f});
  EXPECT_FLOAT_EQ(flat.hx, 10.0f);
  EXPECT_FLOAT_EQ(flat.hy, 4.0f);
  // A quarter turn swaps the two half extents. The angle is only the nearest float to half of pi,
  // so the results are compared with a tolerance.
  const HalfExtents turned = ellipse_half_extents({0.0f, 0.0f, 10.0f, 4.0f, 1.5707964f});
  EXPECT_NEAR(turned.hx, 4.0f, 1e-5f);
  EXPECT_NEAR(turned.hy, 10.0f, 1e-5f);
}

// Two leaning walkers from a fixed stream, checked against an independent double-precision working.
TEST(Tipping, LeaningWalkersFromAFixedStream) {
  struct Case {
    int index;
    float lean, pivot_x, pivot_y;
    bool rests;
    float ground, speed;
  };
  const Case cases[] = {
      {1, 0.1398097f, 4.106764f, 11.0234f, false, 55.27822f, 91.41074f},  // hangs, feet alone touch
      {11, 0.21f, -23.79376f, 19.03629f, true, 44.47604f, 66.05215f},    // tips until the body rests
  };
  for (const Case& c : cases) {
    Pcg32 rng = pcg32_new(5);
    Genome g;
    // Genomes follow one another in a single stream, so number 11 is reached only by drawing the
    // eleven before it; each case starts the stream afresh.
    for (int i = 0; i <= c.index; ++i) g = random_genome(rng);
    const BodyPlan p = express_genome(g);
    ASSERT_EQ(p.gait, Gait::Walker) << c.index;
    EXPECT_NEAR(p.lean_angle, c.lean, 1e-5f) << c.index;
    EXPECT_NEAR(p.lean_pivot_x, c.pivot_x, 1e-4f) << c.index;
    EXPECT_NEAR(p.lean_pivot_y, c.pivot_y, 1e-4f) << c.index;
    EXPECT_EQ(p.rests_on_ground, c.rests) << c.index;
    EXPECT_NEAR(p.ground, c.ground, 1e-3f) << c.index;
    EXPECT_NEAR(p.speed, c.speed, 1e-3f) << c.index;
  }
}

// Folds the bit pattern, not the value, so a change in the last bit, or -0.0 in place of 0.0,
// gives another digest.
std::uint32_t fold(std::uint32_t h, float v) { return hash_lowbias(h ^ std::bit_cast<std::uint32_t>(v)); }
// Takes the low half first and then the high half, so that all 64 bits count. A narrower integer
// would suit this overload and the float one equally well and not compile, which is why
// plan_digest widens its flags and enums.
std::uint32_t fold(std::uint32_t h, std::uint64_t v) {
  return hash_lowbias(hash_lowbias(h ^ static_cast<std::uint32_t>(v)) ^ static_cast<std::uint32_t>(v >> 32));
}

// Each step hashes the result of the one before, so the order of the fields is part of the digest.
// Moving a field or adding one changes the golden number below even when the bodies stay the same.
std::uint32_t plan_digest(const BodyPlan& p) {
  std::uint32_t h = 0x1234u;
  for (const BodySegment& s : p.segments)
    for (float v : {s.x, s.y, s.rx, s.ry, s.rotation}) h = fold(h, v);
  for (const Eye& e : p.eyes)
    for (float v : {e.x, e.y, e.radius, e.stalk}) h = fold(h, v);
  for (const Horn& o : p.horns)
    for (float v : {o.x, o.y, o.length, o.tilt}) h = fold(h, v);
  for (const Limb& l : p.limbs) {
    for (float v : {l.root_x, l.root_y, l.length, l.thickness, l.style}) h = fold(h, v);
    h = fold(fold(fold(h, l.pieces), l.slot), static_cast<std::uint64_t>(l.kind));
  }
  for (float v : {p.lean_angle, p.lean_pivot_x, p.lean_pivot_y, p.speed, p.strength, p.hunt, p.gather, p.farm,
                  p.appetite, p.stride, p.spine_cos, p.spine_sin, p.head_x, p.head_y, p.head_width, p.head_radius,
                  p.size, p.neck, p.mouth, p.pattern_amount, p.ground})
    h = fold(h, v);
  for (const Rgba* c : {&p.body_colour, &p.light_colour, &p.belly_colour, &p.accent_colour, &p.limb_colour,
                        &p.far_limb_colour, &p.outline_colour, &p.eye_colour, &p.pupil_colour, &p.horn_colour})
    for (float v : {c->r, c->g, c->b, c->a}) h = fold(h, v);
  // A missing tail adds no numbers here; the has_value flag folded in at the end records whether
  // there was one.
  if (p.tail) h = fold(fold(h, p.tail->tail_length), p.tail->tail_width);
  for (std::uint64_t v : {std::uint64_t{p.rests_on_ground}, std::uint64_t{p.winged}, std::uint64_t{p.walk_style},
                          std::uint64_t{p.pattern_seed}, std::uint64_t{p.upright}, std::uint64_t{p.has_ears},
                          std::uint64_t{p.goo}, std::uint64_t{p.wing_style}, static_cast<std::uint64_t>(p.pattern),
                          static_cast<std::uint64_t>(p.gait), std::uint64_t{p.teeth}, std::uint64_t{p.spines},
                          std::uint64_t{p.tail.has_value()}})
    h = fold(h, v);
  return h;
}

// Every bit of 300 bodies, recorded once after the expression was checked field by field against an
// independent working of the gene table. Any change to how monsters look or move shows up here.
TEST(ExpressGenome, GoldenDigestOfManyBodies) {
  Pcg32 rng = pcg32_new(77);
  std::uint32_t h = 0;
  // Chaining the digests makes the order of the bodies count as well. The sum also depends on the
  // generator and on random_genome, and even a reordered float addition in the expression that
  // rounds differently changes it.
  for (int i = 0; i < 300; ++i) h = hash_lowbias(h ^ plan_digest(express_genome(random_genome(rng))));
  EXPECT_EQ(h, 1621043590u) << h;
}

TEST(ReadingABody, LimbSummary) {
  BodyPlan p;
  EXPECT_EQ(limb_summary(p), "no limbs");
  p.limbs.push_back(limb_at(0.0f, 0.0f, LimbKind::Wings));
  p.limbs.push_back(limb_at(1.0f, 0.0f, LimbKind::Legs));
  p.limbs.push_back(limb_at(2.0f, 0.0f, LimbKind::Legs));
  // Pieces are added up by kind, 2 + 2 legs, and kinds without limbs are left out. The wings went
  // in first but are named last: the order of the words is fixed and doesn't follow the list.
  EXPECT_EQ(limb_summary(p), "4 legs, 2 wings");
  p.limbs.push_back(limb_at(3.0f, 0.0f, LimbKind::Tentacles));
  EXPECT_EQ(limb_summary(p), "4 legs, 2 tentacles, 2 wings");
}

TEST(ReadingABody, JobsAndTies) {
  BodyPlan p;
  p.strength = 1.0f;
  p.gather = 1.0f;
  p.hunt = 1.0f;
  p.farm = 1.0f;
  EXPECT_EQ(best_job(p), Job::Farm);  // all equal: the last one walked wins
  p.farm = 0.9f;
  // With farming out of the tie, hunting wins over gathering at the same 1.0, so the order in
  // which jobs are walked decides the result and can't be changed freely.
  EXPECT_EQ(best_job(p), Job::Hunt);
  p.strength = 2.0f;
  // Strength 2 counts most for mining: 1.8 against 1.5 for Lumber and 1.56 for Build, which lifts
  // Mine above the jobs that tied before.
  EXPECT_FLOAT_EQ(job_aptitude(Job::Mine, p), 1.8f);
  EXPECT_FLOAT_EQ(job_aptitude(Job::Lumber, p), 1.5f);
  EXPECT_FLOAT_EQ(job_aptitude(Job::Build, p), 1.56f);
  EXPECT_FLOAT_EQ(job_aptitude(Job::Loaf, p), 1.0f);
  EXPECT_EQ(best_job(p), Job::Mine);
}

TEST(ReadingABody, HomesByBody) {
  struct Case {
    Gait gait;
    bool winged;
    bool goo;
    bool den, nest, pond;
  };
  // Wings outrank the gait: a winged walker goes to the nest, not to the den of other walkers. The
  // plans are bare apart from these three fields, so the answer rests on them and not on limbs or
  // segments.
  const Case cases[] = {
      {Gait::Walker, false, false, true, false, false},    {Gait::Walker, true, false, false, true, false},
      {Gait::Flier, true, false, false, true, false},      {Gait::Hopper, false, false, true, false, false},
      {Gait::Inchworm, false, false, true, false, false},  {Gait::Wriggler, false, false, false, false, true},
      {Gait::Tentacled, false, false, false, false, true}, {Gait::Goo, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    BodyPlan p;
    p.gait = c.gait;
    p.winged = c.winged;
    p.goo = c.goo;
    EXPECT_EQ(home_accepts(p, BuildingKind::Den), c.den) << int(c.gait);
    EXPECT_EQ(home_accepts(p, BuildingKind::Nest), c.nest) << int(c.gait);
    EXPECT_EQ(home_accepts(p, BuildingKind::Pond), c.pond) << int(c.gait);
    EXPECT_FALSE(home_accepts(p, BuildingKind::Hearth));
  }
}

TEST(ReadingABody, AbilityStars) {
  // Stars are the value's share of the top value times 5, rounded and held between 1 and 5: 48 /
  // 80 x 5 = 3, while 500 / 80 x 5 = 31.25 is cut to 5. Zero and NaN still get one star.
  EXPECT_EQ(ability_stars(0.0f, 1.5f), 1u);
  EXPECT_EQ(ability_stars(0.75f, 1.5f), 3u);  // 2.5 rounds up
  EXPECT_EQ(ability_stars(48.0f, 80.0f), 3u);
  EXPECT_EQ(ability_stars(500.0f, 80.0f), 5u);
  EXPECT_EQ(ability_stars(std::numeric_limits<float>::quiet_NaN(), 1.4f), 1u);
  const BodyPlan p = express_genome(filled(0.0f));
  EXPECT_EQ(ability_value(p, 0), p.speed);
  EXPECT_EQ(ability_value(p, 5), p.appetite);
  // Abilities are numbered 0 to 5; a number past the last reads as 0.
  EXPECT_EQ(ability_value(p, 6), 0.0f);
}

TEST(RandomGenome, OfAClassGivesUpAfterFourHundredMisses) {
  Pcg32 rng = pcg32_new(3);
  Pcg32 expected = rng;
  int asked = 0;
  // Counts the question and then refuses, so the search can end only by its own limit.
  random_genome_until(rng, [&asked](const Genome&) { return ++asked, false; });
  EXPECT_EQ(asked, 400);
  // 400 genomes are judged but 401 are drawn, 401 x 64 = 25664 numbers. The equal states pin this
  // down, because whatever uses the same generator next depends on how many numbers were taken.
  for (int i = 0; i < 401 * 64; ++i) next_u32(expected);
  EXPECT_EQ(rng.state, expected.state);

  for (DurivovClass c : {DurivovClass::Land, DurivovClass::Water, DurivovClass::Winged}) {
    // Each class starts again from the same seed, so one class's search can't shift the stream for
    // the next.
    Pcg32 r = pcg32_new(11);
    EXPECT_EQ(durivov_class(express_genome(random_genome_of_class(r, c))), c);
  }
}

TEST(HslToRgba, Table) {
  struct Case {
    float h, s, l;
    float r, g, b;
  };
  // Hue runs from 0 to 1 around six sectors: 0.75 x 6 = 4.5 is halfway through the fifth, from
  // blue towards magenta, hence red at 0.5. The hue wraps while saturation and lightness are
  // clamped, and a NaN hue gives red like hue 0.
  const Case cases[] = {
      {0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
      {1.0f / 3.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f},
      {2.0f / 3.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f},
      {1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},           // hue 1 is hue 0
      {-0.25f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f},         // -0.25 is 0.75
      {0.75f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f},
      {0.1f, 3.0f, 0.5f, 1.0f, 0.6f, 0.0f},           // saturation clamped to 1
      {0.3f, 0.5f, -1.0f, 0.0f, 0.0f, 0.0f},          // lightness clamped to 0
      {0.3f, 0.5f, 2.0f, 1.0f, 1.0f, 1.0f},
      {-1e-9f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},         // wraps to 6.0: the last sector
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Rgba got = hsl_to_rgba(c.h, c.s, c.l);
    EXPECT_NEAR(got.r, c.r, 1e-5f) << c.h;
    EXPECT_NEAR(got.g, c.g, 1e-5f) << c.h;
    EXPECT_NEAR(got.b, c.b, 1e-5f) << c.h;
    EXPECT_EQ(got.a, 1.0f);
  }
}

}  // namespace
}  // namespace wendle
