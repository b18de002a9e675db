/*
 * Picks what a monster does next. decide_activity goes down a fixed ladder: bodily needs and
 * hauling, a splash, leisure, then work, and roaming as the last resort. The try_ functions return
 * true once they have set the monster's activity, and false lets the next rung have its turn.
 * Chances are drawn from the shared ctx.rng, so the order of the rungs and of the draws inside
 * them is part of the result. Targets that should not be crowded are claimed in ctx.claims at the
 * moment of choice, so monsters deciding later see them as taken. decide_activity does not give
 * back claims of the activity it replaces; release_target is there for that.
 */
#include "sim/monster/decide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numeric.h"
#include "sim/monster/needs.h"
#include "sim/rng.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

float distance_to(const Durivov& d, float x, float y) { return distance(d.x, d.y, x, y); }

// The nearest building that passes the test; the earlier of equal distances.
template <class Test>
const Building* nearest_building(const std::vector<Building>& buildings, float x, float y, Test&& test) {
  const Building* best = nullptr;
  float best_d = 0.0f;
  for (const Building& b : buildings) {
    if (!test(b)) continue;
    const float d = distance(x, y, b.x, b.y);
    if (best == nullptr || d < best_d) {
      best = &b;
      best_d = d;
    }
  }
  return best;
}

const Building* nearest_finished(const std::vector<Building>& buildings, const Durivov& d, BuildingKind kind) {
  return nearest_building(buildings, d.x, d.y, [&](const Building& b) { return b.kind == kind && is_finished(b); });
}

// Zero marks a building that is no plaything, which is how try_play filters the list. Both pair
// games must keep two seats here, because half_taken and the partner test in try_play look at
// seats 0 and 1.
std::uint8_t seats_of(BuildingKind kind) {
  switch (kind) {
    case BuildingKind::Slide:
    case BuildingKind::PotteryWheel: return 1;
    case BuildingKind::SwingSet:
    case BuildingKind::Seesaw:
    case BuildingKind::Tetherball:
    case BuildingKind::Sandbox: return 2;
    default: return 0;
  }
}

// The SwingSet and the Sandbox also seat two but are left out, so a lone player there does not
// draw others in.
bool is_pair_game(BuildingKind kind) { return kind == BuildingKind::Seesaw || kind == BuildingKind::Tetherball; }

// Exactly one of the two seats taken: someone is waiting for a partner.
bool half_taken(const ClaimMap& claims, const Building& b) {
  if (!is_pair_game(b.kind) || !is_finished(b)) return false;
  const std::vector<bool> taken = play_slots_taken(claims, b, 0, 2);
  return taken[0] != taken[1];
}

bool roll(DecideContext& ctx, float chance) { return next_unit(ctx.rng) < chance; }

// Where a tired monster sleeps: its home, else the nearest Hearth or finished Campfire, else right here.
void go_to_bed(Durivov& d, DecideContext& ctx) {
  // The stored home id may outlive its building, so it is looked up before use; a stale one falls
  // through to the shared places.
  if (d.home && find_building(ctx.buildings, *d.home) != nullptr) {
    d.activity = GoingToBed{*d.home};
    return;
  }
  const Building* bed = nearest_building(ctx.buildings, d.x, d.y, [](const Building& b) {
    return b.kind == BuildingKind::Hearth || (b.kind == BuildingKind::Campfire && is_finished(b));
  });
  if (bed != nullptr) {
    d.activity = GoingToBed{bed->id};
  } else {
    d.activity = Sleeping{};
  }
}

