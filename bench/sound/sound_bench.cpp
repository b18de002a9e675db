// sound_bench: the cost of the mix with everything playing (music, three loops, twelve voices), per
// second of output in device-sized buffers; the time to decode all eighteen clips; and the time to
// render each whole tune as the WAV writer does.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "sound/clips.h"
#include "sound/mixer.h"

namespace {

using namespace wendle;
using Clock = std::chrono::steady_clock;

double secs_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double best_decode_secs(int runs) {
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    const MixerHandle h = new_mixer();
    const auto start = Clock::now();
    decode_all_clips(h);
    best = std::min(best, secs_since(start));
  }
  return best;
}

// Keeps twelve voices going, as a busy festival would.
void refill_voices(Mixer& m, std::uint64_t& next) {
  while (m.voices.size() < max_voices) add_voice(m, next++ % 15, 1.0f, 0.3f);
}

double mix_cost_per_output_second(float rate, std::uint32_t channels, std::size_t frames, double output_secs) {
  const MixerHandle h = new_mixer();
  decode_all_clips(h);
  Mixer& m = h->mixer;
  m.output_rate = rate;
  set_sound_levels(m, 1.0f, 0.8f, 0.6f, 0.5f);
  for (LoopVoice& l : m.loops) l.gain = l.target;
  std::vector<float> out(frames * channels);
  std::uint64_t next = 0;
  const auto buffers = static_cast<std::size_t>(output_secs * static_cast<double>(rate) / static_cast<double>(frames));
  double mixing = 0.0;
  for (std::size_t b = 0; b < buffers; ++b) {
    // The Dance Party runs tune after tune; the music restarts when one ends.
    if (!m.music) sync_music(m, SongPosition{b % 4, 0.5f});
    refill_voices(m, next);
    const auto start = Clock::now();
    mixer_render(m, out, channels);
    mixing += secs_since(start);
  }
  return mixing / output_secs;
}

double tune_render_secs(std::uint64_t tune) {
  std::vector<float> out(30 * 44100, 0.0f);
  MusicCursor cursor{tune, 0, 44100.0f};
  const auto start = Clock::now();
  music_render(cursor, out);
  return secs_since(start);
}

}  // namespace

int main() {
  for (std::uint64_t t = 0; t < tune_count; ++t) {
    fmt::print("music_render of \"{}\", 30 s at 44100 Hz in one call: {:.1f} ms\n", tune_table()[t].name,
               tune_render_secs(t) * 1000.0);
  }
  fmt::print("decode_all_clips: {:.1f} ms (best of 5)\n", best_decode_secs(5) * 1000.0);
  for (const auto& [rate, channels] : {std::pair{48000.0f, 2u}, std::pair{44100.0f, 2u}}) {
    const double cost = mix_cost_per_output_second(rate, channels, 1024, 60.0);
    fmt::print("mixer_render at {} Hz, {} ch, 1024-frame buffers, music + 3 loops + 12 voices: "
               "{:.2f} ms of CPU per second of output ({:.2f}% of real time)\n",
               rate, channels, cost * 1000.0, cost * 100.0);
  }
  return 0;
}
