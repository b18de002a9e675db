// The expedition view: the site of the trip under way, painted in place of the village.
#pragma once

#include "game/expedition.h"
#include "game/draw_world/view.h"
#include "gfx/draw_list.h"

namespace wendle {

void draw_expedition_view(const ExpeditionScene& scene, DrawList& list, const WorldView& view,
                          const WorldRect& visible, float t);

}  // namespace wendle
