/*
 * Gathers what the phases of a step share and answers what decisions ask about work.
 * build_step_maps reads the state into a StepMaps, and make_decide_context then borrows from both,
 * so neither may go away while the context is in use. Claims and best friends are vectors sorted
 * by key and searched by halving, so an entry put in out of order would make lookups miss.
 * job_demand picks one of the demand helpers, which weigh open work against how full the storage
 * is.
 */
#include "sim/step/step_context.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "sim/village/grove.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

template <class T, class... Ts>
constexpr bool is_one_of = (std::is_same_v<T, Ts> || ...);

// Stock as a share of the storage, at most 1: 30 of 200 gives 0.15. The floor of 1 under the
// capacity prevents a division by zero.
double goods_ratio(const DecideContext& ctx, Resource r) {
  return std::min(ctx.stock[static_cast<std::size_t>(r)] / std::max(ctx.storage_capacity, 1.0), 1.0);
}

// A node needs a whole unit left. One with a planter must also be planted and fully grown; wild
// nodes skip that test.
bool node_has_work(const WorldNode& n, WorldNodeKind kind) {
  if (n.kind != kind || n.amount < 1.0f) return false;
  return !n.planter || (n.planted != 0 && n.growth >= 1.0f);
}

// True as soon as one critter can be hunted: it has no perch, nobody has claimed it, and it is at
// least 260 from the finished bird feeders.
bool prey_available(const DecideContext& ctx) {
  const std::vector<Point> feeders = bird_feeder_spots(ctx.buildings);
  for (const Critter& c : ctx.map.critters) {
    if (c.perch || claim_count(ctx.claims, c.id) != 0) continue;
    const bool sheltered = std::any_of(feeders.begin(), feeders.end(), [&](const Point& f) {
      const float dx = c.x - f.x;
      const float dy = c.y - f.y;
      return std::sqrt(dx * dx + dy * dy) < 260.0f;
    });
    if (!sheltered) return true;
  }
  return false;
}

// Planting comes first: a free sapling spot, or an unclaimed nursery with room, reports a ratio of
// 0 as if the storage were empty, whatever the food stock. Only without such work does a finished
// farm count, and then with the real food ratio.
JobDemand farm_demand(const DecideContext& ctx) {
  if (sapling_waiting(ctx.map.nodes, ctx.claims)) return {true, 0.0};
  for (const Building& b : ctx.buildings) {
    if (b.kind == BuildingKind::TreeNursery && is_finished(b) && b.saplings < ctx.tuning.nursery_capacity &&
        claim_count(ctx.claims, b.id) == 0) {
      return {true, 0.0};
    }
  }
  for (const Building& b : ctx.buildings) {
    if (b.kind == BuildingKind::Farm && is_finished(b)) return {true, goods_ratio(ctx, Resource::Food)};
  }
  return {};
}

// The ratio here is the mean progress of the open sites, not a stock: sites at 0.2 and 0.6 give
// 0.4.
JobDemand build_demand(const DecideContext& ctx) {
  float sum = 0.0f;
  std::size_t sites = 0;
  for (const Building& b : ctx.buildings) {
    if (b.progress < 1.0f) {
      sum += b.progress;
      ++sites;
    }
  }
  if (sites == 0) return {};
  return {true, static_cast<double>(sum) / static_cast<double>(sites)};
}

JobDemand gather_demand(const DecideContext& ctx, WorldNodeKind kind, Resource good) {
  const bool work = std::any_of(ctx.map.nodes.begin(), ctx.map.nodes.end(),
                                [&](const WorldNode& n) { return node_has_work(n, kind); });
  if (!work) return {};
  return {true, goods_ratio(ctx, good)};
}

// Takes the participants of the first matching treat in the list; a later one is not merged in.
std::vector<std::uint32_t> stay_up_list(const GameState& state) {
  for (const ActiveTreat& t : state.treats) {
    if (t.kind == TreatKind::LanternFestival || t.kind == TreatKind::Fireworks ||
        t.kind == TreatKind::FireworksBonanza) {
      return t.participants;
    }
  }
  return {};
}

