// Visitors: wild monsters and Far Meadow residents who come by, stroll and leave or stay.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/events/visitors.h"
#include "sim/monster/names.h"
#include "sim/monster/social.h"
#include "sim/player/effects.h"
#include "sim/village/buildings.h"
#include "sim/village/economy.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

struct ClassHome {
  DurivovClass cls;
  BuildingKind home;
  std::string_view name;
};
constexpr std::array<ClassHome, 3> class_homes{{
    {DurivovClass::Water, BuildingKind::Pond, "Pond"},
    {DurivovClass::Winged, BuildingKind::Nest, "Nest"},
    {DurivovClass::Land, BuildingKind::Den, "Den"},
}};

struct ClassLists {
  std::vector<const ClassHome*> missing;  // a home of the kind stands, but no monster of the class
  std::vector<const ClassHome*> room;     // monsters of the class live here and a home has room
};

bool has_class(const std::vector<Durivov>& monsters, DurivovClass cls) {
  return std::any_of(monsters.begin(), monsters.end(), [&](const Durivov& d) { return durivov_class(d.plan) == cls; });
}

// Puts a class in at most one list, by adding up capacity and residents over the finished homes of
// its kind. A class with no finished home is left out, and one with no monster counts as missing
// even when its homes are full. Two Ponds for 3 each with 5 residents give 6 > 5, so Water has
// room once a Water monster lives here.
ClassLists class_lists(const GameState& state) {
  ClassLists lists;
  const auto& buildings = state.village.buildings;
  for (const ClassHome& ch : class_homes) {
    std::uint64_t capacity = 0;
    std::uint64_t residents = 0;
    bool stands = false;
    for (const Building& b : buildings) {
      if (b.kind != ch.home || !is_finished(b)) continue;
      stands = true;
      capacity += building_capacity(b);
      residents += static_cast<std::uint64_t>(std::count_if(
          state.village.monsters.begin(), state.village.monsters.end(),
          [&](const Durivov& d) { return d.home == b.id; }));
    }
    if (!stands) continue;
    if (!has_class(state.village.monsters, ch.cls)) {
      lists.missing.push_back(&ch);
    } else if (capacity > residents) {
      lists.room.push_back(&ch);
    }
  }
  return lists;
}

const ClassHome* pick_from(const std::vector<const ClassHome*>& list, Pcg32& rng) {
  const float u = next_unit(rng);
  const auto n = static_cast<std::uint32_t>(list.size());
  const std::uint32_t i = std::min(saturate_cast<std::uint32_t>(std::trunc(u * static_cast<float>(n))), n - 1u);
  return list[i];
}

// A missing class is wanted three times in four, then a class with spare room one time in two.
const ClassHome* wanted_class(const GameState& state, Pcg32& rng) {
  // With both lists filled the odds are 0.75 missing, 0.25 x 0.5 = 0.125 room and 0.125 no
  // preference. An empty list takes no draw from the generator, so the lists also shape the random
  // sequence that follows.
  const ClassLists lists = class_lists(state);
  if (!lists.missing.empty() && next_unit(rng) < 0.75f) return pick_from(lists.missing, rng);
  if (!lists.room.empty() && next_unit(rng) < 0.5f) return pick_from(lists.room, rng);
  return nullptr;
}

// Outside the village on a wide ellipse; the visitor walks in to 0.72 of the way.
Point arrival_point(GameState& state) {
  const float a = two_pi * next_unit(state.live_rng);
  const float r = village_radius(state);
  return {std::cos(a) * r * 1.6f, std::sin(a) * r * 0.9f};
}

void arrive(GameState& state, Durivov d, bool from_meadow) {
  Visitor v;
  v.walk_to_x = d.x * 0.72f;
  v.walk_to_y = d.y * 0.72f;
  v.durivov = std::move(d);
  v.leaves_at = state.clock + visitor_stay;
  v.from_meadow = from_meadow;
  state.visitor = std::move(v);
}

