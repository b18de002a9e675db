#include "sim/player/effects.h"

#include "sim/village/state.h"

namespace wendle {

namespace {

void push(GameState& state, Toast toast) {
  auto& toasts = state.ui.toasts;
  toasts.push_back(std::move(toast));
  if (toasts.size() > max_toasts) toasts.erase(toasts.begin());
}

}  // namespace

void push_toast_aged(GameState& state, std::string text, float age) { push(state, {std::move(text), age, {}}); }

void push_toast(GameState& state, std::string text, std::vector<std::string> names) {
  push(state, {std::move(text), 0.0f, std::move(names)});
}

void push_toast_str(GameState& state, std::string_view text) { push_toast(state, std::string(text)); }

void push_toast_path(GameState& state, std::string text, std::string path) {
  push(state, {std::move(text), 0.0f, {}, std::move(path)});
}

void push_cue(GameState& state, SoundCue cue) {
  if (state.sound_cues.size() >= max_sound_cues) return;
  state.sound_cues.push_back(cue);
}

void push_chime(GameState& state) { push_cue(state, SoundCue{0, 0.0f, 0.0f, chime_cue}); }

}  // namespace wendle
