/*
 * Paints one frame back to front: the flat ground, then the depth-sorted objects, then the day
 * effects, then night and weather. One WorldFrame, made first, is shared by the painters, and the
 * game state is read but not changed. The layer cache is opened before the first painter and
 * packed after the last, so pieces added in between reach the cache jobs.
 */
#include "paint/draw_world.h"

#include <vector>

#include "paint/critters_painter.h"
#include "paint/effects_painter.h"
#include "paint/layer_cache.h"
#include "paint/night.h"
#include "paint/treats_painter.h"
#include "paint/world_frame.h"
#include "paint/world_ground.h"
#include "paint/world_monsters.h"
#include "paint/world_objects.h"
#include "paint/world_sort.h"

namespace wendle {
namespace {

// The tag decides which collection the index points into, such as critters, pots or treats, so an
// entry must be painted before those collections change. A new tag needs its own case, as there is
// no default.
void paint_entry(const GameState& state, const WorldFrame& frame, DrawList& list, PaintScratch& scratch,
                 const YSortEntry& e, GooClusters& clusters) {
  const auto i = static_cast<std::size_t>(e.index);
  switch (e.tag) {
    case WorldObjectTag::Node: paint_world_node(state, frame, list, i); break;
    case WorldObjectTag::Building: paint_building(state, frame, list, i); break;
    case WorldObjectTag::Monster: paint_village_durivov(state, frame, list, scratch, i, clusters); break;
    case WorldObjectTag::Critter: paint_critter(list, scratch.outline, state.map.critters[i], frame.t); break;
    case WorldObjectTag::Visitor: paint_visitor(state, frame, list, scratch); break;
    case WorldObjectTag::BubbleMachine: paint_bubble_machine(frame, list, scratch.outline, state.treats[i]); break;
    case WorldObjectTag::SnowDurivov: paint_snow_durivov(frame, list, scratch.outline, state.snow_monsters[i]); break;
    case WorldObjectTag::Pot: paint_pot(state, list, state.pots[i]); break;
    case WorldObjectTag::Pumpkin: paint_pumpkin_patch(frame, list, scratch.outline, state.pumpkins[i]); break;
    case WorldObjectTag::PlacementGhost: paint_placement_ghost(state, frame, list); break;
    case WorldObjectTag::TetherballBall: paint_tetherball_ball(state, frame, list, i); break;
  }
}

}  // namespace

void draw_world(const GameState& state, DrawList& list, PaintScratch& scratch) {
  list.space = 0;
  const WorldFrame frame = make_world_frame(state);
  layer_cache_begin_frame(list.layer_cache, frame.view.ppu);
  paint_flat_world(state, frame, list);
  {
    const std::vector<YSortEntry> entries = build_ysort(state, frame);
    // Built once per frame and passed by reference to each monster entry.
    GooClusters clusters = build_goo_clusters(state, frame.cull);
    for (const YSortEntry& e : entries) paint_entry(state, frame, list, scratch, e, clusters);
  }
  paint_day_effects(state, frame, list, scratch.outline);
  paint_night_and_weather(state, frame, list);
  list.cache_jobs = pack_layer_cache(list.layer_cache);
}

}  // namespace wendle
