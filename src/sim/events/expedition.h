// The expedition under way and the scene of its site that the expedition view shows. The explorers stay
// in the village's monster list; their activity says where they are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/monster/colour.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"
#include "sim/player/effects.h"
#include "sim/village/resource.h"

namespace wendle {

struct GameState;

enum class Destination : std::uint8_t { DeepWoods = 0, Riverbank = 1, Cliffs = 2 };
inline constexpr std::size_t destination_count = 3;

// A site's name, what each explorer brings back from it, and the class of the egg found there.
struct DestinationInfo {
  std::string_view name;
  double food_rate;
  double wood_rate;
  double stone_rate;
  DurivovClass egg_class;
};
// A byte past the table reads as the Deep Woods.
const DestinationInfo& destination_info(Destination d);

inline constexpr float expedition_trip_length = 180.0f;
inline constexpr float max_setting_off_time = 90.0f;
inline constexpr double explorer_food = 10.0;
// The largest party the Trail Post sends.
inline constexpr std::size_t max_explorers = 3;

struct Expedition {
  std::vector<std::uint32_t> members;  // in the order the player picked them
  Goods haul{};
  Goods collected{};  // part of the haul already taken home by finds in the scene
  float start_x = 0.0f;  // exit point at the map edge
  float start_y = 0.0f;
  std::optional<Genome> egg;
  std::uint32_t scene_seed = 0;
  float time_left = expedition_trip_length;
  float setting_off_time = 0.0f;
  bool egg_found = false;
  bool setting_off = true;
  Destination destination = Destination::DeepWoods;
};

struct SceneProp {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  float shake = 0.0f;
  std::uint8_t kind = 0;  // a *_prop_kind of expedition_scene.h
  bool taken = false;
};

struct SceneFind {
  double amount = 0.0;
  std::uint32_t prop = 0;  // index into props
  float due = 0.0f;        // scene clock from which an explorer may go for it
  std::uint8_t good = 0;   // Resource, 4 the egg
  bool claimed = false;
};

struct ExplorerRoam {
  float wait = 0.0f;
  float target_x = 0.0f;
  float target_y = 0.0f;
};
struct ExplorerGoToFind {
  std::uint32_t find = 0;
};
struct ExplorerDig {
  float time_left = 0.0f;
  std::uint32_t find = 0;
};
using ExplorerTask = std::variant<ExplorerRoam, ExplorerGoToFind, ExplorerDig>;

struct SceneExplorer {
  BodyPlan plan;
  Rig rig;
  ExplorerTask task;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  std::uint32_t id = 0;
  bool carries_egg = false;
};

struct FindLabel {
  float x = 0.0f;
  float y = 0.0f;
  double amount = 0.0;
  float age = 0.0f;
  std::uint8_t good = 0;
  bool storage_full = false;
};

struct DigParticle {
  Rgba colour;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float age = 0.0f;
  float size = 0.0f;
};

// Made once per trip and again after a load; never saved.
struct ExpeditionScene {
  std::vector<SceneProp> props;
  std::vector<SceneExplorer> explorers;
  std::vector<SceneFind> finds;
  std::vector<FindLabel> labels;
  std::vector<DigParticle> particles;
  float rally_x = 0.0f;
  float rally_y = 0.0f;
  float scene_clock = 0.0f;
  std::uint32_t scene_seed = 0;
  float rally_timer = 0.0f;
  float trip_length = expedition_trip_length;
  Destination destination = Destination::DeepWoods;
};

struct ExpeditionHaul {
  Goods goods{};
  std::optional<Genome> egg;
};

// Sends the explorers (one to three distinct grown monsters, in the order picked) towards the exit
// point beyond the Trail Post; a refusal text, or none once they have set off.
std::optional<ToastText> start_expedition(GameState& state, std::span<const std::uint32_t> ids,
                                          Destination destination);
// What the trip will bring, decided as it sets off: goods by site and body, maybe an egg.
ExpeditionHaul expedition_haul(GameState& state, std::span<const std::uint32_t> ids, Destination destination);
// Ends the expedition at once: the rest of the haul into storage, the egg to a Hatchery (or 5 Essence),
// the explorers back at the exit point, and the report toast.
void expedition_return(GameState& state);

// One step of the expedition, if there is one: setting off, the trip clock, and the return.
void update_expedition(GameState& state, float dt);

}  // namespace wendle
