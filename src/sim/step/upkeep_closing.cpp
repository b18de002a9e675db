/*
 * Ends a step by steering monsters, burning out decorations, feeding in birds and then settling
 * rates and timers. closing_phase runs these parts in a fixed order on one GameState, so later
 * parts see the activities and buildings that earlier ones left. Monsters are steered by
 * overwriting their activity with a Wandering target; the walking itself is not done here. The
 * day's picks are recomputed from ids and the day when needed, never stored. Chances and random
 * places draw from state.live_rng, so adding or reordering draws changes what follows.
 */
#include "sim/step/upkeep_closing.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/numeric.h"
#include "sim/step/step_context.h"
#include "sim/step/upkeep.h"
#include "sim/village/building_ops.h"
#include "sim/village/state.h"
#include "sound/music/tunes.h"

namespace wendle {
namespace {

constexpr std::uint32_t max_feeder_birds = 4;

bool is_grown(const GameState& state, const Durivov& d) { return d.age / state.tuning.grown_age >= 1.0f; }

bool idle(const Durivov& d) {
  return std::holds_alternative<Loafing>(d.activity) || std::holds_alternative<Wandering>(d.activity);
}

bool picked(const std::vector<std::uint32_t>& picks, std::uint32_t id) {
  return std::find(picks.begin(), picks.end(), id) != picks.end();
}

// ---- Dance Party ----

bool can_dance(const Durivov& d) {
  const Activity& a = d.activity;
  // Relies on the order of the Activity tags: SettingOff and every tag after it rule out dancing,
  // so where a new activity is inserted matters here.
  if (activity_tag(a) >= activity_tag_of<SettingOff>) return false;
  if (std::holds_alternative<GoingToEat>(a) || std::holds_alternative<Eating>(a) ||
      std::holds_alternative<GoingToHatchery>(a)) {
    return false;
  }
  return !(std::holds_alternative<Sleeping>(a) && d.energy < 0.12f);
}

// Hop, lean and facing come from the song position t, not from the last pose, so they keep to the
// beat at different step lengths. At 120 beats a minute, t = 0.25 gives beat 0.5 and a full Hop of
// 14; t = 0.5 is back on the ground.
void dance_to(Durivov& d, const Tune& tune, float t, float dt) {
  const float beat = t * tune.bpm / 60.0f;
  switch (tune.dance) {
    case DanceMove::Hop: d.hop = 14.0f * std::fabs(std::sin(pi * beat)); break;
    case DanceMove::Sway:
      d.rig.lean = d.plan.lean_angle + 0.22f * std::sin(pi * beat / static_cast<float>(tune.beats_per_bar));
      break;
    case DanceMove::Spin: d.rig.facing = std::cos(pi * beat); break;
    case DanceMove::Wiggle: {
      // Compares the whole beat now with the one a step ago, so the bounce fires as a beat is
      // crossed: 0.9 to 1.1 bounces, 1.1 to 1.3 does not. Without the max, a song's first step
      // could start below 0, floor to -1 and count as a crossing.
      const float before = std::max(t - dt, 0.0f) * tune.bpm / 60.0f;
      if (std::floor(beat) != std::floor(before)) {
        rig_bounce(d.rig);
      }
      d.hop = 4.0f * std::fabs(std::sin(two_pi * beat));
      break;
    }
  }
}

void dance_party(GameState& state, float dt) {
  const auto party = std::find_if(state.treats.begin(), state.treats.end(),
                                  [](const ActiveTreat& t) { return t.kind == TreatKind::DanceParty; });
  if (party == state.treats.end()) return;
  const std::optional<SongPosition> song = dance_party_song(state.treats);
  // A song number past the table falls back to the first tune. Without a song the dancers still
  // take their places.
  const Tune* tune = song ? &tune_table()[song->tune < tune_count ? song->tune : 0] : nullptr;
  if (tune != nullptr && song->seconds < dt) {
    push_toast(state, fmt::format("Now playing: {}. Everybody {}!", tune->name, dance_move_word(tune->dance)));
  }
  for (Durivov& d : state.village.monsters) {
    if (!picked(party->participants, d.id) || !can_dance(d)) continue;
    // The place depends on the id and the party's position alone, so it does not jump between
    // steps. Id 4 has 4 % 3 = 1 and so radius 380, flattened to 209 up and down.
    const float a = 2.399963f * static_cast<float>(d.id);
    const float r = 300.0f + 80.0f * static_cast<float>(d.id % 3u);
    const float px = party->x + r * std::cos(a);
    const float py = party->y + 20.0f + 0.55f * r * std::sin(a);
    if (std::hypot(px - d.x, py - d.y) > 30.0f) {
      const Activity to_place = Wandering{px, py};
      if (!activity_eq(d.activity, to_place)) d.activity = to_place;
      continue;
    }
    // Renewed on every step so the loafing does not run out mid-party. The lean is reset below
    // because an earlier Sway may have left one behind.
    d.activity = Loafing{1.0f};
    d.vx = 0.0f;
    d.vy = 0.0f;
    d.rig.lean = d.plan.lean_angle;
    if (tune != nullptr) dance_to(d, *tune, song->seconds, dt);
  }
}

// ---- Decorations ----

std::string_view expiry_toast(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::LampPost: return "A lamp post's light went out for good.";
    case BuildingKind::Campfire: return "A campfire burned down to embers and went out.";
    default: return "A bird feeder ran out of seed, and the birds flew off.";
  }
}

void start_and_end_lifetimes(GameState& state) {
  const double day = static_cast<double>(state.tuning.day_length);
  for (Building& b : state.village.buildings) {
    const auto days = decoration_lifetime_days(b.kind);
    // An expires_at of 0 means the countdown has not begun, so it is set once, when the building
    // is first seen finished. With a 300-second day, a campfire finished at clock 1000 ends at
    // 1000 + 7 * 300 = 3100.
    if (days && is_finished(b) && b.expires_at == 0.0) b.expires_at = state.clock + day * static_cast<double>(*days);
  }
  // Ids first: every removal changes the list.
  std::vector<std::pair<std::uint32_t, BuildingKind>> expired;
  for (const Building& b : state.village.buildings) {
    if (b.expires_at > 0.0 && b.expires_at <= state.clock) expired.emplace_back(b.id, b.kind);
  }
  for (const auto& [id, kind] : expired) {
    remove_building(state, id);
    push_toast_str(state, expiry_toast(kind));
  }
}

std::vector<Point> finished_of_kind(const std::vector<Building>& buildings, BuildingKind kind) {
  std::vector<Point> out;
  for (const Building& b : buildings) {
    if (b.kind == kind && is_finished(b)) out.push_back({b.x, b.y});
  }
  return out;
}

struct Nearest {
  std::size_t index;
  float distance;
};

// The first of equal distances wins.
template <class Spot>
Nearest nearest_spot(const std::vector<Spot>& spots, float x, float y) {
  // Reads spots[0] unchecked, so callers must return early on an empty list.
  Nearest best{0, std::hypot(spots[0].x - x, spots[0].y - y)};
  for (std::size_t k = 1; k < spots.size(); ++k) {
    const float d = std::hypot(spots[k].x - x, spots[k].y - y);
    if (d < best.distance) best = {k, d};
  }
  return best;
}

void campfire_visits(GameState& state, float dt) {
  const std::vector<Point> fires = finished_of_kind(state.village.buildings, BuildingKind::Campfire);
  if (fires.empty()) return;
  const std::vector<std::uint32_t> picks = daily_pick(state);
  // Counted once, before anybody moves this step.
  std::vector<std::uint32_t> crowd(fires.size(), 0);
  for (const Durivov& d : state.village.monsters) {
    for (std::size_t k = 0; k < fires.size(); ++k) {
      if (std::hypot(fires[k].x - d.x, fires[k].y - d.y) < 200.0f) ++crowd[k];
    }
  }
  for (Durivov& d : state.village.monsters) {
    if (!picked(picks, d.id) || !is_grown(state, d) || !idle(d)) continue;
    const Nearest n = nearest_spot(fires, d.x, d.y);
    if (n.distance < 160.0f) {
      d.mood = std::min(d.mood + 0.004f * dt, 1.0f);
    } else if (n.distance < 1100.0f && crowd[n.index] < 4 && next_unit(state.live_rng) < 0.01f * dt) {
      // The new target is at most about 121 from the fire, inside the 160 within which the mood
      // rises.
      const float a = two_pi * next_unit(state.live_rng);
      d.activity = Wandering{fires[n.index].x + 120.0f * std::cos(a), fires[n.index].y + 60.0f * std::sin(a) + 10.0f};
    }
  }
}

// Exact float comparison works because spawn_bird copies the feeder's coordinates into the perch
// unchanged. Birds still flying in count as well.
std::uint32_t birds_at(const std::vector<Critter>& critters, const Point& feeder) {
  return static_cast<std::uint32_t>(std::count_if(critters.begin(), critters.end(), [&](const Critter& c) {
    return c.perch && c.perch->x == feeder.x && c.perch->y == feeder.y;
  }));
}

void spawn_bird(GameState& state, const Point& feeder) {
  constexpr std::array<std::uint8_t, 4> bird_kinds{4, 5, 1, 2};
  Pcg32& rng = state.live_rng;
  // The top two bits give an index from 0 to 3: a draw of 0xC0000000 gives 3, which is kind 2.
  const std::uint8_t kind = bird_kinds[next_u32(rng) >> 30];
  const float a = two_pi * next_unit(rng);
  state.map.critters.push_back(new_critter(state, kind, feeder.x + 400.0f * std::cos(a),
                                           feeder.y + 220.0f * std::sin(a), 0.85f, 1.05f,
                                           PerchPoint{feeder.x, feeder.y}));
}

void feeder_birds(GameState& state, float dt) {
  for (const Point& f : finished_of_kind(state.village.buildings, BuildingKind::BirdFeeder)) {
    if (birds_at(state.map.critters, f) >= max_feeder_birds) continue;
    // Scaled by dt, this averages one bird in about 8 seconds for a feeder with room; a full
    // feeder makes no draw.
    if (next_unit(state.live_rng) < 0.12f * dt) spawn_bird(state, f);
  }
}

void decorations(GameState& state, float dt) {
  const bool any = std::any_of(state.village.buildings.begin(), state.village.buildings.end(),
                               [](const Building& b) { return decoration_lifetime_days(b.kind).has_value(); });
  if (!any) return;
  // Must come first, so that no visit or bird is started for a decoration that ends on this step.
  start_and_end_lifetimes(state);
  campfire_visits(state, dt);
  feeder_birds(state, dt);
}

// ---- Evening gathering ----

struct GatherSpot {
  float x;
  float y;
  float radius;
};

void evening_gathering(GameState& state, float dt) {
  const double phase = time_of_day(state.clock, state.tuning.day_length);
  if (!(phase >= 0.68 && phase < 0.78)) return;
  std::vector<GatherSpot> spots;
  for (const Building& b : state.village.buildings) {
    if (b.kind == BuildingKind::Campfire && is_finished(b)) spots.push_back({b.x, b.y, 125.0f});
    // Unlike a campfire, the Hearth counts even while unfinished.
    if (b.kind == BuildingKind::Hearth) spots.push_back({b.x, b.y, 112.5f * b.size});
  }
  if (spots.empty()) return;
  const std::vector<std::uint32_t> picks = daily_pick(state);
  for (Durivov& d : state.village.monsters) {
    if (!picked(picks, d.id) || !idle(d)) continue;
    const Nearest n = nearest_spot(spots, d.x, d.y);
    const GatherSpot& s = spots[n.index];
    // A new target lies at most 10 beyond the radius, so monsters that have arrived are within the
    // 70 margin and are not sent again. For a campfire that is 135 against a limit of 195.
    if (!(n.distance > s.radius + 70.0f) || !(next_unit(state.live_rng) < 0.3f * dt)) continue;
    const float a = two_pi * next_unit(state.live_rng);
    d.activity = Wandering{s.x + s.radius * std::cos(a), s.y + 0.5f * s.radius * std::sin(a) + 10.0f};
  }
}

// ---- Rates, ageing, timers ----

void smooth_rates(GameState& state, const StepMaps& maps, float dt) {
  const double step = static_cast<double>(dt);
  // A moving average over roughly a minute, in goods per second. With dt = 0.5 and a gain of 1,
  // the current rate is 2 and a is 1/120, so a rate of 0 rises to about 0.017. Steps of a minute
  // or more replace the old rate outright. dt must be above 0, as it is a divisor.
  const double a = std::min(1.0, step / 60.0);
  for (std::size_t k = 0; k < resource_count; ++k) {
    state.rates[k] = (1.0 - a) * state.rates[k] + a * maps.gains[k] / step;
  }
}

template <class T>
void age_all(std::vector<T>& items, float dt, float life) {
  for (T& item : items) item.age += dt;
  std::erase_if(items, [&](const T& item) { return item.age >= life; });
}

}  // namespace

