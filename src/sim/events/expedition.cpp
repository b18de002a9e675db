// Expeditions: explorers gather, travel to a site and come home with goods.
#include "sim/events/expedition.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/events/expedition_scene.h"
#include "sim/player/actions.h"
#include "sim/village/economy.h"
#include "sim/village/lookup.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// The rows stand in the order of Destination's values, because destination_info indexes the table
// by them. The three numbers are the food, wood and stone rates.
constexpr std::array<DestinationInfo, destination_count> destination_table{{
    {"Deep Woods", 20.0, 36.0, 12.0, DurivovClass::Land},
    {"Riverbank", 45.0, 12.0, 16.0, DurivovClass::Water},
    {"Cliffs", 15.0, 16.0, 36.0, DurivovClass::Winged},
}};

constexpr std::uint8_t return_cue = 8;
constexpr double stray_egg_essence = 5.0;

// The pointer leads into the vector itself, so it is good only until the building list grows or
// shrinks.
Building* first_finished(std::vector<Building>& buildings, BuildingKind kind) {
  for (Building& b : buildings) {
    if (b.kind == kind && is_finished(b)) return &b;
  }
  return nullptr;
}

bool busy_elsewhere(const Activity& a) {
  return std::holds_alternative<GoingToHatchery>(a) || std::holds_alternative<SettingOff>(a) ||
         std::holds_alternative<Exploring>(a) || std::holds_alternative<GoingToMeadow>(a) ||
         std::holds_alternative<LeavingForMeadow>(a);
}

// Compares each id with those after it. start_expedition tests the party's size first, so this
// sees at most max_explorers ids.
bool has_duplicates(std::span<const std::uint32_t> ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (std::find(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), ids[i]) != ids.end()) return true;
  }
  return false;
}

// The first explorer who cannot go, as its refusal.
std::optional<ToastText> explorer_refusal(const GameState& state, std::span<const std::uint32_t> ids) {
  for (std::uint32_t id : ids) {
    const Durivov* d = find_monster(state, id);
    if (d == nullptr) return ToastText{"That monster is gone."};
    const float growth = nan_clamp(d->age / state.tuning.grown_age, 0.0f, 1.0f);
    if (growth < 1.0f || busy_elsewhere(d->activity)) return toast_text({ToastName{d->name}, " can't go right now."});
  }
  return std::nullopt;
}

struct ExitPoint {
  float x;
  float y;
  float dx;
  float dy;
};

// 5% beyond the map edge on the ray from the village centre through the Trail Post.
ExitPoint exit_point(const MapState& map, const Building& post) {
  // This direction, straight right, stands when the post is within one unit of the centre, where
  // its own direction would be meaningless or a division by zero.
  float dx = 1.0f;
  float dy = 0.0f;
  const float len2 = post.x * post.x + post.y * post.y;
  if (len2 > 1.0f) {
    const float len = std::sqrt(len2);
    dx = post.x / len;
    dy = post.y / len;
  }
  // Each quotient is the distance along the ray to one pair of edges, and the smaller one is met
  // first. With a post at (300, 400) the direction is (0.6, 0.8); on a map of half size 1200 x 800
  // that gives min(2000, 1000) x 1.05 = 1050 and the exit (630, 840). The 0.001 floor keeps a ray
  // parallel to an edge from dividing by zero.
  const float k =
      std::min(map.half_width / std::max(std::fabs(dx), 0.001f), map.half_height / std::max(std::fabs(dy), 0.001f)) *
      1.05f;
  return {dx * k, dy * k, dx, dy};
}

double trail_post_bonus(const std::vector<Building>& buildings) {
  for (const Building& b : buildings) {
    // The level in floating point: a level of 0 from a damaged save must not wrap round.
    if (b.kind == BuildingKind::TrailPost) return 1.0 + 0.2 * (static_cast<double>(b.level) - 1.0);
  }
  return 1.0;
}

// One draw, giving a factor from 0.7 up to 1.3.
double explorer_factor(Pcg32& rng) { return static_cast<double>(0.7f + 0.59999996f * next_unit(rng)); }

// Lines the party up at the exit point, the first three at -40, 0 and +40 from start_y. A member
// who no longer exists leaves its place empty. The rig is made anew at the new position, as the
// old one belongs to where the monster stood before.
void place_returning_explorers(GameState& state, const Expedition& e) {
  for (std::size_t i = 0; i < e.members.size(); ++i) {
    Durivov* d = find_monster(state, e.members[i]);
    if (d == nullptr) continue;
    d->x = e.start_x;
    d->y = e.start_y + (static_cast<float>(i) - 1.0f) * 40.0f;
    d->rig = rig_new(d->plan, d->x, d->y);
    d->activity = Loafing{0.5f};
    d->mood = std::min(d->mood + 0.2f, 1.0f);
  }
}

