// The context of one interface pass. The input pass has a pointer and no draw list; the draw pass has a
// draw list and no pointer. Panels lay themselves out the same way in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/rgba.h"
#include "gfx/draw_list.h"
#include "sim/player/actions.h"

namespace wendle {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

struct UiPoint {
  float x = 0, y = 0;
  friend bool operator==(const UiPoint&, const UiPoint&) = default;
};

// The left and top edges belong to the rectangle, the right and bottom edges do not, so two touching
// buttons never share a point.
constexpr bool contains(const UiRect& r, UiPoint p) {
  return r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h;
}

// What a pass laid out, for tests that tap a control by its label or check a text: absent in play.
struct UiButtonRecord {
  UiRect rect;
  std::uint8_t icon = 0;
  std::string label;
  std::uint8_t style = 0;
  std::optional<UiRect> clip;  // the scroll region it was laid out in
  friend bool operator==(const UiButtonRecord&, const UiButtonRecord&) = default;
};
struct UiTextRecord {
  std::string text;
  float x = 0, y = 0, size = 0;
  Rgba colour;
  std::uint8_t alignment = 0;
  std::optional<UiRect> clip;
};
// A dialog's box, and where its own records and shapes begin.
struct UiDialogRecord {
  UiRect box;
  std::size_t first_button = 0, first_text = 0, first_shape = 0;
};
struct UiLog {
  std::vector<UiButtonRecord> buttons;
  std::vector<UiTextRecord> texts;
  std::vector<UiDialogRecord> dialogs;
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
  UiLog* log = nullptr;                 // tests only
};

// The 2000 x 900 design canvas centred in a window: its scale in window pixels per unit and the whole
// window in canvas units. Both passes and the world's taps use this one mapping.
struct UiCanvas {
  float scale = 1;
  UiRect root;
};
UiCanvas ui_canvas(float window_w, float window_h, float interface_size);
// A window point in pixels to canvas units; a drag is divided by the scale alone.
UiPoint window_to_canvas(const UiCanvas& canvas, float window_w, float window_h, UiPoint window_point);

}  // namespace wendle
