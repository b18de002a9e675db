// The colour conversion that the genome, every painter and the interface share.
#pragma once

#include "base/rgba.h"

namespace wendle {

// Hue wraps (any real value, taken modulo 1); saturation and lightness are clamped to 0..1. Alpha is 1.
Rgba hsl_to_rgba(float hue, float saturation, float lightness);

}  // namespace wendle