// Food comes before sleep and sleep before hauling. A hungry monster with less than one unit of
// Food in stock skips the meal and may still sleep or haul.
bool try_needs(Durivov& d, DecideContext& ctx) {
  if (d.hunger > 0.65f && ctx.stock[static_cast<std::size_t>(Resource::Food)] >= 1.0) {
    // Takes the first Hearth in the list, without comparing distances.
    const auto hearth = std::find_if(ctx.buildings.begin(), ctx.buildings.end(),
                                     [](const Building& b) { return b.kind == BuildingKind::Hearth; });
    if (hearth != ctx.buildings.end()) {
      d.activity = GoingToEat{hearth->id};
      return true;
    }
  }
  const bool stays_up = std::find(ctx.stay_up.begin(), ctx.stay_up.end(), d.id) != ctx.stay_up.end();
  // Staying up only lifts the night rule: at energy 0.5 a monster on the stay_up list remains
  // awake at night, but at 0.1 it goes to bed whatever the hour.
  if ((ctx.night && !stays_up && d.energy < 0.92f) || d.energy < 0.12f) {
    go_to_bed(d, ctx);
    return true;
  }
  // With no finished store the load stays in hand and the monster goes on to the later choices.
  if (d.carry != carry_nothing) {
    const Building* store = nearest_building(ctx.buildings, d.x, d.y, [](const Building& b) {
      return (b.kind == BuildingKind::Hearth || b.kind == BuildingKind::Storehouse) && is_finished(b);
    });
    if (store != nullptr) {
      d.activity = HaulingGoods{store->id};
      return true;
    }
  }
  return false;
}

// Both chances are drawn whenever their conditions hold, a Splash wish or not, so the draws do not
// depend on the wish.
bool try_splash(Durivov& d, DecideContext& ctx, bool leisure) {
  const Building* pond = nearest_finished(ctx.buildings, d, BuildingKind::Pond);
  if (pond == nullptr) return false;
  const bool moody = d.mood < 0.6f && roll(ctx, loves_water(d.plan) ? 0.25f : 0.05f);
  bool pad = false;
  // The pad's chance exists only in leisure time, while a Splash wish or a low mood can lead to
  // the pond at any decision.
  if (leisure && pond->has_splash_pad) {
    const bool carefree = d.job == Job::Loaf || !is_grown(d, ctx.tuning);
    pad = roll(ctx, carefree ? 0.15f : 0.03f);
  }
  if (d.wish == WishKind::Splash || moody || pad) {
    d.activity = GoingToSplash{pond->id};
    return true;
  }
  return false;
}

// Youth is tested before the job, so an ungrown loafer gets the young chance rather than the loaf
// one.
float free_time_chance(const Durivov& d, const Tuning& tuning, float young, float loaf, float happy, float sad) {
  if (!is_grown(d, tuning)) return young;
  if (d.job == Job::Loaf) return loaf;
  return d.mood >= 0.6f ? happy : sad;
}

bool try_leaf_pile(Durivov& d, DecideContext& ctx) {
  if (ctx.season != Season::Fall) return false;
  const GrownTree* best = nullptr;
  float best_d = 0.0f;
  // Kept in a named vector because best points into it until the end of the function.
  const std::vector<GrownTree> maples = grown_trees_of_species(ctx.map.nodes, TreeSpecies::SugarMaple);
  for (const GrownTree& t : maples) {
    const float dist = distance_to(d, t.x, t.y);
    // A single claim rules a pile out, so two monsters do not head for the same one.
    if (dist > 1200.0f || reserved_count(ctx.claims, leaf_pile_claim_key(t.id)) != 0) continue;
    const bool has_room = std::any_of(ctx.leaf_piles.begin(), ctx.leaf_piles.end(),
                                      [&](const LeafPile& p) { return p.tree == t.id; });
    if (!has_room) continue;
    if (best == nullptr || dist < best_d) {
      best = &t;
      best_d = dist;
    }
  }
  // The roll comes after the search, so no number is drawn when there is no pile to go to.
  if (best == nullptr || !roll(ctx, free_time_chance(d, ctx.tuning, 0.35f, 0.25f, 0.03f, 0.10f))) return false;
  reserve_target(ctx.claims, leaf_pile_claim_key(best->id));
  d.activity = GoingToLeafPile{best->id};
  return true;
}

// A free seat as a candidate; the lowest score is the most attractive.
struct SeatChoice {
  std::uint32_t building = 0;
  std::uint8_t seat = 0;
  float score = 0.0f;
};

