/*
 * Builds toast texts and queues toasts and sound cues in the game state. The toast functions all
 * end in one push that keeps the limit, while cues have their own queue.
 */
#include "sim/player/effects.h"

#include <fmt/format.h>

#include "sim/village/state.h"

namespace wendle {

namespace {

// Toasts arrive singly, so erasing one from the front is enough to restore the limit.
void push(GameState& state, Toast toast) {
  auto& toasts = state.ui.toasts;
  toasts.push_back(std::move(toast));
  if (toasts.size() > max_toasts) toasts.erase(toasts.begin());
}

}  // namespace

ToastText toast_text(std::span<const ToastPiece> pieces) {
  ToastText out;
  for (const ToastPiece& piece : pieces) {
    if (const ToastName* name = std::get_if<ToastName>(&piece)) {
      // The place is noted before the name is appended, while the text's size is still the name's
      // start: "Meet " followed by "Bo" gives at 5, size 2.
      out.names.push_back({out.text.size(), name->text.size()});
      out.text += name->text;
    } else {
      out.text += std::get<std::string_view>(piece);
    }
  }
  return out;
}

ToastText toast_text(std::initializer_list<ToastPiece> pieces) {
  return toast_text(std::span<const ToastPiece>(pieces.begin(), pieces.size()));
}

void push_toast_aged(GameState& state, std::string text, float age) { push(state, {std::move(text), age}); }

void push_toast(GameState& state, ToastText text) {
  push(state, {std::move(text.text), 0.0f, std::move(text.names)});
}

void push_toast(GameState& state, std::string text) { push_toast(state, ToastText{std::move(text)}); }

void push_toast_str(GameState& state, std::string_view text) { push_toast(state, ToastText{std::string(text)}); }

void push_toast_path(GameState& state, std::string_view before, std::string_view path, std::string_view after) {
  push(state, {fmt::format("{}{}{}", before, path, after), 0.0f, {}, ToastSpan{before.size(), path.size()}});
}

void push_cue(GameState& state, SoundCue cue) {
  // A full queue drops the new cue, whereas a full toast list drops its oldest entry.
  if (state.sound_cues.size() >= max_sound_cues) return;
  state.sound_cues.push_back(cue);
}

void push_chime(GameState& state) { push_cue(state, SoundCue{0, 0.0f, 0.0f, chime_cue}); }

}  // namespace wendle
