/*
 * Checks the state a new monster starts with, the comparison of activities and the texts shown for
 * activities and jobs. A monster is made from a genome, which is cleaned first and then sets its
 * body plan; the rig is built from that plan. The label tests tie texts to the numeric order of
 * activities and jobs, so reordering either breaks them.
 */
#include "sim/monster/creature.h"

#include <gtest/gtest.h>

#include <limits>

namespace wendle {
namespace {

// The fixed seed makes each call return the same genome, so tests can change one gene and know the
// rest.
Genome sample_genome() {
  Pcg32 rng = pcg32_new(8);
  return random_genome(rng);
}

TEST(NewDurivov, Defaults) {
  const Genome g = sample_genome();
  const Durivov d = new_durivov(7, "Thubo", g, -120.0f, 120.0f, 150.0f);
  EXPECT_EQ(d.name, "Thubo");
  EXPECT_EQ(d.id, 7u);
  EXPECT_EQ(d.genome, g);
  EXPECT_EQ(d.plan, express_genome(g));
  EXPECT_EQ(d.x, -120.0f);
  EXPECT_EQ(d.y, 120.0f);
  EXPECT_EQ(d.vx, 0.0f);
  EXPECT_EQ(d.vy, 0.0f);
  EXPECT_EQ(d.age, 150.0f);
  EXPECT_FALSE(d.home.has_value());
  EXPECT_EQ(d.carry, carry_nothing);
  EXPECT_EQ(d.carry_amount, 0.0f);
  EXPECT_EQ(d.wish, WishKind::None);
  EXPECT_EQ(d.wish_age, 0.0f);
  EXPECT_TRUE(activity_eq(d.activity, Loafing{1.0f}));
  EXPECT_FALSE(d.parents.has_value());
  EXPECT_EQ(d.hunger, 0.2f);
  EXPECT_EQ(d.energy, 1.0f);
  EXPECT_EQ(d.mood, 0.7f);
  EXPECT_EQ(d.generation, 0u);
  EXPECT_EQ(d.delivered, 0.0f);
  EXPECT_EQ(d.hop, 0.0f);
  EXPECT_EQ(d.wet, 0.0f);
  EXPECT_FALSE(d.at_hatchery);
  EXPECT_FALSE(d.has_buckeye);
  EXPECT_EQ(d.job, Job::Forage);
  // One past the seven jobs, 0 to 6, that have labels in the table below.
  EXPECT_EQ(static_cast<int>(d.help_job), 7);
  // The rig stands at the monster, facing right.
  EXPECT_TRUE(d.rig.built);
  EXPECT_EQ(d.rig.facing, 1.0f);
  // Two feet for each limb of the plan.
  EXPECT_EQ(d.rig.feet.size(), 2 * d.plan.limbs.size());
  EXPECT_EQ(d.rig, rig_new(d.plan, -120.0f, 120.0f));
}

TEST(NewDurivov, WishCooldownByIdAndCleanGenes) {
  struct Case {
    std::uint32_t id;
    float cooldown;
  };
  // The cooldowns fit 90 + 40 x (id % 7), which keeps monsters from all wishing at once: id 13
  // leaves 6, so 90 + 240 = 330.
  for (const Case c : {Case{7, 90.0f}, Case{13, 330.0f}, Case{1, 130.0f}, Case{0xffffffffu, 210.0f}}) {
    EXPECT_EQ(new_durivov(c.id, "A", sample_genome(), 0, 0, 0).wish_cooldown, c.cooldown) << c.id;
  }
  Genome bad = sample_genome();
  // A gene that isn't a number becomes 0, and one out of range is clamped to the nearest bound,
  // here 4 to 1.
  bad.genes[3] = std::numeric_limits<float>::quiet_NaN();
  bad.genes[9] = 4.0f;
  const Durivov d = new_durivov(1, "A", bad, 0, 0, 0);
  EXPECT_EQ(d.genome.genes[3], 0.0f);
  EXPECT_EQ(d.genome.genes[9], 1.0f);
}

TEST(ActivityEq, ComparesTagAndPayload) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Activity a;
    Activity b;
    bool equal;
  };
  // Most unequal pairs differ in a single field, so a field left out of the comparison would show.
  // Equality is that of floats: NaN differs from itself, and 0 equals -0.
  const Case cases[] = {
      {Sleeping{}, Sleeping{}, true},
      {Exploring{}, LeavingForMeadow{}, false},
      {Loafing{1.0f}, Loafing{1.0f}, true},
      {Loafing{1.0f}, Loafing{2.0f}, false},
      {Loafing{1.0f}, Eating{1.0f}, false},  // same payload, other tag
      {Loafing{nan}, Loafing{nan}, false},   // compared as numbers
      {Loafing{0.0f}, Loafing{-0.0f}, true},
      {Wandering{1.0f, 2.0f}, Wandering{1.0f, 2.5f}, false},
      {Gathering{5, 0.5f}, Gathering{6, 0.5f}, false},
      {Playing{3, 0, 4.0f}, Playing{3, 1, 4.0f}, false},
      {GoingToPlay{3, 1}, GoingToPlay{3, 1}, true},
      {GoingToHatchery{1, 2}, GoingToHatchery{1, 3}, false},
      {Fishing{9, 1, 4, 2.0f, 3.0f}, Fishing{9, 1, 4, 2.0f, 3.0f}, true},
      {Fishing{9, 1, 4, 2.0f, 3.0f}, Fishing{9, 1, 5, 2.0f, 3.0f}, false},
      {HaulingGoods{1}, HaulingGoods{2}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(activity_eq(c.a, c.b), c.equal) << int(c.a.index()) << " vs " << int(c.b.index());
    // Swapped as well, since the result must not depend on the order of the arguments.
    EXPECT_EQ(activity_eq(c.b, c.a), c.equal);
  }
}

TEST(ActivityLabels, TagsAndSharedLabels) {
  EXPECT_EQ(activity_tag(Activity{SettingOff{}}), 30);
  // Tags are fixed numbers here, so a new activity put in before these would shift them and fail
  // the test.
  EXPECT_EQ(activity_tag_of<GoingToMeadow>, 32);
  EXPECT_EQ(activity_label(Loafing{}), "Loafing about");
  EXPECT_EQ(activity_label(Wandering{}), "Loafing about");
  EXPECT_EQ(activity_label(GoingToBuild{}), activity_label(Constructing{}));
  EXPECT_EQ(activity_label(GoingToEat{}), "Having a meal");
  EXPECT_EQ(activity_label(Eating{}), "Having a meal");
  EXPECT_EQ(activity_label(GoingToMeadow{}), "Off to the Far Meadow");
  EXPECT_EQ(activity_label(LeavingForMeadow{}), "Off to the Far Meadow");
  EXPECT_EQ(activity_label(Hunting{}), "On the hunt");
  EXPECT_EQ(activity_label(JumpingInLeaves{}), "Jumping in the leaves");
  EXPECT_EQ(activity_label(Exploring{}), "On an expedition");
  // Each tag below the count needs a text, while a tag past the end gives an empty one rather than
  // reading out of bounds.
  for (std::uint8_t t = 0; t < activity_count; ++t) EXPECT_FALSE(activity_label_of_tag(t).empty()) << int(t);
  EXPECT_TRUE(activity_label_of_tag(34).empty());
}

TEST(JobLabels, Table) {
  // In the order of the Job values, because the loop casts the index to a Job.
  const char* want[] = {"Loaf", "Forage", "Lumber", "Mine", "Hunt", "Farm", "Build"};
  for (std::size_t j = 0; j < job_count; ++j) EXPECT_EQ(job_label(static_cast<Job>(j)), want[j]);
  EXPECT_TRUE(job_label(Job::None).empty());
}

}  // namespace
}  // namespace wendle
