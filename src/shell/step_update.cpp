/*
 * Runs one step of the game from the input gathered for it. The interface goes first, because it
 * decides whether the pointer and the last press belong to it or to the world; its actions are
 * applied before the camera moves. Drag, arrows, zoom and the automatic moves then settle the
 * camera, and the pointer is turned into a world position from that final view. Back and world
 * taps follow, and the tick comes last, so it runs on a state that already holds the player's
 * changes.
 */
#include "shell/step_update.h"

#include <algorithm>
#include <cmath>

#include "paint/view.h"
#include "shell/canvas.h"
#include "shell/explorer_centre.h"
#include "sim/player/actions.h"
#include "sim/player/effects.h"
#include "sim/player/world_taps.h"
#include "sim/step/tick.h"
#include "sim/village/lookup.h"
#include "ui/build_ui.h"

namespace wendle {
namespace {

void count_down(float& timer, float dt) { timer = std::max(timer - dt, 0.0f); }

void run_timers(UiState& ui, float dt) {
  count_down(ui.fade, dt);
  count_down(ui.build_glow, dt);
  count_down(ui.essence_glow, dt);
  if (ui.highlight_timer > 0.0f) {
    // The countdown stops at exactly 0, so the equality below holds in the one step where the
    // timer runs out, and the highlights are cleared once.
    count_down(ui.highlight_timer, dt);
    if (ui.highlight_timer == 0.0f) ui.unlock_highlights.clear();
  }
}

// Runs before the step's actions, so a tab opened in this step has its items marked as seen in the
// next step at the earliest.
void mark_tab_news(GameState& state) {
  const PanelTab tab = state.ui.open_tab;
  if (tab == PanelTab::None) return;
  for (std::uint64_t item : tab_news_items(state, tab)) {
    const SeenItem seen{tab, item};
    if (std::find(state.ui.seen_items.begin(), state.ui.seen_items.end(), seen) == state.ui.seen_items.end()) {
      state.ui.seen_items.push_back(seen);
    }
  }
}

bool is_clicked(const FrameInput& in) { return in.released != 0 && in.drag_length < click_slop; }

// The interface's input pass; its actions, and whether the pointer is over the interface.
struct InputPass {
  std::vector<Action> actions;
  bool over_interface = false;
};

InputPass interface_input_pass(GameState& state, const FrameInput& in, float s) {
  UiContext ctx;
  // Dividing by the fit scale turns window pixels into canvas units.
  ctx.drag = UiPoint{in.drag.x / s, in.drag.y / s};
  ctx.root = canvas_root(state.camera, s);
  if (in.pointer) ctx.pointer = window_to_canvas(state.camera, s, in.pointer->x, in.pointer->y);
  ctx.wheel = in.zoom_steps;
  ctx.time = static_cast<float>(state.clock);
  ctx.clicked = is_clicked(in);
  ctx.held = in.held != 0;
  InputPass pass;
  pass.actions = build_ui(state, ctx);
  pass.over_interface = ctx.pointer_over_interface;
  // Set at the press and kept until the next one, so a drag that starts on a panel and leaves it
  // still doesn't move the camera.
  if (in.pressed != 0) state.ui.press_on_interface = pass.over_interface ? 1 : 0;
  return pass;
}

bool makes_tap_sound(const Action& a) {
  return a.tag != ActionTag::DismissReport && a.tag != ActionTag::ScrollBy && a.tag != ActionTag::SetScrollMax;
}

void apply_actions(GameState& state, const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    // Kind 0 without a position, so play_cues gives it full gain wherever the camera is.
    if (makes_tap_sound(a)) push_cue(state, SoundCue{0, 0.0f, 0.0f, 0});
    apply_action(state, a);
  }
}

bool has_key(const FrameInput& in, std::uint32_t code) {
  return std::find(in.keys.begin(), in.keys.end(), code) != in.keys.end();
}

void pan_with_keys(Camera& cam, const FrameInput& in, float dt) {
  // Divided by the zoom so that the view moves equally far on screen at any zoom. At zoom 1 and dt
  // 1/60 an arrow moves the camera 6 x 700 / 60 = 70 world units; opposite arrows cancel out.
  const float step = 700.0f * dt / cam.zoom;
  struct Arrow {
    std::uint32_t code;
    float dx, dy;
  };
  static constexpr Arrow arrows[] = {{key_left, -1, 0}, {key_right, 1, 0}, {key_up, 0, -1}, {key_down, 0, 1}};
  for (const Arrow& a : arrows) {
    if (!has_key(in, a.code)) continue;
    cam.x += 6.0f * a.dx * step;
    cam.y += 6.0f * a.dy * step;
  }
}

void zoom_camera(Camera& cam, const FrameInput& in, float s) {
  const float half_w = cam.view_width / 2.0f;
  const float half_h = cam.view_height / 2.0f;
  std::optional<WindowPoint> anchor;
  if (in.zoom_centre) {
    const WindowPoint c = *in.zoom_centre;
    // The world point under the zoom centre, taken before the zoom changes. With s 1, zoom 1, the
    // camera at 0 and the centre 200 pixels right of the middle it is 200; one step to zoom 1.12
    // then puts the camera at 200 - 200 / 1.12 = 21.4, and the point stays put on screen.
    anchor = WindowPoint{(c.x - half_w) / (s * cam.zoom) + cam.x, (c.y - half_h) / (s * cam.zoom) + cam.y};
  }
  cam.zoom = std::clamp(cam.zoom * std::pow(1.12f, in.zoom_steps), least_zoom, most_zoom);
  if (anchor) {
    const WindowPoint c = *in.zoom_centre;
    cam.x = anchor->x - (c.x - half_w) / (s * cam.zoom);
    cam.y = anchor->y - (c.y - half_h) / (s * cam.zoom);
  }
}

void ease(float& value, float target, float k) { value += (target - value) * k; }

void follow_explorers(GameState& state, float dt) {
  Camera& cam = state.camera;
  if (state.ui.camera_follow == 0 || !state.expedition_scene) return;
  const Point mean = explorer_centre(*state.expedition_scene);
  // The exponential makes the easing independent of the step length: two steps of dt / 2 cover as
  // much of the way as one of dt. At dt 0.1 the camera covers about 22% of it.
  const float k = 1.0f - std::exp(-2.5f * dt);
  ease(cam.x, mean.x, k);
  ease(cam.y, mean.y - 70.0f / std::max(cam.zoom, 0.1f), k);
}

void fly_to(GameState& state, float dt) {
  if (!state.ui.fly_to) return;
  Camera& cam = state.camera;
  const CameraSpot target = *state.ui.fly_to;
  const float k = 1.0f - std::exp(-2.2f * dt);
  ease(cam.x, target.x, k);
  ease(cam.y, target.y, k);
  ease(cam.zoom, target.zoom, k);
  // Easing closes in on the target without landing on it, so the flight ends within a small
  // tolerance. At this rate 200 units shrink to 2 in about 2.1 seconds.
  if (std::hypot(target.x - cam.x, target.y - cam.y) < 2.0f && std::abs(target.zoom - cam.zoom) < 0.005f) {
    state.ui.fly_to.reset();
  }
}

void follow_monster(GameState& state, float dt) {
  if (state.ui.camera_follow == 0) return;
  const Durivov* m = state.ui.selected_durivov ? find_monster(state, *state.ui.selected_durivov) : nullptr;
  if (m == nullptr) {
    // With nobody selected, or the selected one no longer found, following switches itself off.
    state.ui.camera_follow = 0;
    return;
  }
  Camera& cam = state.camera;
  // Beside the monster, so it shows left of the card that opens on the right.
  const bool clear_view = state.ui.open_tab == PanelTab::None && state.ui.visitor_card == 0;
  const float k = 1.0f - std::exp(-4.0f * dt);
  // Divided by the zoom so the shift looks equally wide on screen: 330 world units at zoom 1, 165
  // at zoom 2.
  ease(cam.x, m->x + (clear_view ? 330.0f / cam.zoom : 0.0f), k);
  ease(cam.y, m->y - 0.5f * m->rig.ground, k);
}

void auto_camera(GameState& state, const FrameInput& in, float dt) {
  const bool expedition = state.ui.expedition_view != 0;
  // The player's own drag or zoom ends a flight, which would otherwise keep pulling the camera
  // back.
  if (in.drag.x != 0.0f || in.drag.y != 0.0f || in.zoom_steps != 0.0f || expedition) state.ui.fly_to.reset();
  if (expedition) {
    follow_explorers(state, dt);
    return;
  }
  fly_to(state, dt);
  follow_monster(state, dt);
}

// Back closes what the player sees on top: first the dialog that the interface shows (never one that
// waits hidden behind it), then the expedition view, placing, and the side panel's tab, card and
// selections.
void press_back(GameState& state) {
  UiState& ui = state.ui;
  // One press closes one layer: the first branch that applies ends the chain, and with nothing
  // open the press does nothing.
  if (const std::optional<Action> close = shown_dialog_close(ui)) {
    apply_action(state, *close);
  } else if (ui.expedition_view != 0) {
    apply_action(state, byte_action(ActionTag::ShowExpedition, 0));
  } else if (ui.placing_kind != BuildingKind::None || ui.planting) {
    apply_action(state, byte_action(ActionTag::CancelPlacing, 0));
  } else if (ui.open_tab != PanelTab::None || ui.selected_durivov || ui.selected_building || ui.selected_tree ||
             ui.visitor_card != 0) {
    ui.open_tab = PanelTab::None;
    ui.selected_durivov.reset();
    ui.selected_building.reset();
    ui.selected_tree.reset();
    ui.visitor_card = 0;
  }
}

}  // namespace