bool try_play(Durivov& d, DecideContext& ctx) {
  const bool any = std::any_of(ctx.buildings.begin(), ctx.buildings.end(),
                               [](const Building& b) { return seats_of(b.kind) > 0 && is_finished(b); });
  if (!any) return false;
  const bool pull = std::any_of(ctx.buildings.begin(), ctx.buildings.end(),
                                [&](const Building& b) { return half_taken(ctx.claims, b); });
  float chance = free_time_chance(d, ctx.tuning, 0.45f, 0.35f, 0.03f, 0.12f);
  // A player waiting for a partner raises the chance to at least 0.6, so a contented grown worker
  // goes from 0.03 to 0.6.
  if (pull) chance = std::max(chance, 0.6f);
  if (!roll(ctx, chance)) return false;
  std::vector<SeatChoice> seats;
  for (const Building& b : ctx.buildings) {
    const std::uint8_t n = seats_of(b.kind);
    // While someone waits, only half-taken pair games are considered, so the newcomer completes a
    // game instead of starting another.
    if (n == 0 || !is_finished(b) || (pull && !half_taken(ctx.claims, b))) continue;
    const std::vector<bool> taken = play_slots_taken(ctx.claims, b, 0, n);
    const float dist = distance_to(d, b.x, b.y);
    for (std::uint8_t s = 0; s < n; ++s) {
      if (taken[s]) continue;
      // s ^ 1 turns seat 0 into 1 and 1 into 0. The pair-game test must come first, since a
      // one-seat building has no second entry to read.
      const bool partner_waiting = is_pair_game(b.kind) && taken[s ^ 1u];
      seats.push_back({b.id, s, partner_waiting ? dist - 2000.0f : dist});
    }
  }
  // Every seat taken: no seat to go to, and no draw for one.
  if (seats.empty()) return false;
  // The stable sort keeps seats at equal distance in building order, so the same draw picks the
  // same seat. The choice is then random among the best three, or fewer if fewer are free.
  std::stable_sort(seats.begin(), seats.end(), [](const SeatChoice& a, const SeatChoice& b) { return a.score < b.score; });
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(seats.size(), 3));
  const SeatChoice& pick = seats[next_below(ctx.rng, n)];
  reserve_target(ctx.claims, seat_claim_key(pick.building, pick.seat));
  d.activity = GoingToPlay{pick.building, pick.seat};
  return true;
}

bool try_fishing(Durivov& d, DecideContext& ctx) {
  const Building* pond = nearest_building(ctx.buildings, d.x, d.y, [](const Building& b) {
    return b.kind == BuildingKind::Pond && is_finished(b) && b.has_dock;
  });
  if (pond == nullptr) return false;
  float chance = 0.25f;
  // Here the job comes first: a loafer of any age has 0.25. Others get 0.08 in a low mood,
  // otherwise 0.02 when grown and 0.12 when young.
  if (d.job != Job::Loaf) chance = d.mood < 0.6f ? 0.08f : (is_grown(d, ctx.tuning) ? 0.02f : 0.12f);
  if (!roll(ctx, chance)) return false;
  // Only the nearest pond with a dock is tried. If both its places are claimed the answer is
  // false, although the roll has been spent.
  for (std::uint8_t place = 0; place < 2; ++place) {
    const std::uint32_t key = fishing_claim_key(pond->id, place);
    if (reserved_count(ctx.claims, key) != 0) continue;
    reserve_target(ctx.claims, key);
    d.activity = GoingFishing{pond->id, place};
    return true;
  }
  return false;
}

// 1400 is measured from the monster, for the buckeye as for the well.
bool try_wish(Durivov& d, DecideContext& ctx) {
  // Written as a negated comparison so that a NaN mood also ends here.
  if (!(d.mood < 0.65f)) return false;
  const Building* well = nearest_finished(ctx.buildings, d, BuildingKind::WishingWell);
  if (well == nullptr || distance_to(d, well->x, well->y) > 1400.0f) return false;
  if (!roll(ctx, d.job == Job::Loaf ? 0.12f : 0.03f)) return false;
  // In Fall the nearest buckeye tree in range comes before the well; the well's id travels along
  // in the activity for the second leg.
  if (ctx.season == Season::Fall) {
    const GrownTree* best = nullptr;
    float best_d = 0.0f;
    const std::vector<GrownTree> buckeyes = grown_trees_of_species(ctx.map.nodes, TreeSpecies::OhioBuckeye);
    for (const GrownTree& t : buckeyes) {
      const float dist = distance_to(d, t.x, t.y);
      if (dist <= 1400.0f && (best == nullptr || dist < best_d)) {
        best = &t;
        best_d = dist;
      }
    }
    if (best != nullptr) {
      d.activity = PickingBuckeye{best->id, well->id};
      return true;
    }
  }
  d.activity = GoingToWish{well->id};
  return true;
}

