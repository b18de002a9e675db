// What leaves the simulation as messages and short-lived effects: toasts, sound cues, dust puffs,
// hearts and rising "+N" texts. The step ages them (upkeep) and the painters draw them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

struct GameState;

// A negative age delays the toast. At most four stay on screen. `names` are the names its text holds
// (a monster's, a village's), in the order they appear in it: the interface cuts those, and only
// those, when the toast is wider than its room. `path` is a file's path the text holds: it loses its
// middle instead, so that the folder's start and the file's own name still show.
struct Toast {
  std::string text;
  float age = 0.0f;
  std::vector<std::string> names{};
  std::string path{};
};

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

// Appends a toast of age 0; a fifth one pushes out the oldest. A name in `names` that the text does not
// hold is passed over when the toast is drawn.
void push_toast(GameState& state, std::string text, std::vector<std::string> names = {});
void push_toast_str(GameState& state, std::string_view text);
// A toast that holds a file's path, such as "Saved to {path}".
void push_toast_path(GameState& state, std::string text, std::string path);
// A toast with a chosen (usually negative) start age, under the same limit.
void push_toast_aged(GameState& state, std::string text, float age);
// Dropped when 16 cues already wait for the shell.
void push_cue(GameState& state, SoundCue cue);
void push_chime(GameState& state);

}  // namespace wendle
