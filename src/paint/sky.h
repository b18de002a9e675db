// The time of day and the season as colours: the painter's darkness and the ground palette. The shell
// reads both for the scene uniforms and the clear colour.
#pragma once

#include <array>
#include <cstdint>

#include "base/rgba.h"

namespace wendle {

// 0 by day, 1 at night: dusk over phase 0.72 to 0.82, dawn over 0 to 0.08.
float night_amount(float day_length, double clock);

// The two ground colours (grass, light) of a season, faded in from the previous season's.
std::array<Rgba, 2> season_palette(std::uint8_t season, float progress);

}  // namespace wendle
