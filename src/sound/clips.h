// The sound effects: the table of the fifteen kinds, and the decoding of the eighteen embedded Ogg
// Vorbis clips (fifteen effects, three ambience loops) that the "sound decode" thread installs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sound/mixer.h"

namespace wendle {

// A sound-effect number 0-14: the row of sound_info and the Mixer's clip of the same number.
using SoundKind = std::uint8_t;
inline constexpr std::size_t sound_kind_count = 15;

struct SoundInfo {
  std::span<const unsigned char> clip_data;  // the embedded Ogg Vorbis stream
  float volume;
  double cooldown;  // seconds after a played cue of this kind in which further ones are dropped
};

// Callers pass kinds 0-14.
SoundInfo sound_info(SoundKind kind);

// The embedded stream of clip 0-17 (15-17: the day, night and Hearth-fire loops).
std::span<const unsigned char> embedded_clip(std::size_t clip);

// Decodes one Ogg Vorbis stream from memory to mono. None when its headers cannot be read; a stream
// that breaks off keeps what was decoded before the break. Loops get their end crossfaded into
// their start.
std::optional<Clip> decode_clip(std::span<const unsigned char> data, bool looped);

// Blends the last min(N / 4, rate / 20) samples into the start and drops them, so the loop's wrap from
// end to start is seamless. Only for clips longer than one second.
void crossfade_loop(std::vector<float>& samples, std::uint32_t rate);

// Decodes all eighteen, then installs them with one swap under the lock.
void decode_all_clips(const MixerHandle& mixer);

// The body of the "sound decode" thread: decodes, installs, and lets go of its handle.
void sound_decode_main(MixerHandle mixer);

// Starts the detached "sound decode" thread; if no thread can start, decodes here before returning.
void start_sound_decode(const MixerHandle& mixer);

}  // namespace wendle
