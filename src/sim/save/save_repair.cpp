/*
 * Turns what the lines left behind into a state that can be played. `finish_reading` runs the
 * steps in a fixed order over one `ReadState`: the party is trimmed before its members are placed,
 * and the map is expanded before the held nodes are put on it. Some steps run only for older
 * versions. The one failure is a village without a hearth.
 */
#include "sim/save/save_repair.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "base/numeric.h"
#include "sim/monster/social.h"
#include "sim/village/calendar.h"
#include "sim/village/grove.h"
#include "sim/village/pond.h"

namespace wendle {
namespace {

// A party is at most three explorers: only the first distinct ids of monsters that exist come along,
// so a line of thousands of ids builds no rig or body plan for each.
void keep_real_explorers(GameState& s) {
  if (!s.expedition) return;
  std::vector<std::uint32_t> ids;
  ids.reserve(s.village.monsters.size());
  for (const Durivov& d : s.village.monsters) ids.push_back(d.id);
  std::sort(ids.begin(), ids.end());
  std::vector<std::uint32_t> kept;
  for (std::uint32_t id : s.expedition->members) {
    if (kept.size() == max_explorers) break;
    if (!std::binary_search(ids.begin(), ids.end(), id)) continue;
    if (std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
  }
  s.expedition->members = std::move(kept);
}

// Eggs count as monsters to come: beyond the village limit, the later eggs of the file are dropped.
void keep_eggs_within_limit(ReadState& r) {
  GameState& s = r.state;
  const std::size_t limit = s.tuning.max_monsters;
  const std::size_t monsters = s.village.monsters.size();
  // With a limit of 40 and 38 monsters, two eggs stay. The test keeps the unsigned difference from
  // wrapping.
  const std::size_t room = monsters >= limit ? 0 : limit - monsters;
  if (r.egg_order.size() <= room) return;
  std::vector<std::size_t> keep(s.village.buildings.size(), 0);
  // Counts how many of the first `room` eggs each building holds. Cutting its list to that count
  // drops its latest eggs: an order of 0, 1, 0 with room for two leaves one in each.
  for (std::size_t i = 0; i < room; ++i) ++keep[r.egg_order[i]];
  for (std::size_t b = 0; b < keep.size(); ++b) s.village.buildings[b].eggs.resize(keep[b]);
}

void place_explorers(GameState& s) {
  if (!s.expedition) return;
  const Expedition& x = *s.expedition;
  for (std::size_t i = 0; i < x.members.size(); ++i) {
    for (Durivov& d : s.village.monsters) {
      if (d.id != x.members[i]) continue;
      if (x.setting_off) {
        // The party is spaced 40 apart: with `start_y` at 100 the three stand at 60, 100 and 140.
        d.activity = SettingOff{x.start_x, x.start_y + (static_cast<float>(i) - 1.0f) * 40.0f};
      } else {
        d.activity = Exploring{};
      }
      break;
    }
  }
}

// Older saves counted the season shift in a year of `year_days`; keep the same point of the season.
void apply_season_shift(ReadState& r) {
  if (!r.season_shift_seen) return;
  GameState& s = r.state;
  if (r.year_days == 80) {
    s.season_shift = r.season_shift % 80u;
    return;
  }
  const std::uint32_t days = calendar_day(s.clock, s.tuning.day_length);
  const std::uint64_t year = std::max<std::uint32_t>(r.year_days, 1u);
  const auto d = static_cast<std::uint32_t>((static_cast<std::uint64_t>(r.season_shift) + days) % year);
  const std::uint32_t m = game_day_of_year(d);
  // Chooses the shift so that shift plus days falls on day `m` of the 80-day year: with `m` 10 and
  // 95 days it is 75, and 170 % 80 is 10. Adding 80 first keeps the subtraction from wrapping.
  s.season_shift = (m + 80u - days % 80u) % 80u;
}

void clear_goo_gene(GameState& s) {
  for (Durivov& d : s.village.monsters) {
    d.genome.genes[61] = 0.0f;
    // The plan and the rig are built from the genome, so both are made anew, the plan first.
    d.plan = express_genome(d.genome);
    d.rig = rig_new(d.plan, d.x, d.y);
  }
  for (Building& b : s.village.buildings) {
    for (Egg& e : b.eggs) e.genome.genes[61] = 0.0f;
  }
}

// Counters below the ids read would hand out an id twice.
void raise_id_counters(GameState& s) {
  // The counter ends above the id: 5 and 9 give 10. The highest id has no next one, so the counter
  // stops there instead of wrapping to 0.
  const auto above = [](std::uint32_t counter, std::uint32_t id) {
    return id == std::numeric_limits<std::uint32_t>::max() ? id : std::max(counter, id + 1u);
  };
  for (const Durivov& d : s.village.monsters) s.next_durivov_id = above(s.next_durivov_id, d.id);
  for (const FarMeadowResident& m : s.meadow_residents) s.next_durivov_id = above(s.next_durivov_id, m.durivov.id);
  for (const Building& b : s.village.buildings) s.village.next_building_id = above(s.village.next_building_id, b.id);
}

void restore_nodes(ReadState& r) {
  GameState& s = r.state;
  std::unordered_map<std::uint32_t, std::size_t> by_id;
  by_id.reserve(s.map.nodes.size());
  for (std::size_t i = 0; i < s.map.nodes.size(); ++i) by_id.emplace(s.map.nodes[i].id, i);
  for (const HeldNode& h : r.nodes) {
    const auto it = by_id.find(h.id);
    if (it == by_id.end()) continue;
    WorldNode& n = s.map.nodes[it->second];
    n.amount = nan_clamp(h.amount, 0.0f, n.max_amount);
    n.regrow_timer = h.timer;
  }
  for (HeldPlanted& p : r.planted) {
    push_sapling_node(s, p.id, static_cast<TreeSpecies>(p.species), p.x, p.y);
    // Relies on `push_sapling_node` putting the new node at the end of the list; the saved values
    // then replace those of a fresh sapling.
    WorldNode& n = s.map.nodes.back();
    n.planter = std::move(p.planter);
    n.growth = p.growth;
    n.planted_day = p.day;
    n.planted = p.planted;
    n.species = p.species;
    n.amount = nan_clamp(p.amount, 0.0f, n.max_amount);
    n.regrow_timer = p.timer;
  }
}

}  // namespace

std::optional<std::string> finish_reading(ReadState& r) {
  GameState& s = r.state;
  // `hearth` is used again further down, so no step in between may add or remove a building.
  const auto hearth = std::find_if(s.village.buildings.begin(), s.village.buildings.end(),
                                   [](const Building& b) { return b.kind == BuildingKind::Hearth; });
  if (hearth == s.village.buildings.end()) return "save has no hearth";
  keep_real_explorers(s);
  keep_eggs_within_limit(r);
  place_explorers(s);
  best_friends(s);
  apply_season_shift(r);
  // Has to follow the season shift, because it sets that shift to 0.
  if (r.version < 5) rebase_clock(s);
  if (s.played >= 1e12) s.played = 0.0;
  if (r.version < 2) clear_goo_gene(s);
  raise_id_counters(s);
  expand_village(s.map, hearth->level, s.tuning);
  restore_nodes(r);
  grow_ponds_on_load(s);
  return std::nullopt;
}

void rebase_clock(GameState& state) {
  const double day = static_cast<double>(state.tuning.day_length);
  const double t = time_of_day(state.clock, state.tuning.day_length);
  const double c = t >= 0.3 ? (t - 0.3) * day : 0.0;
  // End times move with the clock, so the time left stays the same: a clock going from 1020 to 20
  // takes an end of 1050 to 50. One that is past or nearly so ends 1 after the new clock, and 0 is
  // left alone.
  const double shift = c - state.clock;
  for (Building& b : state.village.buildings) {
    if (!(b.expires_at > 0.0)) continue;
    const double moved = b.expires_at + shift;
    b.expires_at = moved >= c + 1.0 ? moved : c + 1.0;
  }
  for (FarMeadowResident& m : state.meadow_residents) m.settled_at = nan_max(m.settled_at + shift, 0.0);
  state.clock = c;
  state.season_shift = 0;
}

void grow_ponds_on_load(GameState& state) {
  for (std::size_t i = 0; i < state.village.buildings.size(); ++i) {
    Building& b = state.village.buildings[i];
    if (b.kind != BuildingKind::Pond) continue;
    // Ponds grow in list order, so an earlier one claims room first. A size of 0.5 tries 0.55,
    // then 0.6, and the last step lands on 1 exactly.
    while (b.size < 1.0f) {
      const float candidate = std::min(b.size + 0.05f, 1.0f);
      if (!pond_has_room(state, i, candidate * 120.0f)) break;
      b.size = candidate;
    }
  }
}

}  // namespace wendle
