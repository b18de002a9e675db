/*
 * Sells the village's treats for Essence and computes the motion and effects that go with them.
 * start_treat runs the checks, takes the price and appends an ActiveTreat holding the place, the
 * remaining time and a shuffled list of monster ids. The helpers that spawn bubbles and rockets
 * draw from a random stream in a fixed order, so adding or moving a draw changes what later draws
 * give. Balloon, kite and song positions are not stored: they are worked out on demand from the
 * clock or the time left, plus a hash of the monster id where there is one. change_season alters
 * the calendar only through season_shift, which today reads back.
 */
#include "sim/events/treats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/numeric.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// Price multiples of `treat_essence` for kinds 0-4; the seasonal kinds have a price of their own.
constexpr std::array<double, 5> treat_price_factor{1.0, 2.0, 3.0, 10.0, 2.0};

bool is_night_treat(TreatKind k) {
  return k == TreatKind::LanternFestival || k == TreatKind::Fireworks || k == TreatKind::FireworksBonanza;
}

bool is_fireworks(TreatKind k) { return k == TreatKind::Fireworks || k == TreatKind::FireworksBonanza; }

// The Bubble Machine and the two seasonal decorations stand where the player is looking.
bool placed_near_camera(TreatKind k) {
  return k == TreatKind::BubbleMachine || k == TreatKind::SnowDurivovDay || k == TreatKind::PumpkinPatch;
}

// start_treat relies on this to keep at most one running treat of a kind; different kinds may
// overlap.
bool treat_running(const GameState& state, TreatKind kind) {
  return std::any_of(state.treats.begin(), state.treats.end(), [&](const ActiveTreat& t) { return t.kind == kind; });
}

Season today(const GameState& state) {
  return season_of_day(calendar_day(state.clock, state.tuning.day_length), state.season_shift);
}

Goods essence_cost(double essence) { return Goods{0.0, 0.0, 0.0, essence}; }

// The zoom at which 1500 world units fill the view height, never above the current zoom.
float fireworks_zoom(const Camera& c) {
  // With a fit scale of 1, a view height of 900 gives 900 / 1500 = 0.6. The final min means the
  // camera can pull back for the show but is not zoomed in by it.
  const float z = std::clamp(c.view_height / (1500.0f * fit_scale(c)), 0.35f, 2.5f);
  return std::min(c.zoom, z);
}

// A snow monster or pumpkin for a new treat; the oldest goes when three already stand.
template <class Decor>
void add_decoration(std::vector<Decor>& list, Pcg32& rng, float x, float y) {
  // New entries go to the back, so the front is the oldest and the list stays at three or fewer.
  if (list.size() >= 3) list.erase(list.begin());
  Decor d;
  d.x = x;
  d.y = y;
  d.variation = next_unit(rng);
  d.growth = 0.0f;
  list.push_back(d);
}

void frame_fireworks(GameState& state, float x, float y) {
  // Smaller y is higher on screen, so the camera aims 380 units above the launch point, towards
  // where the rockets climb. Clearing the selections and the panel tab leaves the view open for
  // them.
  state.ui.fly_to = CameraSpot{x, y - 380.0f, fireworks_zoom(state.camera)};
  state.ui.selected_durivov.reset();
  state.ui.selected_building.reset();
  state.ui.open_tab = PanelTab::None;
}

// Where the treat takes place, or none when no spot near the camera is free.
std::optional<Point> treat_point(const GameState& state, TreatKind kind) {
  if (placed_near_camera(kind)) {
    // The Trail Post kind is only what the search is asked to fit; no building is added here.
    return free_spot_near(state, BuildingKind::TrailPost, state.camera.x, state.camera.y);
  }
  return hearth_point(state.village.buildings);
}

std::string_view season_toast(std::uint8_t season) {
  switch (season) {
    case 0: return "Spring has come to the wendle!";
    case 1: return "Summer in the wendle!";
    case 2: return "The leaves are turning: it's fall!";
    default: return "Snow! Winter has come to the wendle.";
  }
}

}  // namespace