void wild_visitor(GameState& state) {
  const ClassHome* cls = wanted_class(state, state.live_rng);
  const Genome genome = cls != nullptr ? random_genome_of_class(state.live_rng, cls->cls) : random_genome(state.live_rng);
  std::string name = make_name(state.live_rng);
  const Point p = arrival_point(state);
  // Id 0 marks a monster that is not yet a villager; take_visitor gives it a real id if it is
  // invited. The name stays usable for the toast because d, not name, is moved into arrive.
  Durivov d = new_durivov(0, name, genome, p.x, p.y, state.tuning.grown_age);
  d.job = best_job(d.plan);
  arrive(state, std::move(d), false);
  const std::string after = cls != nullptr ? fmt::format(" heard about your {}! Tap it to invite it in.", cls->name)
                                           : std::string(" is visiting! Tap it to invite it in.");
  push_toast(state, toast_text({"A wild ", ToastName{name}, after}));
}

void resident_visit(GameState& state) {
  const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(state.meadow_residents.size(), UINT32_MAX));
  // A copy: the resident stays in the meadow list while it visits, and its unchanged id lets
  // invite_visitor call home the right one.
  Durivov d = state.meadow_residents[next_below(state.live_rng, count)].durivov;
  const Point p = arrival_point(state);
  d.x = p.x;
  d.y = p.y;
  d.vx = 0.0f;
  d.vy = 0.0f;
  d.rig = rig_new(d.plan, p.x, p.y);
  d.activity = Loafing{0.5f};
  push_toast(state, toast_text({ToastName{d.name}, " came to visit from the Far Meadow! Tap to say hi."}));
  arrive(state, std::move(d), true);
}

void maybe_arrive(GameState& state, float dt) {
  // visitor_phase calls this just while nobody visits, so the wait begins once the last visitor
  // has gone. The new wait is 0.7 to 1.3 times the interval, such as 70 to 130 for an interval of
  // 100.
  state.visitor_timer -= dt;
  if (state.visitor_timer > 0.0f) return;
  state.visitor_timer = (0.7f + 0.6f * next_unit(state.live_rng)) * state.tuning.visitor_interval;
  if (!state.meadow_residents.empty() && next_unit(state.live_rng) < 0.35f) {
    resident_visit(state);
  } else {
    wild_visitor(state);
  }
}

// Walks in to its spot, then now and then picks a new one along the village rim.
void stroll(GameState& state, Visitor& v, float dt) {
  Durivov& d = v.durivov;
  const float dx = v.walk_to_x - d.x;
  const float dy = v.walk_to_y - d.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (dist >= 10.0f) {
    const float speed = d.plan.speed * 0.5f;
    d.vx = dx / dist * speed;
    d.vy = dy / dist * speed;
    d.x += d.vx * dt;
    d.y += d.vy * dt;
  } else {
    d.vx = 0.0f;
    d.vy = 0.0f;
    // Scaling by dt makes the chance about 0.3 per second whatever the step length, so a visitor
    // stands for some 3 seconds on average.
    if (next_unit(state.live_rng) < 0.3f * dt) {
      // The new spot keeps the visitor's direction from the origin, so it shifts along the rim
      // rather than crossing the village. At the origin there is no direction, and the random
      // offset alone is the target.
      const float from_origin = std::sqrt(d.x * d.x + d.y * d.y);
      const float ux = from_origin > 1e-6f ? d.x / from_origin : 0.0f;
      const float uy = from_origin > 1e-6f ? d.y / from_origin : 0.0f;
      const float rim = village_radius(state) * 1.05f;
      const float ox = 400.0f * next_unit(state.live_rng) - 200.0f;
      const float oy = 240.0f * next_unit(state.live_rng) - 120.0f;
      v.walk_to_x = ux * rim + ox;
      v.walk_to_y = uy * rim + oy;
    }
  }
  update_rig(d.rig, d.plan, d.x, d.y, d.vx, d.vy, dt);
}

