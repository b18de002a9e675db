// The synthesiser that plays a tune sample by sample: seven instruments built from a sine table, a
// hashed white noise for the hi-hat, and per-note attack and release envelopes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sound/music/tunes.h"

namespace wendle {

// Where a tune is being played from; held by the Mixer.
struct MusicCursor {
  std::uint64_t tune = 0;      // index into tune_table, 0 to 3
  std::uint64_t position = 0;  // frames rendered since the tune's start
  float rate = 48000.0f;       // frames per second in which position counts
};

inline constexpr std::size_t sine_table_size = 1025;

// Entry k is sin(2 pi k / 1024) in f32; built once on first use.
const std::array<float, sine_table_size>& sine_table();

// sin(2 pi x) for a phase x in cycles (x >= 0), by linear interpolation in the table.
float sine_lookup(float x);

// The hi-hat's white noise at an absolute sample index, in [-1, 1): the same index always gives the
// same value, so a span rendered twice sounds the same.
float hat_noise(std::uint64_t sample_index);

// The sound of one instrument d seconds after the note's start, before the envelope.
float instrument_sound(Instrument instrument, float frequency, float d, float noise);

// Adds buffer.size() samples of `tune` from the cursor's position into buffer and advances the cursor.
void render_tune(const Tune& tune, MusicCursor& cursor, std::span<float> buffer);

// Adds buffer.size() samples of the cursor's tune into buffer (adding, not overwriting) and advances
// the cursor. The cursor's tune must be 0 to 3.
void music_render(MusicCursor& cursor, std::span<float> buffer);

}  // namespace wendle
