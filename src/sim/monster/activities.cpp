/*
 * Advances one monster by one time step of the activity it holds. run_activity picks the handler
 * for the variant in d.activity: walking handlers steer until they arrive and then store the
 * activity to do there, while timed ones count seconds or work and end in decide, which picks what
 * comes next. Handlers with a target id look it up again on each step, as the target may have gone
 * or changed. Stock, gains, queues and claims are shared through the step's context, and handlers
 * that hold a claim on a node, field or prey release it before they decide.
 */
#include "sim/monster/activities.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include <fmt/format.h>

#include "base/hash.h"
#include "base/numeric.h"
#include "sim/monster/decide.h"
#include "sim/monster/needs.h"
#include "sim/monster/steering.h"
#include "sim/rng.h"
#include "sim/village/fish.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

// ---- Shared pieces -------------------------------------------------------------------------------

void decide(Durivov& d, ActivityStep& s, bool leisure = true) { decide_activity(d, s.ctx, leisure); }

void stand(Durivov& d) {
  d.vx = 0.0f;
  d.vy = 0.0f;
}

// Sets a token speed whose sign shows which way the monster looks. The callers place the monster
// themselves or leave it where it stands, so it does not walk off.
void face(Durivov& d, bool left) {
  d.vx = left ? -2.5f : 2.5f;
  d.vy = 0.0f;
}

bool walk(Durivov& d, ActivityStep& s, Point to, float arrive, float pace_factor = 1.0f) {
  return steer_durivov(d, to.x, to.y, arrive, s.pace * pace_factor, s.ponds, s.dt);
}

void cheer(Durivov& d, float amount) { d.mood = std::min(d.mood + amount, 1.0f); }

// The one-shot events fire on the step whose time crosses their moment, never again after it.
bool passes(float before, float after, float moment) { return before < moment && after >= moment; }

Building* building(ActivityStep& s, std::uint32_t id) { return find_building(s.ctx.buildings, id); }

Building* finished_building(ActivityStep& s, std::uint32_t id) {
  Building* b = building(s, id);
  return b != nullptr && is_finished(*b) ? b : nullptr;
}

Point spot_at(const Durivov& d, const Building& b, float scale = 1.0f) {
  return work_spot(d, b.x, b.y, footprint_radius(b) * scale, b.kind);
}

// A node without a planter is wild and passes at once; one with a planter must be both planted and
// fully grown.
bool is_grown_tree_if_planted(const WorldNode& n) {
  return !n.planter || (n.planted != 0 && n.growth >= 1.0f);
}

void carry(Durivov& d, Resource good, float amount) {
  d.carry = good;
  d.carry_amount = amount;
}

double& stock_of(ActivityStep& s, Resource r) { return s.ctx.stock[static_cast<std::size_t>(r)]; }
double& gain_of(ActivityStep& s, Resource r) { return s.ctx.gains[static_cast<std::size_t>(r)]; }

float level_of(const ActivityStep& s, UpgradeKind kind) {
  return static_cast<float>(upgrade_level(s.ctx.upgrade_levels, kind));
}

Job working(const Durivov& d) { return d.help_job != Job::None ? d.help_job : d.job; }

std::optional<Point> leaf_spot(const ActivityStep& s, const WorldNode& tree) {
  return leaf_pile_spot(s.state, tree.x, tree.y, tree.scale);
}

// ---- Walking --------------------------------------------------------------------------------------

void run(Durivov& d, ActivityStep& s, Wandering& w) {
  // Moves the stored goal itself out to 240 x size, so a goal 60 to the right of a Hearth of size
  // 1 becomes 240 to the right and later steps leave it there. The break means that the first
  // Hearth in the list is the one that counts.
  for (const Building& b : s.ctx.buildings) {
    if (b.kind != BuildingKind::Hearth) continue;
    const float least = 240.0f * b.size;
    const float dx = w.x - b.x;
    const float dy = w.y - b.y;
    const float d2 = dx * dx + dy * dy;
    const float dist = std::sqrt(d2);
    if (dist < least) {
      // Out of the Hearth's way; straight to its right when the point is its very centre.
      w.x = d2 <= 0.001f ? b.x + least : b.x + dx / dist * least;
      w.y = d2 <= 0.001f ? b.y : b.y + dy / dist * least;
    }
    break;
  }
  if (walk(d, s, {w.x, w.y}, 8.0f, 0.5f)) d.activity = Loafing{1.0f + 3.0f * next_unit(s.ctx.rng)};
}

