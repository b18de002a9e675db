// Median CPU time of one input pass and one draw pass of the interface on the busiest screens: a
// fifty-monster village with a full monster card, four toasts and the performance line; the Fish Book
// with every fish caught; the saves list with twelve villages; the Durivovs tab of fifty monsters, the
// Tree Nursery with its six painted trees, the Breed tab with 49 candidates (with their generated names,
// and with names of 40,000 characters, as a crafted save could bring before the reader kept 64) and the
// Essence tab with every treat unlocked.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "gfx/font_atlas.h"
#include "sim/village/buildings.h"
#include "sim/village_fixture.h"
#include "ui/build_ui.h"

namespace wendle {
namespace {

GameState busy_village() {
  GameState game = new_world(7);
  test::fill_village(game, [](Pcg32& rng) { return fmt::format("Monster {}", next_u32(rng) % 1000); });
  Durivov& m = game.village.monsters.at(1);
  m.parents = std::pair{game.village.monsters[2].id, game.village.monsters[3].id};
  m.wish = WishKind::Snack;
  m.help_job = Job::Lumber;
  m.home = game.village.buildings.back().id;
  game.best_friend_of[m.id] = game.village.monsters[4].id;
  game.ui.selected_durivov = m.id;
  game.ui.toasts = {{"Welcome to the wendle!", 1.0f}, {"A Den was finished.", 1.5f}, {"Pip hatched!", 2.0f},
                    {"New treat: Bubble Machine", 2.5f}};
  game.settings.perf_stats = 1;
  game.perf.frame_ms = 16.7f;
  game.perf.shape_count = 23456;
  return game;
}

struct Timing {
  double input_us;
  double draw_us;
  std::size_t shapes;
};

// At most `rounds` rounds, fewer once ten seconds have gone by: a slow screen takes seconds a pass.
Timing measure(const GameState& game, int rounds) {
  const UiRect root{0, 0, 2000, 900};
  std::vector<double> input, draw;
  DrawList list;
  std::size_t shapes = 0;
  const double start = bench::now_us();
  for (int i = 0; i < rounds && bench::now_us() - start < 10e6; ++i) {
    UiContext in;
    in.root = root;
    in.pointer = UiPoint{1500, 500};
    const double t0 = bench::now_us();
    const auto actions = build_ui(game, in);
    const double t1 = bench::now_us();
    draw_list_clear(list);
    list.space = 1;
    UiContext out;
    out.root = root;
    out.list = &list;
    const double t2 = bench::now_us();
    build_ui(game, out);
    const double t3 = bench::now_us();
    input.push_back(t1 - t0);
    draw.push_back(t3 - t2);
    shapes = list.instances.size();
    (void)actions;
  }
  return {bench::median(input), bench::median(draw), shapes};
}

// The side panel of a tab or a building, no card over it.
GameState side_screen(PanelTab tab) {
  GameState game = busy_village();
  game.ui.selected_durivov.reset();
  game.ui.open_tab = tab;
  return game;
}

GameState nursery_screen() {
  GameState game = side_screen(PanelTab::None);
  Building nursery = test::building(BuildingKind::TreeNursery, game.village.next_building_id++, 600.0f, 0.0f);
  game.village.buildings.push_back(nursery);
  game.ui.selected_building = nursery.id;
  return game;
}

GameState breed_screen() {
  GameState game = side_screen(PanelTab::Breed);
  game.village.monsters.pop_back();  // 49 candidates
  game.village.buildings.push_back(test::building(BuildingKind::Hatchery, game.village.next_building_id++, 600.0f, 0.0f));
  game.ui.breeding_pair = {game.village.monsters[0].id, game.village.monsters[1].id};
  return game;
}

// The names are set on the state, past what the save reader keeps, to measure the cut of a name that
// does not fit its card.
GameState long_names_breed_screen() {
  GameState game = breed_screen();
  for (Durivov& m : game.village.monsters) m.name = fmt::format("{:o<{}}", m.name, 40000);
  return game;
}

GameState essence_screen() {
  GameState game = side_screen(PanelTab::Essence);
  game.played = 300.0 * 200.0;
  game.village.stock[3] = 5000.0;
  return game;
}

}  // namespace
}  // namespace wendle

int main() {
  using namespace wendle;
  init_font_once();
  GameState village = busy_village();
  GameState fish = busy_village();
  fish.ui.selected_durivov.reset();
  fish.ui.fish_book_open = 1;
  for (auto& k : fish.fish_book) k = 5;
  GameState saves = busy_village();
  saves.ui.selected_durivov.reset();
  std::vector<SlotSummary> slots;
  for (std::uint32_t i = 0; i < 12; ++i) slots.push_back({fmt::format("Wendle {}", i + 1), i, 10 + i, 20 + i, i == 0});
  saves.ui.saves_list = slots;
  const GameState durivovs = side_screen(PanelTab::Durivovs);
  const GameState nursery = nursery_screen();
  const GameState breed = breed_screen();
  const GameState long_names = long_names_breed_screen();
  const GameState essence = essence_screen();
  const std::pair<const char*, const GameState*> screens[] = {
      {"monster card, 50 monsters", &village}, {"fish book, all caught", &fish}, {"saves list, 12 slots", &saves},
      {"durivovs tab, 50 monsters", &durivovs}, {"tree nursery, six trees", &nursery},
      {"breed tab, 49 candidates", &breed}, {"breed tab, 40000-char names", &long_names},
      {"essence tab, every treat", &essence}};
  for (auto [name, game] : screens) {
    const Timing t = measure(*game, 400);
    fmt::print("ui {:<28} input {:7.1f} us  draw {:7.1f} us  shapes {}\n", name, t.input_us, t.draw_us, t.shapes);
  }
  return 0;
}