void frame_update(GameState& state, float dt, const FrameInput& in) {
  run_timers(state.ui, dt);
  mark_tab_news(state);
  state.camera.ui_scale = state.settings.interface_size;
  // Taken after the interface size is copied into the camera, so the whole step uses one scale.
  const float s = fit_scale(state.camera);

  const InputPass pass = interface_input_pass(state, in, s);
  apply_actions(state, pass.actions);

  Camera& cam = state.camera;
  const bool press_on_interface = state.ui.press_on_interface != 0;
  if (in.held != 0 && !press_on_interface) {
    if (in.drag.x != 0.0f || in.drag.y != 0.0f) state.ui.camera_follow = 0;
    // Window pixels become world units, so the ground stays under the pointer while it is dragged.
    cam.x -= in.drag.x / (s * cam.zoom);
    cam.y -= in.drag.y / (s * cam.zoom);
  }
  pan_with_keys(cam, in, dt);
  if (in.zoom_steps != 0.0f && !pass.over_interface) zoom_camera(cam, in, s);
  auto_camera(state, in, dt);
  clamp_camera(state);

  std::optional<std::pair<float, float>> world;
  if (in.pointer) {
    // The pointer's offset from the middle of the window, scaled to world units: 250 pixels right
    // of it at s 1 and zoom 2, with the camera at 100, gives 225.
    world = std::pair{(in.pointer->x - cam.view_width / 2.0f) / (s * cam.zoom) + cam.x,
                      (in.pointer->y - cam.view_height / 2.0f) / (s * cam.zoom) + cam.y};
  }
  state.ui.pointer_world = world;

  if (in.back != 0 || has_key(in, key_back)) press_back(state);
  // Both ends of the click must be off the interface: the press as remembered, the release by
  // where the pointer is now.
  if (is_clicked(in) && world && !press_on_interface && !pass.over_interface) {
    on_world_tap(state, world->first, world->second);
  }
  game_tick(state, dt);
}

}  // namespace wendle
