// The scenery painters (trees, bushes, rocks, buildings and play equipment) come in their own files; until
// they do, the village's scenery entries are sorted but draw nothing, so the frame around them can be
// built and tested on its own.
#include "game/draw_world/world_objects.h"

namespace wendle {

void paint_world_node(const GameState&, const WorldFrame&, DrawList&, std::size_t) {}
void paint_building(const GameState&, const WorldFrame&, DrawList&, std::size_t) {}
void paint_placement_ghost(const GameState&, const WorldFrame&, DrawList&) {}
void paint_tetherball_ball(const GameState&, const WorldFrame&, DrawList&, std::size_t) {}
void paint_play_ground(DrawList&, BuildingKind, float, float) {}
void paint_carried_sapling(DrawList&, const WorldFrame&, float, float, std::uint8_t) {}

// The play-equipment painter's pose will answer this; until then the ball keeps its rest depth, which is
// where a ball with nobody playing stands.
float tetherball_ball_depth(const GameState&, const Building&) { return 6.0f; }

}  // namespace wendle
