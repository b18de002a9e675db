// What one step shares between its phases: the claims of work places and seats, the best friends'
// positions, the lists the monster loop fills for later phases, and the DecideContext handed to every
// decision. Rebuilt at the start of every step; nothing here outlives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/monster/creature.h"
#include "sim/player/effects.h"
#include "sim/tuning.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "sim/village/grove.h"
#include "sim/village/placement.h"
#include "sim/village/upgrades.h"
#include "sim/village/world.h"

namespace wendle {

struct GameState;

// u32 key to a claim count. A small sorted vector: a few dozen keys, looked up far more often than
// changed, and no iteration order to leak into behaviour.
struct ClaimMap {
  std::vector<std::pair<std::uint32_t, std::int32_t>> entries;  // sorted by key
};
std::int32_t claim_count(const ClaimMap& claims, std::uint32_t key);
void add_claim(ClaimMap& claims, std::uint32_t key, std::int32_t delta);

// Key layout: plain ids for work places; seats (id x 8 + seat) | bit 31; fishing places
// (id x 8 + place) | bit 30; leaf piles id ^ bit 27.
constexpr std::uint32_t seat_claim_key(std::uint32_t building, std::uint8_t seat) {
  return (building * 8u + seat) | 0x80000000u;
}
constexpr std::uint32_t fishing_claim_key(std::uint32_t pond, std::uint8_t place) {
  return (pond * 8u + place) | 0x40000000u;
}
constexpr std::uint32_t leaf_pile_claim_key(std::uint32_t tree) { return tree ^ 0x8000000u; }

// The claim an activity holds, if any.
std::optional<std::uint32_t> claim_key(const Activity& activity);

// Monster id to the position of its best friend, for friends at home in the village; sorted by id.
struct BestFriendPositions {
  std::vector<std::pair<std::uint32_t, Point>> entries;
};
std::optional<Point> best_friend_position(const BestFriendPositions& positions, std::uint32_t id);

struct WellToss {
  float x = 0.0f;
  float y = 0.0f;
  double value = 0.0;
};

struct FishCatch {
  std::uint8_t fish = 0;
  float x = 0.0f;
  float y = 0.0f;
};

// Filled by the monster loop, emptied by the phases after it.
struct StepQueues {
  std::vector<ToastText> messages;  // pushed as toasts, in order
  std::vector<std::uint32_t> splash_wishes;  // monsters whose Splash wish a splash granted
  std::vector<std::uint32_t> pots_made;      // Pottery Wheel ids
  std::vector<FishCatch> catches;
  std::vector<WellToss> well_tosses;
};

// The values the step computes once before the monster loop.
struct StepMaps {
  ClaimMap claims;
  ClaimMap seats;  // Playing monsters only
  double storage_capacity = 0.0;
  std::vector<PondEllipse> ponds;  // this step's copy, for movement
  bool night = false;
  BestFriendPositions best_friends;
  Season season = Season::Spring;
  std::vector<Point> tulip_spots;
  std::vector<LeafPile> leaf_piles;  // Fall only: grown Sugar Maples with room for a pile
  std::vector<std::uint32_t> stay_up;  // up past bedtime for the night's festival
  std::uint32_t day = 0;               // calendar day + 1
  std::vector<bool> finished_before;   // per building: finished before the loop
  std::vector<bool> was_stretching;    // per monster: Stretching before the loop
  Goods gains{};                       // goods that entered the stock this step
  StepQueues queues;
};

StepMaps build_step_maps(const GameState& state);

// Everything a decision may look at or change besides the monster itself. It borrows from the state
// and the step's maps, and lives for one step.
struct DecideContext {
  const UpgradeLevels& upgrade_levels;
  const std::vector<Point>& tulip_spots;
  const std::vector<std::uint32_t>& stay_up;
  double storage_capacity;
  double clock;
  const Tuning& tuning;
  MapState& map;
  std::vector<Building>& buildings;
  Goods& stock;
  Pcg32& rng;
  ClaimMap& claims;
  ClaimMap& seats;
  Goods& gains;
  StepQueues& queues;
  const BestFriendPositions& best_friends;
  std::uint32_t day;
  Season season;
  bool night;
  bool help_out;
  const std::vector<LeafPile>& leaf_piles;
};

DecideContext make_decide_context(GameState& state, StepMaps& maps);

// Buildings and jobs, as the decisions ask about them.
std::vector<Point> bird_feeder_spots(const std::vector<Building>& buildings);
std::optional<std::uint32_t> sapling_waiting(const std::vector<WorldNode>& nodes, const ClaimMap& claims);
std::vector<bool> play_slots_taken(const ClaimMap& claims, const Building& building, std::uint8_t first_seat,
                                   std::uint8_t last_seat);

struct BuildingCircle {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};
std::vector<BuildingCircle> building_circles(const std::vector<Building>& buildings);

struct JobChoice {
  std::uint32_t monster = 0;
  Job job = Job::Forage;
};
std::vector<JobChoice> best_jobs_for_all(const std::vector<Durivov>& monsters);

struct JobDemand {
  bool has_work = false;
  double fill_ratio = 0.0;  // no meaning without work
};
JobDemand job_demand(const DecideContext& ctx, Job job);

}  // namespace wendle
