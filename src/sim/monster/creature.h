// One villager: the record every part of the village reads and changes, what it is doing right now
// (its Activity) and its work (its Job). Far Meadow residents and the visitor are Durivov records too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "sim/monster/genome.h"
#include "sim/monster/rig.h"
#include "sim/village/resource.h"

namespace wendle {

// What a monster carries when it carries nothing (the carry byte 4).
inline constexpr Resource carry_nothing = static_cast<Resource>(no_resource);

enum class Job : std::uint8_t {
  Loaf = 0,
  Forage = 1,
  Lumber = 2,
  Mine = 3,
  Hunt = 4,
  Farm = 5,
  Build = 6,
  None = 7,  // only as help_job: helping with nothing
};
inline constexpr std::size_t job_count = 7;

// "Loaf" .. "Build"; an empty text for None or a byte past the table.
std::string_view job_label(Job job);

enum class WishKind : std::uint8_t { Snack = 0, Pat = 1, Splash = 2, Home = 3, Friend = 4, None = 5 };

// Activity payloads. Ids are u32 (a building, a world node or a critter); timers and amounts are f32.
// Each record compares member by member: floats as numbers (NaN is never equal, -0 equals +0), ids exactly.
struct Loafing {
  float seconds_left = 0.0f;
  friend bool operator==(const Loafing&, const Loafing&) = default;
};
struct Wandering {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Wandering&, const Wandering&) = default;
};
struct HeadingOut {
  std::uint32_t node = 0;
  friend bool operator==(const HeadingOut&, const HeadingOut&) = default;
};
struct Gathering {
  std::uint32_t node = 0;
  float work = 0.0f;
  friend bool operator==(const Gathering&, const Gathering&) = default;
};
struct Hunting {
  std::uint32_t critter = 0;
  float closest = 0.0f;  // closest distance reached so far
  friend bool operator==(const Hunting&, const Hunting&) = default;
};
struct GoingToFields {
  std::uint32_t building = 0;  // Farm or Tree Nursery
  friend bool operator==(const GoingToFields&, const GoingToFields&) = default;
};
struct TendingCrops {
  std::uint32_t building = 0;
  float seconds = 0.0f;  // spent so far
  friend bool operator==(const TendingCrops&, const TendingCrops&) = default;
};
struct GoingToBuild {
  std::uint32_t building = 0;
  friend bool operator==(const GoingToBuild&, const GoingToBuild&) = default;
};
struct Constructing {
  std::uint32_t building = 0;
  friend bool operator==(const Constructing&, const Constructing&) = default;
};
struct HaulingGoods {
  std::uint32_t building = 0;  // Hearth or Storehouse
  friend bool operator==(const HaulingGoods&, const HaulingGoods&) = default;
};
struct GoingToEat {
  std::uint32_t building = 0;
  friend bool operator==(const GoingToEat&, const GoingToEat&) = default;
};
struct Eating {
  float seconds_left = 0.0f;
  friend bool operator==(const Eating&, const Eating&) = default;
};
struct GoingToBed {
  std::uint32_t building = 0;
  friend bool operator==(const GoingToBed&, const GoingToBed&) = default;
};
struct Sleeping {
  friend bool operator==(const Sleeping&, const Sleeping&) = default;
};
struct Stretching {
  float seconds_left = 0.0f;
  friend bool operator==(const Stretching&, const Stretching&) = default;
};
struct GoingToHatchery {
  std::uint32_t partner = 0;
  std::uint32_t hatchery = 0;
  friend bool operator==(const GoingToHatchery&, const GoingToHatchery&) = default;
};
struct GoingToSplash {
  std::uint32_t pond = 0;
  friend bool operator==(const GoingToSplash&, const GoingToSplash&) = default;
};
struct Splashing {
  std::uint32_t pond = 0;
  float seconds_left = 0.0f;
  friend bool operator==(const Splashing&, const Splashing&) = default;
};
struct GoingToPlay {
  std::uint32_t building = 0;
  std::uint8_t seat = 0;
  friend bool operator==(const GoingToPlay&, const GoingToPlay&) = default;
};
struct Playing {
  std::uint32_t building = 0;
  std::uint8_t seat = 0;
  float seconds_left = 0.0f;
  friend bool operator==(const Playing&, const Playing&) = default;
};
struct GoingFishing {
  std::uint32_t pond = 0;
  std::uint8_t place = 0;  // dock place 0 or 1
  friend bool operator==(const GoingFishing&, const GoingFishing&) = default;
};
struct Fishing {
  std::uint32_t pond = 0;
  std::uint8_t place = 0;
  std::uint8_t fish = 0;  // row of the fish table
  float seconds = 0.0f;   // fished so far
  float bite_time = 0.0f;
  friend bool operator==(const Fishing&, const Fishing&) = default;
};
struct GoingToWish {
  std::uint32_t well = 0;
  friend bool operator==(const GoingToWish&, const GoingToWish&) = default;
};
struct MakingWish {
  std::uint32_t well = 0;
  float seconds = 0.0f;
  friend bool operator==(const MakingWish&, const MakingWish&) = default;
};
struct FetchingSapling {
  std::uint32_t spot = 0;  // node id of the spot to plant
  friend bool operator==(const FetchingSapling&, const FetchingSapling&) = default;
};
struct GoingToPlant {
  std::uint32_t spot = 0;
  friend bool operator==(const GoingToPlant&, const GoingToPlant&) = default;
};
struct PlantingTree {
  std::uint32_t spot = 0;
  float seconds = 0.0f;
  friend bool operator==(const PlantingTree&, const PlantingTree&) = default;
};
struct PickingBuckeye {
  std::uint32_t tree = 0;  // the buckeye tree's node id
  std::uint32_t well = 0;
  friend bool operator==(const PickingBuckeye&, const PickingBuckeye&) = default;
};
struct GoingToLeafPile {
  std::uint32_t tree = 0;
  friend bool operator==(const GoingToLeafPile&, const GoingToLeafPile&) = default;
};
struct JumpingInLeaves {
  std::uint32_t tree = 0;
  float seconds = 0.0f;
  friend bool operator==(const JumpingInLeaves&, const JumpingInLeaves&) = default;
};
struct SettingOff {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const SettingOff&, const SettingOff&) = default;
};
struct Exploring {
  friend bool operator==(const Exploring&, const Exploring&) = default;
};
struct GoingToMeadow {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const GoingToMeadow&, const GoingToMeadow&) = default;
};
struct LeavingForMeadow {
  friend bool operator==(const LeavingForMeadow&, const LeavingForMeadow&) = default;
};