void run(Durivov& d, ActivityStep& s, HeadingOut& h) {
  const WorldNode* n = find_node(s.ctx.map.nodes, h.node);
  // Another monster may have emptied the node during the walk. The claim is given back on this
  // path, but kept on arrival because Gathering releases it when the work is done.
  if (n == nullptr || n->amount < 1.0f || !is_grown_tree_if_planted(*n)) {
    release_target(s.ctx.claims, h.node);
    decide(d, s);
    return;
  }
  if (walk(d, s, {n->x, n->y}, n->scale * 30.0f + 0.3f * s.reach + 6.0f)) d.activity = Gathering{h.node, 0.0f};
}

void run(Durivov& d, ActivityStep& s, GoingToFields& g) {
  const Building* b = building(s, g.building);
  if (b == nullptr) {
    release_target(s.ctx.claims, g.building);
    decide(d, s);
    return;
  }
  if (walk(d, s, {b->x, b->y}, 0.6f * footprint_radius(*b) + 0.3f * s.reach + 6.0f)) {
    d.activity = TendingCrops{g.building, 0.0f};
  }
}

void run(Durivov& d, ActivityStep& s, GoingToBuild& g) {
  const Building* b = building(s, g.building);
  if (b == nullptr || b->progress >= 1.0f) {
    decide(d, s);
    return;
  }
  if (walk(d, s, {b->x, b->y}, footprint_radius(*b) + 0.3f * s.reach + 6.0f)) d.activity = Constructing{g.building};
}

// Into the store as far as it has room; the deliverer is credited with the whole load all the same.
void deliver(Durivov& d, ActivityStep& s) {
  // The hands are emptied before anything else, so decide sees a monster without a load on both
  // ways out.
  const Resource good = d.carry;
  const auto load = static_cast<double>(d.carry_amount);
  d.carry = carry_nothing;
  d.carry_amount = 0.0f;
  if (good == carry_nothing || static_cast<std::uint8_t>(good) >= resource_count) {
    decide(d, s);
    return;
  }
  const double cap = good == Resource::Essence ? std::numeric_limits<double>::max() : s.ctx.storage_capacity;
  double& stock = stock_of(s, good);
  const double old = stock;
  // The inner max keeps a stock that is already over capacity from being cut. With a cap of 100, a
  // stock of 95 and a load of 10 give 100, a gain of 5 and 10 delivered; a stock of 120 stays at
  // 120.
  stock = std::min(old + load, std::max(old, cap));
  gain_of(s, good) += stock - old;
  d.delivered += static_cast<float>(load);
  decide(d, s);
}

void run(Durivov& d, ActivityStep& s, HaulingGoods& h) {
  const Building* b = building(s, h.building);
  if (b == nullptr) {
    decide(d, s);
    return;
  }
  if (walk(d, s, spot_at(d, *b), 12.0f)) deliver(d, s);
}

void eat(Durivov& d, ActivityStep& s) {
  // A hunger of 0.7 asks for one full meal of appetite x meal_size, and a hunger of 0.35 for half
  // of it.
  const double wanted = static_cast<double>(d.plan.appetite) * s.ctx.tuning.meal_size * static_cast<double>(d.hunger) / 0.7;
  double& food = stock_of(s, Resource::Food);
  const double eaten = std::max(std::min(wanted, food), 0.0);
  food -= eaten;
  gain_of(s, Resource::Food) -= eaten;
  if (eaten > 0.0) {
    const auto hunger = static_cast<double>(d.hunger);
    // Hunger falls by the share of the meal that was there: 0.7 with half the wanted Food becomes
    // 0.35. An empty store leads to decide with the hunger unchanged.
    const double left = hunger - hunger * eaten / std::max(wanted, 1e-6);
    d.hunger = std::max(static_cast<float>(left), 0.0f);
    d.activity = Eating{1.5f};
  } else {
    decide(d, s);
  }
}

