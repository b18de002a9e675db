// Expeditions: explorers gather, travel to a site and come home with goods.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void update_expedition(GameState&, float) {}

}  // namespace wendle