BestFriendPositions best_friend_positions(const GameState& state) {
  const auto& monsters = state.village.monsters;
  // Id to index, sorted, so a lookup never depends on a hash order.
  std::vector<std::pair<std::uint32_t, std::size_t>> index;
  index.reserve(monsters.size());
  for (std::size_t i = 0; i < monsters.size(); ++i) index.emplace_back(monsters[i].id, i);
  std::sort(index.begin(), index.end());
  BestFriendPositions out;
  for (const auto& [id, friend_id] : state.best_friend_of) {
    // Index 0 is the smallest second value, so the search lands on the first entry with this id if
    // there is one.
    const auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(friend_id, std::size_t{0}));
    if (it == index.end() || it->first != friend_id) continue;
    const Durivov& f = monsters[it->second];
    // Compares positions in the Activity variant: SettingOff and what follows it count as away.
    // The order of the alternatives therefore matters here.
    if (activity_tag(f.activity) >= activity_tag_of<SettingOff>) continue;
    out.entries.emplace_back(id, Point{f.x, f.y});
  }
  return out;  // best_friend_of is ordered by id, so this is too
}

}  // namespace

// A missing key and an entry that has dropped to 0 both read as 0.
std::int32_t claim_count(const ClaimMap& claims, std::uint32_t key) {
  const auto it = std::lower_bound(claims.entries.begin(), claims.entries.end(), key,
                                   [](const auto& e, std::uint32_t k) { return e.first < k; });
  return it != claims.entries.end() && it->first == key ? it->second : 0;
}

// Inserting at the lower bound keeps the vector sorted. A negative delta releases a claim; the
// entry stays in place even at 0.
void add_claim(ClaimMap& claims, std::uint32_t key, std::int32_t delta) {
  auto it = std::lower_bound(claims.entries.begin(), claims.entries.end(), key,
                             [](const auto& e, std::uint32_t k) { return e.first < k; });
  if (it != claims.entries.end() && it->first == key) {
    it->second += delta;
  } else {
    claims.entries.insert(it, {key, delta});
  }
}

// Walking to a place and working there give the same key, so a claim carries over when the monster
// arrives. Activities that take no place give nothing.
std::optional<std::uint32_t> claim_key(const Activity& activity) {
  return std::visit(
      [](const auto& a) -> std::optional<std::uint32_t> {
        using T = std::decay_t<decltype(a)>;
        if constexpr (is_one_of<T, HeadingOut, Gathering>) {
          return a.node;
        } else if constexpr (std::is_same_v<T, Hunting>) {
          return a.critter;
        } else if constexpr (is_one_of<T, GoingToFields, TendingCrops>) {
          return a.building;
        } else if constexpr (is_one_of<T, FetchingSapling, GoingToPlant, PlantingTree>) {
          return a.spot;
        } else if constexpr (is_one_of<T, GoingToPlay, Playing>) {
          // Seat 2 of building 5 becomes 42 with bit 31 set, which keeps it apart from plain id
          // 42. Seats must stay below 8, since seat 8 of building 5 would equal seat 0 of building
          // 6.
          return seat_claim_key(a.building, a.seat);
        } else if constexpr (is_one_of<T, GoingFishing, Fishing>) {
          return fishing_claim_key(a.pond, a.place);
        } else if constexpr (is_one_of<T, GoingToLeafPile, JumpingInLeaves>) {
          return leaf_pile_claim_key(a.tree);
        } else {
          return std::nullopt;
        }
      },
      activity);
}

std::optional<Point> best_friend_position(const BestFriendPositions& positions, std::uint32_t id) {
  const auto it = std::lower_bound(positions.entries.begin(), positions.entries.end(), id,
                                   [](const auto& e, std::uint32_t k) { return e.first < k; });
  if (it != positions.entries.end() && it->first == id) return it->second;
  return std::nullopt;
}

