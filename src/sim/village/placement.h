// Where buildings and trees may stand, and the searches for a free spot near a point. The ground is seen
// at a slant, so placement distances shrink dy by 0.6 before measuring.
#pragma once

#include <cmath>

#include <functional>
#include <optional>
#include <string>

#include "sim/village/building_kind.h"

namespace wendle {

struct GameState;
struct Building;

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Point&, const Point&) = default;
};

// sqrt(dx^2 + (dy / 0.6)^2).
float slant_distance(float dx, float dy);

// The plain distance between two points, in f32.
inline float distance(float ax, float ay, float bx, float by) {
  const float dx = bx - ax;
  const float dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

// The buildable circle around the Hearth: grows with the Hearth's level up to radius_levels.
float village_radius(const GameState& state);

bool can_place_building(const GameState& state, BuildingKind kind, float x, float y);

// Whether a point keeps clearance `c` from the building's splash pad (always, without one).
bool splash_pad_clear(const Building& b, float x, float y, float c);

// Why a tree cannot stand at the point, or none.
std::optional<std::string> placement_problem(const GameState& state, float x, float y);

// Point k of n on the ring at angle k / n x 2 pi; the first that passes the test.
std::optional<Point> ring_point_search(float x, float y, float r, std::uint32_t n,
                                       const std::function<bool(float, float)>& test);

// A tree spot: the point itself, else the first free point on rings of radius 30, 60, 90 and 120.
std::optional<Point> find_free_spot(const GameState& state, float x, float y);

// A building spot on a spiral out from the point (the point itself first), 400 tries.
std::optional<Point> free_spot_near(const GameState& state, BuildingKind kind, float x, float y);

// Points on ring i of the world tap's building search: floor(2 pi i), at least 8.
std::uint32_t tap_search_point_count(std::uint32_t ring);

}  // namespace wendle