void run(Durivov& d, ActivityStep& s, GoingToEat& g) {
  const Building* b = building(s, g.building);
  if (b == nullptr) {
    decide(d, s);
    return;
  }
  if (walk(d, s, spot_at(d, *b), 12.0f)) eat(d, s);
}

void run(Durivov& d, ActivityStep& s, GoingToBed& g) {
  const Building* b = building(s, g.building);
  if (b == nullptr) {
    stand(d);
    d.activity = Sleeping{};
    return;
  }
  if (walk(d, s, spot_at(d, *b), 8.0f)) d.activity = Sleeping{};
}

void run(Durivov& d, ActivityStep& s, GoingToHatchery& g) {
  const Building* b = building(s, g.hatchery);
  if (b == nullptr) {
    d.at_hatchery = false;
    // Deciding keeps a walk to the Hatchery, so drop the walk first or the monster would wait forever.
    d.activity = Loafing{0.0f};
    decide(d, s);
    return;
  }
  const float r = footprint_radius(*b);
  const float side = d.id % 2u == 1u ? 0.8f * r : -0.8f * r;
  if (walk(d, s, {b->x + side, b->y + 0.35f * r}, 10.0f)) d.at_hatchery = true;
}

Point splash_spot(const Durivov& d, const Building& pond) {
  if (!pond.has_splash_pad) return spot_at(d, pond, 0.8f);
  const float r = footprint_radius(pond);
  // The scatter comes from the id, not from the random generator, because the spot is worked out
  // anew on each step of the walk and must not jump about. For a radius of 100 it centres on x -
  // 207 and y + 16 from the pond, within 50 and 25 either way.
  const float h1 = hash_unit(hash_lowbias(d.id * 0x9e3779b9u));
  const float h2 = hash_unit(hash_lowbias(d.id ^ 0x51ed270bu));
  return {pond.x - (1.15f * r + 92.0f) + (h1 - 0.5f) * 100.0f, pond.y + 16.0f + (h2 - 0.5f) * 50.0f};
}

void run(Durivov& d, ActivityStep& s, GoingToSplash& g) {
  const Building* p = finished_building(s, g.pond);
  if (p == nullptr) {
    decide(d, s);
    return;
  }
  if (walk(d, s, splash_spot(d, *p), 10.0f)) d.activity = Splashing{g.pond, p->has_splash_pad ? 6.0f : 4.0f};
}

// The length of the play itself. run_playing treats whatever play_start gives beyond it as waiting
// time, so games where both are equal start at once.
float play_cycle(BuildingKind kind) { return kind == BuildingKind::Slide ? 13.2f : 10.0f; }

float play_start(BuildingKind kind) {
  if (kind == BuildingKind::Slide) return 13.2f;
  // The pair games wait up to 25 s for a partner before the 10 s of play.
  if (kind == BuildingKind::Seesaw || kind == BuildingKind::Tetherball) return 35.0f;
  return 10.0f;
}

void run(Durivov& d, ActivityStep& s, GoingToPlay& g) {
  const Building* b = finished_building(s, g.building);
  if (b == nullptr) {
    decide(d, s);
    return;
  }
  const PlayPose seat = play_pose(b->kind, g.seat, 0.0f, 0.0);
  if (walk(d, s, {b->x + seat.dx, b->y + seat.dy}, 8.0f)) d.activity = Playing{g.building, g.seat, play_start(b->kind)};
}

bool has_dock(const Building* b) { return b != nullptr && b->kind == BuildingKind::Pond && b->has_dock; }

Point dock_place(const Building& pond, std::uint8_t place) {
  const float r = footprint_radius(pond);
  return place == 0 ? Point{pond.x + 0.345f * r + 22.0f, pond.y + 4.0f}
                    : Point{pond.x + 0.345f * r + 52.0f, pond.y + 32.0f};
}

void run(Durivov& d, ActivityStep& s, GoingFishing& g) {
  const Building* p = finished_building(s, g.pond);
  if (!has_dock(p)) {
    decide(d, s);
    return;
  }
  if (walk(d, s, dock_place(*p, g.place), 8.0f)) {
    const float bite = 3.0f + 5.0f * next_unit(s.ctx.rng);
    const std::uint8_t fish = pick_fish(s.ctx.rng);
    d.activity = Fishing{g.pond, g.place, fish, 0.0f, bite};
  }
}