// Loaf and None are not jobs to help with. The order matters only when fill ratio and aptitude
// both tie, and then the earlier job wins.
constexpr Job helper_jobs[] = {Job::Forage, Job::Lumber, Job::Mine, Job::Hunt, Job::Farm, Job::Build};

// The job to work at now: its own, or one that needs hands more while its own store is nearly full.
Job working_job(Durivov& d, const DecideContext& ctx) {
  // Remembered before the reset because it sets the threshold below. A monster leaves its own job
  // at a fill of 0.995 but returns only under 0.9, so at 0.93 a helper goes on helping and a
  // non-helper stays at its own work. A single threshold would make it switch back and forth as
  // the store hovers there.
  const Job own_help = d.help_job;
  d.help_job = Job::None;
  if (!ctx.help_out || d.job == Job::Loaf) return d.job;
  const JobDemand own = job_demand(ctx, d.job);
  const double keep_below = own_help != Job::None ? 0.9 : 0.995;
  if (own.has_work && own.fill_ratio < keep_below) return d.job;
  Job best = Job::None;
  double best_ratio = 0.0;
  float best_aptitude = 0.0f;
  for (const Job j : helper_jobs) {
    if (j == d.job) continue;
    const JobDemand demand = job_demand(ctx, j);
    // Stores at 0.95 or more need no helpers; the negated form also turns away a NaN ratio.
    if (!demand.has_work || !(demand.fill_ratio < 0.95)) continue;
    const float aptitude = job_aptitude(j, d.plan);
    if (best == Job::None || demand.fill_ratio < best_ratio ||
        (demand.fill_ratio == best_ratio && aptitude > best_aptitude)) {
      best = j;
      best_ratio = demand.fill_ratio;
      best_aptitude = aptitude;
    }
  }
  d.help_job = best;
  // With nobody to help, the own job is returned even if its store is full; decide_activity then
  // asks good_is_full before working.
  return best != Job::None ? best : d.job;
}

// Only the four gathering jobs can be stopped by a full store; for Farm and Build the answer is
// false.
bool good_is_full(const DecideContext& ctx, Job job) {
  if (job != Job::Forage && job != Job::Lumber && job != Job::Mine && job != Job::Hunt) return false;
  const JobDemand demand = job_demand(ctx, job);
  return demand.has_work && demand.fill_ratio >= 0.995;
}

bool try_gather(Durivov& d, DecideContext& ctx, WorldNodeKind kind) {
  const Point hearth = hearth_point(ctx.buildings);
  const WorldNode* best = nullptr;
  float best_score = 0.0f;
  for (const WorldNode& n : ctx.map.nodes) {
    if (n.kind != kind || n.amount < 1.0f) continue;
    // A planter spot yields nothing until something is planted in it and fully grown.
    if (n.planter && (n.planted == 0 || n.growth < 1.0f)) continue;
    // The lowest score wins. A claim weighs as much as 450 units of walking: with equal hearth
    // distances, a free node 300 away beats one 100 away that has a claim, 300 against 550. The
    // last term favours nodes with a short haul home.
    const float score = distance_to(d, n.x, n.y) + 450.0f * static_cast<float>(reserved_count(ctx.claims, n.id)) +
                        0.3f * distance(n.x, n.y, hearth.x, hearth.y);
    if (best == nullptr || score < best_score) {
      best = &n;
      best_score = score;
    }
  }
  if (best == nullptr) return false;
  reserve_target(ctx.claims, best->id);
  d.activity = HeadingOut{best->id};
  return true;
}

