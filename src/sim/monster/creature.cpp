#include "sim/monster/creature.h"

#include <array>

namespace wendle {

namespace {

constexpr std::array<std::string_view, job_count> job_labels = {"Loaf", "Forage", "Lumber", "Mine",
                                                                "Hunt", "Farm",   "Build"};

constexpr std::array<std::string_view, activity_count> activity_labels = {
    "Loafing about",          // Loafing
    "Loafing about",          // Wandering
    "Heading out",            // HeadingOut
    "Gathering",              // Gathering
    "On the hunt",            // Hunting
    "Off to the fields",      // GoingToFields
    "Tending crops",          // TendingCrops
    "Building",               // GoingToBuild
    "Building",               // Constructing
    "Hauling goods",          // HaulingGoods
    "Having a meal",          // GoingToEat
    "Having a meal",          // Eating
    "Going to bed",           // GoingToBed
    "Sleeping",               // Sleeping
    "Stretching",             // Stretching
    "Off to the hatchery",    // GoingToHatchery
    "Off for a splash",       // GoingToSplash
    "Splashing",              // Splashing
    "Off to play",            // GoingToPlay
    "Playing",                // Playing
    "Off fishing",            // GoingFishing
    "Fishing",                // Fishing
    "Off to make a wish",     // GoingToWish
    "Making a wish",          // MakingWish
    "Fetching a sapling",     // FetchingSapling
    "Off to plant a tree",    // GoingToPlant
    "Planting a tree",        // PlantingTree
    "Picking up a buckeye",   // PickingBuckeye
    "Off to the leaf pile",   // GoingToLeafPile
    "Jumping in the leaves",  // JumpingInLeaves
    "Setting off exploring",  // SettingOff
    "On an expedition",       // Exploring
    "Off to the Far Meadow",  // GoingToMeadow
    "Off to the Far Meadow",  // LeavingForMeadow
};

// Later code compares tags as numbers; pin the ones it names.
static_assert(activity_tag_of<Loafing> == 0);
static_assert(activity_tag_of<Sleeping> == 13);
static_assert(activity_tag_of<Stretching> == 14);
static_assert(activity_tag_of<Fishing> == 21);
static_assert(activity_tag_of<JumpingInLeaves> == 29);
static_assert(activity_tag_of<SettingOff> == 30);
static_assert(activity_tag_of<LeavingForMeadow> == 33);

}  // namespace

std::string_view job_label(Job job) {
  const auto i = static_cast<std::size_t>(job);
  return i < job_labels.size() ? job_labels[i] : std::string_view{};
}

std::string_view activity_label_of_tag(std::uint8_t tag) {
  return tag < activity_labels.size() ? activity_labels[tag] : std::string_view{};
}

std::string_view activity_label(const Activity& a) { return activity_label_of_tag(activity_tag(a)); }

// Each payload's defaulted == compares floats as numbers and ids exactly, and the variant's == adds the
// tag test, which is the whole rule.
bool activity_eq(const Activity& a, const Activity& b) { return a == b; }

Durivov new_durivov(std::uint32_t id, std::string name, const Genome& genome, float x, float y, float age) {
  Durivov d;
  d.name = std::move(name);
  // Genes may come from a save a player dropped on the window; the record only ever holds clean ones.
  d.genome = clamp_genome(genome);
  d.plan = express_genome(d.genome);
  d.rig = rig_new(d.plan, x, y);
  d.activity = Loafing{1.0f};
  d.x = x;
  d.y = y;
  d.id = id;
  d.age = age;
  d.hunger = 0.2f;
  d.energy = 1.0f;
  d.mood = 0.7f;
  d.wish_cooldown = static_cast<float>((id % 7u) * 40u + 90u);
  d.job = Job::Forage;
  d.help_job = Job::None;
  return d;
}

}  // namespace wendle
