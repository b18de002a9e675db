// World upkeep: regrowth, prey, critters, construction without builders, crops, saplings, planted
// trees and the Essence of Wishing Wells.
#include "sim/step/upkeep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "sim/step/step_context.h"
#include "sim/village/critters.h"
#include "sim/village/economy.h"
#include "sim/village/grove.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// The row number is the kind kept in a critter, and wander_velocity treats rows 0 to 2
// differently, so rows cannot be moved freely.
constexpr std::array<CritterKindInfo, 8> critter_kinds{{
    {18, 0.9f, 1.2f, 85.0f},
    {14, 0.75f, 0.9f, 95.0f},
    {15, 0.9f, 1.2f, 90.0f},
    {10, 0.7f, 0.9f, 40.0f},
    {12, 0.85f, 1.05f, 65.0f},
    {12, 0.85f, 1.05f, 65.0f},
    {9, 0.9f, 1.2f, 18.0f},
    {7, 1.3f, 1.55f, 70.0f},
}};
// Must equal the sum of the first column: 18+14+15+10+12+12+9+7 = 97. Set too high, the surplus
// would fall to kind 0; too low, the last rows would come up less often or not at all.
constexpr std::uint32_t critter_weight_sum = 97;

constexpr float flight_radius = 230.0f;
constexpr float prey_min_distance = 800.0f;
constexpr int prey_tries = 20;
constexpr std::uint8_t finished_cue = 7;

struct Point2 {
  float x;
  float y;
};

// Gathered once per step so that the critters need not go through all monsters again to find the
// grown ones.
std::vector<Point2> grown_positions(const GameState& state) {
  std::vector<Point2> out;
  for (const Durivov& d : state.village.monsters) {
    if (d.age / state.tuning.grown_age >= 1.0f) out.push_back({d.x, d.y});
  }
  return out;
}

// The wiggle fades exponentially, so its pace does not depend on the step length. Each level adds
// 15% to the regrowth speed: at level 2 the factor is 1.3 and a 60 s timer runs out in about 46 s.
void regrow_nodes(GameState& state, float dt) {
  const float wiggle_decay = std::exp(-3.0f * dt);
  const float lore = 1.0f + 0.15f * static_cast<float>(upgrade_level(state.village.upgrade_levels, UpgradeKind::BerryLore));
  for (WorldNode& n : state.map.nodes) {
    n.wiggle *= wiggle_decay;
    if (!(n.amount < 1.0f)) continue;
    n.regrow_timer -= dt * lore;
    // A partly used node waits for the whole timer, then refills at once.
    if (n.regrow_timer <= 0.0f) {
      n.amount = n.max_amount;
      n.regrow_timer = 0.0f;
    }
  }
}

// An entry holds one place under max_critters until its time is up, which delays the replacement
// of that prey.
void count_down_prey(MapState& map, float dt) {
  for (float& t : map.prey_due) t -= dt;
  std::erase_if(map.prey_due, [](float t) { return t <= 0.0f; });
}

// Walks down the weights until r turns negative: 20 less 18 leaves 2, less 14 is below zero, so
// kind 1. The final return catches an r that rounding left at the very end.
std::uint8_t prey_kind(float r) {
  for (std::size_t k = 0; k < critter_kinds.size(); ++k) {
    r -= static_cast<float>(critter_kinds[k].spawn_weight);
    if (r < 0.0f) return static_cast<std::uint8_t>(k);
  }
  return 0;
}

void spawn_prey(GameState& state, const std::vector<PondEllipse>& ponds, float dt) {
  MapState& map = state.map;
  map.critter_timer -= dt;
  const std::uint64_t alive = perchless_critter_count(map.critters) + map.prey_due.size();
  // While the map is full the timer stays below zero, so the next prey comes as soon as a place is
  // free.
  if (!(map.critter_timer <= 0.0f) || alive >= state.tuning.max_critters) return;
  Pcg32& rng = state.live_rng;
  // Reset before the tries: if all 20 fail, the next attempt waits a full interval.
  map.critter_timer = state.tuning.critter_interval * next_range(rng, 0.6f, 1.4f);
  const float hw = map.half_width;
  const float hh = map.half_height;
  for (int attempt = 0; attempt < prey_tries; ++attempt) {
    // Spreads the draw over the map less a 5% margin: 0.75 with a half width of 1000 gives 500,
    // then 475.
    const float x = (next_unit(rng) * 2.0f * hw - hw) * 0.95f;
    const float y = (next_unit(rng) * 2.0f * hh - hh) * 0.95f;
    if (std::sqrt(x * x + y * y) <= prey_min_distance || inside_any_pond(ponds, 20.0f, x, y)) continue;
    const std::uint8_t kind = prey_kind(next_unit(rng) * static_cast<float>(critter_weight_sum));
    // Not spawn_critter: prey chipmunks are born smaller than the grove's sizes allow.
    const CritterKindInfo& info = critter_kinds[kind];
    map.critters.push_back(new_critter(state, kind, x, y, info.scale_min, info.scale_max, std::nullopt));
    return;
  }
}

