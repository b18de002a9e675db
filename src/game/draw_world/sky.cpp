#include "game/draw_world/sky.h"

namespace wendle {

// Placeholders until the world painter lands.
float night_amount(float, double) { return 0.0f; }
std::array<Rgba, 2> season_palette(std::uint8_t, float) {
  return {Rgba{0.45f, 0.62f, 0.32f, 1.0f}, Rgba{0.55f, 0.70f, 0.38f, 1.0f}};
}

}  // namespace wendle
