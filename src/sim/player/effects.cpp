#include "sim/player/effects.h"

#include <fmt/format.h>

#include "base/utf8.h"
#include "base/utf8_letters.h"
#include "sim/village/state.h"

namespace wendle {

namespace {

void push(GameState& state, Toast toast) {
  auto& toasts = state.ui.toasts;
  toasts.push_back(std::move(toast));
  if (toasts.size() > max_toasts) toasts.erase(toasts.begin());
}

bool letter_or_digit_at(std::string_view text, std::size_t pos) {
  const Utf8Step step = utf8_next(text, pos);
  return step.valid && is_letter_or_digit(step.code_point);
}

// Whether the bytes at `at` hold the name with no letter or digit running on at either side.
bool whole_name_at(std::string_view text, std::size_t at, std::size_t size) {
  if (at > 0) {
    // The character before the name starts at the last byte before it that does not continue one.
    std::size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (letter_or_digit_at(text, start)) return false;
  }
  return !(at + size < text.size() && letter_or_digit_at(text, at + size));
}

std::optional<std::size_t> find_whole_name(std::string_view text, std::string_view name, std::size_t from) {
  for (std::size_t at = text.find(name, from); at != std::string_view::npos; at = text.find(name, at + 1)) {
    if (whole_name_at(text, at, name.size())) return at;
  }
  return std::nullopt;
}

}  // namespace

ToastText toast_text(std::initializer_list<ToastPiece> pieces) {
  ToastText out;
  for (const ToastPiece& piece : pieces) {
    if (const ToastName* name = std::get_if<ToastName>(&piece)) {
      out.names.push_back({out.text.size(), name->text.size()});
      out.text += name->text;
    } else {
      out.text += std::get<std::string_view>(piece);
    }
  }
  return out;
}

void push_toast_aged(GameState& state, std::string text, float age) { push(state, {std::move(text), age}); }

void push_toast(GameState& state, ToastText text) {
  push(state, {std::move(text.text), 0.0f, std::move(text.names)});
}

void push_toast(GameState& state, std::string text, const std::vector<std::string>& names) {
  ToastText found{std::move(text)};
  std::size_t from = 0;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const std::optional<std::size_t> at = find_whole_name(found.text, name, from);
    if (!at) continue;
    found.names.push_back({*at, name.size()});
    from = *at + name.size();
  }
  push_toast(state, std::move(found));
}

void push_toast_str(GameState& state, std::string_view text) { push_toast(state, ToastText{std::string(text)}); }

void push_toast_path(GameState& state, std::string_view before, std::string_view path, std::string_view after) {
  push(state, {fmt::format("{}{}{}", before, path, after), 0.0f, {}, ToastSpan{before.size(), path.size()}});
}

void push_cue(GameState& state, SoundCue cue) {
  if (state.sound_cues.size() >= max_sound_cues) return;
  state.sound_cues.push_back(cue);
}

void push_chime(GameState& state) { push_cue(state, SoundCue{0, 0.0f, 0.0f, chime_cue}); }

}  // namespace wendle
