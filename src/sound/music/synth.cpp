// The tune synthesiser. Everything is f32, as the tunes were voiced in it; only the envelopes call exp.
#include "sound/music/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/hash.h"
#include "base/numeric.h"

namespace wendle {
namespace {

// Turns a tune's note list into samples, with the tones built from one shared sine table.
// music_render picks the tune by the cursor's index and hands over to render_tune, which gathers
// the notes that can sound in this buffer, then sums envelope, velocity and instrument sound
// sample by sample. The cursor carries the state between buffers: it counts whole frames, so
// successive buffers join without a gap.
constexpr float attack_secs = 0.004f;
constexpr float release_secs = 0.08f;
// Notes are picked for a buffer with more spare than the release needs, so a release never gets cut.
constexpr float selection_spare_secs = 0.1f;
constexpr float music_level = 0.22f;
constexpr float fade_in_secs = 0.3f;
constexpr float fade_out_secs = 0.8f;

// The extra entry 1024 closes the cycle, so sine_lookup can read entry i + 1 even when i is 1023.
std::array<float, sine_table_size> make_sine_table() {
  std::array<float, sine_table_size> t{};
  for (std::size_t k = 0; k < sine_table_size; ++k) {
    t[k] = std::sin(static_cast<float>(k) * (1.0f / 1024.0f) * two_pi);
  }
  return t;
}

// The two ramps multiply. For a 0.3 s note, d = 0.002 is halfway up the attack and gives 0.5; d =
// 0.34 gives 1 - 0.04 / 0.08, again 0.5.
float note_envelope(const Note& note, float d) {
  const float attack = std::min(d / attack_secs, 1.0f);
  const float release = d <= note.duration ? 1.0f : std::max(0.0f, 1.0f - (d - note.duration) / release_secs);
  return attack * release;
}

}  // namespace

const std::array<float, sine_table_size>& sine_table() {
  static const std::array<float, sine_table_size> table = make_sine_table();
  return table;
}

float sine_lookup(float x) {
  const std::array<float, sine_table_size>& table = sine_table();
  // Drops the whole cycles: x = 2.25 leaves 0.25, so c is 256, a quarter turn, where the table
  // holds 1.
  const float f = std::fabs(x - std::trunc(x));
  const float c = f * 1024.0f;
  const std::size_t i = table_index(c, sine_table_size - 1);
  return table[i] + (table[i + 1] - table[i]) * (c - static_cast<float>(i));
}

float hat_noise(std::uint64_t sample_index) {
  const auto s = static_cast<std::uint32_t>(sample_index);
  return hash_unit(hash_triple(s ^ 0x5bd1e995u)) * 2.0f - 1.0f;
}

float instrument_sound(Instrument instrument, float f, float d, float noise) {
  const auto S = sine_lookup;
  const auto E = [d](float k) { return std::exp(-k * d); };
  switch (instrument) {
    case Instrument::Keys:
      return S(f * d) * E(3.0f) + 0.45f * S(2.0f * f * d) * E(5.0f) + 0.2f * S(3.0f * f * d) * E(8.0f) +
             0.08f * S(4.0f * f * d) * E(11.0f);
    case Instrument::Bass: return S(f * d) * E(1.6f) + 0.3f * S(2.0f * f * d) * E(3.0f);
    case Instrument::Pluck:
      return S(f * d) * E(2.0f) + 0.25f * S(2.0f * f * d) * E(3.5f) + 0.05f * S(4.07f * f * d) * E(7.0f);
    case Instrument::ShortPluck: return S(f * d) * E(4.0f) + 0.2f * S(3.93f * f * d) * E(14.0f);
    case Instrument::Lead: {
      const float g = f * (1.0f + 0.004f * S(5.5f * d));
      return 0.75f * (S(g * d) + 0.12f * S(3.0f * g * d) + 0.03f * S(5.0f * g * d));
    }
    // The kick ignores f: its pitch starts at 120 Hz and settles at 50 Hz as the inner exponential
    // dies away.
    case Instrument::Kick: return 1.4f * S((50.0f + 70.0f * E(30.0f)) * d) * E(22.0f);
    case Instrument::Hat: return 0.2f * noise * E(45.0f);
  }
  return 0.0f;
}

void music_render(MusicCursor& cursor, std::span<float> buffer) {
  render_tune(tune_table()[cursor.tune], cursor, buffer);
}

void render_tune(const Tune& tune, MusicCursor& cursor, std::span<float> buffer) {
  const std::uint64_t count = buffer.size();
  const float t0 = static_cast<float>(cursor.position) / cursor.rate;
  const float t1 = static_cast<float>(count) / cursor.rate + t0;

  // Kept per thread so the audio thread stops allocating once it has seen the busiest buffer.
  thread_local std::vector<const Note*> active;
  active.clear();
  for (const Note& note : tune.notes) {
    if (note.start < t1 && note.start + note.duration + selection_spare_secs > t0) active.push_back(&note);
  }

  for (std::uint64_t n = 0; n < count; ++n) {
    const std::uint64_t s = cursor.position + n;
    const float t = static_cast<float>(s) / cursor.rate;
    const float noise = hat_noise(s);
    float sum = 0.0f;
    for (const Note* note : active) {
      const float d = t - note->start;
      // Notes are chosen per buffer, so at this sample one may not have begun or may have finished
      // its release.
      if (!(0.0f <= d && d < note->duration + release_secs)) continue;
      sum += note_envelope(*note, d) * note->velocity * instrument_sound(note->instrument, note->frequency, d, noise);
    }
    sum = sum * music_level;
    // At t = 29.6 the fade-out is 0.4 / 0.8 = 0.5. From 30 s on the clamp holds it at 0, so a
    // cursor past the end adds silence.
    const float fade = std::min(t / fade_in_secs, 1.0f) * std::clamp((tune_length_secs - t) / fade_out_secs, 0.0f, 1.0f);
    buffer[n] += fade * sum;
  }
  cursor.position += count;
}

}  // namespace wendle