bool try_work(Durivov& d, DecideContext& ctx, Job job) {
  switch (job) {
    case Job::Forage: return try_gather(d, ctx, WorldNodeKind::Bush);
    case Job::Lumber: return try_gather(d, ctx, WorldNodeKind::Tree);
    case Job::Mine: return try_gather(d, ctx, WorldNodeKind::Rock);
    case Job::Hunt: {
      const auto prey = nearest_free_target(ctx.map.critters, bird_feeder_spots(ctx.buildings), ctx.claims, d.x, d.y);
      if (!prey) return false;
      reserve_target(ctx.claims, prey->critter);
      // Starts at the largest float so that any real distance measured later counts as closer.
      d.activity = Hunting{prey->critter, std::numeric_limits<float>::max()};
      return true;
    }
    case Job::Farm: {
      // A spot waiting for a sapling takes precedence over tending a Farm or Tree Nursery.
      if (const auto spot = sapling_waiting(ctx.map.nodes, ctx.claims)) {
        reserve_target(ctx.claims, *spot);
        d.activity = FetchingSapling{*spot};
        return true;
      }
      const Building* place = pick_workplace(ctx.buildings, ctx.tuning.nursery_capacity, ctx.claims, d.x, d.y);
      if (place == nullptr) return false;
      reserve_target(ctx.claims, place->id);
      d.activity = GoingToFields{place->id};
      return true;
    }
    case Job::Build: {
      // No claim is made, so several builders can choose the same site.
      const Building* site = nearest_construction_site(ctx.buildings, d.x, d.y);
      if (site == nullptr) return false;
      d.activity = GoingToBuild{site->id};
      return true;
    }
    default: return false;
  }
}

// u2 is drawn only when there are buildings to stroll round.
void roam(Durivov& d, DecideContext& ctx) {
  if (const auto f = best_friend_position(ctx.best_friends, d.id)) {
    // A friend too far away or a failed roll falls through to the ordinary choices below.
    if (distance_to(d, f->x, f->y) <= 700.0f && roll(ctx, 0.7f)) {
      const float ox = next_unit(ctx.rng) * 140.0f - 70.0f;
      const float oy = next_unit(ctx.rng) * 80.0f - 40.0f;
      d.activity = Wandering{f->x + ox, f->y + oy};
      return;
    }
  }
  if (!roll(ctx, 0.5f)) {
    // Loafs for 1.5 to 4 seconds.
    d.activity = Loafing{next_unit(ctx.rng) * 2.5f + 1.5f};
    return;
  }
  const std::vector<BuildingCircle> circles = building_circles(ctx.buildings);
  if (!circles.empty() && roll(ctx, 0.6f)) {
    const BuildingCircle& c = circles[next_below(ctx.rng, static_cast<std::uint32_t>(circles.size()))];
    const float theta = next_unit(ctx.rng) * two_pi;
    // Measured from the centre, this lands 40 to 130 units outside the building's circle; the y
    // part below is flattened to 0.6 of that.
    const float dist = next_unit(ctx.rng) * 90.0f + 40.0f + c.radius;
    d.activity = Wandering{c.x + std::cos(theta) * dist, c.y + std::sin(theta) * dist * 0.6f};
    return;
  }
  // Four strolls in ten use the full range, up to 1000 by 620 units from the hearth point; the
  // others stay within 550 by 341.
  const float s = roll(ctx, 0.4f) ? 1.0f : 0.55f;
  const Point hearth = hearth_point(ctx.buildings);
  const float ox = (next_unit(ctx.rng) * 2000.0f - 1000.0f) * s;
  const float oy = (next_unit(ctx.rng) * 1240.0f - 620.0f) * s;
  d.activity = Wandering{hearth.x + ox, hearth.y + oy};
}

}  // namespace

// A negative count reads as zero; cast directly, it would become a huge unsigned number and make
// the target look hopelessly crowded.
std::uint32_t reserved_count(const ClaimMap& claims, std::uint32_t key) {
  return static_cast<std::uint32_t>(std::max(claim_count(claims, key), 0));
}

// Adds a claim without checking for others. Where a target is for one monster only, the caller
// must test reserved_count first; try_gather and pick_workplace let claims pile up and merely
// score them worse.
void reserve_target(ClaimMap& claims, std::uint32_t key) { add_claim(claims, key, 1); }

// Releasing a target nobody holds does nothing, so the count is not pushed below zero from here.
void release_target(ClaimMap& claims, std::uint32_t key) {
  if (claim_count(claims, key) > 0) add_claim(claims, key, -1);
}

