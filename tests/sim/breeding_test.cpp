/*
 * Checks how two genomes mix into a child, and how the breeding phase turns a pair of parents into
 * an egg and a warmed egg into a monster. The genome tests call mix_genomes directly over many
 * seeds and bound the genes that come out. The phase tests build a GameState by hand, run
 * breeding_phase in steps of a sixtieth of a second, and read the outcome from the monsters, eggs,
 * toasts, sounds and stats. Ids tie a pair together: each parent's activity names its partner and
 * the Hatchery, so the ids in a fixture have to agree.
 */
#include "sim/monster/breeding.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/village/state.h"

namespace wendle {
namespace {

// One step in seconds. The step count expected in the hatching test rests on it: 35.71 s x 60 is
// about 2143 steps.
constexpr float step = 1.0f / 60.0f;

// With all genes equal, the value of a child's gene alone tells which parent it came from.
Genome flat_genome(float v) {
  Genome g;
  g.genes.fill(v);
  return g;
}

// Progress 1 makes it a finished building. The id must be the one the parents carry as `at`, or
// they are waiting at a Hatchery that doesn't exist.
Building hatchery(std::uint32_t id, std::uint32_t level = 1, float x = 0.0f, float y = 0.0f) {
  Building b;
  b.kind = BuildingKind::Hatchery;
  b.id = id;
  b.level = level;
  b.progress = 1.0f;
  b.x = x;
  b.y = y;
  return b;
}

// A grown monster that has already arrived and waits for `partner` at building `at`. The state is
// read only for its grown age; the caller still has to add the monster to the village. Hunger
// starts at 0.3 so that the cost of laying shows.
Durivov parent(const GameState& s, std::uint32_t id, float gene, std::uint32_t partner, std::uint32_t at) {
  Durivov d = new_durivov(id, "P" + std::to_string(id), flat_genome(gene), 0.0f, 0.0f, s.tuning.grown_age);
  d.activity = GoingToHatchery{partner, at};
  d.at_hatchery = true;
  d.hunger = 0.3f;
  return d;
}

// Both rows fit a rise of 0.3 of the base per lucky level and a fresh rate of 0.08 of the result:
// 0.14 x 1.6 = 0.224, and 0.224 x 0.08 = 0.01792.
TEST(MutationRates, GrowWithLuckyEggs) {
  struct Case {
    std::uint32_t lucky;
    float mutation, fresh;
  };
  for (const Case& c : {Case{0, 0.14f, 0.0112f}, Case{2, 0.224f, 0.01792f}}) {
    const MutationRates r = mutation_rates(0.14f, c.lucky);
    EXPECT_NEAR(r.mutation, c.mutation, 1e-6f);
    EXPECT_NEAR(r.fresh, c.fresh, 1e-6f);
  }
}

// Without mutation every gene comes from one parent or lies between them; limb slots come whole.
TEST(MixGenomes, EachGeneFromAParentOrBetween) {
  const Genome a = flat_genome(0.2f);
  const Genome b = flat_genome(0.7f);
  int from_a = 0, from_b = 0, between = 0;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Pcg32 rng = pcg32_new(seed);
    const Genome child = mix_genomes(rng, a, b, MutationRates{0.0f, 0.0f});
    for (float g : child.genes) {
      ASSERT_GE(g, 0.2f);
      ASSERT_LE(g, 0.7f);
      // Exact comparison is intended: a gene copied from a parent keeps its very value, so
      // whatever differs from both is counted as a blend.
      if (g == 0.2f) {
        ++from_a;
      } else if (g == 0.7f) {
        ++from_b;
      } else {
        ++between;
      }
    }
  }
  // Roughly 40/40/20 before the limb slots, which lean the split further towards the parents.
  EXPECT_GT(from_a, 200 * 64 * 3 / 10);
  // At 64 genes a child, 200 seeds give 12800 genes. Each parent must supply more than 3840 of
  // them and blends more than 640, margins well under the expected shares so that the split can
  // lean without failing.
  EXPECT_GT(from_b, 200 * 64 * 3 / 10);
  EXPECT_GT(between, 200 * 64 / 20);
}

TEST(MixGenomes, MutationsStayInBoundsAndTheHueWraps) {
  const Genome zero = flat_genome(0.0f);
  const Genome one = flat_genome(1.0f);
  bool hue_wrapped = false;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    Pcg32 rng = pcg32_new(seed);
    // Always mutate: downward mutations of 0 clamp, except the hue, which comes round just under 1.
    const Genome low = mix_genomes(rng, zero, zero, MutationRates{1.0f, 0.0f});
    for (std::size_t i = 0; i < gene_count; ++i) {
      ASSERT_GE(low.genes[i], 0.0f);
      ASSERT_LE(low.genes[i], 1.0f);
      if (i != hue_gene) {
        ASSERT_LE(low.genes[i], 0.4157f) << i;  // 0.12 x the widest gaussian
      }
    }
    // Going up from 0, the hue can reach 0.4157 at most; going down it comes round to 1 - 0.4157 =
    // 0.5843 or more. A value above 0.58 therefore proves a wrap.
    if (low.genes[hue_gene] > 0.58f) hue_wrapped = true;
    // The same test at the other end: upward mutations of 1 have to clamp. The generator carries
    // on from the first child, so the two children draw different numbers.
    const Genome high = mix_genomes(rng, one, one, MutationRates{1.0f, 0.0f});
    for (std::size_t i = 0; i < gene_count; ++i) {
      if (i != hue_gene) {
        ASSERT_LE(high.genes[i], 1.0f);
      }
    }
  }
  EXPECT_TRUE(hue_wrapped);
}

