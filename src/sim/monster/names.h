// Monster names: a start syllable and one or two endings, drawn from the live generator.
#pragma once

#include <string>

#include "sim/rng.h"

namespace wendle {

// Draws three or four next_u32 values, in a fixed order (ending count, start, endings).
std::string make_name(Pcg32& rng);

}  // namespace wendle
