#include "shell/run.h"

#include <optional>
#include <string>
#include <utility>

#include "base/log.h"
#include "shell/app.h"
#include "shell/event_loop.h"
#include "shell/hangup.h"
#include "shell/modes/dispatch.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/scenario.h"
#include "sim/save/save_files.h"
#include "sound/clips.h"
#include "sound/mixer.h"

namespace wendle {

std::uint64_t choose_seed(const CommandLine& line, std::uint64_t now_unix_nanos) {
  if (const std::optional<std::string_view> v = option_value(line, "--seed")) {
    if (const std::optional<std::uint64_t> n = read_u64(*v)) return *n;
  }
  return now_unix_nanos;
}

std::optional<std::filesystem::path> choose_save_path(const CommandLine& line, EnvLookup env) {
  if (has_option(line, "--fresh")) return std::nullopt;
  return default_save_path(env);
}

LoadedGame starting_village(const CommandLine& line, const std::optional<std::filesystem::path>& save_path,
                            std::uint64_t seed, FolderAccess access, HeldFolder folder) {
  LoadedGame loaded = load_or_fresh(save_path, seed, access, std::move(folder));
  if (!has_option(line, "--fresh")) return loaded;
  const std::optional<std::string_view> name = option_value(line, "--scenario");
  if (!name) return loaded;
  LoadedGame scenario{GameState{}, std::nullopt, 0.0};
  // A count too large for memory stops the start with the developer modes' own line, not an abort.
  within_memory("--scenario", [&] { scenario.state = build_scenario(seed, *name); });
  apply_season_override(scenario.state);
  return scenario;
}

int run(int argc, const char* const* argv) {
  log_init();
  const CommandLine line = command_line_from(argc, argv);
  const std::uint64_t seed = choose_seed(line, now_unix_nanos());
  if (const std::optional<DevMode> mode = select_dev_mode(line)) {
    run_dev_mode(*mode, line, seed);
    return 0;
  }
  install_hangup_close();
  const std::optional<std::filesystem::path> save_path = choose_save_path(line);
  minimise_own_console();

  // The lock is held by the village state for the whole run (and dropped by the system however the game
  // stops), so that a second copy of the game on the same folder plays without saving over this one's
  // village.
  SaveFolderLock folder_lock = lock_save_folder(save_path);
  remove_write_leftovers(save_path, folder_lock);
  GameState game;
  install_world(game, starting_village(line, save_path, seed, folder_lock.access, held_again(folder_lock.folder)));
  game.save_lock = std::move(folder_lock.lock);

  MixerHandle mixer = new_mixer();
  start_sound_decode(mixer);
  std::unique_ptr<App> app = app_new(std::move(game), std::move(mixer), monotonic_secs());
  run_event_loop(*app);
  // The close saved last, so its outcome is the village's. Said after everything the window and the
  // sound say as they go, as the one line a player reads at the end of the log.
  const std::string unsaved = unsaved_line(app->game);
  app.reset();
  if (!unsaved.empty()) log_warn(save_log_target, "the village was not saved: {}", unsaved);
  return 0;
}

}  // namespace wendle