// The push away from every grown monster within reach; zero when none is near.
Point2 flight_push(const Critter& c, const std::vector<Point2>& grown) {
  Point2 f{0.0f, 0.0f};
  for (const Point2& m : grown) {
    const float dx = c.x - m.x;
    const float dy = c.y - m.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The lower bound avoids dividing by zero when both stand on the same spot.
    if (!(d > 0.001f && d < flight_radius)) continue;
    // The weight falls evenly from 1 close by to 0 at the edge of reach; at 115 it is 0.5.
    const float w = (flight_radius - d) / flight_radius;
    f.x += dx / d * w;
    f.y += dy / d * w;
  }
  return f;
}

// Heads for the critter's home point and picks a new one when within 20 of it, or by chance about
// 0.15 times a second. With a perch the new point lies around the perch, so the critter stays
// there; without one it lies around the present position, so the critter roams.
Point2 wander_velocity(Critter& c, Pcg32& rng, float speed, float dt) {
  float dx = c.home_x - c.x;
  float dy = c.home_y - c.y;
  bool retarget = std::sqrt(dx * dx + dy * dy) < 20.0f;
  if (!retarget) retarget = next_unit(rng) < 0.15f * dt;
  if (retarget) {
    if (c.perch) {
      c.home_x = c.perch->x - 130.0f + 260.0f * next_unit(rng);
      c.home_y = c.perch->y - 70.0f + 150.0f * next_unit(rng);
    } else {
      c.home_x = c.x - 250.0f + 500.0f * next_unit(rng);
      c.home_y = c.y - 160.0f + 320.0f * next_unit(rng);
    }
    dx = c.home_x - c.x;
    dy = c.home_y - c.y;
  }
  const float d = std::sqrt(dx * dx + dy * dy);
  if (!(d > 0.0f)) return {0.0f, 0.0f};
  float g = 0.6f;
  // Kinds 0 to 2 move in bursts: the squared wave swings between standing still and full pace
  // about every 2.1 s. The others keep a steady 0.6.
  if (c.kind <= 2) {
    const float pulse = 0.5f * std::sin(3.0f * c.walk_timer) + 0.5f;
    g = pulse * pulse;
  }
  const float pace = speed * 0.45f * g;
  return {dx / d * pace, dy / d * pace};
}

void move_critter(Critter& c, const MapState& map, const std::vector<PondEllipse>& ponds, Pcg32& rng,
                  const std::vector<Point2>& grown, float dt) {
  c.walk_timer += dt;
  const float speed = critter_kind_info(c.kind).speed;
  const Point2 f = flight_push(c, grown);
  const float f2 = f.x * f.x + f.y * f.y;
  Point2 wanted{0.0f, 0.0f};
  // Only the direction of the push counts, so fleeing is at 1.25 times the speed however near the
  // monster is. Pushes from opposite sides can cancel out, and then the critter wanders.
  if (f2 > 0.0001f) {
    const float len = std::sqrt(f2);
    wanted = {f.x / len * speed * 1.25f, f.y / len * speed * 1.25f};
  } else {
    wanted = wander_velocity(c, rng, speed, dt);
  }
  // At 1/60 s a tenth of the difference is made up. The limit of 1 keeps a long step from
  // overshooting the wanted velocity.
  const float ease = std::min(6.0f * dt, 1.0f);
  c.vx += ease * (wanted.x - c.vx);
  c.vy += ease * (wanted.y - c.vy);
  const float nx = c.x + c.vx * dt;
  const float ny = c.y + c.vy * dt;
  if (std::fabs(nx) < map.half_width && std::fabs(ny) < map.half_height && !inside_any_pond(ponds, 0.0f, nx, ny)) {
    c.x = nx;
    c.y = ny;
    return;
  }
  // Turned back at the edge or the water, towards the Hearth.
  c.vx = -c.vx;
  c.vy = -c.vy;
  // The position stays as it was for this step; the new target lies a tenth of the way to the
  // map's centre.
  c.home_x = 0.9f * c.x;
  c.home_y = 0.9f * c.y;
}

// A help job takes the place of the monster's own job. Only grown monsters count, and having the
// job is enough, whatever they are doing at the moment.
bool builder_at_work(const GameState& state) {
  return std::any_of(state.village.monsters.begin(), state.village.monsters.end(), [&](const Durivov& d) {
    const Job job = d.help_job != Job::None ? d.help_job : d.job;
    return job == Job::Build && d.age / state.tuning.grown_age >= 1.0f;
  });
}

// Sites progress by themselves only while nobody holds the Build job. A level 3 building has a
// factor of 2 and so takes 8 times build_time.
void build_without_builders(GameState& state, float dt) {
  if (builder_at_work(state)) return;
  std::vector<std::string> finished;
  for (Building& b : state.village.buildings) {
    if (!(b.progress < 1.0f)) continue;
    // The level in floating point: a level of 0 from a damaged save must not wrap round.
    const float levels = 1.0f + 0.5f * (static_cast<float>(b.level) - 1.0f);
    b.progress = std::min(b.progress + dt / (4.0f * state.tuning.build_time * levels), 1.0f);
    if (is_finished(b)) finished.push_back(fmt::format("{} finished!", building_info(b.kind).name));
  }
  for (std::string& text : finished) push_toast(state, std::move(text));
}

