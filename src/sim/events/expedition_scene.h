// The site the explorers visit while their trip runs: scenery scattered from the trip's own seed, the
// haul split into finds lying at props, and copies of the explorers that roam, dig and carry the finds
// home. Built again from the same seed after a load, stepped whether or not the view is open.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/events/expedition.h"
#include "sim/rng.h"

namespace wendle {

struct GameState;

// The scene's own coordinates, unrelated to the village map.
inline constexpr float scene_half_width = 1300.0f;
inline constexpr float scene_half_height = 760.0f;
// The kinds of prop a scene is dressed with, kept as the byte of each SceneProp. Trees, pines and lily
// pads are painted by the expedition view itself, the others by draw_expedition_prop.
inline constexpr std::uint8_t tree_prop_kind = 0;
inline constexpr std::uint8_t pine_prop_kind = 1;
inline constexpr std::uint8_t toadstool_prop_kind = 2;
inline constexpr std::uint8_t fern_prop_kind = 3;
inline constexpr std::uint8_t berry_bush_prop_kind = 4;
inline constexpr std::uint8_t rock_prop_kind = 5;
inline constexpr std::uint8_t boulder_prop_kind = 6;
inline constexpr std::uint8_t reeds_prop_kind = 7;
inline constexpr std::uint8_t log_prop_kind = 8;
inline constexpr std::uint8_t crystal_prop_kind = 9;
inline constexpr std::uint8_t lily_pad_prop_kind = 10;
// The nest the egg lies in.
inline constexpr std::uint8_t egg_prop_kind = 11;
// A find's good byte for the egg, one past the resources.
inline constexpr std::uint8_t egg_find = 4;

// The input to one explorer: the monster's id and a copy of its body.
struct ExpeditionMember {
  std::uint32_t id = 0;
  BodyPlan plan;
};
std::optional<ExpeditionMember> expedition_member_snapshot(const GameState& state, std::uint32_t id);

// Appends up to `count` props of one kind, each more than 90 from every earlier prop and outside its
// site's keep-outs; a prop whose 30 tries all fail is left out.
void scatter_props(Destination destination, Pcg32& stream, std::vector<SceneProp>& props, std::uint8_t kind,
                   std::uint32_t count, float scale_min, float scale_max);

// The stream a trip's scenery comes from.
Pcg32 scene_stream(std::uint32_t scene_seed);

// Makes the scene of the running expedition; nothing without one.
void build_expedition_scene(GameState& state);
// One step of the scene. Ends the trip once the explorers have walked off its left edge homeward.
void step_expedition_scene(GameState& state, float dt);

// The clod colour and size thrown up while a prop of this kind is dug.
struct ClodLook {
  Rgba colour;
  float size;
};
ClodLook clod_look(std::uint8_t prop_kind);

}  // namespace wendle
