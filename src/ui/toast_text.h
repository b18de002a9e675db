// What a toast shows in its room: the sentence kept whole, with only its names (or an exported file's
// path) cut when it is too wide.
#pragma once

#include "sim/player/effects.h"
#include "ui/ui_text.h"

namespace wendle {

// fit_names over the names the toast holds, each found in its text after the one before (a name the
// text does not hold is passed over). The save files' toasts come as plain text: "Saved to {path}"
// keeps its path's end, and the two that name a village ("Welcome back to {name}!", "Imported {name}.
// Find it in Saves.") cut that name. Any other toast is fitted as a whole text.
FittedText fit_toast(const Toast& toast, float size, float width);

}  // namespace wendle
