// The treats' share of the step: bubbles, seasonal decor, pots at the Pottery Wheels.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void pot_phase(GameState&, StepMaps&) {}
void treat_phases(GameState&, StepMaps&, float) {}

}  // namespace wendle
