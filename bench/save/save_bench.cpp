// Times the save text of a full village both ways, a whole autosave of it to a file in the temporary
// folder (flushed to the disk, as every save is), and the credit of eight hours away, and prints the
// medians. Saves are written every 20 s on the main thread, so they must stay well under a frame.
// Build it Release or RelWithDebInfo; numbers from a debug build say little.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "bench_timing.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sim/step/offline.h"
#include "sim/village/grove.h"
#include "sim/village/state.h"
#include "sim/village/world.h"
#include "support/removed_at_end.h"

namespace {

using wendle::bench::now_us;
using wendle::bench::median;

using wendle::GameState;

// Fifty monsters, a grown Hearth with its land rings, Dens, a Hatchery full of eggs, planted trees,
// half-used nodes, friendships and an expedition out.
GameState full_village() {
  GameState s = wendle::new_world(20261215);
  s.village.buildings[0].level = 6;
  wendle::expand_village(s.map, 6, s.tuning);
  for (std::size_t i = 0; i < 18; ++i) {
    wendle::Building den;
    den.kind = i == 0 ? wendle::BuildingKind::Hatchery : wendle::BuildingKind::Den;
    den.id = s.village.next_building_id++;
    den.x = 420.0f * std::cos(0.35f * static_cast<float>(i));
    den.y = 260.0f * std::sin(0.35f * static_cast<float>(i));
    den.progress = 1.0f;
    s.village.buildings.push_back(std::move(den));
  }
  for (int e = 0; e < 4; ++e) {
    s.village.buildings[1].eggs.push_back(wendle::Egg{wendle::random_genome(s.live_rng), 1, 2, 1, 10.0f});
  }
  while (s.village.monsters.size() < 50) {
    const wendle::Genome genome = wendle::random_genome(s.live_rng);
    const float x = wendle::next_unit(s.live_rng) * 1200.0f - 600.0f;
    const float y = wendle::next_unit(s.live_rng) * 800.0f - 400.0f;
    s.village.monsters.push_back(wendle::new_durivov(s.next_durivov_id++, "Bench Mark", genome, x, y, 150.0f));
  }
  for (std::uint32_t a = 1; a < 50; a += 2) s.friendships[{a, a + 1}] = 0.6f;
  for (std::size_t i = 0; i < s.map.nodes.size(); i += 3) s.map.nodes[i].amount *= 0.5f;
  for (std::uint32_t t = 0; t < 30; ++t) {
    wendle::push_sapling_node(s, wendle::planted_id_base + t, wendle::TreeSpecies::WhiteOak,
                              900.0f + 40.0f * static_cast<float>(t), 700.0f);
    s.map.nodes.back().planter = "Bench Mark";
  }
  wendle::Expedition x;
  x.members = {4, 5, 6};
  x.setting_off = false;
  x.haul = {40, 30, 20, 3};
  s.expedition = x;
  s.rates = {0.4, 0.3, 0.2, 0.05};
  return s;
}

template <class F>
double time_median(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double t0 = now_us();
    f();
    times.push_back(now_us() - t0);
  }
  return median(times);
}

GameState parsed(const std::string& text) {
  auto r = wendle::parse_save(text);
  return std::move(std::get<wendle::ParsedSave>(r).state);
}

}  // namespace

int main() {
  const GameState village = full_village();
  std::string text;
  const double write_us = time_median(200, [&] { text = wendle::save_text_at(village, 1.0); });
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  fmt::print("save_text: median {:.1f} us for {} bytes in {} lines ({} monsters, {} nodes)\n", write_us, text.size(),
             lines, village.village.monsters.size(), village.map.nodes.size());

  const double read_us = time_median(100, [&] { (void)wendle::parse_save(text); });
  fmt::print("parse_save: median {:.1f} us\n", read_us);

  // The file system of the temporary folder decides most of it: a memory file system flushes at once.
  {
    const wendle::test::RemovedAtEnd own(wendle::test::unique_folder("wd_save_bench_"));
    const std::filesystem::path folder = own.path / "saves";  // made by the first save
    GameState saving = parsed(text);
    saving.save_path = folder / "save.txt";
    const double save_us = time_median(30, [&] { wendle::save_game(saving); });
    fmt::print("save_game (autosave, flushed) to {}: median {:.1f} us\n", folder.string(), save_us);
    // As the game saves: through the save folder the start judged and holds.
    const wendle::SaveFolderLock held = wendle::lock_save_folder(saving.save_path);
    saving.save_folder = wendle::held_again(held.folder);
    const double held_us = time_median(30, [&] { wendle::save_game(saving); });
    fmt::print("save_game (autosave, flushed) through the held save folder: median {:.1f} us\n", held_us);
  }

  std::vector<double> away;
  for (int i = 0; i < 100; ++i) {
    GameState s = parsed(text);
    const double t0 = now_us();
    (void)wendle::offline_progress(s, 8.0 * 3600.0);
    away.push_back(now_us() - t0);
  }
  fmt::print("offline_progress, eight hours away: median {:.2f} us\n", median(away));
  return 0;
}
