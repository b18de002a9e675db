// The phases still to be filled in keep their place in the step, so the order is fixed now and each
// can be written without touching game_tick.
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
void catch_phase(GameState&, StepMaps&) {}
void splash_wish_phase(GameState&, StepMaps&) {}
void pot_phase(GameState&, StepMaps&) {}
void social_phases(GameState&, StepMaps&, float) {}
void update_expedition(GameState&, float) {}
void treat_phases(GameState&, StepMaps&, float) {}
void grove_phases(GameState&, StepMaps&, float) {}
void breeding_phase(GameState&, float) {}
void map_upkeep_phase(GameState&, StepMaps&, float) {}
void visitor_phase(GameState&, float) {}
void closing_phase(GameState&, StepMaps&, float) {}

}  // namespace wendle