// Reports the haul of the whole trip, including what finds in the scene already brought home and
// whatever storage had no room for. Amounts below 1 are left out, and 2.6 reads as +3.
std::string return_message(const Expedition& e, double essence_bonus, bool egg_home) {
  std::vector<std::string> items;
  for (std::size_t g = 0; g < resource_count; ++g) {
    double v = e.haul[g];
    if (g == static_cast<std::size_t>(Resource::Essence)) v += essence_bonus;
    if (std::isfinite(v) && v >= 1.0) {
      items.push_back(fmt::format("+{} {}", saturate_cast<std::int64_t>(std::round(v)),
                                  resource_name(static_cast<Resource>(g))));
    }
  }
  if (egg_home) items.emplace_back("a mysterious egg!");
  const std::string_view site = destination_info(e.destination).name;
  if (items.empty()) return fmt::format("The explorers are back from the {}.", site);
  return fmt::format("The explorers are back from the {}: {}", site, fmt::join(items, ", "));
}

}  // namespace

const DestinationInfo& destination_info(Destination d) {
  const auto i = static_cast<std::size_t>(d);
  return destination_table[i < destination_count ? i : 0];
}

// Takes its draws from live_rng in a fixed order: four for each explorer found, then those for the
// egg. Changing the order or adding a draw changes the result for the same generator state.
ExpeditionHaul expedition_haul(GameState& state, std::span<const std::uint32_t> ids, Destination destination) {
  const DestinationInfo& site = destination_info(destination);
  Pcg32& rng = state.live_rng;
  Goods total{};
  std::uint32_t n = 0;
  for (std::uint32_t id : ids) {
    const Durivov* d = find_monster(state, id);
    if (d == nullptr) continue;
    ++n;
    // A speed of 60 gives the factor 1, and a speed of 30 is raised from 0.5 to 0.6. For strength,
    // 1 gives the factor 1 and 2 gives 1.3.
    const auto s = static_cast<double>(std::clamp(d->plan.speed / 60.0f, 0.6f, 1.6f));
    const auto t = static_cast<double>(std::clamp(0.3f * d->plan.strength + 0.7f, 0.6f, 1.6f));
    total[0] += explorer_factor(rng) * s * site.food_rate;
    total[1] += explorer_factor(rng) * t * site.wood_rate;
    total[2] += explorer_factor(rng) * t * site.stone_rate;
    // Rounds to 1, 2 or 3 Essence for each explorer, whatever the site or the body.
    total[3] += static_cast<double>(round_half_away(1.0f + 2.0f * next_unit(rng)));
  }
  const double bonus = trail_post_bonus(state.village.buildings);
  // The bonus covers food, wood and stone, not Essence. Rounding waits until after it, so that
  // fractions of single explorers still add up.
  for (std::size_t g = 0; g < 3; ++g) total[g] *= bonus;
  for (double& v : total) v = round_half_away(v);
  ExpeditionHaul haul{total, std::nullopt};
  // The chance grows with the party: 0.27 for one explorer, 0.39 for two, 0.51 for three. Nine
  // eggs in ten are of the site's class. An empty party draws nothing here.
  if (n >= 1 && next_unit(rng) < 0.15f + 0.12f * static_cast<float>(n)) {
    haul.egg = next_unit(rng) < 0.9f ? random_genome_of_class(rng, site.egg_class) : random_genome(rng);
  }
  return haul;
}

std::optional<ToastText> start_expedition(GameState& state, std::span<const std::uint32_t> ids,
                                          Destination destination) {
  // Every refusal below comes before the food is paid and before a monster is changed, so a
  // refused call costs the player nothing.
  if (state.expedition) return ToastText{"An expedition is already out."};
  const Building* post = first_finished(state.village.buildings, BuildingKind::TrailPost);
  if (post == nullptr) return ToastText{"Build a Trail Post first."};
  // The same monster twice would pay and haul twice.
  if (ids.empty() || ids.size() > max_explorers || has_duplicates(ids)) {
    return ToastText{"Pick one to three explorers."};
  }
  if (auto refusal = explorer_refusal(state, ids)) return refusal;
  const double cost = explorer_food * static_cast<double>(ids.size());
  if (!can_afford(state.village.stock, Goods{cost, 0.0, 0.0, 0.0})) {
    return ToastText{fmt::format("The explorers need {} food for the trip.", saturate_cast<std::int64_t>(cost))};
  }
  state.village.stock[0] -= cost;
  const ExitPoint exit = exit_point(state.map, *post);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Durivov* d = find_monster(state, ids[i]);
    if (d == nullptr) continue;  // checked above; kept for the compiler's sake
    // Spreads the party across its direction of travel: (-dy, dx) is at right angles to (dx, dy),
    // and picks 0, 1 and 2 are shifted by -40, 0 and +40 along it.
    const float side = (static_cast<float>(i) - 1.0f) * 40.0f;
    d->activity = SettingOff{exit.x - side * exit.dy, exit.y + side * exit.dx};
    d->wish = WishKind::None;
    d->wish_age = 0.0f;
  }
  // The haul is drawn before the scene seed. Both come from live_rng, so swapping them would
  // change both.
  ExpeditionHaul haul = expedition_haul(state, ids, destination);
  // next_unit holds 24 bits, so u x 1e9 in f64 is exact before the truncation; taking it in f32 would
  // round first and give other scenes (and other replays).
  const auto seed = saturate_cast<std::uint32_t>(static_cast<double>(next_unit(state.live_rng)) * 1e9);
  Expedition e;
  e.members.assign(ids.begin(), ids.end());
  e.haul = haul.goods;
  e.start_x = exit.x;
  e.start_y = exit.y;
  e.egg = std::move(haul.egg);
  e.scene_seed = seed;
  e.destination = destination;
  state.expedition = std::move(e);
  push_toast(state, fmt::format("The explorers set off for the {}!", destination_info(destination).name));
  return std::nullopt;
}