void run(Durivov& d, ActivityStep& s, GoingToWish& g) {
  const Building* w = finished_building(s, g.well);
  if (w == nullptr) {
    decide(d, s);
    return;
  }
  if (walk(d, s, spot_at(d, *w, 0.9f), 10.0f)) d.activity = MakingWish{g.well, 0.0f};
}

bool waits_for_planting(const WorldNode* n) { return n != nullptr && n->planter && n->planted == 0; }

void run(Durivov& d, ActivityStep& s, FetchingSapling& f) {
  if (!waits_for_planting(find_node(s.ctx.map.nodes, f.spot))) {
    decide(d, s);
    return;
  }
  const Building* nursery = nullptr;
  float best = 0.0f;
  // The nearest nursery is looked for again on each step, so one that is finished or removed
  // during the walk is taken into account. With none the monster goes straight to the planting
  // spot.
  for (const Building& b : s.ctx.buildings) {
    if (b.kind != BuildingKind::TreeNursery || !is_finished(b)) continue;
    const float dist = distance(d.x, d.y, b.x, b.y);
    if (nursery == nullptr || dist < best) {
      nursery = &b;
      best = dist;
    }
  }
  if (nursery == nullptr) {
    d.activity = GoingToPlant{f.spot};
    return;
  }
  const float r = footprint_radius(*nursery);
  if (walk(d, s, {nursery->x, nursery->y + 0.45f * r}, 0.5f * r + 0.3f * s.reach + 6.0f)) {
    d.activity = GoingToPlant{f.spot};
  }
}

void run(Durivov& d, ActivityStep& s, GoingToPlant& g) {
  const WorldNode* n = find_node(s.ctx.map.nodes, g.spot);
  if (!waits_for_planting(n)) {
    decide(d, s);
    return;
  }
  const float off = 0.6f * s.reach + 26.0f;
  const Point to = d.x < n->x ? Point{n->x - off, n->y + 4.0f} : Point{n->x + off, n->y + 4.0f};
  if (walk(d, s, to, 8.0f)) d.activity = PlantingTree{g.spot, 0.0f};
}

void run(Durivov& d, ActivityStep& s, PickingBuckeye& p) {
  const WorldNode* n = find_node(s.ctx.map.nodes, p.tree);
  if (n == nullptr) {
    decide(d, s);
    return;
  }
  if (walk(d, s, {n->x - 40.0f * n->scale, n->y + 18.0f}, 10.0f)) {
    d.has_buckeye = true;
    d.activity = GoingToWish{p.well};
  }
}

void run(Durivov& d, ActivityStep& s, GoingToLeafPile& g) {
  const WorldNode* n = find_node(s.ctx.map.nodes, g.tree);
  const std::optional<Point> spot = n != nullptr ? leaf_spot(s, *n) : std::nullopt;
  if (!spot) {
    decide(d, s);
    return;
  }
  // The run-up starts 120 left of the pile, exactly where JumpingInLeaves places the monster at
  // time zero.
  if (walk(d, s, {spot->x - 120.0f, spot->y}, 10.0f)) d.activity = JumpingInLeaves{g.tree, 0.0f};
}

void run(Durivov& d, ActivityStep& s, SettingOff& g) {
  if (walk(d, s, {g.x, g.y}, 20.0f)) d.activity = Exploring{};
}

void run(Durivov& d, ActivityStep& s, GoingToMeadow& g) {
  if (walk(d, s, {g.x, g.y}, 20.0f)) d.activity = LeavingForMeadow{};
}

// ---- Timed and working ----------------------------------------------------------------------------

void count_down(Durivov& d, ActivityStep& s, float& seconds_left) {
  stand(d);
  // seconds_left lives inside d.activity, so decide comes last and nothing may read the reference
  // after it.
  seconds_left -= s.dt;
  if (!(seconds_left > 0.0f)) decide(d, s);
}

void run(Durivov& d, ActivityStep& s, Loafing& l) { count_down(d, s, l.seconds_left); }
void run(Durivov& d, ActivityStep& s, Stretching& l) { count_down(d, s, l.seconds_left); }
void run(Durivov& d, ActivityStep& s, Eating& l) { count_down(d, s, l.seconds_left); }

