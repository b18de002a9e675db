// How a monster that finished or gave up an activity picks its next one: needs first, then what it
// carries, play and wishes in its free time, its job (or a job that needs hands), else a stroll. Every
// chance comes from the live stream in a fixed order, and crowdable targets are claimed so that
// monsters spread out.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/monster/creature.h"
#include "sim/step/step_context.h"
#include "sim/village/buildings.h"
#include "sim/village/critters.h"
#include "sim/village/placement.h"
#include "sim/village/world.h"

namespace wendle {

// Claims of a target: never below 0, and releasing an absent key leaves it absent.
std::uint32_t reserved_count(const ClaimMap& claims, std::uint32_t key);
void reserve_target(ClaimMap& claims, std::uint32_t key);
void release_target(ClaimMap& claims, std::uint32_t key);

// Each monster's own place around a building, so a crowd spreads round it.
Point work_spot(const Durivov& d, float x, float y, float radius, BuildingKind kind);

struct PreyTarget {
  std::uint32_t critter = 0;
  float distance = 0.0f;
};
// The nearest unclaimed critter without a perch that no Bird Feeder shelters.
std::optional<PreyTarget> nearest_free_target(const std::vector<Critter>& critters, const std::vector<Point>& feeders,
                                              const ClaimMap& claims, float x, float y);
const Building* nearest_construction_site(const std::vector<Building>& buildings, float x, float y);
// The Farm or Tree Nursery most worth tending: near, uncrowded, far along.
const Building* pick_workplace(const std::vector<Building>& buildings, std::uint8_t nursery_capacity,
                               const ClaimMap& claims, float x, float y);


// Sets the monster's activity and help_job. Without leisure (after a failed task) play, splashing on a
// pad, leaf piles, fishing and wishes are skipped.
void decide_activity(Durivov& d, DecideContext& ctx, bool leisure);

}  // namespace wendle
