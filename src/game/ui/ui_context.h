// The context of one interface pass. The input pass has a pointer and no draw list; the draw pass has a
// draw list and no pointer. Panels lay themselves out the same way in both.
#pragma once

#include <optional>
#include <vector>

#include "game/actions.h"
#include "gfx/draw_list.h"

namespace wendle {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct UiPoint {
  float x = 0, y = 0;
};

struct UiContext {
  std::vector<Action> actions;        // appended in call order; moved out by build_ui
  DrawList* list = nullptr;           // draw pass only
  UiPoint drag;                       // this step's pointer movement, interface units
  UiRect root;                        // the whole window, interface units
  std::optional<UiPoint> pointer;     // input pass only
  std::optional<UiRect> clip;         // the scroll region being laid out
  float wheel = 0;                    // wheel or pinch steps of this step
  float time = 0;                     // the game clock
  bool clicked = false;               // released with a drag path under 12 pixels
  bool held = false;
  bool pointer_over_interface = false;  // output
};

}  // namespace wendle