// Claims are counted afresh from what the monsters are doing, so they cannot drift from step to
// step. This has to run before the monster loop, as the snapshots at the end record how things
// stood before it.
StepMaps build_step_maps(const GameState& state) {
  StepMaps m;
  const auto& monsters = state.village.monsters;
  const auto& buildings = state.village.buildings;
  m.claims.entries.reserve(monsters.size());
  for (const Durivov& d : monsters) {
    if (const auto key = claim_key(d.activity)) add_claim(m.claims, *key, 1);
    // Someone still walking to a seat is in claims but not in seats, so the two maps tell a
    // reserved seat from one in use.
    if (const auto* p = std::get_if<Playing>(&d.activity)) add_claim(m.seats, seat_claim_key(p->building, p->seat), 1);
  }
  m.storage_capacity = storage_capacity(buildings, state.tuning.base_storage);
  m.ponds = state.map.natural_ponds;
  m.night = is_night(state.clock, state.tuning.day_length);
  m.best_friends = best_friend_positions(state);
  const std::uint32_t day = calendar_day(state.clock, state.tuning.day_length);
  m.season = season_of_day(day, state.season_shift);
  m.tulip_spots = tulip_tree_spots(state);
  if (m.season == Season::Fall) m.leaf_piles = trees_with_stand_spot(state);
  m.stay_up = stay_up_list(state);
  m.day = day + 1u;
  m.finished_before.reserve(buildings.size());
  // Kept in list order, so an entry belongs to the building at the same index for as long as the
  // list is not reordered.
  for (const Building& b : buildings) m.finished_before.push_back(is_finished(b));
  m.was_stretching.reserve(monsters.size());
  for (const Durivov& d : monsters) m.was_stretching.push_back(std::holds_alternative<Stretching>(d.activity));
  return m;
}

// The values follow the order of the fields in DecideContext, and moving a field there means
// moving it here. Clock, capacity, day, season, night and help_out are copied and stay fixed for
// the step; the rest are references, so changes to stock or claims show at once.
DecideContext make_decide_context(GameState& state, StepMaps& maps) {
  return DecideContext{
      state.village.upgrade_levels, maps.tulip_spots,     maps.stay_up, maps.storage_capacity,
      state.clock,                  state.tuning,         state.map,    state.village.buildings,
      state.village.stock,          state.live_rng,       maps.claims,  maps.seats,
      maps.gains,                   maps.queues,          maps.best_friends, maps.day,
      maps.season,                  maps.night,           state.settings.help_out != 0,
      maps.leaf_piles,
  };
}

std::vector<Point> bird_feeder_spots(const std::vector<Building>& buildings) {
  std::vector<Point> spots;
  for (const Building& b : buildings) {
    if (b.kind == BuildingKind::BirdFeeder && is_finished(b)) spots.push_back({b.x, b.y});
  }
  return spots;
}

// Gives the first free spot in list order, not the nearest.
std::optional<std::uint32_t> sapling_waiting(const std::vector<WorldNode>& nodes, const ClaimMap& claims) {
  for (const WorldNode& n : nodes) {
    if (n.planter && n.planted == 0 && claim_count(claims, n.id) == 0) return n.id;
  }
  return std::nullopt;
}

// last_seat is not included: seats 2 to 5 give three entries, for 2, 3 and 4, with entry 0
// standing for first_seat.
std::vector<bool> play_slots_taken(const ClaimMap& claims, const Building& building, std::uint8_t first_seat,
                                   std::uint8_t last_seat) {
  std::vector<bool> taken;
  for (unsigned s = first_seat; s < last_seat; ++s) {
    taken.push_back(claim_count(claims, seat_claim_key(building.id, static_cast<std::uint8_t>(s))) != 0);
  }
  return taken;
}

std::vector<BuildingCircle> building_circles(const std::vector<Building>& buildings) {
  std::vector<BuildingCircle> circles;
  for (const Building& b : buildings) {
    if (is_finished(b)) circles.push_back({b.x, b.y, footprint_radius(b)});
  }
  return circles;
}

// Monsters on their way to the hatchery are left out, so match results by id and not by index.
std::vector<JobChoice> best_jobs_for_all(const std::vector<Durivov>& monsters) {
  std::vector<JobChoice> out;
  for (const Durivov& d : monsters) {
    if (!std::holds_alternative<GoingToHatchery>(d.activity)) out.push_back({d.id, best_job(d.plan)});
  }
  return out;
}

// Foraging and hunting share the food ratio, so they differ only in whether there is work. Jobs
// not listed report no work.
JobDemand job_demand(const DecideContext& ctx, Job job) {
  switch (job) {
    case Job::Forage: return gather_demand(ctx, WorldNodeKind::Bush, Resource::Food);
    case Job::Lumber: return gather_demand(ctx, WorldNodeKind::Tree, Resource::Wood);
    case Job::Mine: return gather_demand(ctx, WorldNodeKind::Rock, Resource::Stone);
    case Job::Hunt:
      if (!prey_available(ctx)) return {};
      return {true, goods_ratio(ctx, Resource::Food)};
    case Job::Farm: return farm_demand(ctx);
    case Job::Build: return build_demand(ctx);
    default: return {};
  }
}

}  // namespace wendle
