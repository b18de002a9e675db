// The whole game in one record. Only new_world builds one; the step, the player actions and the save
// reader change it; the painters and the interface read it field by field.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/place.h"
#include "base/platform.h"  // now_unix_secs
#include "sim/events/expedition.h"
#include "sim/events/meadow.h"
#include "sim/events/treats.h"
#include "sim/events/visitors.h"
#include "sim/monster/creature.h"
#include "sim/player/effects.h"
#include "sim/player/ui_state.h"
#include "sim/rng.h"
#include "sim/tuning.h"
#include "sim/village/buildings.h"
#include "sim/village/calendar.h"
#include "sim/village/upgrades.h"
#include "sim/village/world.h"

namespace wendle {

// The painter's working storage, lent to the world painter each frame. The simulation only owns it;
// the painter makes it and supplies the deleter, so this library never sees its layout.
struct PaintScratch;
using PaintScratchDeleter = void (*)(PaintScratch*);
inline void no_paint_scratch(PaintScratch*) {}
using PaintScratchPtr = std::unique_ptr<PaintScratch, PaintScratchDeleter>;

inline constexpr std::size_t fish_kind_count = 10;

struct VillageState {
  std::vector<Building> buildings;  // in placing order, the Hearth first
  UpgradeLevels upgrade_levels{};   // in upgrade_slot_order
  Goods stock{40.0, 20.0, 0.0, 0.0};
  std::uint32_t next_building_id = 2;
  std::vector<Durivov> monsters;
};

// Ordered maps: the save text and every pass over them come out the same on every run.
using FriendKey = std::pair<std::uint32_t, std::uint32_t>;  // smaller id first
using Friendships = std::map<FriendKey, float>;

// What the shell stored when it installed a loaded village: the save text read and the seconds away.
struct LoadRecord {
  std::optional<std::string> text;
  double seconds_away = 0.0;
};

struct GameState {
  MapState map;
  VillageState village;
  UiState ui;

  // Effects, queues and residents.
  std::vector<Puff> puffs;
  std::vector<SoundCue> sound_cues;
  std::vector<FarMeadowResident> meadow_residents;
  std::vector<Emote> emotes;
  std::vector<FloatingText> floating_texts;
  std::vector<ActiveTreat> treats;
  std::vector<Bubble> bubbles;
  std::vector<Lantern> lanterns;
  std::vector<Burst> bursts;
  std::vector<SnowDurivov> snow_monsters;
  std::vector<Pumpkin> pumpkins;
  std::vector<Pot> pots;
  std::vector<TapReaction> tap_reactions;
  PaintScratchPtr paint_scratch{nullptr, no_paint_scratch};
  std::optional<Visitor> visitor;
  std::optional<std::filesystem::path> save_path;    // none: nothing is saved
  std::optional<std::filesystem::path> slot_folder;  // the slot index and other slots sit beside it
  HeldFolder save_folder;  // the save folder as the run found and judged it, held; none: walked by its path
  FileLock save_lock;      // the save folder's lock, held by this copy of the game for the whole run
  std::optional<std::string> unsaved_because;  // set when this village must not be saved; saving fails
  std::optional<std::string> save_failure;     // why the last save failed; none after a good one
  std::optional<Expedition> expedition;
  std::optional<ExpeditionScene> expedition_scene;
  std::optional<LoadRecord> load_record;
  PerfStats perf;
  Settings settings;
  Friendships friendships;
  std::map<std::uint32_t, std::uint32_t> best_friend_of;  // rebuilt, not saved
  Tuning tuning;
  std::uint64_t seed = 0;
  Pcg32 live_rng;
  double clock = 0.0;
  Goods rates{};  // smoothed gains per second
  std::array<std::uint32_t, 3> stats{};  // eggs hatched, visitors invited, highest generation
  Camera camera;
  double last_saved = 0.0;  // Unix seconds of the last successful save
  std::array<std::uint32_t, fish_kind_count> fish_book{};
  double played = 0.0;  // play time; the unlock calendar runs on it
  std::uint32_t next_durivov_id = 1;
  float visitor_timer = 25.0f;
  float since_save = 0.0f;
  float unsaved_told_at = 0.0f;  // since_save when the player was last told the village isn't saved
  float job_timer = 0.0f;  // until the next homes pass
  std::uint32_t layer_skip = 0;
  std::uint8_t exports_off = 0;  // a replayed village: Export writes no file
  float friendship_timer = 0.0f;
  float wish_timer = 30.0f;
  std::uint32_t season_shift = 0;
  std::uint32_t lanterns_lit = 0;
  float tap_cooldown = 0.0f;
  std::uint8_t last_season = no_season;
};

// A whole village from its seed: the map, the Hearth, the first three monsters and the welcome toast.
GameState new_world(std::uint64_t seed);
// new_world plus the hint about help: a brand-new village.
GameState new_game(std::uint64_t seed);

SeasonNow season_now(const GameState& state);

}  // namespace wendle
