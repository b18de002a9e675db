/*
 * Maps between a window and the centred design canvas; both functions must keep the same centring.
 */
#include "ui/ui_context.h"

#include "sim/tuning.h"

namespace wendle {

UiCanvas ui_canvas(float window_w, float window_h, float interface_size) {
  Camera camera;
  camera.view_width = window_w;
  camera.view_height = window_h;
  camera.ui_scale = interface_size;
  const float s = fit_scale(camera);
  // At scale 1 a 2200 x 900 window gets root.x = -100 and root.w = 2200.
  return {s, {-(window_w - 2000.0f * s) / (2.0f * s), -(window_h - 900.0f * s) / (2.0f * s), window_w / s,
              window_h / s}};
}

UiPoint window_to_canvas(const UiCanvas& canvas, float window_w, float window_h, UiPoint p) {
  const float s = canvas.scale;
  return {(p.x - (window_w - 2000.0f * s) / 2.0f) / s, (p.y - (window_h - 900.0f * s) / 2.0f) / s};
}

}  // namespace wendle
