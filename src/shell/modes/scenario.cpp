// The base worlds the scenarios are made of: the demo village, the gallery, goo and the load tests.
#include "shell/modes/scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

#include "base/numeric.h"
#include "base/platform.h"
#include "paint/view.h"
#include "sim/monster/names.h"
#include "sim/village/building_ops.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

// Where the probe's allocation escapes to, so the compiler cannot leave it out.
void* volatile probe_sink = nullptr;

// The point is only where the search for a free spot starts, so a finished building can stand some
// way off it.
struct SitePlan {
  BuildingKind kind;
  float x;
  float y;
};

// Placed in this order, so an earlier site takes its spot before a later one looks for its own.
constexpr std::array<SitePlan, 11> demo_sites{{
    {BuildingKind::Den, 330, -40},          {BuildingKind::Den, -330, -60},
    {BuildingKind::Nest, 160, -260},        {BuildingKind::Farm, -200, 260},
    {BuildingKind::Farm, 80, 300},          {BuildingKind::Hatchery, -120, -230},
    {BuildingKind::Storehouse, 400, 230},   {BuildingKind::WishingWell, -480, 160},
    {BuildingKind::Den, 560, -200},         {BuildingKind::Pond, -560, -170},
    {BuildingKind::TrailPost, 640, 120},
}};

// One monster is made for each entry; the last of the nine, index 8, is the young one.
constexpr std::array<Job, 9> demo_jobs{Job::Hunt, Job::Farm,   Job::Build, Job::Mine, Job::Forage,
                                       Job::Lumber, Job::Farm, Job::Hunt,  Job::Forage};

// Drawn from by index, so changing the order or the length changes the village that a given seed
// builds.
constexpr std::array<BuildingKind, 11> populate_kinds{
    BuildingKind::Den,       BuildingKind::Nest,      BuildingKind::Pond,   BuildingKind::Farm,
    BuildingKind::Storehouse, BuildingKind::Hatchery, BuildingKind::TrailPost, BuildingKind::Slide,
    BuildingKind::SwingSet,  BuildingKind::Seesaw,    BuildingKind::WishingWell};

constexpr std::array<Job, 6> populate_jobs{Job::Hunt, Job::Farm, Job::Build, Job::Mine, Job::Forage, Job::Lumber};

// A spot search that finds nothing leaves the building out.
void place_near(GameState& state, BuildingKind kind, float x, float y) {
  if (const std::optional<Point> spot = free_spot_near(state, kind, x, y)) {
    place_building_site(state, kind, spot->x, spot->y);
  }
}

// Genome first, then the name, from the same generator: the draw order every scenario keeps.
Durivov drawn_durivov(GameState& state, Pcg32& rng, float x, float y, float age) {
  const Genome genome = random_genome(rng);
  std::string name = make_name(rng);
  return new_durivov(state.next_durivov_id++, std::move(name), genome, x, y, age);
}

// Puts the nine on an ellipse 260 wide and 160 high from the centre, 0.7 radians apart: the first
// at (260, 0), the last at 5.6 radians, short of a full turn, so no two share a place. The draws
// come from the state's own live_rng and so move it on.
void add_demo_monsters(GameState& state) {
  for (std::size_t i = 0; i < demo_jobs.size(); ++i) {
    const float a = 0.7f * static_cast<float>(i);
    const float age = i == 8 ? 0.3f * state.tuning.grown_age : state.tuning.grown_age;
    Durivov d = drawn_durivov(state, state.live_rng, std::cos(a) * 260.0f, std::sin(a) * 160.0f, age);
    d.job = demo_jobs[i];
    state.village.monsters.push_back(std::move(d));
  }
}

// Needs the buildings and the monsters in place, since the egg takes the first monster's genome.
// If no Hatchery found a spot, the village simply has no egg.
void give_demo_egg(GameState& state) {
  const auto hatchery = std::find_if(state.village.buildings.begin(), state.village.buildings.end(),
                                     [](const Building& b) { return b.kind == BuildingKind::Hatchery; });
  if (hatchery == state.village.buildings.end() || state.village.monsters.empty()) return;
  hatchery->eggs.push_back(Egg{state.village.monsters.front().genome, 1, 2, 1, 20.0f});
}

