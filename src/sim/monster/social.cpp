// Social life: wishes, friendships, best friends, pairing up and the Far Meadow.
#include "sim/monster/social.h"
#include "sim/village/lookup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/step/step_context.h"
#include "sim/village/economy.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr float wish_lapse_cooldown = 200.0f;
// A bond of 0.5 left alone loses 0.0003 a second, so it takes about 1650 seconds apart to sink to
// the floor below.
constexpr float friendship_decay = 0.0003f;  // per second apart
constexpr float friendship_floor = 0.005f;   // weaker friendships are forgotten
constexpr float heart_rise = 60.0f;

// The negated comparison also covers a grown_age of 0: at age 0 the quotient is NaN, the less-than
// fails and the monster counts as grown.
bool is_grown(const Durivov& d, const Tuning& tuning) { return !(d.age / tuning.grown_age < 1.0f); }

// A home id that no longer matches a building counts as no home, the same as having none set.
bool home_suits(const GameState& state, const Durivov& d) {
  if (!d.home) return false;
  const Building* b = find_building(state.village.buildings, *d.home);
  return b != nullptr && home_accepts(d.plan, b->kind);
}

// The lower id comes first, so (7, 3) and (3, 7) lead to the same friendship entry. Lookups must
// build their key here or they can miss it.
FriendKey friend_key(std::uint32_t a, std::uint32_t b) { return {std::min(a, b), std::max(a, b)}; }