// Must run after both the monster loop and build_without_builders, so that it catches buildings
// finished by either. The shorter length guards against a list that changed size since the
// snapshot.
void finished_sounds(GameState& state, const StepMaps& maps) {
  const auto& buildings = state.village.buildings;
  const std::size_t n = std::min(buildings.size(), maps.finished_before.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Building& b = buildings[i];
    if (!maps.finished_before[i] && is_finished(b)) push_cue(state, SoundCue{1, b.x, b.y, finished_cue});
  }
}

// Soil and tulip bonuses multiply: soil level 2 near a tulip tree gives 1.5 x 1.25 = 1.875. They
// speed up farms only, not nurseries.
void grow_at_buildings(GameState& state, const StepMaps& maps, float dt) {
  const Tuning& t = state.tuning;
  const float soil = 1.0f + 0.25f * static_cast<float>(upgrade_level(state.village.upgrade_levels, UpgradeKind::RichSoil));
  for (Building& b : state.village.buildings) {
    if (!is_finished(b)) continue;
    if (b.kind == BuildingKind::Farm && b.crop_growth < 1.0f) {
      const float tulip = near_tulip_tree(maps.tulip_spots, b.x, b.y) ? 1.25f : 1.0f;
      b.crop_growth = std::min(b.crop_growth + dt * soil * tulip / (2.0f * t.crop_time), 1.0f);
    } else if (b.kind == BuildingKind::TreeNursery && b.saplings < t.nursery_capacity) {
      // A nursery uses crop_growth as its sapling timer. It starts again from 0, so a step yields
      // at most one sapling, and it stands still while the nursery is full.
      b.crop_growth += dt / t.nursery_time;
      if (b.crop_growth >= 1.0f) {
        b.crop_growth = 0.0f;
        ++b.saplings;
      }
    }
  }
}

// Growth stops at exactly 1, the value node_has_work waits for before a planted tree can be
// worked.
void grow_planted_trees(GameState& state, const StepMaps& maps, float dt) {
  const float w = maps.season == Season::Winter ? state.tuning.winter_growth : 1.0f;
  for (WorldNode& n : state.map.nodes) {
    if (n.planter && n.planted != 0 && n.growth < 1.0f) {
      n.growth = std::min(n.growth + w * dt / state.tuning.tree_grow_time, 1.0f);
    }
  }
}

// Levels add up across wells, so levels 1 and 3 yield as much as a single level 4. The base is
// treat_essence per level and hour, and an empty village earns nothing.
void wishing_wells(GameState& state, StepMaps& maps, float dt) {
  double levels = 0.0;
  for (const Building& b : state.village.buildings) {
    if (b.kind == BuildingKind::WishingWell && is_finished(b)) levels += static_cast<double>(b.level);
  }
  if (!(levels > 0.0) || state.village.monsters.empty()) return;
  const double gain =
      static_cast<double>(dt) / 3600.0 * state.tuning.treat_essence * levels * well_essence_factor(state);
  const auto essence = static_cast<std::size_t>(Resource::Essence);
  // Added without a storage limit, and noted in gains so that later phases see it as income of
  // this step.
  state.village.stock[essence] += gain;
  maps.gains[essence] += gain;
}

}  // namespace

Critter new_critter(GameState& state, std::uint8_t kind, float x, float y, float scale_min, float scale_max,
                    std::optional<PerchPoint> perch) {
  Critter c;
  c.kind = kind;
  c.x = x;
  c.y = y;
  // Critters draw ids from the same counter as nodes. Both serve as plain keys in the claims, so a
  // shared id would mix up their claims.
  c.id = state.map.next_node_id++;
  // The order of the draws matters: swapping them gives other critters from the same generator
  // state. The random start of walk_timer keeps critters from moving in unison.
  c.scale = next_range(state.live_rng, scale_min, scale_max);
  c.tint = next_unit(state.live_rng);
  c.walk_timer = 10.0f * next_unit(state.live_rng);
  c.perch = perch;
  c.home_x = perch ? perch->x : x;
  c.home_y = perch ? perch->y : y;
  return c;
}

// A kind beyond the table reads as row 0 instead of running past the end.
const CritterKindInfo& critter_kind_info(std::uint8_t kind) { return critter_kinds[kind < critter_kinds.size() ? kind : 0]; }

// Timers of due prey run down before spawning, so a place freed now can be filled in the same
// step, and the newcomer already moves in the loop below.
void map_upkeep_phase(GameState& state, StepMaps& maps, float dt) {
  const std::vector<Point2> grown = grown_positions(state);
  regrow_nodes(state, dt);
  count_down_prey(state.map, dt);
  spawn_prey(state, maps.ponds, dt);
  for (Critter& c : state.map.critters) move_critter(c, state.map, maps.ponds, state.live_rng, grown, dt);
  build_without_builders(state, dt);
  finished_sounds(state, maps);
  grow_at_buildings(state, maps, dt);
  grow_planted_trees(state, maps, dt);
  wishing_wells(state, maps, dt);
}

}  // namespace wendle