void expedition_return(GameState& state) {
  if (!state.expedition) return;
  // Takes the expedition out of the state before anything else happens, so the calls below see no
  // trip under way and a second return does nothing. References into state.expedition or its scene
  // held by a caller are dead from here on.
  const Expedition e = std::move(*state.expedition);
  state.expedition.reset();
  state.expedition_scene.reset();
  if (state.ui.expedition_view != 0) apply_action(state, byte_action(ActionTag::ShowExpedition, 0));
  const double capacity = storage_capacity(state.village.buildings, state.tuning.base_storage);
  Goods& stock = state.village.stock;
  for (std::size_t g = 0; g < resource_count; ++g) {
    // A haul that is not a number (a damaged save) brings nothing rather than poisoning the stock.
    const double add = std::max(finite_or(e.haul[g] - e.collected[g], 0.0), 0.0);
    // Only what the scene has not yet delivered is added: of a haul of 12 food with 5 collected, 7
    // arrive now. Essence skips the storage limit.
    stock[g] = g == static_cast<std::size_t>(Resource::Essence) ? stock[g] + add : capped_gain(stock[g], add, capacity);
  }
  bool egg_home = false;
  double essence_bonus = 0.0;
  // The egg comes home whether or not an explorer dug it up, since egg_found is not asked here. It
  // needs a finished Hatchery and no objection from housing_check; otherwise Essence takes its
  // place.
  if (e.egg) {
    Building* hatchery = first_finished(state.village.buildings, BuildingKind::Hatchery);
    if (hatchery != nullptr && !housing_check(state)) {
      Egg egg;
      egg.genome = clamp_genome(*e.egg);
      hatchery->eggs.push_back(egg);
      egg_home = true;
    } else {
      essence_bonus = stray_egg_essence;
      stock[static_cast<std::size_t>(Resource::Essence)] += stray_egg_essence;
    }
  }
  place_returning_explorers(state, e);
  push_cue(state, SoundCue{1, e.start_x, e.start_y, return_cue});
  push_toast(state, return_message(e, essence_bonus, egg_home));
}

void update_expedition(GameState& state, float dt) {
  if (!state.expedition) return;
  Expedition& e = *state.expedition;
  // While the party walks out only setting_off_time runs; time_left starts to fall in the step
  // after the departure.
  if (e.setting_off) {
    e.setting_off_time += dt;
    bool ready = true;
    for (std::uint32_t id : e.members) {
      const Durivov* d = find_monster(state, id);
      // A member who no longer exists does not hold up the others.
      if (d != nullptr && !std::holds_alternative<Exploring>(d->activity)) ready = false;
    }
    // Written so that a clock that is not a number (a damaged save) lets the party go.
    if (ready || !(e.setting_off_time <= max_setting_off_time)) {
      e.setting_off = false;
      for (std::uint32_t id : e.members) {
        // After max_setting_off_time this also moves stragglers who never reached the exit.
        if (Durivov* d = find_monster(state, id)) d->activity = Exploring{};
      }
    }
    return;
  }
  e.time_left -= dt;
  // A trip clock that is not finite (a damaged save) would never run out and keep the explorers away
  // for good: the trip ends instead.
  if (!(std::isfinite(e.time_left) && e.time_left > 0.0f)) {
    expedition_return(state);
    return;
  }
  // Built on the first step that needs it, which covers both a new trip and one loaded without its
  // scene.
  if (!state.expedition_scene) build_expedition_scene(state);
  // Last: the scene may end the trip, and nothing here may touch the expedition after that.
  step_expedition_scene(state, dt);
}

}  // namespace wendle
