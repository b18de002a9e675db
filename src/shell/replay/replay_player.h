// A recording played again step by step: the recorded inputs go to the same step update the window
// uses, and every checkpoint compares the state hash with the recorded one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "shell/frame_input.h"
#include "shell/replay/recording.h"
#include "sim/village/state.h"

namespace wendle {

// The first checkpoint whose hash differed.
struct ReplayDrift {
  bool noted = false;
  std::uint64_t tick = 0;
  std::uint64_t recorded = 0;
  std::uint64_t computed = 0;
};

struct ReplayPlayer {
  ReplayDrift drift;
  GameState state;
  FrameInput input;                      // stays in force until the next input event
  std::span<const RecordedEvent> events;  // the recording's, which outlives the player
  std::size_t cursor = 0;
  std::uint64_t tick = 0;  // steps run so far
  std::uint64_t last_tick = 0;
  std::uint32_t checks = 0;
};

// The village the recording starts from: new_game of the seed, or the save caught up for the time
// away. Export is switched off in it, so a replayed Export writes nothing. The save reader's message when
// the save text is none.
std::variant<GameState, std::string> replay_start_state(const RecordingStart& start);

ReplayPlayer replay_player_new(GameState state, std::span<const RecordedEvent> events);

// Applies the events due now, runs one step of 1/60 s (its sound cues dropped), then the events due
// after it. False, with nothing done, once the last tick is reached.
bool replay_step(ReplayPlayer& player);
void replay_apply_events(ReplayPlayer& player);

// "note: recorded with build ..." when the ids differ once trailing "+" are dropped; else none. The
// recorded id comes from the file: it is shown whole, as written, its control characters escaped
// (escaped_text).
std::optional<std::string> build_note_line(std::string_view recorded, std::string_view own);
// "{path}: {s} s of play"
std::string play_length_line(std::string_view path, std::uint64_t last_tick);
// "replay matched the recording ({n} checks)" or "replay drifted at ...".
std::string replay_result_line(const ReplayPlayer& player);

}  // namespace wendle
