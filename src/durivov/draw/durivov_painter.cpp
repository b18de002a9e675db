#include "durivov/draw/durivov_painter.h"

namespace wendle {

// Placeholder until the monster painter lands.
void draw_durivov(DrawList&, OutlineGroup&, const BodyPlan&, const Rig&, float, float, const DurivovStyle&) {}

}  // namespace wendle