// The value depends only on the id and the day, so a monster keeps it all day wherever it stands
// in the list. The multiplication wraps by design of unsigned arithmetic. Returning the index lets
// daily_pick resume just past the last hit.
std::optional<HashedPick> hashed_pick(const std::vector<Durivov>& monsters, std::size_t from, std::uint32_t day) {
  const std::uint32_t salt = day * 0x9e3779b9u;
  for (std::size_t i = from; i < monsters.size(); ++i) {
    const float v = hash_unit(hash_triple(monsters[i].id ^ salt));
    if (v < 0.4f) return HashedPick{i, v};
  }
  return std::nullopt;
}

std::vector<std::uint32_t> daily_pick(const GameState& state) {
  const std::uint32_t day = calendar_day(state.clock, state.tuning.day_length) + 1u;
  const auto& monsters = state.village.monsters;
  std::vector<std::pair<float, std::uint32_t>> under;
  for (auto p = hashed_pick(monsters, 0, day); p; p = hashed_pick(monsters, p->index + 1, day)) {
    under.emplace_back(p->value, monsters[p->index].id);
  }
  // Sorted before the cut, so the limit drops the highest values and not the monsters latest in
  // the list.
  std::stable_sort(under.begin(), under.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < under.size() && i < daily_pick_limit; ++i) out.push_back(under[i].second);
  return out;
}

// A missing value doubles as the test for not being a decoration, so a new kind that burns out
// needs a case here to be noticed by decorations at all.
std::optional<std::uint32_t> decoration_lifetime_days(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::LampPost: return 21u;
    case BuildingKind::Campfire: return 7u;
    case BuildingKind::BirdFeeder: return 5u;
    default: return std::nullopt;
  }
}

void closing_phase(GameState& state, StepMaps& maps, float dt) {
  dance_party(state, dt);
  decorations(state, dt);
  evening_gathering(state, dt);
  smooth_rates(state, maps, dt);
  // Ageing follows the parts above, so toasts and puffs they have just added already lose one dt
  // here.
  age_all(state.ui.toasts, dt, toast_life);
  age_all(state.puffs, dt, puff_life);
  age_all(state.emotes, dt, emote_life);
  age_all(state.floating_texts, dt, floating_text_life);
  state.tap_cooldown = std::max(state.tap_cooldown - dt, 0.0f);
  state.since_save += dt;
}

}  // namespace wendle