// The variant index is the activity's tag: other code compares tags as numbers (everything below
// SettingOff is a monster at home in the village), so the order here must never change.
using Activity = std::variant<Loafing, Wandering, HeadingOut, Gathering, Hunting, GoingToFields,
                              TendingCrops, GoingToBuild, Constructing, HaulingGoods, GoingToEat, Eating,
                              GoingToBed, Sleeping, Stretching, GoingToHatchery, GoingToSplash, Splashing,
                              GoingToPlay, Playing, GoingFishing, Fishing, GoingToWish, MakingWish,
                              FetchingSapling, GoingToPlant, PlantingTree, PickingBuckeye, GoingToLeafPile,
                              JumpingInLeaves, SettingOff, Exploring, GoingToMeadow, LeavingForMeadow>;

inline constexpr std::size_t activity_count = 34;
static_assert(std::variant_size_v<Activity> == activity_count);

// The tag of an activity type, e.g. activity_tag_of<SettingOff> == 30.
template <class T>
inline constexpr std::uint8_t activity_tag_of = [] {
  constexpr Activity probe{std::in_place_type<T>};
  return static_cast<std::uint8_t>(probe.index());
}();

inline std::uint8_t activity_tag(const Activity& a) { return static_cast<std::uint8_t>(a.index()); }

// The label shown on the monster card, e.g. "Loafing about". Empty for a tag past the table.
std::string_view activity_label_of_tag(std::uint8_t tag);
std::string_view activity_label(const Activity& a);

// Same tag and equal payload (floats as numbers, ids exactly).
bool activity_eq(const Activity& a, const Activity& b);

struct Durivov {
  std::string name;  // UTF-8
  BodyPlan plan;     // expressed from genome; never saved
  Rig rig;
  std::optional<std::uint32_t> home;  // id of the Den, Nest or Pond it lives in
  Resource carry = carry_nothing;
  float carry_amount = 0.0f;
  WishKind wish = WishKind::None;
  float wish_age = 0.0f;  // seconds left before the wish lapses
  Activity activity;
  Genome genome;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;  // world units per second
  float vy = 0.0f;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> parents;  // set when hatched from an egg
  std::uint32_t id = 0;
  float age = 0.0f;     // seconds
  float hunger = 0.0f;  // 0..1, 1 is starving
  float energy = 0.0f;  // 0..1
  float mood = 0.0f;    // 0..1
  std::uint32_t generation = 0;  // 0 for starting, wild and expedition monsters
  float delivered = 0.0f;        // all goods hauled to storage
  float wish_cooldown = 0.0f;    // seconds before the next wish may come
  float hop = 0.0f;              // vertical lift for this step's drawing
  float wet = 0.0f;              // seconds left dripping after a splash
  bool at_hatchery = false;
  bool has_buckeye = false;
  Job job = Job::Forage;
  Job help_job = Job::None;
};

// The one constructor of a monster: expresses the genome and builds the rig facing right at (x, y).
Durivov new_durivov(std::uint32_t id, std::string name, const Genome& genome, float x, float y, float age);

// Setting off, exploring or leaving for the Far Meadow: out of the village's everyday life.
inline bool is_away(const Durivov& d) { return activity_tag(d.activity) >= activity_tag_of<SettingOff>; }

}  // namespace wendle
