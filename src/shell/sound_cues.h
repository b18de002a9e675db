// The frame's sound: whether sound is wanted, the master and ambience levels, the Dance Party music,
// and the queued cues turned into one-shot voices with cooldowns, distance gain and a varied pitch.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/player/effects.h"
#include "sim/village/state.h"
#include "sound/output.h"

namespace wendle {

struct App;

struct SoundLevels {
  float master = 0.0f;
  float day = 0.0f;
  float night = 0.0f;
  float hearth = 0.0f;
  float cue_radius = 1.0f;  // world units: full gain within 0.7 of it, silent beyond 1.3
};
SoundLevels sound_levels(const GameState& state);

// A cue's gain at this distance from the camera centre; below 0.05 the cue is dropped.
float cue_gain(float distance, float radius);
// The pitch of the c-th played cue: 0.94 to 1.06.
float cue_pitch(std::uint32_t counter);

void play_cues(SoundOutput& output, const MixerHandle& mixer, double clock, float centre_x, float centre_y,
               float radius, std::span<const SoundCue> cues);

// Plays the frame's cues, or stops the output and drops them when sound is not wanted.
void sound_step(App& app, std::vector<SoundCue> cues);

}  // namespace wendle
