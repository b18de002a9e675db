// The expedition view: the site of the trip under way, painted in place of the village.
#pragma once

#include "gfx/draw_list.h"
#include "paint/view.h"
#include "sim/events/expedition.h"

namespace wendle {

// Ground, the site's scenery, props and explorers by depth, dust puffs and the labels of finds, in world
// space. Scenery comes from hashes of the scene seed; tufts, flowers, trees, pines and props go through
// the layer cache.
void draw_expedition_view(const ExpeditionScene& scene, DrawList& list, const WorldView& view,
                          const WorldRect& visible, float t);

// A find's label rises 60 units over its 2.2 s, fading in over the first 0.2 s and out to the end.
inline constexpr float find_label_life = 2.2f;
struct FindLabelPose {
  float y = 0.0f;
  float opacity = 0.0f;  // 0..1
};
FindLabelPose find_label_pose(const FindLabel& label);

}  // namespace wendle
