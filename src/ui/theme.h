// The interface's colours: the theme every panel shares and the four button styles.
#pragma once

#include <cstdint>

#include "base/rgba.h"
#include "gfx/shape_words.h"  // rgb8, with_alpha

namespace wendle {

namespace theme {
inline constexpr Rgba cream{1.0f, 0.96f, 0.86f, 1.0f};
inline constexpr Rgba gold{1.0f, 0.8f, 0.3f, 1.0f};
inline constexpr Rgba sage{0.78f, 0.84f, 0.72f, 1.0f};
inline constexpr Rgba card{0.25f, 0.30f, 0.22f, 1.0f};
inline constexpr Rgba outline{0.08f, 0.10f, 0.07f, 1.0f};
inline constexpr Rgba warning{1.0f, 0.5f, 0.42f, 1.0f};
inline constexpr Rgba panel_top{0.16f, 0.20f, 0.15f, 0.93f};
inline constexpr Rgba panel_bottom{0.128f, 0.16f, 0.12f, 0.93f};
inline constexpr Rgba label{0.13f, 0.11f, 0.09f, 1.0f};
inline constexpr Rgba dim{0.0f, 0.0f, 0.0f, 0.45f};
// The card of the current season and the current save.
inline constexpr Rgba current_card{0.325f, 0.39f, 0.286f, 1.0f};
}  // namespace theme

enum class ButtonStyle : std::uint8_t { Normal = 0, Accent = 1, Selected = 2, Disabled = 3 };

struct ButtonLook {
  Rgba top;
  Rgba bottom;
  Rgba label;
};
const ButtonLook& button_look(ButtonStyle style);

// Each channel times f, clamped to 0..1; alpha kept. The bodies of bars and portraits shade this way.
Rgba scaled_colour(Rgba c, float f);

}  // namespace wendle
