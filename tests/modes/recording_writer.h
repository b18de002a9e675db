// The tests' own recorder (the program has none): it plays a scripted stretch of input through the
// step update under the replay's rules and writes the recording, a checkpoint every few steps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/frame_input.h"
#include "sim/village/state.h"

namespace wendle::testing {

// What happens at one tick before its step: an optional window size, an optional resume, and the input
// in force for the step (written only when it differs from the last one written).
struct ScriptedStep {
  FrameInput input;
  std::optional<std::pair<float, float>> viewport;
  std::optional<double> resume;
};
using Script = std::function<ScriptedStep(const GameState& state, std::uint64_t tick)>;

struct Checkpoint {
  std::uint64_t tick = 0;
  std::uint64_t hash = 0;
};

struct WrittenRecording {
  std::string text;
  std::vector<Checkpoint> checkpoints;
  GameState end;  // the state after the last step
};

// "start new {seed}\n"
std::string start_new_lines(std::uint64_t seed);
// "start save {time away} {length}\n" and the save text.
std::string start_save_lines(double time_away, const std::string& save_text);

// Plays `steps` steps from `state` (already caught up for any time away) and writes the recording with
// the given build id; a checkpoint every `every` ticks from 0 and one after the last step.
WrittenRecording write_recording(GameState state, const std::string& start_lines, std::uint64_t steps,
                                 const Script& script, const std::string& build, std::uint64_t every = 30);

std::string input_line(std::uint64_t tick, const FrameInput& input);

// The scripted play of the tests, for a 2000 x 900 window at the start: pointer moves, a tap on a bush,
// tree or rock (it harvests), a tap on the first tab, a drag, wheel zoom, arrow keys, a window change
// to 1280 x 720 at tick 100 and a resume of 120 s at tick 150. `harvest` false leaves the first tap
// unreleased.
ScriptedStep village_script(const GameState& state, std::uint64_t tick, bool harvest = true);
inline constexpr std::uint64_t village_script_steps = 240;
inline constexpr std::uint64_t harvest_tap_tick = 6;

}  // namespace wendle::testing