TEST(MixGenomes, SameSeedSameChild) {
  Pcg32 r1 = pcg32_new(42);
  Pcg32 r2 = pcg32_new(42);
  // The parents come from a generator of their own, which leaves r1 and r2 in equal states when
  // the mixing starts.
  Pcg32 src = pcg32_new(7);
  const Genome a = random_genome(src);
  const Genome b = random_genome(src);
  EXPECT_EQ(mix_genomes(r1, a, b, mutation_rates(0.14f, 1)), mix_genomes(r2, a, b, mutation_rates(0.14f, 1)));
  // Equal children aren't enough: the two runs must also have drawn equally from the generator, or
  // what follows would drift apart.
  EXPECT_EQ(r1.state, r2.state);
}

TEST(BreedingPhase, LaysOneEggFromTheLowerIdSide) {
  GameState s;
  s.village.buildings.push_back(hatchery(5));
  // The higher id comes first in the list; the egg still names the lower id first.
  s.village.monsters.push_back(parent(s, 9, 0.3f, 4, 5));
  s.village.monsters.push_back(parent(s, 4, 0.6f, 9, 5));
  // The other parent stays at generation 0, so the 3 expected of the egg is one more than the
  // higher of the two.
  s.village.monsters[0].generation = 2;
  breeding_phase(s, step);
  ASSERT_EQ(s.village.buildings[0].eggs.size(), 1u);
  const Egg& egg = s.village.buildings[0].eggs[0];
  EXPECT_EQ(egg.parent_a, 4u);
  EXPECT_EQ(egg.parent_b, 9u);
  EXPECT_EQ(egg.generation, 3u);
  EXPECT_NEAR(egg.progress, step, 1e-7f);  // warmed in the step it was laid
  // Both parents are let go in the same step, and each pays 0.2 in hunger: 0.3 becomes 0.5.
  for (const Durivov& d : s.village.monsters) {
    EXPECT_TRUE(activity_eq(d.activity, Loafing{1.5f}));
    EXPECT_FALSE(d.at_hatchery);
    EXPECT_FLOAT_EQ(d.hunger, 0.5f);
  }
  ASSERT_FALSE(s.ui.toasts.empty());
  EXPECT_EQ(s.ui.toasts.back().text, "P4 and P9 laid an egg!");
}

TEST(BreedingPhase, BrokenAndWaitingPairs) {
  {
    SCOPED_TRACE("partner gone: released silently");
    GameState s;
    s.village.buildings.push_back(hatchery(5));
    s.village.monsters.push_back(parent(s, 4, 0.5f, 9, 5));
    breeding_phase(s, step);
    // Half a second of loafing, against the 1.5 that follows a laid egg, tells this release from
    // the others.
    EXPECT_TRUE(activity_eq(s.village.monsters[0].activity, Loafing{0.5f}));
    EXPECT_FALSE(s.village.monsters[0].at_hatchery);
    EXPECT_TRUE(s.village.buildings[0].eggs.empty());
    EXPECT_TRUE(s.ui.toasts.empty());
  }
  {
    SCOPED_TRACE("partner still walking: both keep waiting");
    GameState s;
    s.village.buildings.push_back(hatchery(5));
    s.village.monsters.push_back(parent(s, 4, 0.5f, 9, 5));
    s.village.monsters.push_back(parent(s, 9, 0.5f, 4, 5));
    s.village.monsters[1].at_hatchery = false;
    const Pcg32 before = s.live_rng;
    breeding_phase(s, step);
    EXPECT_TRUE(std::holds_alternative<GoingToHatchery>(s.village.monsters[0].activity));
    EXPECT_TRUE(std::holds_alternative<GoingToHatchery>(s.village.monsters[1].activity));
    // Waiting must not draw from the live generator, or the time a partner takes to walk over
    // would change later random results.
    EXPECT_EQ(s.live_rng.state, before.state);
  }
  {
    SCOPED_TRACE("Hatchery gone: no egg, parents released");
    GameState s;
    s.village.monsters.push_back(parent(s, 4, 0.5f, 9, 5));
    s.village.monsters.push_back(parent(s, 9, 0.5f, 4, 5));
    breeding_phase(s, step);
    // The pair is complete here, so the parents get the same 1.5 seconds as after laying, though
    // there was nowhere to lay.
    for (const Durivov& d : s.village.monsters) EXPECT_TRUE(activity_eq(d.activity, Loafing{1.5f}));
  }
}

