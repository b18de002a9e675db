#include "shell/frame_input.h"

#include <cmath>

namespace wendle {
namespace {

float distance(WindowPoint a, WindowPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

Touch* find_touch(std::vector<Touch>& touches, std::uint64_t id) {
  for (Touch& t : touches) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

void store_touch(InputGather& g, std::uint64_t id, float x, float y) {
  if (Touch* t = find_touch(g.touches, id)) {
    t->at = {x, y};
  } else {
    g.touches.push_back({id, {x, y}});
  }
}

void press(FrameInput& in) {
  in.held = 1;
  in.pressed = 1;
  in.drag_length = 0.0f;
}

void pinch_moved(InputGather& g) {
  const std::optional<float> d = pinch_distance(g);
  if (!d || !g.pinch) return;
  if (*g.pinch > 1.0f) {
    g.input.zoom_steps += std::log(*d / *g.pinch) / 0.0953102f;
    const WindowPoint a = g.touches[0].at;
    const WindowPoint b = g.touches[1].at;
    g.input.zoom_centre = WindowPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  }
  g.pinch = d;
}

void touch_lifted(InputGather& g, std::uint64_t id, float x, float y) {
  std::erase_if(g.touches, [id](const Touch& t) { return t.id == id; });
  if (g.touches.size() >= 2) {
    g.input.pointer = g.touches.front().at;
  } else if (g.touches.size() == 1) {
    g.pinch.reset();
    g.input.pointer = g.touches.front().at;
  } else {
    g.pinch.reset();
    track_drag(g, x, y);
    g.input.held = 0;
    g.input.released = 1;
  }
}

}  // namespace

void track_drag(InputGather& g, float x, float y) {
  FrameInput& in = g.input;
  if (in.pointer && in.held != 0) {
    const WindowPoint to{x, y};
    in.drag.x += x - in.pointer->x;
    in.drag.y += y - in.pointer->y;
    in.drag_length += distance(*in.pointer, to);
  }
  in.pointer = WindowPoint{x, y};
}

std::optional<float> pinch_distance(const InputGather& g) {
  if (g.touches.size() < 2) return std::nullopt;
  return distance(g.touches[0].at, g.touches[1].at);
}

void on_touch(InputGather& g, TouchPhase phase, std::uint64_t id, float x, float y) {
  switch (phase) {
    case TouchPhase::Started:
      store_touch(g, id, x, y);
      if (g.touches.size() == 1) {
        g.input.pointer = WindowPoint{x, y};
        press(g.input);
      } else {
        g.input.drag_length = multi_finger_drag;
        g.pinch = pinch_distance(g);
      }
      return;
    case TouchPhase::Moved:
      store_touch(g, id, x, y);
      if (g.touches.size() < 2) {
        track_drag(g, x, y);
      } else {
        pinch_moved(g);
      }
      return;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      touch_lifted(g, id, x, y);
      return;
  }
}

void on_named_key(InputGather& g, std::uint32_t code) {
  if (code == key_back) g.input.back = 1;
  g.input.keys.push_back(code);
}

void on_key_text(InputGather& g, std::uint32_t first_code_point) {
  std::uint32_t c = first_code_point;
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  g.input.keys.push_back(c);
}

void on_wheel(InputGather& g, float lines) {
  g.input.zoom_steps += lines;
  g.input.zoom_centre = g.input.pointer;
}

void on_left_button(InputGather& g, bool down) {
  if (!down) {
    g.input.held = 0;
    g.input.released = 1;
  } else if (g.input.pointer) {
    press(g.input);
  }
}

void clear_one_step_input(FrameInput& input) {
  input.pressed = 0;
  input.released = 0;
  input.back = 0;
  input.zoom_steps = 0.0f;
  input.zoom_centre.reset();
  input.keys.clear();
  input.drag = {};
}

FrameInput later_step_input(const FrameInput& input) {
  FrameInput later;
  later.pointer = input.pointer;
  later.held = input.held;
  return later;
}

}  // namespace wendle