// Sorted ids, for membership tests over every friendship entry.
std::vector<std::uint32_t> sorted_ids(const std::vector<Durivov>& monsters) {
  std::vector<std::uint32_t> ids;
  ids.reserve(monsters.size());
  for (const Durivov& d : monsters) ids.push_back(d.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<std::uint32_t> sorted_resident_ids(const std::vector<FarMeadowResident>& residents) {
  std::vector<std::uint32_t> ids;
  ids.reserve(residents.size());
  for (const FarMeadowResident& r : residents) ids.push_back(r.durivov.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The list must be in ascending order, as the two functions above return it; a binary search over
// unsorted ids can miss one that is there.
bool holds(const std::vector<std::uint32_t>& sorted, std::uint32_t id) {
  return std::binary_search(sorted.begin(), sorted.end(), id);
}

void add_heart(GameState& state, float x, float y, float age) { state.emotes.push_back(Emote{x, y, age}); }

double& food(GameState& state) { return state.village.stock[static_cast<std::size_t>(Resource::Food)]; }
double& essence(GameState& state) { return state.village.stock[static_cast<std::size_t>(Resource::Essence)]; }

// Gives the first reason that applies, or none if the monster may pair up. It changes nothing, so
// breed_pair can ask about both monsters before it commits.
std::optional<ToastText> breed_refusal(const GameState& state, std::uint32_t id) {
  const Durivov* d = find_monster(state.village.monsters, id);
  if (d == nullptr) return ToastText{"That monster is gone."};
  const ToastName name{d->name};
  if (!is_grown(*d, state.tuning)) return toast_text({name, " is too young."});
  if (std::holds_alternative<GoingToHatchery>(d->activity)) return toast_text({name, " is already pairing up."});
  if (is_away(*d)) return toast_text({name, " is off exploring."});
  return std::nullopt;
}

// The pointer leads into the given vector, so it must not be kept across a change to the
// buildings.
const Building* first_finished_hatchery(const std::vector<Building>& buildings) {
  for (const Building& b : buildings) {
    if (b.kind == BuildingKind::Hatchery && is_finished(b)) return &b;
  }
  return nullptr;
}

// A point just past the map edge, straight out from the world origin through the monster.
Point meadow_exit(const MapState& map, const Durivov& d) {
  // Within 1 unit of the origin the direction would be unreliable, or a division by zero, so the
  // exit defaults to straight along positive x.
  float dx = 1.0f;
  float dy = 0.0f;
  const float len = std::hypot(d.x, d.y);
  if (len >= 1.0f) {
    dx = d.x / len;
    dy = d.y / len;
  }
  // The smaller quotient is the edge met first, and 1.05 carries the point past it. With half
  // sizes 1000 and 600, a monster at (300, 400) has direction (0.6, 0.8); the quotients are about
  // 1667 and 750, so k is 787.5 and the exit (472.5, 630). The 0.001 floor keeps a direction along
  // one axis from dividing by zero.
  const float k = std::min(map.half_width / std::max(std::abs(dx), 0.001f),
                           map.half_height / std::max(std::abs(dy), 0.001f)) *
                  1.05f;
  return {dx * k, dy * k};
}

void forget_selection(UiState& ui, std::uint32_t id) {
  if (ui.selected_durivov == id) ui.selected_durivov.reset();
  std::erase(ui.breeding_pair, id);
  std::erase(ui.chosen_explorers, id);
}

// The wish a monster makes from the wishes that make sense for it now.
WishKind pick_wish(GameState& state, const Durivov& d) {
  // These three are on offer whatever the monster's state, so the list is never empty when the
  // index is drawn. Home and Friend join only while unmet, since wish_phase would otherwise grant
  // them at its next look.
  std::vector<WishKind> choices{WishKind::Snack, WishKind::Pat, WishKind::Splash};
  if (!home_suits(state, d)) choices.push_back(WishKind::Home);
  if (!state.best_friend_of.contains(d.id)) choices.push_back(WishKind::Friend);
  const float u = next_unit(state.live_rng);
  const std::size_t n = choices.size();
  return choices[table_index(u * static_cast<float>(n), n)];
}

// Only Home and Friend can be read off the state. The other kinds return false here and need a
// call to grant_wish from elsewhere, as splash_wish_phase does for splashes.
bool wish_fulfilled(const GameState& state, const Durivov& d) {
  if (d.wish == WishKind::Home) return home_suits(state, d);
  if (d.wish == WishKind::Friend) return state.best_friend_of.contains(d.id);
  return false;
}

// Two monsters without a home do not share one: both must be set before the ids are compared.
bool same_home(const Durivov& a, const Durivov& b) { return a.home && b.home && *a.home == *b.home; }

// Grows the friendship of every pair of candidates that stand near each other; returns the pairs met.
std::vector<FriendKey> meet_friends(GameState& state, float t) {
  auto& monsters = state.village.monsters;
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    // This relies on the order of the activity tags: those after JumpingInLeaves keep a monster
    // from making friends, so reordering or inserting activities changes who takes part.
    if (activity_tag(monsters[i].activity) <= activity_tag_of<JumpingInLeaves>) candidates.push_back(i);
  }
  std::vector<FriendKey> met;
  // Pairs in monster order: the heart draws below must not follow the map's order.
  for (std::size_t ci = 0; ci < candidates.size(); ++ci) {
    for (std::size_t cj = ci + 1; cj < candidates.size(); ++cj) {
      const Durivov& a = monsters[candidates[ci]];
      const Durivov& b = monsters[candidates[cj]];
      if (!(std::hypot(a.x - b.x, a.y - b.y) < friend_reach)) continue;
      const FriendKey key = friend_key(a.id, b.id);
      // A first meeting creates the entry at strength 0, which then grows through this reference.
      float& strength = state.friendships[key];
      const float old = strength;
      // From 0 to best friends takes 125 seconds together at 0.004 a second, or about 83 seconds
      // for a pair that shares a home.
      const float rate = same_home(a, b) ? 0.006f : 0.004f;
      strength = std::min(old + rate * t, 1.0f);
      const float mx = (a.x + b.x) * 0.5f;
      const float my = (a.y + b.y) * 0.5f - heart_rise;
      // True only in the pass that crosses the threshold, so the toast is not repeated while the
      // bond stays above it. A pair that fades below 0.5 and grows back is announced again.
      if (old < best_friend_bond && best_friend_bond <= strength) {
        const Durivov* first = find_monster(monsters, key.first);
        const Durivov* second = find_monster(monsters, key.second);
        if (first != nullptr && second != nullptr) {
          push_toast(state, toast_text({ToastName{first->name}, " and ", ToastName{second->name},
                                        " are best friends now!"}));
        }
        add_heart(state, mx, my, 0.0f);
      } else if (old >= best_friend_bond && next_unit(state.live_rng) < 0.02f * t) {
        // For a pair that was already best friends the chance is 0.02 per second, about one heart
        // in 50 seconds together. Other pairs draw no number, because the strength test comes
        // first.
        add_heart(state, mx, my, 0.0f);
      }
      met.push_back(key);
    }
  }
  // judge_friendships looks pairs up in this list by binary search, so it must leave here sorted.
  std::sort(met.begin(), met.end());
  return met;
}

// Friendships fade apart and end with a monster that is gone; those with a Far Meadow resident wait.
void judge_friendships(GameState& state, const std::vector<FriendKey>& met, float t) {
  const std::vector<std::uint32_t> home = sorted_ids(state.village.monsters);
  const std::vector<std::uint32_t> meadow = sorted_resident_ids(state.meadow_residents);
  const auto exists = [&](std::uint32_t id) { return holds(home, id) || holds(meadow, id); };
  for (auto it = state.friendships.begin(); it != state.friendships.end();) {
    const auto [a, b] = it->first;
    bool keep = true;
    // With a resident in the pair the bond neither fades nor needs a meeting; it stays as it is
    // while both monsters exist in the village or the meadow.
    if (holds(meadow, a) || holds(meadow, b)) {
      keep = exists(a) && exists(b);
    } else {
      const bool was_met = std::binary_search(met.begin(), met.end(), it->first);
      if (!was_met) it->second -= friendship_decay * t;
      // Having just met outranks the floor. A new pair gains 0.004 in a one-second pass, still
      // under 0.005, and would otherwise be erased before it could grow. If they part right after,
      // it drops to 0.0037 and is forgotten.
      keep = (was_met || it->second > friendship_floor) && holds(home, a) && holds(home, b);
    }
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    it = keep ? std::next(it) : state.friendships.erase(it);
  }
}

}  // namespace

void grant_wish(GameState& state, std::uint32_t id) {
  const float u = next_unit(state.live_rng);
  Durivov* d = find_monster(state.village.monsters, id);
  // The wish is cleared just below, so a second call for the same monster in one step pays nothing
  // more, though it still uses up a random number.
  if (d == nullptr || d->wish == WishKind::None) return;
  d->wish = WishKind::None;
  d->wish_age = 0.0f;
  d->wish_cooldown = 240.0f + 240.0f * u;
  d->mood = std::min(d->mood + 0.3f, 1.0f);
  essence(state) += 1.0;
  // Smaller y is higher up: the body's radius and its distance to the ground are taken off to put
  // the hearts above the monster.
  const float h = d->y - (durivov_visual_radius(d->plan) + d->rig.ground);
  add_heart(state, d->x - 16.0f, h, 0.0f);
  add_heart(state, d->x, h, -0.15f);
  add_heart(state, d->x + 16.0f, h, -0.30f);
  push_cue(state, SoundCue{1, d->x, d->y, chime_cue});
  push_toast(state, toast_text({ToastName{d->name}, "'s wish came true! +1 essence"}));
}

float friendship(const GameState& state, std::uint32_t a, std::uint32_t b) {
  const auto it = state.friendships.find(friend_key(a, b));
  return it == state.friendships.end() ? 0.0f : it->second;
}

void best_friends(GameState& state) {
  const std::vector<std::uint32_t> meadow = sorted_resident_ids(state.meadow_residents);
  struct Offer {
    std::uint32_t friend_id;
    float strength;
  };
  std::map<std::uint32_t, Offer> best;
  // Keeps the strongest offer seen so far for one monster. The first offer is stored by
  // try_emplace; later ones replace it only if stronger, or equal with a lower id, so the result
  // does not depend on the order of the friendships.
  const auto offer = [&](std::uint32_t to, std::uint32_t from, float strength) {
    const auto [it, fresh] = best.try_emplace(to, Offer{from, strength});
    Offer& o = it->second;
    if (!fresh && (strength > o.strength || (strength == o.strength && from < o.friend_id))) o = {from, strength};
  };
  for (const auto& [key, strength] : state.friendships) {
    if (!(strength >= best_friend_bond) || holds(meadow, key.first) || holds(meadow, key.second)) continue;
    // Each bond is offered both ways, yet the outcome need not be mutual. With A-B at 0.6 and B-C
    // at 0.8, A's best friend is B while B's is C.
    offer(key.first, key.second, strength);
    offer(key.second, key.first, strength);
  }
  state.best_friend_of.clear();
  for (const auto& [id, o] : best) state.best_friend_of.emplace(id, o.friend_id);
}

// The checks run before anything is changed, so a refusal leaves the Food and both monsters as
// they were.
std::optional<ToastText> breed_pair(GameState& state, std::uint32_t a, std::uint32_t b) {
  if (a == b) return ToastText{"Pick two different monsters."};
  const Building* hatchery = first_finished_hatchery(state.village.buildings);
  if (hatchery == nullptr) return ToastText{"Build a Hatchery first."};
  for (const std::uint32_t id : {a, b}) {
    if (auto refusal = breed_refusal(state, id)) return refusal;
  }
  if (auto refusal = housing_check(state)) return ToastText{*std::move(refusal)};
  double price = state.tuning.breed_food;
  // Best friends pay half, rounded so that the price taken and the price named in the refusal are
  // the same number.
  if (friendship(state, a, b) >= best_friend_bond) price = round_half_away(price / 2.0);
  if (!can_afford(state.village.stock, Goods{price, 0.0, 0.0, 0.0})) {
    return ToastText{fmt::format("Breeding needs {} food.", price)};
  }
  food(state) -= price;
  const std::uint32_t hatchery_id = hatchery->id;
  // The two monsters point at each other: for ids 3 and 9, monster 3 gets partner 9 and monster 9
  // gets partner 3, both with the same Hatchery.
  for (const auto& [self, partner] : {std::pair{a, b}, std::pair{b, a}}) {
    Durivov* d = find_monster(state.village.monsters, self);
    if (d == nullptr) continue;  // breed_refusal has already turned away a missing monster
    d->activity = GoingToHatchery{partner, hatchery_id};
    d->at_hatchery = false;
  }
  return std::nullopt;
}

std::optional<ToastText> can_send_away(const std::vector<Durivov>& monsters, std::uint32_t id) {
  const Durivov* d = find_monster(monsters, id);
  if (d == nullptr) return ToastText{"That monster is gone."};
  const ToastName name{d->name};
  if (std::holds_alternative<GoingToMeadow>(d->activity) || std::holds_alternative<LeavingForMeadow>(d->activity)) {
    return toast_text({name, " is already on the way."});
  }
  if (std::holds_alternative<SettingOff>(d->activity) || std::holds_alternative<Exploring>(d->activity)) {
    return toast_text({name, " is off exploring."});
  }
  if (std::holds_alternative<GoingToHatchery>(d->activity)) {
    return toast_text({name, " is pairing up at the hatchery."});
  }
  // The count takes in the monster that wants to leave, hence a limit of 2: one must remain after
  // it has gone.
  const auto at_home = std::count_if(monsters.begin(), monsters.end(), [](const Durivov& m) { return !is_away(m); });
  if (at_home < 2) return ToastText{"Keep at least one monster at home."};
  return std::nullopt;
}

std::optional<ToastText> send_to_far_meadow(GameState& state, std::uint32_t id) {
  if (auto refusal = can_send_away(state.village.monsters, id)) return refusal;
  Durivov* d = find_monster(state.village.monsters, id);
  if (d == nullptr) return ToastText{"That monster is gone."};  // can_send_away says so first
  const Point exit = meadow_exit(state.map, *d);
  // The monster stays in the village list during the walk. It changes lists in
  // move_departing_to_far_meadow, once its activity has become LeavingForMeadow.
  d->activity = GoingToMeadow{exit.x, exit.y};
  d->wish = WishKind::None;
  d->wish_age = 0.0f;
  forget_selection(state.ui, id);
  push_toast(state, toast_text({ToastName{d->name}, " set off for the Far Meadow."}));
  return std::nullopt;
}

void move_departing_to_far_meadow(GameState& state) {
  auto& monsters = state.village.monsters;
  const auto leaving = [](const Durivov& d) { return std::holds_alternative<LeavingForMeadow>(d.activity); };
  if (std::none_of(monsters.begin(), monsters.end(), leaving)) return;
  std::vector<Durivov> staying;
  std::vector<Durivov> gone;
  staying.reserve(monsters.size());
  // Splits the list in two while keeping the order of those who stay, which other passes depend on
  // for their random draws. The old list holds moved-from monsters until the next line replaces
  // it.
  for (Durivov& d : monsters) (leaving(d) ? gone : staying).push_back(std::move(d));
  monsters = std::move(staying);
  for (Durivov& d : gone) {
    d.home.reset();
    d.carry = carry_nothing;
    d.carry_amount = 0.0f;
    d.help_job = Job::None;
    d.vx = 0.0f;
    d.vy = 0.0f;
    d.activity = Loafing{0.5f};
    state.best_friend_of.erase(d.id);
    // The toast needs the name, so it must come before the monster is moved into the residents.
    push_toast(state, toast_text({ToastName{d.name}, " settled in happily at the Far Meadow."}));
    state.meadow_residents.push_back(FarMeadowResident{std::move(d), state.clock});
  }
  // Runs after the whole group has become residents, so that former best friends left behind are
  // matched anew without them.
  best_friends(state);
}

std::optional<std::string> call_home(GameState& state, std::uint32_t id) {
  auto& residents = state.meadow_residents;
  const auto it = std::find_if(residents.begin(), residents.end(),
                               [&](const FarMeadowResident& r) { return r.durivov.id == id; });
  if (it == residents.end()) return std::string("That monster isn't in the Far Meadow.");
  // Asked before the resident is taken out, so a full village leaves it in the meadow.
  if (auto refusal = housing_check(state)) return refusal;
  Durivov d = std::move(it->durivov);
  residents.erase(it);
  if (state.visitor && state.visitor->from_meadow && state.visitor->durivov.id == id) {
    // Home from its visit: it stays where it stands, as it looks now.
    const Durivov& v = state.visitor->durivov;
    // The visitor is a separate copy of the monster. Its position and looks are taken over before
    // the reset below, which ends the life of v.
    d.x = v.x;
    d.y = v.y;
    d.plan = v.plan;
    d.rig = v.rig;
    state.visitor.reset();
    state.ui.visitor_card = 0;
  } else {
    d.rig = rig_new(d.plan, d.x, d.y);
  }
  d.home.reset();
  d.wish = WishKind::None;
  d.wish_age = 0.0f;
  d.activity = Loafing{0.5f};
  d.vx = 0.0f;
  d.vy = 0.0f;
  d.hunger = std::min(d.hunger, 0.3f);
  d.mood = std::min(d.mood + 0.2f, 1.0f);
  // Position and name are read now because the monster is moved into the village before the cue
  // and toast are pushed.
  const float x = d.x;
  const float y = d.y;
  ToastText text = toast_text({ToastName{d.name}, " came home from the Far Meadow!"});
  state.village.monsters.push_back(std::move(d));
  // No longer a resident, the monster has its waiting friendships counted again at once.
  best_friends(state);
  push_cue(state, SoundCue{1, x, y, 8});
  push_toast(state, std::move(text));
  return std::nullopt;
}

// The division rounds down: 11 monsters may have 2 wishes waiting, while 3 monsters, or none,
// still give a limit of 1.
std::size_t wish_limit(std::size_t monsters) { return std::max<std::size_t>(monsters / 4, 1); }

void wish_phase(GameState& state, float dt) {
  auto& monsters = state.village.monsters;
  state.wish_timer -= dt;
  // Counted before the loop, so a wish that ends in this step makes room only from the next one.
  const auto active = static_cast<std::size_t>(
      std::count_if(monsters.begin(), monsters.end(), [](const Durivov& d) { return d.wish != WishKind::None; }));
  const bool room = active < wish_limit(monsters.size()) && state.wish_timer <= 0.0f;
  std::optional<std::uint32_t> wisher;
  std::vector<std::uint32_t> granted;
  for (Durivov& d : monsters) {
    // Asleep, away or young: the wish and its timers wait.
    if (is_away(d) || std::holds_alternative<Sleeping>(d.activity) || !is_grown(d, state.tuning)) continue;
    if (d.wish == WishKind::None) {
      d.wish_cooldown -= dt;
      // At most one monster starts a wish per step: the first in village order whose cooldown has
      // run out.
      if (!wisher && room && d.wish_cooldown <= 0.0f) wisher = d.id;
    } else if (wish_fulfilled(state, d)) {
      granted.push_back(d.id);
    } else {
      // Despite the name this counts down: it starts at wish_life and the wish lapses at 0.
      d.wish_age -= dt;
      if (d.wish_age <= 0.0f) {
        d.wish = WishKind::None;
        d.wish_age = 0.0f;
        d.wish_cooldown = wish_lapse_cooldown;
      }
    }
  }
  // Grants come before the new wish, so their random draws precede those of pick_wish and the
  // timer. Swapping them would change the results drawn from the live stream.
  for (const std::uint32_t id : granted) grant_wish(state, id);
  if (!wisher) return;
  // Needs no null check: the id was taken from this list in the loop above, and granting wishes
  // removes no monster.
  Durivov* d = find_monster(monsters, *wisher);
  d->wish = pick_wish(state, *d);
  d->wish_age = wish_life;
  // Leaves 25 to 50 seconds before the village may make another wish.
  state.wish_timer = 25.0f + 25.0f * next_unit(state.live_rng);
}

// The order matters: the pairs met are spared from fading, and best friends are picked from the
// strengths left after both steps.
void friendship_pass(GameState& state, float t) {
  const std::vector<FriendKey> met = meet_friends(state, t);
  judge_friendships(state, met, t);
  best_friends(state);
}

void friendship_phase(GameState& state, float dt) {
  state.friendship_timer += dt;
  if (!(state.friendship_timer >= 1.0f)) return;
  // The pass covers the time really gathered, not a flat second. With steps of 0.3 it runs at 1.2
  // and grows or fades bonds by 1.2 seconds, so resetting to 0 loses nothing.
  const float t = state.friendship_timer;
  state.friendship_timer = 0.0f;
  friendship_pass(state, t);
}

void splash_wish_phase(GameState& state, StepMaps& maps) {
  // grant_wish does not look at the kind of wish, so whoever fills this queue must list only
  // monsters wishing for a splash.
  for (const std::uint32_t id : maps.queues.splash_wishes) grant_wish(state, id);
}

// Departures go first, so a monster leaving this step gets no wish and meets nobody. Friendships
// go last, so a Friend wish met by this pass is granted in a later step.
void social_phases(GameState& state, StepMaps&, float dt) {
  move_departing_to_far_meadow(state);
  wish_phase(state, dt);
  friendship_phase(state, dt);
}

}  // namespace wendle
