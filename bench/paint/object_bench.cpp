// Times the object painters one by one as a cache miss runs them: every tree species through the year
// (trunk and canopy, the two cached pieces), stumps, bushes and rocks, every building kind at levels 1, 3
// and 5 with the scaffold and the crops, and the expedition props; then every node and a building of each
// kind of a new world's village drawn directly in one go, and each site's whole expedition view uncached.
// Prints the median CPU time per call (one core) and the shapes each call makes. Build it Release or
// RelWithDebInfo; numbers from a debug build say little.
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench_timing.h"
#include "paint/buildings.h"
#include "paint/expedition_fixture.h"
#include "paint/expedition_props.h"
#include "paint/expedition_view.h"
#include "paint/trees.h"
#include "paint/world_nodes.h"
#include "sim/village/buildings.h"
#include "sim/village/grove.h"
#include "sim/village/state.h"
#include "sim/village/world.h"

namespace {

using wendle::bench::median;
using wendle::bench::now_us;

constexpr int samples = 101;
constexpr int calls_per_sample = 40;

struct Timing {
  double us = 0.0;
  std::size_t shapes = 0;
};

// Median over samples of the mean of a run of calls, each into a list cleared before the run.
template <class Paint>
Timing time_painter(Paint&& paint) {
  wendle::DrawList list;
  list.space = 0;
  paint(list);
  const std::size_t shapes = list.instances.size();
  list.instances.reserve(shapes * calls_per_sample);
  std::vector<double> times;
  times.reserve(samples);
  for (int s = 0; s < samples; ++s) {
    list.instances.clear();
    const double t0 = now_us();
    for (int c = 0; c < calls_per_sample; ++c) paint(list);
    times.push_back((now_us() - t0) / calls_per_sample);
  }
  return {median(times), shapes};
}

template <class Paint>
void report(std::string_view name, Paint&& paint) {
  const Timing t = time_painter(paint);
  fmt::print("{:<56} {:>8.2f} us {:>5} shapes\n", name, t.us, t.shapes);
}

struct Moment {
  std::string_view name;
  wendle::Season season;
  float progress;
};
constexpr std::array<Moment, 5> moments{{{"Spring bloom", wendle::Season::Spring, 0.3f},
                                         {"Summer", wendle::Season::Summer, 0.5f},
                                         {"Fall turning", wendle::Season::Fall, 0.6f},
                                         {"Fall dropping", wendle::Season::Fall, 0.9f},
                                         {"Winter snow", wendle::Season::Winter, 0.5f}}};

void bench_trees() {
  for (std::uint8_t species = 0; species < 6; ++species) {
    const wendle::TreeLook look = wendle::tree_palette(1000u + species, species);
    const std::string_view name = wendle::tree_species_name(static_cast<wendle::TreeSpecies>(species));
    for (const Moment& m : moments) {
      report(fmt::format("tree trunk, {}, {}", name, m.name), [&](wendle::DrawList& l) {
        wendle::draw_tree_trunk(l, 0, 0, 1.0f, look, 0.0f, m.progress, m.season);
      });
      report(fmt::format("tree canopy, {}, {}", name, m.name), [&](wendle::DrawList& l) {
        wendle::draw_tree_canopy(l, 0, 0, 1.0f, 1.0f, look, m.progress, m.season);
      });
    }
  }
}

wendle::WorldNode node_of(wendle::WorldNodeKind kind, float fullness) {
  wendle::WorldNode n;
  n.kind = kind;
  n.id = 77;
  n.species = static_cast<std::uint8_t>(wendle::TreeSpecies::None);
  n.max_amount = wendle::node_max_amount(kind);
  n.amount = fullness * n.max_amount;
  return n;
}

void bench_nodes() {
  struct Case {
    std::string_view name;
    wendle::WorldNodeKind kind;
    float fullness;
    Moment moment;
  };
  const Case cases[] = {{"stump", wendle::WorldNodeKind::Tree, 0.0f, moments[1]},
                        {"bush, full", wendle::WorldNodeKind::Bush, 1.0f, moments[1]},
                        {"bush, half", wendle::WorldNodeKind::Bush, 0.5f, moments[1]},
                        {"bush, Winter snow", wendle::WorldNodeKind::Bush, 1.0f, moments[4]},
                        {"rock, full", wendle::WorldNodeKind::Rock, 1.0f, moments[1]},
                        {"rock, mined down", wendle::WorldNodeKind::Rock, 0.25f, moments[1]},
                        {"rock, Winter snow", wendle::WorldNodeKind::Rock, 1.0f, moments[4]}};
  for (const Case& c : cases) {
    const wendle::WorldNode n = node_of(c.kind, c.fullness);
    report(c.name, [&](wendle::DrawList& l) {
      wendle::draw_tree(l, n, 0, 0, 1.0f, c.fullness, 0, 0, 0, c.moment.progress, c.moment.season);
    });
  }
}

wendle::Building building_of(wendle::BuildingKind kind, std::uint32_t level) {
  wendle::Building b;
  b.kind = kind;
  b.id = 5;
  b.level = level;
  b.progress = 1.0f;
  return b;
}

void bench_buildings() {
  for (std::uint8_t k = 0; k < 19; ++k) {
    const auto kind = static_cast<wendle::BuildingKind>(k);
    for (std::uint32_t level : {1u, 3u, 5u}) {
      const wendle::Building b = building_of(kind, level);
      report(fmt::format("{}, level {}", wendle::building_info(kind).name, level), [&](wendle::DrawList& l) {
        wendle::draw_building(l, b, 0, 0, false, 0.5f, wendle::Season::Summer);
      });
    }
  }
  wendle::Building pond = building_of(wendle::BuildingKind::Pond, 3);
  pond.has_dock = true;
  pond.has_splash_pad = true;
  pond.size = 1.5f;
  report("Pond with dock, frozen", [&](wendle::DrawList& l) {
    wendle::draw_building(l, pond, 0, 0, false, 0.5f, wendle::Season::Winter);
  });
  wendle::Building site = building_of(wendle::BuildingKind::Storehouse, 1);
  site.progress = 0.5f;
  report("scaffold, half built", [&](wendle::DrawList& l) { wendle::draw_scaffold(l, site); });
  wendle::Building farm = building_of(wendle::BuildingKind::Farm, 1);
  farm.crop_growth = 0.8f;
  report("Farm crops, heads out", [&](wendle::DrawList& l) { wendle::draw_farm_crops(l, farm, 3.0f); });
}

void bench_expedition_props() {
  constexpr std::array<std::string_view, 12> names{"tree",  "pine", "toadstool", "fern", "berry bush", "rock",
                                                   "boulder", "reeds", "log", "crystals", "lily pad", "nest"};
  report("expedition pine", [](wendle::DrawList& l) { wendle::draw_pine(l, 1.0f, 0, 0); });
  for (std::uint8_t kind = 2; kind < 12; ++kind) {
    if (kind == 10) continue;  // the lily pad is drawn directly every frame, not a painter of its own
    report(fmt::format("expedition {}", names[kind]),
           [&](wendle::DrawList& l) { wendle::draw_expedition_prop(l, kind, false, 1.0f, 0, 0); });
  }
  report("expedition nest, egg taken",
         [](wendle::DrawList& l) { wendle::draw_expedition_prop(l, 11, true, 1.0f, 0, 0); });
  report("expedition bank flower", [](wendle::DrawList& l) { wendle::draw_bank_flower(l, 1, 2.0f, 0, 0); });
}

// A cache-miss frame of a new world's objects: every world node as the world painter draws it, and one
// building of each kind at level 3.
void bench_whole_village() {
  const wendle::GameState s = wendle::new_world(20261216);
  std::vector<wendle::Building> buildings;
  for (std::uint8_t k = 0; k < 19; ++k) buildings.push_back(building_of(static_cast<wendle::BuildingKind>(k), 3));
  const Timing t = time_painter([&](wendle::DrawList& l) {
    for (const wendle::WorldNode& n : s.map.nodes) {
      const float fullness = n.max_amount > 0 ? n.amount / n.max_amount : 0.0f;
      wendle::draw_tree(l, n, n.x, n.y, n.scale, fullness, 0, 0, 0, 0.5f, wendle::Season::Summer);
    }
    for (const wendle::Building& b : buildings) wendle::draw_building(l, b, b.x, b.y, false, 0.5f, wendle::Season::Summer);
  });
  fmt::print("all {} world nodes and {} buildings drawn directly: median {:.1f} us, {} shapes\n", s.map.nodes.size(),
             buildings.size(), t.us, t.shapes);
}

// The whole expedition view of each site with the entire scene in view and nothing cached yet: what the
// first frames after opening it cost.
void bench_expedition_views() {
  constexpr std::array<std::string_view, 3> names{"Deep Woods", "Riverbank", "Cliffs"};
  for (std::uint8_t site = 0; site < 3; ++site) {
    wendle::GameState s = wendle::test::village_on_trip(static_cast<wendle::Destination>(site), 20261216, true);
    const wendle::ExpeditionScene& scene = wendle::test::dig_until_found(s, 60.0f);
    const wendle::WorldView view = wendle::test::scene_view(0, 0, 1024, 640, 0.39f);
    const wendle::WorldRect rect = wendle::test::shown_rect(view);
    report(fmt::format("expedition view, {}, whole scene, uncached", names[site]), [&](wendle::DrawList& l) {
      wendle::draw_expedition_view(scene, l, view, rect, scene.scene_clock);
    });
  }
}

}  // namespace

int main() {
  fmt::print("median CPU time per call ({} samples of {} calls), shapes per call\n", samples, calls_per_sample);
  bench_trees();
  bench_nodes();
  bench_buildings();
  bench_expedition_props();
  bench_expedition_views();
  bench_whole_village();
  return 0;
}
