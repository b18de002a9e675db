// Breeding and hatching: eggs at the Hatchery mix and mutate their parents' genomes.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void breeding_phase(GameState&, float) {}

}  // namespace wendle
