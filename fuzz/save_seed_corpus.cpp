// Writes a few save texts into the folder given: the fuzzer starts from real saves, not from nothing.
#include <cstdio>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "sim/save/save.h"
#include "sim/step/tick.h"
#include "sim/village/state.h"

namespace {

// Fills a folder with starting inputs: one save text written by hand, then three taken from new
// games that have been stepped for a while. Each file goes through the same binary write, and main
// folds the results into its exit code, so one failed file makes the run fail without stopping the
// others.
bool write(const std::filesystem::path& file, const std::string& text) {
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes
  // buffered bytes, so a full disk may show only here.
  return std::fclose(f) == 0 && ok;
}

// Every kind of line the reader knows, short and by hand, including an old version's.
constexpr const char* hand_made =
    "durivov_wendle_save 4\nsaved_at 1700000000.5\nseed 12345\nrng 99 7\ntime 3150\nplayed 40\n"
    "next_durivov_id 9\nvisitor_timer 20\nseason_shift 100\nstock 1 2 3 4\nupgrades 1 0 2\nrates 0.1 0 0 0\n"
    "stats 1 2 3\nvillage_next_id 5\ncamera 0 0 1\nfish_book 1 2\ntreat 4 0 0 60\nsnowmonster 1 2 0.5 1\n"
    "pot 3 2 0.5 1\npumpkins 1 2 0.5 0.5\nsettings 1 60 0 1 2 0 1 1\nnode 1 0.5 100\n"
    "planted 268435456 2 100 100 1 0.5 3 0 2 Bo_Bo\nprey_due 10 20\n"
    "building 1 0 0 0 2 1 0 1 0 0 0 0\nbuilding 3 4 300 0 1 1 0 1 0 0 0 0\n"
    "egg 3 10 1 1 2 3f000000\nbuilding 4 7 -400 100 1 1 0\nbuilding 5 13 0 300 1 1 0 1 0 0 3500 0\n"
    "kept 10 8 Far_One 0 0 300 0.5 2 0 0 0 1 0.2 3f800000\n"
    "durivov 1 Wob 0 0 200 0.2 1 0.7 1 0 0 0 0 5 3e800000\ndurivov 2 Zib 10 10 200 0.2 1 0.7 0 0 1 2 1 0 3f000000\n"
    "friend 2 1 0.7\nexpedition 1 100 5 2700 0 1 2 d1\nexpedition_loot 10 5 5 1 0 0 0 0 77 0\n"
    "expedition_egg 3f000000\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_seed_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  bool ok = write(dir / "hand_made.txt", hand_made);
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    wendle::GameState s = wendle::new_game(seed);
    // Seed 1 runs 600 steps, ten seconds of game time, and seed 3 runs 1800, so the villages
    // differ in age as well as seed.
    for (int i = 0; i < 600 * static_cast<int>(seed); ++i) wendle::game_tick(s, 1.0f / 60.0f);
    // The write stands left of the && so that it still runs when an earlier file has failed.
    ok = write(dir / fmt::format("village_{}.txt", seed), wendle::save_text_at(s, 1.0)) && ok;
  }
  return ok ? 0 : 1;
}