TEST(BreedingPhase, EggWarmsAndHatchesIntoAMonster) {
  GameState s;
  s.village.upgrade_levels[upgrade_slot(UpgradeKind::LuckyEggs)] = 1;
  s.village.buildings.push_back(hatchery(5, 3, 200.0f, 100.0f));
  EXPECT_NEAR(egg_warmth(s.village.buildings[0], 1), 1.68f, 1e-6f);
  Pcg32 src = pcg32_new(3);
  Egg egg;
  egg.genome = random_genome(src);
  egg.parent_a = 2;
  egg.parent_b = 6;
  egg.generation = 4;
  s.village.buildings[0].eggs.push_back(egg);
  s.next_durivov_id = 11;
  s.stats = {3, 0, 2};
  int steps = 0;
  // The village starts without monsters, so the first one to appear is the hatchling. The limit of
  // 5000 steps ends the loop if the egg never hatches.
  while (s.village.monsters.empty() && steps < 5000) {
    breeding_phase(s, step);
    ++steps;
  }
  // 60 / 1.68 = 35.71 s, give or take one step of float accumulation.
  EXPECT_NEAR(steps, 2143, 1);
  ASSERT_EQ(s.village.monsters.size(), 1u);
  EXPECT_TRUE(s.village.buildings[0].eggs.empty());
  const Durivov& d = s.village.monsters[0];
  EXPECT_EQ(d.id, 11u);
  EXPECT_EQ(s.next_durivov_id, 12u);
  EXPECT_EQ(d.age, 0.0f);
  EXPECT_EQ(d.genome, egg.genome);
  EXPECT_EQ(d.parents, std::make_pair(2u, 6u));
  // The egg's generation is taken over as it is; the step up from the parents was made at laying.
  EXPECT_EQ(d.generation, 4u);
  EXPECT_EQ(d.job, best_job(d.plan));
  EXPECT_EQ(d.hunger, 0.4f);
  // The hatchling appears near its Hatchery at (200, 100): within 50 to either side, and 20 to 70
  // further along y.
  EXPECT_GE(d.x, 150.0f);
  EXPECT_LT(d.x, 250.0f);
  EXPECT_GE(d.y, 120.0f);
  EXPECT_LT(d.y, 170.0f);
  // Both the first and the third count move: one more hatched takes 3 to 4, and the third goes
  // from 2 to the hatchling's generation, 4.
  EXPECT_EQ(s.stats, (std::array<std::uint32_t, 3>{4, 0, 4}));
  ASSERT_EQ(s.sound_cues.size(), 1u);
  EXPECT_EQ(s.sound_cues[0].kind, 6);
  EXPECT_EQ(s.sound_cues[0].x, d.x);
  EXPECT_EQ(s.ui.toasts.back().text, d.name + " hatched! (" + limb_summary(d.plan) + ")");
}

TEST(BreedingPhase, ReadyEggsHatchInBuildingThenEggOrder) {
  GameState s;
  s.village.buildings.push_back(hatchery(5, 1, -1000.0f, 0.0f));
  s.village.buildings.push_back(hatchery(6, 1, 1000.0f, 0.0f));
  Egg ready;
  ready.genome = flat_genome(0.5f);
  // Already at the 60 an egg needs, so a single step hatches all three. The generations serve as
  // labels, and the second building is filled first to show that the order of adding eggs doesn't
  // matter.
  ready.progress = 60.0f;
  ready.generation = 1;
  s.village.buildings[1].eggs.push_back(ready);
  ready.generation = 2;
  s.village.buildings[0].eggs.push_back(ready);
  ready.generation = 3;
  s.village.buildings[0].eggs.push_back(ready);
  breeding_phase(s, step);
  ASSERT_EQ(s.village.monsters.size(), 3u);
  EXPECT_EQ(s.village.monsters[0].generation, 2u);
  EXPECT_EQ(s.village.monsters[1].generation, 3u);
  EXPECT_EQ(s.village.monsters[2].generation, 1u);
  // With the Hatcheries at -1000 and 1000, the sign of x tells which one a monster hatched at.
  EXPECT_LT(s.village.monsters[1].x, 0.0f);
  EXPECT_GT(s.village.monsters[2].x, 0.0f);
}

}  // namespace
}  // namespace wendle
