#include "game/draw_world/expedition_view.h"

namespace wendle {

// Placeholder until the expedition painter lands.
void draw_expedition_view(const ExpeditionScene&, DrawList& list, const WorldView&, const WorldRect&, float) {
  list.space = 0;
}

}  // namespace wendle
