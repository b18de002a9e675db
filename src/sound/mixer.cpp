// The mixer: music, then the ambience loops, then the effect voices, through a tanh limiter.
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace wendle {
namespace {

// Time constant of the gain glides: after this long a gain has covered about 63% of the way to its
// target.
constexpr float smoothing_secs = 0.5f;
constexpr float loop_audible_gain = 0.0001f;
constexpr float music_silent_gain = 0.001f;
// The shell's song time and the rendered position may disagree by this much before the music jumps.
constexpr float music_drift_secs = 0.35f;

// A plain cast of a double outside the integer's range is undefined, hence the saturating one.
std::uint64_t whole_part(double position) { return saturate_cast<std::uint64_t>(position); }

float mix_loop(LoopVoice& loop, const Clip& clip, float smooth, double output_rate) {
  loop.gain = loop.gain + (loop.target - loop.gain) * smooth;
  float v = 0.0f;
  if (loop.gain > loop_audible_gain && !clip.samples.empty()) v = loop.gain * read_clip(clip, loop.position);
  // A silent or undecoded loop still moves on, so it keeps its place in time.
  loop.position += static_cast<double>(clip.rate) / output_rate;
  const auto n = static_cast<double>(clip.samples.size());
  // Subtracting n rather than setting 0 keeps the fraction, so the loop's timing stays even across
  // the wrap.
  if (!clip.samples.empty() && loop.position >= n) loop.position -= n;
  return v;
}

void end_music_if_done(Mixer& mixer) {
  // The exact comparison works because sync_music assigns 0 itself. The gain only creeps towards
  // its target and is therefore tested against a threshold.
  if (mixer.music_target == 0.0f && mixer.music_gain < music_silent_gain) {
    mixer.music.reset();
  } else if (mixer.music && static_cast<float>(mixer.music->position) / mixer.music->rate >= tune_length_secs) {
    mixer.music.reset();
  }
}

}  // namespace

Mixer make_mixer() {
  Mixer m;
  // add_voice stops at max_voices, so starting a voice needs no allocation after this.
  m.voices.reserve(max_voices);
  return m;
}

MixerHandle new_mixer() {
  auto shared = std::make_shared<MixerShared>();
  shared->mixer = make_mixer();
  return shared;
}

float read_clip(const Clip& clip, double position) {
  const std::vector<float>& s = clip.samples;
  const std::uint64_t i = whole_part(position);
  // Beyond the end reads as silence, and the last sample serves as its own neighbour. Position
  // 2.25 between samples 0.4 and 0.8 gives 0.4 + 0.4 x 0.25 = 0.5.
  const float a = i < s.size() ? s[i] : 0.0f;
  const float b = i + 1 < s.size() ? s[i + 1] : a;
  const double f = position - static_cast<double>(i);
  return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * f);
}

void mixer_render(Mixer& mixer, std::span<float> out, std::uint32_t channels) {
  if (channels == 0) return;  // no frames to write into
  // Derived from the output rate so that glides last equally long at any rate. At 48000 Hz smooth
  // is about 1 / 24000 of the remaining way per frame.
  const float c = std::exp(-1.0f / (smoothing_secs * mixer.output_rate));
  const float smooth = 1.0f - c;
  const std::size_t frames = out.size() / channels;
  const double output_rate = static_cast<double>(mixer.output_rate);

  // Zeroed for each block, so without a music cursor the loop below adds silence.
  mixer.music_buffer.assign(frames, 0.0f);
  if (mixer.music) music_render(*mixer.music, std::span<float>(mixer.music_buffer));

  for (std::size_t i = 0; i < frames; ++i) {
    mixer.music_gain = mixer.music_gain + (mixer.music_target - mixer.music_gain) * smooth;
    float v = mixer.music_buffer[i] * mixer.music_gain;
    for (LoopVoice& loop : mixer.loops) v += mix_loop(loop, mixer.clips[loop.clip], smooth, output_rate);
    for (Voice& voice : mixer.voices) {
      // A voice that ends inside this block reads zeros from there on and is erased after the
      // loop.
      v += read_clip(mixer.clips[voice.clip], voice.position) * voice.gain;
      voice.position += voice.step;
    }
    // tanh bends the sum into -1 to 1 instead of cutting it off: 0.1 passes almost unchanged,
    // while 2 becomes 0.96.
    const float s = std::tanh(v * mixer.master_gain);
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * channels), channels, s);
  }
  // A buffer that is not whole frames still gets every sample written.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * channels), out.end(), 0.0f);

  // The same index test as in read_clip, so a voice goes only when its last sample has been
  // passed. Erasing inside the frame loop would upset the iteration over the voices.
  std::erase_if(mixer.voices, [&](const Voice& v) { return whole_part(v.position) >= mixer.clips[v.clip].samples.size(); });
  end_music_if_done(mixer);
}

