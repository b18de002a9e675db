// A tap that lands on the world rather than the interface: what it means in the current mode and what
// lies under the point, and the hit shapes of nodes, buildings, monsters, kites and balloon riders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/village/building_kind.h"

namespace wendle {

struct GameState;
struct Camera;
struct WorldNode;
struct Building;
struct Durivov;
struct ActiveTreat;
struct BalloonRider;

// Screen units per world unit: interface size (at least 0.5) x the fit of the window to the design
// canvas, never below 0.001, times the zoom. Pick radii given in screen units divide by it.
float view_scale(const Camera& camera);

// In expedition view, planting or placing mode the tap only chooses; in plain play it takes the first
// of bubble, kite or balloon rider, monster or visitor, world node, building, else empty ground.
void on_world_tap(GameState& state, float x, float y);

struct HitScore {
  bool hit = false;
  float score = 0.0f;  // lower is a better hit
};

// Distance to the node's shape over its radius (at least `min_radius`); a hit below 1.
float node_hit_score(const WorldNode& node, float x, float y, float min_radius);
// Index of the node with the lowest score below 1, the earlier one on ties.
std::optional<std::size_t> node_at(const std::vector<WorldNode>& nodes, float x, float y, float min_radius);

// The footprint scores below 1 and beats the drawn body's box, which scores above 1.
HitScore building_hit_score(const Building& building, float x, float y);
struct BuildingHit {
  std::uint32_t id = 0;
  float score = 0.0f;
};
std::optional<BuildingHit> building_at(const std::vector<Building>& buildings, float x, float y);

// The flat ellipse at the monster's feet; `k` is its growth scale.
HitScore durivov_hit_test(const Durivov& monster, float k, float x, float y);
// A circle around the raised body, for taps that miss the feet.
HitScore durivov_hit_test_raised(const Durivov& monster, float k, float x, float y);

struct PickedMonster {
  std::uint32_t id = 0;
  float distance = 0.0f;
};
// Distance from the tap to the monster's kite when below `pick`; none for a flyer who is away.
std::optional<float> kite_hit(const GameState& state, const Durivov& monster, float x, float y, float pick);
// The flyer of this Kite Day whose kite is nearest the tap within `pick`.
std::optional<PickedMonster> nearest_kite(const GameState& state, const ActiveTreat& treat, float x, float y,
                                          float pick);
// The rider whose raised body is nearest the tap within max(pick, 80).
std::optional<PickedMonster> nearest_balloon_rider(const std::vector<BalloonRider>& riders, float x, float y,
                                                   float pick);

// Why a building of this kind has no spot near the tap, for the placement bar; none when nothing
// explains it.
std::optional<std::string> tap_placement_problem(const GameState& state, BuildingKind kind, float x, float y);

}  // namespace wendle