float regrow_time(const WorldNode& n, const Tuning& t) {
  switch (n.kind) {
    case WorldNodeKind::Bush: return t.bush_regrow;
    case WorldNodeKind::Tree: return n.planter ? t.tree_regrow * 0.5f : t.tree_regrow;
    default: return t.rock_regrow;
  }
}

Resource good_of(WorldNodeKind kind) {
  switch (kind) {
    case WorldNodeKind::Bush: return Resource::Food;
    case WorldNodeKind::Tree: return Resource::Wood;
    default: return Resource::Stone;
  }
}

void run(Durivov& d, ActivityStep& s, Gathering& g) {
  stand(d);
  // The floor of 0.3 lets even a poorly suited monster finish. Mood scales the pace from 0.7 to
  // 1.3, so aptitude 1 with mood 0.5 does one unit of work per second.
  const float a = std::max(job_aptitude(working(d), d.plan), 0.3f);
  g.work += s.dt * a * (0.7f + 0.6f * d.mood);
  WorldNode* n = find_node(s.ctx.map.nodes, g.node);
  if (n != nullptr) n->wiggle = std::max(n->wiggle, 0.3f);
  if (g.work < s.ctx.tuning.gather_time) return;
  // The claim goes back before the node is checked again, so both ways out leave it free.
  const std::uint32_t node = g.node;
  release_target(s.ctx.claims, node);
  // Others may have emptied the node meanwhile: then there is nothing to carry home.
  if (n == nullptr || n->amount < 1.0f || !is_grown_tree_if_planted(*n)) {
    decide(d, s);
    return;
  }
  n->amount -= 1.0f;
  if (n->amount < 1.0f) n->regrow_timer = regrow_time(*n, s.ctx.tuning);
  const Tuning& t = s.ctx.tuning;
  // Aptitude counts up to 2, giving factors from 0.72 to 1.4. With a carry_load of 10, aptitude 2
  // and one level of each upgrade the load is 1.4 x 12 x 1.25 = 21.
  const float load = (0.6f + 0.4f * std::min(a, 2.0f)) * (t.carry_load + 2.0f * level_of(s, UpgradeKind::StrongBacks)) *
                     (1.0f + 0.25f * level_of(s, UpgradeKind::BerryLore));
  carry(d, good_of(n->kind), load);
  decide(d, s);
}

bool sheltered(const std::vector<Building>& buildings, const Critter& c) {
  return std::any_of(buildings.begin(), buildings.end(), [&](const Building& b) {
    return b.kind == BuildingKind::BirdFeeder && is_finished(b) && distance(c.x, c.y, b.x, b.y) < 260.0f;
  });
}

void run(Durivov& d, ActivityStep& s, Hunting& h) {
  auto& critters = s.ctx.map.critters;
  const auto it = std::find_if(critters.begin(), critters.end(), [&](const Critter& c) { return c.id == h.critter; });
  const std::uint32_t id = h.critter;
  if (it == critters.end() || sheltered(s.ctx.buildings, *it)) {
    release_target(s.ctx.claims, id);
    decide(d, s, false);
    return;
  }
  if (!walk(d, s, {it->x, it->y}, 14.0f + 0.45f * s.reach, 1.3f)) {
    const float dist = distance(d.x, d.y, it->x, it->y);
    // The chase is given up once the prey is over 700 farther off than the closest it has been:
    // with a closest distance of 200, beyond 900.
    if (dist > h.closest + 700.0f) {
      release_target(s.ctx.claims, id);
      decide(d, s, false);
    } else {
      h.closest = std::min(h.closest, dist);
    }
    return;
  }
  // Read before the swap below, which overwrites the caught critter with the last one. That
  // removal is cheap but changes the order of the list, so critters are found by id and not by
  // position.
  const bool perched = it->perch.has_value();
  const float scale = it->scale;
  *it = critters.back();
  critters.pop_back();
  if (!perched) s.ctx.map.prey_due.push_back(s.ctx.tuning.prey_delay);
  release_target(s.ctx.claims, id);
  const float food = (0.7f + 0.3f * std::min(d.plan.hunt, 2.5f)) * s.ctx.tuning.hunt_food * scale *
                     (1.0f + 0.25f * level_of(s, UpgradeKind::SharpClaws));
  carry(d, Resource::Food, food);
  decide(d, s);
}

