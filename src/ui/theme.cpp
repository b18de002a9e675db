/*
 * Gives each button style its fixed gradient and label colours, and shades a colour by a factor.
 */
#include "ui/theme.h"

#include <algorithm>
#include <array>

namespace wendle {

const ButtonLook& button_look(ButtonStyle style) {
  static constexpr std::array<ButtonLook, 4> looks{{
      {rgb8(255, 243, 214), rgb8(232, 207, 156), theme::label},
      {rgb8(255, 211, 90), rgb8(240, 154, 43), theme::label},
      {rgb8(155, 227, 122), rgb8(95, 174, 74), theme::label},
      {rgb8(138, 143, 134), rgb8(108, 113, 104), rgb8(58, 61, 56)},
  }};
  // The rows stand in the enum's order; a value past the last takes the Disabled look.
  return looks[std::min<std::size_t>(static_cast<std::size_t>(style), looks.size() - 1)];
}

Rgba scaled_colour(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

}  // namespace wendle
