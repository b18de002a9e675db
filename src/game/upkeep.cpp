// World upkeep: regrowth, prey, construction, crops, wells, the Dance Party, decorations, ageing.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void map_upkeep_phase(GameState&, StepMaps&, float) {}
void closing_phase(GameState&, StepMaps&, float) {}

}  // namespace wendle
