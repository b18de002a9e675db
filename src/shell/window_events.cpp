/*
 * Carries out what the game does for each window event. handle_window_event visits the variant
 * with a short-lived Handler, which changes the App's flags, passes input on to be gathered, or
 * runs a frame at once.
 */
#include "shell/window_events.h"

#include "shell/app.h"
#include "shell/frame.h"
#include "sim/save/save_files.h"

namespace wendle {
namespace {

// The visit needs an overload for each alternative, so an event type added to WindowEvent without
// one doesn't compile.
struct Handler {
  App& app;
  LoopControl& control;

  void operator()(const win::Resized& e) const {
    // A size of 0 counts as hidden and leaves the GPU surface at its last size.
    app.timing.hidden = (e.width == 0 || e.height == 0) ? 1 : 0;
    app.timing.dirty = 1;
    if (app.timing.hidden == 0 && app.gpu) gpu_state_resize(*app.gpu, e.width, e.height);
  }
  void operator()(const win::CloseRequested&) const {
    save_game(app.game);
    control.exit = true;
  }
  void operator()(const win::DroppedFile& e) const { import_dropped_file(app, e.path); }
  void operator()(const win::NamedKey& e) const { on_named_key(app.input, e.code); }
  void operator()(const win::KeyText& e) const { on_key_text(app.input, e.first_code_point); }
  void operator()(const win::CursorMoved& e) const { track_drag(app.input, e.x, e.y); }
  void operator()(const win::Wheel& e) const { on_wheel(app.input, e.lines); }
  void operator()(const win::LeftButton& e) const { on_left_button(app.input, e.down); }
  void operator()(const win::TouchEvent& e) const { on_touch(app.input, e.phase, e.finger, e.x, e.y); }
  void operator()(const win::Occluded& e) const {
    if (e.occluded) {
      app.timing.hidden = 1;
      save_game(app.game);
      // Being shown again doesn't restart the sound here; sound_step opens the stream once sound
      // is wanted.
      stop_audio(app.sound);
    } else {
      app.timing.hidden = 0;
      app.timing.dirty = 1;
    }
  }
  void operator()(const win::RedrawRequested&) const { run_frame(app); }
  void operator()(const win::AudioDeviceRemoved& e) const { on_audio_device_removed(app.sound, e.device); }
};

}  // namespace

void handle_window_event(App& app, LoopControl& control, const WindowEvent& event) {
  std::visit(Handler{app, control}, event);
}

void import_dropped_file(App& app, const std::filesystem::path& path) { import_save_file(app.game, path); }

}  // namespace wendle
