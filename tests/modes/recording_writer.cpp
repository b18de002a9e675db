/*
 * Plays a game state forward in steps of a sixtieth of a second under scripted input, and writes
 * that play as lines of text with hashes of the state between them. write_recording drives the
 * loop: it takes a checkpoint when one is due, asks the script what happens, writes and applies a
 * window change or a resume, writes the input if it changed, then steps the state. village_script
 * supplies such a play, aiming its harvest tap through the camera of the state it is handed.
 */
#include "recording_writer.h"

#include <cmath>

#include <fmt/format.h>

#include "shell/replay/state_hash.h"
#include "shell/step_update.h"
#include "sim/step/offline.h"
#include "sim/tuning.h"

namespace wendle::testing {
namespace {

bool same_input(const FrameInput& a, const FrameInput& b) {
  return a.keys == b.keys && a.drag == b.drag && a.pointer == b.pointer && a.zoom_centre == b.zoom_centre &&
         a.drag_length == b.drag_length && a.zoom_steps == b.zoom_steps && a.held == b.held &&
         a.pressed == b.pressed && a.released == b.released && a.back == b.back;
}

std::string key_token(std::uint32_t key) {
  // The letter is picked by distance from key_left, so the codes up to key_back must keep this
  // order: key_left + 2 gives U.
  if (key >= key_left && key <= key_back) return std::string(1, "LRUDSE"[key - key_left]);
  return fmt::format("c{}", key);
}

std::string pair_text(const std::optional<WindowPoint>& p) {
  // Two dashes stand for a missing point, so the fields after it keep their positions.
  if (!p) return "- -";
  return fmt::format("{} {}", p->x, p->y);
}

// Where a world point shows in the window, the inverse of the step update's reading of the pointer.
WindowPoint window_point(const Camera& cam, float x, float y) {
  const float s = fit_scale(cam) * cam.zoom;
  return WindowPoint{(x - cam.x) * s + cam.view_width / 2.0f, (y - cam.y) * s + cam.view_height / 2.0f};
}

// The harvestable node nearest the view centre with no monster close by, so the tap reaches the node.
WindowPoint harvest_point(const GameState& state) {
  const Camera& cam = state.camera;
  float best = 1e30f;
  // The view centre is the answer when no node qualifies.
  WindowPoint at{cam.view_width / 2.0f, cam.view_height / 2.0f};
  for (const WorldNode& n : state.map.nodes) {
    if (!(n.amount >= 1.0f) || n.planter) continue;
    bool crowded = false;
    for (const Durivov& d : state.village.monsters) crowded |= std::hypot(d.x - n.x, d.y - n.y) < 160.0f;
    const float dist = std::hypot(n.x - cam.x, n.y - cam.y);
    if (crowded || dist >= best) continue;
    best = dist;
    // Window y grows downwards, so this aims above the node's own position, by more for a larger
    // node.
    at = window_point(cam, n.x, n.y - 20.0f * n.scale);
  }
  return at;
}

FrameInput pointer_at(WindowPoint p) {
  FrameInput in;
  in.pointer = p;
  return in;
}

}  // namespace

std::string start_new_lines(std::uint64_t seed) { return fmt::format("start new {}\n", seed); }

std::string start_save_lines(double time_away, const std::string& save_text) {
  // The byte count marks where the save ends; no newline is added, so the first event follows its
  // last byte directly.
  return fmt::format("start save {} {}\n{}", time_away, save_text.size(), save_text);
}

std::string input_line(std::uint64_t tick, const FrameInput& in) {
  std::string line = fmt::format("{} i {} {} {} {} {} {} {} {} {} {}", tick, pair_text(in.pointer), in.held,
                                 in.pressed, in.released, in.drag.x, in.drag.y, in.drag_length, in.zoom_steps,
                                 pair_text(in.zoom_centre), in.back);
  // Keys come last because their number varies.
  for (const std::uint32_t key : in.keys) line += " " + key_token(key);
  return line;
}

WrittenRecording write_recording(GameState state, const std::string& start_lines, std::uint64_t steps,
                                 const Script& script, const std::string& build, std::uint64_t every) {
  WrittenRecording rec;
  rec.text = fmt::format("wd_rec 1\nbuild {}\n{}", build, start_lines);
  const auto checkpoint = [&](std::uint64_t tick) {
    const std::uint64_t h = state_hash(state);
    rec.checkpoints.push_back({tick, h});
    rec.text += fmt::format("{} h {:x}\n", tick, h);
  };
  FrameInput current;
  bool written = false;
  for (std::uint64_t t = 0; t < steps; ++t) {
    // Taken before the tick's own events, so the hash at tick t is the state after t steps;
    // `every` must not be zero.
    if (t % every == 0) checkpoint(t);
    const ScriptedStep s = script(state, t);
    if (s.viewport) {
      rec.text += fmt::format("{} v {} {}\n", t, s.viewport->first, s.viewport->second);
      state.camera.view_width = s.viewport->first;
      state.camera.view_height = s.viewport->second;
    }
    if (s.resume) {
      rec.text += fmt::format("{} r {}\n", t, *s.resume);
      apply_offline_progress_and_save(state, *s.resume);
    }
    // The flag forces a line for the first tick even if its input equals a default FrameInput.
    if (!written || !same_input(s.input, current)) {
      rec.text += input_line(t, s.input) + "\n";
      current = s.input;
      written = true;
    }
    frame_update(state, 1.0f / 60.0f, current);
    state.sound_cues.clear();
  }
  // The loop stops short of `steps`, so this never repeats a checkpoint: 240 steps by 30 give
  // ticks 0 to 210, then 240, nine in all.
  checkpoint(steps);
  rec.end = std::move(state);
  return rec;
}

ScriptedStep village_script(const GameState& state, std::uint64_t t, bool harvest) {
  ScriptedStep s;
  const float ft = static_cast<float>(t);
  s.input = pointer_at({300.0f + 10.0f * ft, 300.0f});
  if (t == 0) s.viewport = std::pair{2000.0f, 900.0f};
  if (t == harvest_tap_tick - 1) {  // press on a bush, tree or rock
    s.input = pointer_at(harvest_point(state));
    s.input.pressed = 1;
    s.input.held = 1;
  } else if (t == harvest_tap_tick) {
    s.input = pointer_at(harvest_point(state));
    // Without the harvest the button stays held here, and the next tick goes back to the plain
    // moving pointer with no release.
    s.input.released = harvest ? 1 : 0;
    s.input.held = harvest ? 0 : 1;
  } else if (t == 20 || t == 21) {  // a tap on the first tab, bottom left
    s.input = pointer_at({70.0f, 845.0f});
    s.input.pressed = t == 20 ? 1 : 0;
    s.input.held = t == 20 ? 1 : 0;
    s.input.released = t == 21 ? 1 : 0;
  } else if (t >= 40 && t <= 52) {  // a drag across the world
    const float k = ft - 40.0f;
    s.input = pointer_at({1000.0f + 6.0f * k, 400.0f + 2.0f * k});
    s.input.pressed = t == 40 ? 1 : 0;
    s.input.held = t < 52 ? 1 : 0;
    s.input.released = t == 52 ? 1 : 0;
    if (t > 40) s.input.drag = WindowPoint{6.0f, 2.0f};
    // The length of a (6, 2) move is the root of 40, about 6.32; by tick 52, k is 12 and the
    // length about 75.9.
    s.input.drag_length = 6.3245554f * k;
  } else if (t == 60 || t == 64) {  // wheel zoom at a point, then out again round the centre
    s.input.zoom_steps = t == 60 ? 1.0f : -0.5f;
    if (t == 60) s.input.zoom_centre = WindowPoint{1100.0f, 450.0f};
  } else if (t >= 70 && t < 90) {
    s.input.keys = {t < 80 ? key_right : key_up};
  }
  if (t == 100) s.viewport = std::pair{1280.0f, 720.0f};
  if (t == 150) s.resume = 120.0;
  // Overrides the input chosen above with the centre of the new window; it stays the same from
  // here on, so write_recording writes it once.
  if (t >= 100) s.input = pointer_at({640.0f, 360.0f});
  return s;
}

}  // namespace wendle::testing