// The grid of the load test, nearest the centre first; ties keep the row order.
std::vector<Point> populate_sites() {
  // The 41 by 41 grid has 1681 points. The test drops five, the centre and its four direct
  // neighbours (190 or 152 away), and keeps the diagonal ones, whose sum is 342, which leaves
  // 1676.
  std::vector<Point> sites;
  for (int d = -20; d <= 20; ++d) {
    for (int f = -20; f <= 20; ++f) {
      const Point p{190.0f * static_cast<float>(f), 152.0f * static_cast<float>(d)};
      if (std::fabs(p.x) + std::fabs(p.y) > 220.0f) sites.push_back(p);
    }
  }
  // The grid is symmetric, so many distances are equal; an unstable sort could order those
  // differently from one library to another, and the same seed would then put other buildings on
  // them.
  std::stable_sort(sites.begin(), sites.end(),
                   [](const Point& a, const Point& b) { return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y; });
  return sites;
}

// Fills the record directly, with no search for a free spot: the grid's spacing stands in for it.
// The kind is drawn before the level, which comes out as 1 to 3.
Building populate_building(GameState& state, Pcg32& rng, Point site) {
  Building b;
  b.kind = populate_kinds[next_below(rng, static_cast<std::uint32_t>(populate_kinds.size()))];
  b.id = state.village.next_building_id++;
  b.level = next_below(rng, 3) + 1;
  b.x = site.x;
  b.y = site.y;
  b.progress = 1.0f;
  b.crop_growth = 0.7f;
  b.size = 1.0f;
  return b;
}

}  // namespace

void clear_toasts(GameState& state) { state.ui.toasts.clear(); }

void make_goo(Durivov& d) {
  // The plan is expressed from the genome and the rig made from the plan, so the gene has to
  // change first and both have to be made again after it.
  d.genome.genes[61] = 0.95f;
  d.plan = express_genome(d.genome);
  d.rig = rig_new(d.plan, d.x, d.y);
}

GameState demo_world(std::uint64_t seed) {
  GameState state = new_world(seed);
  clear_toasts(state);
  // A large stock while the sites are placed; the figures the village is meant to show are set at
  // the end, so whatever placing takes from it leaves no trace.
  state.village.stock = Goods{5000.0, 5000.0, 5000.0, 100.0};
  for (const SitePlan& site : demo_sites) place_near(state, site.kind, site.x, site.y);
  for (Building& b : state.village.buildings) {
    b.progress = 1.0f;
    b.crop_growth = 0.7f;
  }
  // Placed after the loop that finishes every building, so this one stays a building site.
  place_near(state, BuildingKind::Nest, -560.0f, -230.0f);
  add_demo_monsters(state);
  give_demo_egg(state);
  state.village.stock = Goods{180.0, 120.0, 75.0, 12.0};
  state.rates = Goods{0.4, 0.15, 0.08, 0.01};
  state.camera.zoom = 0.8f;
  clear_toasts(state);
  return state;
}

GameState gallery_world(std::uint64_t seed) {
  GameState state = new_world(seed);
  state.village.monsters.clear();
  clear_toasts(state);
  state.ui.interface_hidden = 1;
  state.visitor_timer = 1e9f;
  // Only whether the variable is there counts; its text is not looked at.
  const bool walk = process_env("WD_GALLERY_WALK").has_value();
  // A generator of its own, so the forty draws leave the state's live_rng where new_world left it.
  Pcg32 rng = pcg32_new(seed ^ 0xabcdefull);
  for (int i = 0; i < 40; ++i) {
    // Eight columns and five rows, x from -840 to 840 and y from -330 to 490; monster 9 is in
    // column 1 of row 1, at (-600, -125).
    const float x = static_cast<float>(i % 8) * 240.0f - 840.0f;
    const float y = static_cast<float>(i / 8) * 205.0f - 330.0f;
    Durivov d = drawn_durivov(state, rng, x, y, state.tuning.grown_age);
    d.job = Job::Loaf;
    d.activity = walk ? Activity{Wandering{x + 400.0f, y}} : Activity{Loafing{1e9f}};
    state.village.monsters.push_back(std::move(d));
  }
  state.map.nodes.clear();
  state.map.natural_ponds.clear();
  state.map.critter_timer = 1e9f;
  std::erase_if(state.village.buildings, [](const Building& b) { return b.kind == BuildingKind::Hearth; });
  state.camera.x = 0.0f;
  state.camera.y = 0.0f;
  state.camera.zoom = 0.95f;
  return state;
}