// Ends the visit for departures and paid invitations alike. Any reference into state.visitor is
// dead afterwards, so callers move out or build what they need first.
void close_visit(GameState& state) {
  state.visitor.reset();
  state.ui.visitor_card = 0;
}

// The price check shared by both invitations.
std::optional<std::string> price_refusal(const GameState& state, double price) {
  if (can_afford(state.village.stock, Goods{price, 0.0, 0.0, 0.0})) return std::nullopt;
  return fmt::format("Inviting needs {} food.", saturate_cast<std::int64_t>(price));
}

// The visitor as a villager-to-be: its own new id, resting a moment after the walk.
Durivov take_visitor(GameState& state, double price) {
  state.village.stock[static_cast<std::size_t>(Resource::Food)] -= price;
  Durivov d = std::move(state.visitor->durivov);
  d.id = state.next_durivov_id++;
  d.activity = Loafing{0.5f};
  close_visit(state);
  ++state.stats[1];
  return d;
}

}  // namespace

// Either waits for an arrival or handles the visitor, so a newcomer takes its first steps on the
// next call, and a departure and an arrival cannot share one.
void visitor_phase(GameState& state, float dt) {
  if (!state.visitor) {
    maybe_arrive(state, dt);
    return;
  }
  Visitor& v = *state.visitor;
  stroll(state, v, dt);
  if (!(state.clock > v.leaves_at)) return;
  // Built before close_visit, because v refers to the visitor that close_visit destroys.
  ToastText text = toast_text({ToastName{v.durivov.name},
                               v.from_meadow ? " headed back to the Far Meadow." : " wandered back into the wild."});
  close_visit(state);
  push_toast(state, std::move(text));
}

double invite_price(const GameState& state) {
  const std::size_t n = state.village.monsters.size();
  // The test comes first because n is unsigned and n - 3 would wrap below three. With 30 and 1.1,
  // five monsters give 30 x 1.21 = 36.3, rounded to 36; a storage of 60 would cap it at 30.
  const double beyond = n > 3 ? static_cast<double>(n - 3) : 0.0;
  const double price = state.tuning.invite_food * std::pow(state.tuning.invite_growth, beyond);
  const double cap = storage_capacity(state.village.buildings, state.tuning.base_storage) / 2.0;
  return round_half_away(std::min(price, cap));
}

std::optional<std::string> invite_visitor(GameState& state) {
  if (!state.visitor) return std::string("No visitor right now.");
  if (state.visitor->from_meadow) return call_home(state, state.visitor->durivov.id);
  if (auto refusal = housing_check(state)) return refusal;
  const double price = invite_price(state);
  if (auto refusal = price_refusal(state, price)) return refusal;
  // Nothing has been paid or moved up to here, so a housing or price refusal leaves the visitor
  // and the stock as they were.
  Durivov d = take_visitor(state, price);
  state.ui.selected_durivov = d.id;
  push_toast(state, toast_text({ToastName{d.name}, " joined the wendle!"}));
  state.village.monsters.push_back(std::move(d));
  return std::nullopt;
}

std::optional<ToastText> invite_visitor_to_meadow(GameState& state) {
  if (!state.visitor) return ToastText{"No visitor right now."};
  if (state.visitor->from_meadow) {
    return toast_text({ToastName{state.visitor->durivov.name}, " already lives in the Far Meadow."});
  }
  const double price = invite_price(state);
  if (auto refusal = price_refusal(state, price)) return ToastText{*std::move(refusal)};
  Durivov d = take_visitor(state, price);
  d.vx = 0.0f;
  d.vy = 0.0f;
  push_toast(state, toast_text({ToastName{d.name}, " joined the family and settled in at the Far Meadow."}));
  state.meadow_residents.push_back(FarMeadowResident{std::move(d), state.clock});
  return std::nullopt;
}

}  // namespace wendle