void set_sound_levels(Mixer& mixer, float master, float day, float night, float fire) {
  // The master gain applies in full from the next rendered frame, while the loops only get targets
  // and glide towards them in mix_loop.
  mixer.master_gain = master;
  mixer.loops[0].target = day;
  mixer.loops[1].target = night;
  mixer.loops[2].target = fire;
}

void sync_music(Mixer& mixer, std::optional<SongPosition> song) {
  if (!song) {
    mixer.music_target = 0.0f;  // fades out; mixer_render drops the cursor once silent
    return;
  }
  // An unknown tune number leaves the current music and its target as they are.
  if (song->tune >= tune_count) return;
  const std::optional<MusicCursor>& m = mixer.music;
  // A cursor counted at another rate (the stream was reopened on another device) would play off pitch.
  const bool restart = !m || m->tune != song->tune || m->rate != mixer.output_rate ||
                       std::fabs(static_cast<float>(m->position) / m->rate - song->seconds) > music_drift_secs;
  if (restart) {
    // Joins the song where the shell already is: 2.5 seconds at 48000 Hz is position 120000.
    // music_gain is kept, so a tune started from silence fades in.
    mixer.music = MusicCursor{song->tune, saturate_cast<std::uint64_t>(song->seconds * mixer.output_rate),
                              mixer.output_rate};
  }
  mixer.music_target = 1.0f;
}

void add_voice(Mixer& mixer, std::uint64_t clip, float pitch, float gain) {
  if (mixer.voices.size() >= max_voices) return;  // no stealing: the cue is lost
  if (clip >= mixer.clips.size()) return;
  const Clip& c = mixer.clips[clip];
  // A clip not yet decoded has no samples, so its cue is dropped rather than held back.
  if (c.samples.empty()) return;
  // Clip samples to advance per output frame: a 22050 Hz clip at 44100 Hz output and pitch 1 moves
  // by 0.5. Pitch 2 makes that 1, an octave higher and half as long.
  const double step =
      static_cast<double>(pitch) * (static_cast<double>(c.rate) / static_cast<double>(mixer.output_rate));
  mixer.voices.push_back(Voice{clip, 0.0, step, gain});
}

void stop_voices(Mixer& mixer) {
  mixer.voices.clear();
  // The targets stay, so the loops fade in again from silence as rendering goes on. The music is
  // not touched.
  for (LoopVoice& loop : mixer.loops) loop.gain = 0.0f;
}

// The handle overloads take the lock and pass on to the Mixer overloads, which take none, so code
// that already holds it can call those directly.
void set_sound_levels(const MixerHandle& handle, float master, float day, float night, float fire) {
  const std::lock_guard guard(handle->lock);
  set_sound_levels(handle->mixer, master, day, night, fire);
}

void sync_music(const MixerHandle& handle, std::optional<SongPosition> song) {
  const std::lock_guard guard(handle->lock);
  sync_music(handle->mixer, song);
}

void add_voice(const MixerHandle& handle, std::uint64_t clip, float pitch, float gain) {
  const std::lock_guard guard(handle->lock);
  add_voice(handle->mixer, clip, pitch, gain);
}

void stop_voices(const MixerHandle& handle) {
  const std::lock_guard guard(handle->lock);
  stop_voices(handle->mixer);
}

}  // namespace wendle
