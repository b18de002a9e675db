// What a toast shows in its room: the sentence kept whole, with only its names (or an exported file's
// path) cut when it is too wide.
#pragma once

#include "sim/player/effects.h"
#include "ui/ui_text.h"

namespace wendle {

// fit_names over the names the toast holds, at the places it keeps for them; a toast that holds a path
// ("Saved to {path}") loses the path's middle and keeps its end. Any other toast is fitted as a whole
// text.
FittedText fit_toast(const Toast& toast, float size, float width);

}  // namespace wendle