void tend_nursery(Durivov& d, ActivityStep& s, Building& b, float a, float seconds) {
  const std::uint8_t cap = s.ctx.tuning.nursery_capacity;
  if (b.saplings < cap) {
    // Growth stays with the building, so it carries over from one worker to the next. At aptitude
    // 1 and mood 0.5 a sapling takes nursery_time / 8, or 10 seconds for a time of 80.
    b.crop_growth = std::min(b.crop_growth + s.dt * a * (0.7f + 0.6f * d.mood) * 8.0f / s.ctx.tuning.nursery_time, 1.0f);
    if (b.crop_growth >= 1.0f) {
      b.crop_growth = 0.0f;
      ++b.saplings;
    }
  }
  if (seconds > 6.0f || b.saplings >= cap) {
    release_target(s.ctx.claims, b.id);
    decide(d, s);
  }
}

void tend_farm(Durivov& d, ActivityStep& s, Building& b, float a, float seconds) {
  const Tuning& t = s.ctx.tuning;
  const float bonus = near_tulip_tree(s.ctx.tulip_spots, b.x, b.y) ? 1.25f : 1.0f;
  // At aptitude 1 and mood 0.5 a crop_time of 60 takes 60 / 1.5 = 40 seconds of tending, or 32
  // near a tulip tree. That is longer than one shift of about 6 seconds, so growth is kept in the
  // building between shifts.
  b.crop_growth = std::min(b.crop_growth + s.dt * a * (0.7f + 0.6f * d.mood) * bonus / t.crop_time * 1.5f, 1.0f);
  if (b.crop_growth >= 1.0f) {
    b.crop_growth = 0.0f;
    const double level = static_cast<double>(b.level) - 1.0;
    // For aptitude 2, level 3 and a harvest_food of 10 this is 1.3 x 1.4 x 10 = 18.2.
    const double food = (0.7 + 0.3 * std::min(static_cast<double>(a), 2.0)) * (1.0 + 0.2 * level) * t.harvest_food;
    carry(d, Resource::Food, static_cast<float>(food));
    release_target(s.ctx.claims, b.id);
    decide(d, s);
  } else if (seconds > 6.0f) {
    release_target(s.ctx.claims, b.id);
    decide(d, s);
  }
}

void run(Durivov& d, ActivityStep& s, TendingCrops& c) {
  stand(d);
  c.seconds += s.dt;
  const float seconds = c.seconds;
  const float a = job_aptitude(working(d), d.plan);
  Building* b = building(s, c.building);
  if (b == nullptr) {
    release_target(s.ctx.claims, c.building);
    decide(d, s);
  } else if (b->kind == BuildingKind::TreeNursery) {
    tend_nursery(d, s, *b, a, seconds);
  } else {
    tend_farm(d, s, *b, a, seconds);
  }
}

void run(Durivov& d, ActivityStep& s, Constructing& c) {
  stand(d);
  Building* b = building(s, c.building);
  if (b == nullptr || b->progress >= 1.0f) {
    decide(d, s);
    return;
  }
  // Strength 1 and farm 1 give a skill of 1.0; level 3 doubles the effort. A build_time of 30 then
  // takes one builder with mood 0.5 about 60 seconds, and several builders add to the same
  // progress.
  const float skill = 0.5f + 0.5f * (0.6f * d.plan.strength + 0.4f * d.plan.farm);
  const float effort = s.ctx.tuning.build_time * (1.0f + 0.5f * (static_cast<float>(b->level) - 1.0f));
  b->progress = std::min(b->progress + s.dt * skill * (0.7f + 0.6f * d.mood) / effort, 1.0f);
  // The builder whose step completes the building sends the message; others still at work meet the
  // check above on their next step and just decide.
  if (b->progress >= 1.0f) {
    s.ctx.queues.messages.push_back({fmt::format("{} finished!", building_info(b->kind).name)});
    decide(d, s);
  }
}

