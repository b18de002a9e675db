// Fish: the table of kinds, the Fish Book and the catches the monster loop queues.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void catch_phase(GameState&, StepMaps&) {}

}  // namespace wendle
