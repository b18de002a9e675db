/*
 * Decides whether a building or a tree may stand at a point, and searches outward for a point that
 * passes. can_place_building answers yes or no and holds buildings to the village circle;
 * placement_problem answers with the refusal text for a tree and holds it to the land's edge
 * instead. find_free_spot and free_spot_near run these tests candidate by candidate and return the
 * first that passes, or none. Nothing here changes the state, so an answer holds only until
 * buildings, ponds or nodes change.
 */
#include "sim/village/placement.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/village/buildings.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

float hearth_level_radius(const Tuning& t, std::uint32_t level) {
  if (level == 0) return t.radius_base;
  // The inner max keeps the cap at 1 or more, so capped - 1 can't wrap around. With radius_levels
  // 5, level 3 gives the base plus two steps and level 9 the base plus four.
  const std::uint32_t capped = std::min(level, std::max(t.radius_levels, 1u));
  return t.radius_base + t.radius_step * static_cast<float>(capped - 1u);
}

}  // namespace

float slant_distance(float dx, float dy) {
  const float sy = dy / 0.6f;
  return std::sqrt(dx * dx + sy * sy);
}

float village_radius(const GameState& state) {
  std::uint32_t level = 1;
  for (const Building& b : state.village.buildings) {
    if (b.kind == BuildingKind::Hearth) {
      level = b.level;
      break;
    }
  }
  return hearth_level_radius(state.tuning, level);
}

bool splash_pad_clear(const Building& b, float x, float y, float c) {
  if (!b.has_splash_pad) return true;
  // Must agree with splash_pad_center in pond.cpp, where 80 + 12 is written as 92, and 80 with
  // splash_pad_radius.
  const float pad_x = b.x - (building_info(b.kind).radius * b.size * 1.15f + 80.0f + 12.0f);
  const float pad_y = b.y + 16.0f;
  return slant_distance(x - pad_x, y - pad_y) > c + 80.0f + 16.0f;
}

bool can_place_building(const GameState& state, BuildingKind kind, float x, float y) {
  const float r = building_info(kind).radius;
  // Plain distance from the origin, without the slant, and for the centre alone: a building's edge
  // may reach past the circle.
  if (std::sqrt(x * x + y * y) > village_radius(state)) return false;
  for (const Building& b : state.village.buildings) {
    if (!(slant_distance(x - b.x, y - b.y) > footprint_radius(b) + r + 16.0f)) return false;
    if (!splash_pad_clear(b, x, y, r)) return false;
  }
  for (const PondEllipse& p : state.map.natural_ponds) {
    if (inside_pond(p, r, x, y)) return false;
  }
  for (const WorldNode& n : state.map.nodes) {
    if (!(slant_distance(x - n.x, y - n.y) > n.scale * 40.0f + r)) return false;
  }
  return true;
}

// The first rule broken picks the message, so the order of the tests decides what the player
// reads.
std::optional<std::string> placement_problem(const GameState& state, float x, float y) {
  if (std::abs(x) >= 0.94f * state.map.half_width || std::abs(y) >= 0.94f * state.map.half_height) {
    return std::string("That's too near the edge of the wendle.");
  }
  if (inside_any_pond(state.map.natural_ponds, 50.0f, x, y)) return std::string("Too close to the water.");
  for (const Building& b : state.village.buildings) {
    if (slant_distance(x - b.x, y - b.y) <= footprint_radius(b) + 50.0f) {
      return fmt::format("Too close to the {}.", building_info(b.kind).name);
    }
  }
  for (const WorldNode& n : state.map.nodes) {
    if (slant_distance(x - n.x, y - n.y) <= n.scale * 30.0f + 50.0f) {
      return std::string("Too close to another tree, rock or bush.");
    }
  }
  for (const Building& b : state.village.buildings) {
    if (!splash_pad_clear(b, x, y, 50.0f)) return std::string("Too close to a splash pad.");
  }
  return std::nullopt;
}

std::optional<Point> ring_point_search(float x, float y, float r, std::uint32_t n,
                                       const std::function<bool(float, float)>& test) {
  for (std::uint32_t k = 0; k < n; ++k) {
    const float a = static_cast<float>(k) / static_cast<float>(n) * two_pi;
    const float px = x + r * std::cos(a);
    const float py = y + r * std::sin(a);
    if (test(px, py)) return Point{px, py};
  }
  return std::nullopt;
}

std::optional<Point> find_free_spot(const GameState& state, float x, float y) {
  const auto free = [&](float px, float py) { return !placement_problem(state, px, py); };
  if (free(x, y)) return Point{x, y};
  for (std::uint32_t i = 1; i <= 4; ++i) {
    const float r = 30.0f * static_cast<float>(i);
    // Keeps neighbours on a ring at most about 30 apart: 7, 13, 19 and 26 points for the four
    // radii.
    const auto n = saturate_cast<std::uint32_t>(std::ceil(r * two_pi / 30.0f));
    if (auto p = ring_point_search(x, y, r, n, free)) return p;
  }
  return std::nullopt;
}

std::optional<Point> free_spot_near(const GameState& state, BuildingKind kind, float x, float y) {
  for (int i = 0; i < 400; ++i) {
    const auto fi = static_cast<float>(i);
    // Each try turns half a radian and moves 4 further out, so the last one lies 1596 from the
    // start.
    const float px = x + 4.0f * fi * std::cos(0.5f * fi);
    const float py = y + 4.0f * fi * std::sin(0.5f * fi);
    if (can_place_building(state, kind, px, py)) return Point{px, py};
  }
  return std::nullopt;
}

std::uint32_t tap_search_point_count(std::uint32_t ring) {
  const auto n = saturate_cast<std::uint32_t>(std::floor(two_pi * static_cast<float>(ring)));
  return std::max(n, 8u);
}

}  // namespace wendle
