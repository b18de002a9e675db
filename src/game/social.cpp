// Social life: wishes, friendships, best friends and the Far Meadow.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void splash_wish_phase(GameState&, StepMaps&) {}
void social_phases(GameState&, StepMaps&, float) {}

}  // namespace wendle
