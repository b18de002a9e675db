// The monster loop: needs, decisions and one step of each monster's activity.
#include "game/phases.h"

#include "game/state.h"

namespace wendle {

void monster_loop(GameState& state, StepMaps&, DecideContext&, float dt) {
  // Only the animation for now: away monsters get none, everyone else's rig follows its motion.
  for (Durivov& d : state.village.monsters) {
    if (std::holds_alternative<Exploring>(d.activity) || std::holds_alternative<LeavingForMeadow>(d.activity)) {
      d.vx = 0.0f;
      d.vy = 0.0f;
      continue;
    }
    update_rig(d.rig, d.plan, d.x, d.y, d.vx, d.vy, dt);
  }
}

void loop_queue_phase(GameState&, StepMaps&) {}

}  // namespace wendle
