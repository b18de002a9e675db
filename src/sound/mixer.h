// The one shared sound state: decoded clips, effect voices, three ambience loops and the music cursor,
// mixed into one limited mono signal. It lives behind one mutex shared by counted handles: the main
// thread, the "sound decode" thread and the output stream's callback each hold one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sound/music/synth.h"

namespace wendle {

inline constexpr std::size_t clip_count = 18;  // 0-14 the effects by SoundKind, 15-17 the loops
inline constexpr std::size_t max_voices = 12;
inline constexpr std::size_t loop_count = 3;
inline constexpr std::size_t first_loop_clip = 15;  // day, night, Hearth fire
inline constexpr std::uint32_t empty_clip_rate = 22050;

// A decoded sound; no samples means not decoded, silent, and no voice starts on it.
struct Clip {
  std::vector<float> samples;  // mono, -1..1
  std::uint32_t rate = empty_clip_rate;
};

struct Voice {
  std::uint64_t clip;     // below clip_count
  double position;        // in clip samples
  double step;            // clip samples per output frame: pitch x clip rate / output rate
  float gain;
};

struct LoopVoice {
  std::uint64_t clip;  // 15, 16 or 17
  double position = 0.0;
  float gain = 0.0f;
  float target = 0.0f;
};

struct Mixer {
  std::optional<MusicCursor> music;
  std::vector<Clip> clips = std::vector<Clip>(clip_count);  // always clip_count entries
  std::vector<Voice> voices;  // at most max_voices, in the order they were added
  std::array<LoopVoice, loop_count> loops = {LoopVoice{first_loop_clip}, LoopVoice{first_loop_clip + 1},
                                             LoopVoice{first_loop_clip + 2}};
  std::vector<float> music_buffer;  // scratch; keeps its storage between buffers
  float master_gain = 0.0f;
  float output_rate = 48000.0f;
  float music_gain = 0.0f;
  float music_target = 0.0f;  // 1 while a song is wanted
};

struct MixerShared {
  std::mutex lock;
  Mixer mixer;
};

using MixerHandle = std::shared_ptr<MixerShared>;

// A tune and the time into it that the Dance Party wants now.
struct SongPosition {
  std::uint64_t tune;  // 0 to 3
  float seconds;
};

// A Mixer with room for its twelve voices, so adding one never allocates.
Mixer make_mixer();
MixerHandle new_mixer();

// A clip's value at a fractional position: linear between neighbours, the last sample held, 0 past the end.
float read_clip(const Clip& clip, double position);

// Fills the interleaved buffer (whole frames of `channels` samples) with the mono mix on every channel
// and advances everything by the frames written. Call with the lock held.
void mixer_render(Mixer& mixer, std::span<float> out, std::uint32_t channels);

// Each of these takes the lock (waiting) and applies the operation to the Mixer inside.
void set_sound_levels(Mixer& mixer, float master, float day, float night, float fire);
void set_sound_levels(const MixerHandle& handle, float master, float day, float night, float fire);
void sync_music(Mixer& mixer, std::optional<SongPosition> song);
void sync_music(const MixerHandle& handle, std::optional<SongPosition> song);
void add_voice(Mixer& mixer, std::uint64_t clip, float pitch, float gain);
void add_voice(const MixerHandle& handle, std::uint64_t clip, float pitch, float gain);
void stop_voices(Mixer& mixer);
void stop_voices(const MixerHandle& handle);

}  // namespace wendle