std::string_view treat_name(TreatKind kind) {
  switch (kind) {
    case TreatKind::BubbleMachine: return "Bubble Machine";
    case TreatKind::LanternFestival: return "Lantern Festival";
    case TreatKind::Fireworks: return "Fireworks";
    case TreatKind::FireworksBonanza: return "Fireworks Bonanza";
    case TreatKind::DanceParty: return "Dance Party";
    case TreatKind::KiteDay: return "Kite Day";
    case TreatKind::SnowDurivovDay: return "Snow Durivov Day";
    case TreatKind::PumpkinPatch: return "Pumpkin Patch";
    case TreatKind::BalloonDay: return "Balloon Day";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
  // when a new kind has no name.
  return "";
}

std::uint32_t treat_unlock_day(TreatKind kind) {
  for (const TreatUnlock& u : treat_unlocks) {
    if (u.kind == kind) return u.day;
  }
  return 1;
}

Season season_of_treat(TreatKind kind) {
  switch (kind) {
    case TreatKind::KiteDay: return Season::Summer;
    case TreatKind::SnowDurivovDay: return Season::Winter;
    case TreatKind::PumpkinPatch: return Season::Fall;
    default: return Season::Spring;
  }
}

double treat_price(const Tuning& tuning, TreatKind kind) {
  const auto k = static_cast<std::size_t>(kind);
  // The kind's number indexes the factor table, so the order of kinds 0-4 must match it, and a
  // kind numbered past the table takes the flat seasonal price. With treat_essence at 12.5 the
  // Bubble Machine costs 13 (12.5 rounded away from zero) and the Lantern Festival 25.
  if (k < treat_price_factor.size()) return round_half_away(tuning.treat_essence * treat_price_factor[k]);
  return round_half_away(tuning.seasonal_treat_essence);
}

float treat_duration(const Tuning& tuning, TreatKind kind) {
  switch (kind) {
    case TreatKind::BubbleMachine: return tuning.bubble_machine_time;
    case TreatKind::LanternFestival: return tuning.lantern_time;
    case TreatKind::Fireworks: return tuning.fireworks_time;
    case TreatKind::FireworksBonanza: return tuning.bonanza_time;
    case TreatKind::DanceParty: return dance_party_time;
    case TreatKind::KiteDay: return tuning.kite_time;
    case TreatKind::SnowDurivovDay: return tuning.snow_time;
    case TreatKind::PumpkinPatch: return tuning.pumpkin_time;
    case TreatKind::BalloonDay: return tuning.balloon_time;
  }
  return 0.0f;
}

std::string_view treat_start_toast(TreatKind kind) {
  switch (kind) {
    case TreatKind::BubbleMachine: return "Bubble time!";
    case TreatKind::LanternFestival: return "The lantern festival begins!";
    case TreatKind::Fireworks: return "Fireworks!";
    case TreatKind::FireworksBonanza: return "The fireworks bonanza begins!";
    case TreatKind::DanceParty: return "Dance party! Everyone to the hearth!";
    case TreatKind::KiteDay: return "Kite day! Grab a kite!";
    case TreatKind::SnowDurivovDay: return "Let's build a snow monster!";
    case TreatKind::PumpkinPatch: return "Let's grow some pumpkins!";
    case TreatKind::BalloonDay: return "Up, up and away!";
  }
  return "";
}

bool dark_for_night_treats(const GameState& state) {
  const auto phase = static_cast<float>(time_of_day(state.clock, state.tuning.day_length));
  // Both limits count as daylight. Because the daylight test is negated, a NaN time of day counts
  // as dark.
  return !(phase >= 0.04f && phase <= 0.78f);
}

// The order of steps matters: each refusal returns before the Essence is taken, so a treat that
// can't start costs nothing. The size check comes first because kind may have been cast from a raw
// number.
void start_treat(GameState& state, TreatKind kind) {
  if (static_cast<std::size_t>(kind) >= treat_kind_count || treat_running(state, kind)) return;
  const double price = treat_price(state.tuning, kind);
  // Affordability is checked before the season and the dark, so a player short of Essence hears nothing.
  if (!can_afford(state.village.stock, essence_cost(price))) return;
  if (is_seasonal_treat(kind) && today(state) != season_of_treat(kind)) {
    push_toast(state, fmt::format("{} is for {}. Try again then!", treat_name(kind), season_name(season_of_treat(kind))));
    return;
  }
  if (is_night_treat(kind) && !dark_for_night_treats(state)) {
    push_toast_str(state, "That needs the dark. Try again tonight!");
    return;
  }
  const std::optional<Point> point = treat_point(state, kind);
  if (!point) return;
  state.village.stock[static_cast<std::size_t>(Resource::Essence)] -= price;

  ActiveTreat treat;
  // The Bubble Machine skips the shuffle, so it also makes no draws from the live stream here.
  if (kind != TreatKind::BubbleMachine) treat.participants = shuffled_home_monsters(state);
  treat.x = point->x;
  treat.y = point->y;
  treat.time_left = treat_duration(state.tuning, kind);
  // Time to the first spawn: fireworks wait 2 seconds, the other kinds half a second.
  treat.timer = is_fireworks(kind) ? 2.0f : 0.5f;
  treat.kind = kind;
  state.treats.push_back(std::move(treat));

  if (kind == TreatKind::PumpkinPatch) add_decoration(state.pumpkins, state.live_rng, point->x, point->y);
  if (kind == TreatKind::SnowDurivovDay) add_decoration(state.snow_monsters, state.live_rng, point->x, point->y);
  if (is_fireworks(kind)) frame_fireworks(state, point->x, point->y);
  push_cue(state, SoundCue{1, point->x, point->y, chime_cue});
  push_toast_str(state, treat_start_toast(kind));
}

double season_change_price(const Tuning& tuning) { return round_half_away(20.0 * tuning.treat_essence); }

std::optional<std::string> change_season(GameState& state, std::uint8_t season) {
  if (season > 3) return std::nullopt;
  // Counts whole days already played, not calendar days, so the change opens once 59 days are
  // complete, during the 60th. nan_clamp keeps a bad quotient within bounds before the comparison.
  const double days = nan_clamp(std::floor(state.played / static_cast<double>(state.tuning.day_length)), 0.0, 1000000.0);
  if (days < 59.0) return std::string("Changing the season isn't open yet.");
  const auto wanted = static_cast<Season>(season);
  if (today(state) == wanted) return fmt::format("It's already {}.", season_name(wanted));
  const double price = season_change_price(state.tuning);
  if (!can_afford(state.village.stock, essence_cost(price))) {
    return fmt::format("Changing the season takes {} essence.", saturate_cast<std::int64_t>(price));
  }
  state.village.stock[static_cast<std::size_t>(Resource::Essence)] -= price;
  const std::uint32_t d = calendar_day(state.clock, state.tuning.day_length);
  // The year has 80 days, 20 to a season. The shift is what must be added to the day's place in
  // the year to reach the first day of the wanted season. For day 130 and Summer: 130 % 80 = 50,
  // and 20 - 50 = -30, which becomes 50; 50 + 50 = 100, or day 20 of the year. The sum is signed
  // so that it can dip below zero before 80 is added. It replaces the old shift and does not add
  // to it, since d is the unshifted day.
  std::int64_t shift = 20 * static_cast<std::int64_t>(season) - static_cast<std::int64_t>(d % 80u);
  if (shift < 0) shift += 80;
  state.season_shift = static_cast<std::uint32_t>(shift);
  push_toast_str(state, season_toast(season));
  return std::nullopt;
}

std::vector<std::uint32_t> shuffled_home_monsters(GameState& state) {
  std::vector<std::uint32_t> ids;
  for (const Durivov& d : state.village.monsters) {
    if (!is_away(d) && !std::holds_alternative<GoingToHatchery>(d.activity)) ids.push_back(d.id);
  }
  // A Fisher-Yates shuffle from the back: slot k - 1 swaps with a random slot among the first k,
  // itself included. Stopping at 2 means that a list of one or none makes no draw.
  for (std::size_t k = ids.size(); k >= 2; --k) {
    const std::uint32_t j = next_below(state.live_rng, static_cast<std::uint32_t>(k));
    std::swap(ids[k - 1], ids[j]);
  }
  return ids;
}

// The index must be valid. A monster exactly treat_reach away is out of reach.
bool near_treat_and_free(const std::vector<Durivov>& monsters, float x, float y, std::size_t index) {
  const Durivov& d = monsters[index];
  if (is_away(d) || std::holds_alternative<Sleeping>(d.activity)) return false;
  return std::hypot(d.x - x, d.y - y) < treat_reach;
}

Bubble spawn_bubble(Pcg32& rng, float x, float y, float chance, bool big) {
  const float a = two_pi * next_unit(rng);
  const float speed = 25.0f + 45.0f * next_unit(rng);
  Bubble b;
  // The kind of goods is drawn only when the chance succeeds, so the number of draws varies
  // between bubbles. A big bubble still makes this roll before its goods are overwritten with
  // Food, but skips the radius and lifetime draws.
  b.goods = chance > next_unit(rng) ? static_cast<std::uint8_t>(next_below(rng, 3)) : no_resource;
  if (big) {
    b.radius = 60.0f;
    b.lifetime = 9.0f;
    b.goods = static_cast<std::uint8_t>(Resource::Food);
  } else {
    b.radius = 16.0f + 18.0f * next_unit(rng);
    b.lifetime = 6.0f + 4.0f * next_unit(rng);
  }
  b.phase = 6.0f * next_unit(rng);
  b.x = x;
  b.y = y + 2.0f;
  b.height = 117.0f;
  b.vx = speed * std::cos(a);
  // Vertical speed is cut to 0.55 of the horizontal, so bubbles spread in a flat ellipse over the
  // ground.
  b.vy = 0.55f * speed * std::sin(a);
  b.age = 0.0f;
  return b;
}

bool drift_bubble(Bubble& b, float dt) {
  b.age += dt;
  b.x += b.vx * dt;
  b.y += b.vy * dt;
  const float k = 1.0f - 0.25f * dt;
  // Drag takes a quarter of the speed per second while a sine push sways the bubble sideways.
  // Position has already moved with the old velocity.
  b.vx = 12.0f * dt * std::sin(0.9f * b.age + b.phase) + k * b.vx;
  b.vy = k * b.vy;
  // Eases towards a resting height between 60 and 160 set by the bubble's phase. With phase 0 the
  // target is 110: from 117, a step of 0.1 closes 8% of the gap and gives 116.44. The cap of 1
  // stops a long step from overshooting the target.
  b.height += std::min(0.8f * dt, 1.0f) * (110.0f + 50.0f * std::sin(1.7f * b.phase) - b.height);
  return b.age >= b.lifetime;
}

float bubble_drawn_y(const Bubble& b) { return b.y - (b.height + 10.0f * std::sin(2.2f * b.age + b.phase)); }

void pop_bubble(GameState& state, std::size_t index, bool quiet) {
  Bubble& b = state.bubbles[index];
  // A popped bubble stays in the list with its pop time set, so this check keeps it from paying
  // twice.
  if (b.popped) return;
  b.popped = 0.0f;
  const float px = b.x;
  const float py = bubble_drawn_y(b);
  if (b.goods >= no_resource) {
    if (!quiet) push_cue(state, SoundCue{1, px, py, 0});
    return;
  }
  const std::uint8_t goods = b.goods;
  double& stock = state.village.stock[goods];
  const double old = stock;
  const double gain = state.tuning.bubble_goods;
  // Essence ignores storage capacity; the other goods are held to it.
  if (static_cast<Resource>(goods) == Resource::Essence) {
    stock = old + gain;
  } else {
    stock = capped_gain(old, gain, storage_capacity(state.village.buildings, state.tuning.base_storage));
  }
  FloatingText text;
  text.x = px;
  text.y = py;
  text.amount = gain;
  text.age = 0.0f;
  text.goods = goods;
  // Marked full only when nothing at all fitted; a partial gain still shows as a normal one.
  text.full = stock - old <= 0.0 ? 1 : 0;
  state.floating_texts.push_back(text);
  push_cue(state, SoundCue{1, px, py, chime_cue});
}

Burst spawn_burst(Pcg32& rng, float x, float y, bool bonanza) {
  Burst b;
  b.x = x + 520.0f * next_unit(rng) - 260.0f;
  b.y = y + 120.0f * next_unit(rng) - 60.0f;
  b.rise = 420.0f + 280.0f * next_unit(rng);
  b.drift = 80.0f * next_unit(rng) - 40.0f;
  b.fuse = 1.0f + 0.5f * next_unit(rng);
  b.hue = next_unit(rng);
  // The top two bits give a scheme from 0 to 3. Masking with 2 turns 1 into 0 and 3 into 2 for
  // ordinary fireworks, and both kinds use the same number of draws.
  const auto scheme = static_cast<std::uint8_t>(next_u32(rng) >> 30);
  b.colour = bonanza ? scheme : static_cast<std::uint8_t>(scheme & 2u);
  b.age = 0.0f;
  return b;
}

FloatPosition balloon_float_position(float cx, float cy, std::uint32_t id, float t, float time_left,
                                     std::optional<float> tap) {
  const float g = two_pi * hash_unit(hash_triple(id + 11u));
  // Zero until the last eight seconds, then rising to 1 as the treat ends. Its square makes the
  // departure start gently: with 4 seconds left it is 0.5, which adds 275 to the height and 15 to
  // x.
  const float r = std::clamp((8.0f - time_left) * 0.125f, 0.0f, 1.0f);
  FloatPosition p;
  p.x = cx + 330.0f * std::sin(0.1f * t + g) + 60.0f * r * r;
  p.y = cy + 110.0f * std::sin(1.3f * g + 0.075f * t) + 30.0f;
  p.height = 175.0f + 16.0f * std::sin(0.7f * t + g) + 1100.0f * r * r;
  if (tap && *tap < tap_reaction_life) {
    // Half a sine wave: the rider bobs up by 55 at 0.6 seconds and is back in place when the
    // reaction ends, so there is no jump.
    p.height += 55.0f * std::sin(pi * *tap / tap_reaction_life);
  }
  return p;
}

std::optional<float> tap_reaction_time(const std::vector<TapReaction>& reactions, std::uint32_t monster) {
  for (const TapReaction& r : reactions) {
    if (r.monster == monster) return r.t;
  }
  return std::nullopt;
}

std::vector<BalloonRider> floating_durivov_positions(const ActiveTreat& treat, const GameState& state) {
  std::vector<BalloonRider> riders;
  const auto t = static_cast<float>(state.clock);
  for (const std::uint32_t id : treat.participants) {
    if (riders.size() >= max_balloon_riders) break;
    const auto& monsters = state.village.monsters;
    const auto it = std::find_if(monsters.begin(), monsters.end(), [&](const Durivov& d) { return d.id == id; });
    // Skipped monsters don't use up a place, so the next participant in the list floats instead.
    if (it == monsters.end() || is_away(*it)) continue;
    const FloatPosition p =
        balloon_float_position(treat.x, treat.y, id, t, treat.time_left, tap_reaction_time(state.tap_reactions, id));
    riders.push_back({p.x, p.y, id, p.height});
  }
  return riders;
}

KitePoint kite_position(const GameState& state, const Durivov& m) {
  const float g = two_pi * hash_unit(hash_triple(m.id));
  const auto t = static_cast<float>(state.clock);
  KitePoint k;
  k.x = m.x + 95.0f + 30.0f * std::sin(1.7f * g + 0.45f * t);
  k.y = m.y - (m.plan.ground + durivov_visual_radius(m.plan)) - (135.0f + 35.0f * std::sin(0.6f * t + g));
  const std::optional<float> tap = tap_reaction_time(state.tap_reactions, m.id);
  if (tap && *tap < tap_reaction_life) {
    // The kite loops once.
    const float l = two_pi * *tap / tap_reaction_life;
    // A full circle of radius 70 that starts and ends at the kite's normal spot; halfway through,
    // the kite is 140 higher.
    k.x += 70.0f * std::sin(l);
    k.y -= 70.0f * (1.0f - std::cos(l));
  }
  return k;
}

std::optional<SongPosition> dance_party_song(const std::vector<ActiveTreat>& treats) {
  const auto party = std::find_if(treats.begin(), treats.end(),
                                  [](const ActiveTreat& t) { return t.kind == TreatKind::DanceParty; });
  if (party == treats.end()) return std::nullopt;
  // Four 30 s songs, each followed by a 3 s gap.
  const float a = std::max(dance_party_time - party->time_left, 0.0f);
  // Each song and its gap fill 33 seconds, so 40 seconds in is song 1 at 7 seconds, while 31
  // seconds in falls in the gap after song 0. The party's 129 seconds are 3 * 33 + 30, so it ends
  // with the fourth song. The negated tests below also turn a NaN time into no song.
  const float song = std::floor(a / 33.0f);
  const float into = a - 33.0f * song;
  if (!(song <= 3.0f) || !(into < 30.0f)) return std::nullopt;
  return SongPosition{saturate_cast<std::uint64_t>(song), into};
}

}  // namespace wendle