// The angle depends only on the id, so a monster returns to the same side of a building while
// others spread round it. Around a Hearth of radius 50 it stands 165 units out plus 0.6 of its own
// visual radius, with y flattened to 0.6.
Point work_spot(const Durivov& d, float x, float y, float radius, BuildingKind kind) {
  const float g = static_cast<float>(d.id) * 2.399963f;
  const float k = kind == BuildingKind::Hearth ? 3.3f : (kind == BuildingKind::Campfire ? 1.9f : 1.1f);
  const float dist = radius * k + 0.6f * durivov_visual_radius(d.plan);
  return {x + std::cos(g) * dist, y + std::sin(g) * dist * 0.6f};
}

std::optional<PreyTarget> nearest_free_target(const std::vector<Critter>& critters, const std::vector<Point>& feeders,
                                              const ClaimMap& claims, float x, float y) {
  std::optional<PreyTarget> best;
  for (const Critter& c : critters) {
    // Perched critters and those already claimed by a hunter are passed over, as are those within
    // 260 units of a feeder below.
    if (c.perch || reserved_count(claims, c.id) != 0) continue;
    const bool sheltered = std::any_of(feeders.begin(), feeders.end(),
                                       [&](const Point& f) { return distance(c.x, c.y, f.x, f.y) < 260.0f; });
    if (sheltered) continue;
    const float dist = distance(x, y, c.x, c.y);
    if (!best || dist < best->distance) best = PreyTarget{c.id, dist};
  }
  return best;
}

const Building* nearest_construction_site(const std::vector<Building>& buildings, float x, float y) {
  return nearest_building(buildings, x, y, [](const Building& b) { return b.progress < 1.0f; });
}

// Lower scores win, and grown crops outweigh some walking: unclaimed, a Farm 400 away with growth
// 1 scores 100 and beats one 200 away with growth 0. A claim costs 500. The result points into
// buildings, so it is valid only while that vector is unchanged.
const Building* pick_workplace(const std::vector<Building>& buildings, std::uint8_t nursery_capacity,
                               const ClaimMap& claims, float x, float y) {
  const Building* best = nullptr;
  float best_score = 0.0f;
  for (const Building& b : buildings) {
    if (!is_finished(b)) continue;
    const bool farm = b.kind == BuildingKind::Farm;
    // A nursery at capacity is no workplace until saplings are taken from it.
    const bool nursery = b.kind == BuildingKind::TreeNursery && b.saplings < nursery_capacity;
    if (!farm && !nursery) continue;
    const float score = distance(x, y, b.x, b.y) + 500.0f * static_cast<float>(reserved_count(claims, b.id)) -
                        300.0f * b.crop_growth;
    if (best == nullptr || score < best_score) {
      best = &b;
      best_score = score;
    }
  }
  return best;
}

void decide_activity(Durivov& d, DecideContext& ctx, bool leisure) {
  // The partner depends on this monster keeping its course: release_broken_pairs dissolves the
  // pair as soon as one of them does anything else.
  if (std::holds_alternative<GoingToHatchery>(d.activity)) return;
  if (try_needs(d, ctx) || try_splash(d, ctx, leisure)) return;
  // A later pastime gets its roll only after the earlier ones declined, so reordering them changes
  // how often they are chosen.
  if (leisure && (try_leaf_pile(d, ctx) || try_play(d, ctx) || try_fishing(d, ctx) || try_wish(d, ctx))) return;
  // The young do not work; they wander within 220 by 140 units of the hearth point.
  if (!is_grown(d, ctx.tuning)) {
    const Point hearth = hearth_point(ctx.buildings);
    const float ox = next_unit(ctx.rng) * 440.0f - 220.0f;
    const float oy = next_unit(ctx.rng) * 280.0f - 140.0f;
    d.activity = Wandering{hearth.x + ox, hearth.y + oy};
    return;
  }
  const Job job = working_job(d, ctx);
  // A full store or a job without a target both end in roaming.
  if (!good_is_full(ctx, job) && try_work(d, ctx, job)) return;
  roam(d, ctx);
}

}  // namespace wendle