GameState goo_world(std::uint64_t seed) {
  GameState state = gallery_world(seed);
  std::vector<Durivov>& monsters = state.village.monsters;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    make_goo(monsters[i]);
    // Columns 1 and 5 move halfway towards their left neighbour, so those pairs stand 120 apart
    // instead of 240.
    if (i % 4 == 1) monsters[i].x -= 120.0f;
  }
  // make_goo made each rig at the monster's old place, so the rigs are built again now that some
  // have moved.
  for (Durivov& d : monsters) rig_build(d.rig, d.plan, d.x, d.y, 1.0f);
  return state;
}

void probe_room_for_monsters(std::uint64_t count) {
  std::vector<Durivov> probe;
  // A count past what a vector can address is as far out of memory's reach.
  if (count > probe.max_size()) throw std::bad_alloc();
  probe.reserve(count);
  // The volatile write makes the address observable; the null after it keeps no pointer to memory
  // that is freed on return.
  probe_sink = probe.data();
  probe_sink = nullptr;
}

GameState populate_world(std::uint64_t buildings, std::uint64_t monsters, std::uint64_t seed) {
  // Comes before any world is built, so a hopeless count costs nothing.
  probe_room_for_monsters(monsters);
  GameState state = demo_world(seed);
  // Only the Hearth stays of the demo's buildings; its stock, rates and camera zoom carry over.
  state.village.monsters.clear();
  std::erase_if(state.village.buildings, [](const Building& b) { return b.kind != BuildingKind::Hearth; });
  Pcg32 rng = pcg32_new(seed);
  const std::vector<Point> sites = populate_sites();
  const std::uint64_t placed = std::min<std::uint64_t>(buildings, sites.size());
  for (std::uint64_t j = 0; j < placed; ++j) state.village.buildings.push_back(populate_building(state, rng, sites[j]));
  // The crowd reaches as far as the first site left empty, counted as if there were at least 25
  // buildings: with none, sites[25] is 494 from the centre, so the monsters still have room.
  const std::uint64_t k = std::max<std::uint64_t>(buildings, 25);
  const float radius = k < sites.size() ? std::sqrt(sites[k].x * sites[k].x + sites[k].y * sites[k].y) : 600.0f;
  // No reserve: the list grows as monsters are made, so a count that passed the probe but fills the
  // memory fails while they are made, and visibly.
  for (std::uint64_t j = 0; j < monsters; ++j) {
    const Genome genome = random_genome(rng);
    std::string name = make_name(rng);
    const float angle = two_pi * next_unit(rng);
    // The square root spreads the monsters evenly over the area: a draw of 0.25 gives half the
    // radius, which encloses a quarter of the disc. Without it they would crowd the centre. The
    // 0.8 on y below matches the grid, whose rows are 152 apart against 190 for columns.
    const float dist = std::sqrt(next_unit(rng)) * radius;
    Durivov d = new_durivov(state.next_durivov_id++, std::move(name), genome, std::cos(angle) * dist,
                            std::sin(angle) * dist * 0.8f, state.tuning.grown_age);
    d.job = populate_jobs[j % populate_jobs.size()];
    state.village.monsters.push_back(std::move(d));
  }
  state.ui.interface_hidden = 1;
  return state;
}

GameState stress_world(std::uint64_t buildings, std::uint64_t monsters, bool night) {
  GameState state = populate_world(buildings, monsters, 11);
  state.camera.x = 0.0f;
  state.camera.y = 0.0f;
  state.camera.zoom = 0.8f;
  state.clock = static_cast<double>(state.tuning.day_length) * (night ? 0.65 : 0.2);
  if (!night) return state;
  Pcg32 rng = pcg32_new(7);
  // Read after the camera is set above, since the sleepers are spread over what that camera shows:
  // an ellipse 84% of the view's width and 72% of its height, moved by 60 in y.
  const WorldRect view = visible_world_rect(state.camera);
  for (Durivov& d : state.village.monsters) {
    const float angle = two_pi * next_unit(rng);
    const float s = std::sqrt(next_unit(rng));
    d.x = std::cos(angle) * s * view.w * 0.42f;
    d.y = std::sin(angle) * s * view.h * 0.36f + 60.0f;
    d.energy = 0.3f;
    d.activity = Sleeping{};
  }
  return state;
}

}  // namespace wendle