void run(Durivov& d, ActivityStep& s, Sleeping&) {
  stand(d);
  const float homed = d.home ? 1.0f : 0.6f;
  const float cozy = 1.0f + 0.25f * level_of(s, UpgradeKind::CozyBedding);
  // From empty to full takes 40 seconds with a home and about 67 without, before bedding upgrades.
  d.energy = std::min(d.energy + s.dt / 40.0f * homed * cozy, 1.0f);
  // By day it wakes above 0.6 energy; at night it sleeps on even when fully rested.
  if (d.energy <= 0.6f || s.ctx.night) return;
  const std::uint32_t gene = std::bit_cast<std::uint32_t>(d.genome.genes[0]);
  // Hashing the id and the first gene gives a monster its own length between 2 and 6 seconds, the
  // same each time it wakes, without a draw from the random generator.
  const float length = 2.0f + 4.0f * hash_unit(hash_lowbias((d.id * 0x9e3779b1u) ^ gene));
  d.activity = Stretching{length};
  d.rig.stretch_clock = 0.0f;
  d.rig.stretch_length = length;
}

void run(Durivov& d, ActivityStep& s, Splashing& sp) {
  stand(d);
  const Building* p = building(s, sp.pond);
  const bool pad = p != nullptr && p->has_splash_pad;
  if (pad) d.hop = std::abs(std::sin(7.0f * sp.seconds_left)) * 14.0f;
  sp.seconds_left -= s.dt;
  if (sp.seconds_left > 0.0f) return;
  if (pad) d.wet = 25.0f;
  cheer(d, loves_water(d.plan) ? 0.25f : 0.15f);
  if (d.wish == WishKind::Splash) s.ctx.queues.splash_wishes.push_back(d.id);
  decide(d, s);
}

// False when the rig stands still: waiting for a partner, or giving up on one.
bool run_playing(Durivov& d, ActivityStep& s, Playing& p) {
  const Building* b = finished_building(s, p.building);
  if (b == nullptr) {
    decide(d, s);
    return true;
  }
  const float cycle = play_cycle(b->kind);
  // Time above one cycle is the wait for a partner. Flipping the lowest bit of the seat gives the
  // other one of the pair, 0 with 1 and 2 with 3; once that seat is claimed the countdown jumps to
  // the start of the cycle and play begins in this same step.
  if (p.seconds_left > cycle) {
    if (reserved_count(s.ctx.claims, seat_claim_key(p.building, p.seat ^ 1u)) != 0) {
      p.seconds_left = cycle;
    } else {
      p.seconds_left -= s.dt;
      if (p.seconds_left <= cycle) {
        decide(d, s);
        return false;
      }
      const PlayPose seat = play_pose(b->kind, p.seat, 0.0f, 0.0);
      d.x = b->x + seat.dx;
      d.y = b->y + seat.dy;
      d.hop = 0.0f;
      face(d, (p.seat & 1u) != 0);
      return false;
    }
  }
  p.seconds_left -= s.dt;
  // Pose time runs up from 0 as seconds_left runs down, so with 7 of 10 seconds left the pose is
  // the one for second 3.
  const PlayPose pose = play_pose(b->kind, p.seat, cycle - p.seconds_left, s.ctx.clock);
  d.x = b->x + pose.dx;
  d.y = b->y + pose.dy;
  d.hop = pose.lift;
  d.vx = pose.vx;
  d.vy = pose.vy;
  if (p.seconds_left <= 0.0f) {
    d.hop = 0.0f;
    cheer(d, is_grown(d, s.ctx.tuning) ? 0.2f : 0.3f);
    if (b->kind == BuildingKind::PotteryWheel) s.ctx.queues.pots_made.push_back(b->id);
    decide(d, s);
  }
  return true;
}

void run(Durivov& d, ActivityStep& s, Fishing& f) {
  const Building* p = finished_building(s, f.pond);
  if (!has_dock(p)) {
    decide(d, s);
    return;
  }
  const Point place = dock_place(*p, f.place);
  d.x = place.x;
  d.y = place.y;
  face(d, true);
  const float before = f.seconds;
  f.seconds += s.dt;
  // A bite time of 5 puts the catch at 6.4 seconds and the end at 8.0. The catch is tested first,
  // so a step long enough to cross both moments still delivers it.
  if (passes(before, f.seconds, f.bite_time + 1.4f)) {
    s.ctx.queues.catches.push_back({f.fish, place.x, place.y});
    rig_bounce(d.rig);
  }
  if (f.seconds >= f.bite_time + 3.0f) {
    cheer(d, 0.15f);
    decide(d, s);
  }
}

