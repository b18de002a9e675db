// What leaves the simulation as messages and short-lived effects: toasts, sound cues, dust puffs,
// hearts and rising "+N" texts. The step ages them (upkeep) and the painters draw them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wendle {

struct GameState;

// Where a piece of a toast's text stands in it, in bytes.
struct ToastSpan {
  std::size_t at = 0;
  std::size_t size = 0;
  friend bool operator==(const ToastSpan&, const ToastSpan&) = default;
};

// A toast's text and where each name it holds (a monster's, a village's, a file's) stands in it, in
// order. The places are kept as the text is built, so that a short name that is also a word of the
// sentence ("is") is never taken for that word.
struct ToastText {
  std::string text;
  std::vector<ToastSpan> names{};
};

// A negative age delays the toast. At most four stay on screen. The interface cuts the `names`, and
// only those, when the toast is wider than its room. `path` is where a file's path stands in the text:
// it loses its middle instead, so that the folder's start and the file's own name still show.
struct Toast {
  std::string text;
  float age = 0.0f;
  std::vector<ToastSpan> names{};
  std::optional<ToastSpan> path{};
};

// The pieces a toast's text is built from: the sentence's own words, and the names it holds.
struct ToastName {
  std::string_view text;
};
using ToastPiece = std::variant<std::string_view, ToastName>;

// The pieces joined in order, each name's place kept: toast_text({ToastName{name}, " is too young."}).
ToastText toast_text(std::initializer_list<ToastPiece> pieces);
ToastText toast_text(std::span<const ToastPiece> pieces);

struct SoundCue {
  std::uint32_t positional = 0;  // 0 everywhere, 1 at the point
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t kind = 0;  // SoundKind 0 to 14
};

struct Puff {
  float x = 0.0f;
  float y = 0.0f;
  float age = 0.0f;
};

// A heart over a monster; a negative age staggers a group of them.
struct Emote {
  float x = 0.0f;
  float y = 0.0f;
  float age = 0.0f;
};

struct FloatingText {
  float x = 0.0f;
  float y = 0.0f;
  double amount = 0.0;
  float age = 0.0f;
  std::uint8_t goods = 0;  // Resource
  std::uint8_t full = 0;   // 1: the store was already full and nothing was added
};

// Ages at which the effects leave.
inline constexpr float puff_life = 0.9f;
inline constexpr float emote_life = 1.6f;
inline constexpr float floating_text_life = 1.4f;
inline constexpr float toast_life = 5.0f;

inline constexpr std::size_t max_toasts = 4;
inline constexpr std::size_t max_sound_cues = 16;
// The chime of unlocks, upgrades and installs.
inline constexpr std::uint8_t chime_cue = 7;

// Appends a toast of age 0; a fifth one pushes out the oldest.
void push_toast(GameState& state, ToastText text);
// A toast that holds no name: one that does is built with toast_text, which keeps where each stands.
void push_toast(GameState& state, std::string text);
void push_toast_str(GameState& state, std::string_view text);
// A toast that holds a file's path: `before`, the path, `after`, as "Saved to ", {path}, "".
void push_toast_path(GameState& state, std::string_view before, std::string_view path, std::string_view after);
// A toast with a chosen (usually negative) start age, under the same limit.
void push_toast_aged(GameState& state, std::string text, float age);
// Dropped when 16 cues already wait for the shell.
void push_cue(GameState& state, SoundCue cue);
void push_chime(GameState& state);

}  // namespace wendle
