// Visitors: wild monsters and Far Meadow residents who come by, stroll and leave or stay.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void visitor_phase(GameState&, float) {}

}  // namespace wendle