void run(Durivov& d, ActivityStep& s, MakingWish& m) {
  const Building* w = finished_building(s, m.well);
  if (w == nullptr) {
    decide(d, s);
    return;
  }
  face(d, d.x > w->x);
  const float before = m.seconds;
  m.seconds += s.dt;
  // The toss reads has_buckeye at 1.3 seconds, so the flag must not be cleared before the end at
  // 2.2.
  if (passes(before, m.seconds, 1.3f)) s.ctx.queues.well_tosses.push_back({w->x, w->y, d.has_buckeye ? 5.0 : 1.0});
  if (m.seconds >= 2.2f) {
    cheer(d, 0.05f);
    rig_bounce(d.rig);
    d.has_buckeye = false;
    decide(d, s);
  }
}

void run(Durivov& d, ActivityStep& s, PlantingTree& p) {
  WorldNode* n = find_node(s.ctx.map.nodes, p.spot);
  if (n != nullptr) face(d, d.x > n->x);
  p.seconds += s.dt;
  if (n == nullptr) {
    decide(d, s);
    return;
  }
  if (p.seconds < 4.0f) return;
  // Another farmer got there first: no second tree, no message.
  if (n->planted != 0 || !n->planter) {
    decide(d, s);
    return;
  }
  // From now on waits_for_planting is false for this spot, which turns away farmers still on their
  // way to it.
  n->planted = 1;
  n->planter = d.name;
  n->planted_day = s.ctx.day;
  s.ctx.queues.messages.push_back(toast_text(
      {ToastName{d.name}, fmt::format(" planted a {}!", tree_species_name(static_cast<TreeSpecies>(n->species)))}));
  cheer(d, 0.1f);
  decide(d, s);
}

void run(Durivov& d, ActivityStep& s, JumpingInLeaves& j) {
  const WorldNode* n = find_node(s.ctx.map.nodes, j.tree);
  const std::optional<Point> spot = n != nullptr ? leaf_spot(s, *n) : std::nullopt;
  if (!spot) {
    decide(d, s);
    return;
  }
  j.seconds += s.dt;
  const float t = j.seconds;
  // The leap covers 120 in 0.75 seconds, which is the speed of 160 set below, and peaks at 70
  // halfway. After it the monster bounces in the pile and turns round every half second: at 1.0
  // the truncated value is 2 and it faces right, at 1.5 it is 3 and it faces left.
  if (t < 0.75f) {
    const float f = t / 0.75f;
    d.x = spot->x - 120.0f + 120.0f * f;
    d.y = spot->y;
    d.hop = std::sin(f * pi) * 70.0f;
    d.vx = 160.0f;
    d.vy = 0.0f;
  } else {
    d.x = spot->x;
    d.y = spot->y;
    d.hop = std::abs(std::sin(9.0f * (t - 0.75f))) * 6.0f;
    face(d, saturate_cast<std::int64_t>(std::trunc(2.0f * t)) % 2 != 0);
  }
  if (t >= 2.8f) {
    d.hop = 0.0f;
    cheer(d, is_grown(d, s.ctx.tuning) ? 0.15f : 0.25f);
    decide(d, s);
  }
}

// The away activities are held by the expedition and the Far Meadow; the loop never runs them.
void run(Durivov&, ActivityStep&, Exploring&) {}
void run(Durivov&, ActivityStep&, LeavingForMeadow&) {}

}  // namespace

bool run_activity(Durivov& d, ActivityStep& step) {
  // Each handler may replace d.activity (by deciding) and then never touches its payload again.
  return std::visit(
      [&](auto& a) {
        // Playing has its own function because it alone can return false. The constexpr test is
        // needed, since no run overload takes Playing and a plain if would not compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Playing>) {
          return run_playing(d, step, a);
        } else {
          run(d, step, a);
          return true;
        }
      },
      d.activity);
}

}  // namespace wendle
