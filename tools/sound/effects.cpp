// The fifteen effect clips, one short sound for each event of the village.
#include "clips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wendle::tools {
namespace {

float secs_of(std::size_t i, float rate) { return static_cast<float>(i) / rate; }

// Rounds to the nearest sample: 0.48 s at 22050 Hz gives 10584 zeros. This fixes the clip's
// length, because the add_ helpers mix into the buffer and stop at its end without growing it.
std::vector<float> silence(float secs, float rate) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(secs * rate)), 0.0f);
}

// A struck bar or bell: partials at ratios of f, each with its own level and decay.
struct Partial {
  float ratio;
  float level;
  // Seconds for the partial to fall to about 37% of its level once the attack is over.
  float tau;
};

template <std::size_t N>
void add_struck(std::vector<float>& out, float rate, float start, float hz, float gain, float attack,
                const std::array<Partial, N>& partials) {
  // Truncation can put this sample just before start, where t is slightly negative; strike returns
  // 0 there, so nothing sounds early.
  const auto first = static_cast<std::size_t>(std::max(0.0f, start * rate));
  for (std::size_t i = first; i < out.size(); ++i) {
    const float t = secs_of(i, rate) - start;
    float v = 0.0f;
    for (const Partial& p : partials) {
      // Partials close to half the sample rate are left out, since above it they would fold back
      // as false tones. At 22050 Hz the limit is 9922.5 Hz, so the ratio 10 partial of
      // return_jingle's last note (1046.5 Hz) is dropped.
      if (p.ratio * hz >= 0.45f * rate) continue;
      v += p.level * std::sin(two_pi * p.ratio * hz * t) * strike(t, attack, p.tau);
    }
    out[i] += gain * v;
  }
}

// A short burst of filtered noise: clicks, cracks, grains of rustle.
void add_noise_burst(std::vector<float>& out, float rate, std::uint32_t stream, float start, float hz, float q,
                     float gain, float attack, float tau) {
  // Each burst starts with an empty filter, so nothing rings over from an earlier one.
  Svf f;
  const auto first = static_cast<std::size_t>(std::max(0.0f, start * rate));
  // Eight time constants after the attack the envelope is down to about 0.0003, so stopping there
  // is not heard and keeps hundreds of grains cheap. A burst that starts past the end of the
  // buffer gets last <= first and adds nothing.
  const auto last = std::min(out.size(), first + static_cast<std::size_t>((attack + 8.0f * tau) * rate));
  for (std::size_t i = first; i < last; ++i) {
    const float t = secs_of(i, rate) - start;
    // The noise is picked by absolute buffer index, so bursts that overlap carry different raw
    // noise only if their streams differ.
    out[i] += gain * strike(t, attack, tau) * f.band(white(stream, static_cast<std::uint32_t>(i)), hz, q, rate);
  }
}

// A sine chirp whose pitch glides from a to b over `length`, shaped by a smooth bump.
void add_chirp(std::vector<float>& out, float rate, float start, float length, float a, float b, float gain,
               float second_harmonic = 0.0f) {
  Osc o;
  Osc o2;
  const auto first = static_cast<std::size_t>(std::max(0.0f, start * rate));
  // The extra sample makes up for truncating first and the length. It does no harm, because bump
  // is 0 for x at or beyond 1.
  const auto last = std::min(out.size(), first + static_cast<std::size_t>(length * rate) + 1);
  for (std::size_t i = first; i < last; ++i) {
    const float x = (secs_of(i, rate) - start) / length;
    const float hz = glide(a, b, x);
    const float env = bump(x, 0.0f, 1.0f);
    // o2 advances exactly twice as fast as o from the same zero phase, so the harmonic stays
    // locked to the gliding pitch.
    out[i] += gain * env * (o.next(hz, rate) + second_harmonic * o2.next(2.0f * hz, rate));
  }
}

// A leafy rustle: many short grains of bright noise, denser and louder near `start`.
void add_rustle(std::vector<float>& out, float rate, std::uint32_t stream, float start, float spread, int grains,
                float gain, float low_hz, float high_hz) {
  for (int g = 0; g < grains; ++g) {
    // Each grain uses draws k to k + 3, so a stride of 5 keeps two grains from sharing a number.
    const auto k = static_cast<std::uint32_t>(g) * 5u;
    // The power pulls grains toward start: a draw of 0.5 becomes 0.33, so about half of them land
    // in the first third of the spread.
    const float at = start + spread * std::pow(unit(stream, k), 1.6f);
    // Later grains are also quieter, down to roughly a fifth at the end of a 0.5 s spread. The
    // 0.01 keeps the divisor above zero when spread is 0.
    const float level = gain * between(stream, k + 1, 0.35f, 1.0f) * std::exp(-(at - start) / (0.6f * spread + 0.01f));
    const float hz = between(stream, k + 2, low_hz, high_hz);
    const float tau = between(stream, k + 3, 0.006f, 0.025f);
    // The offset gives each grain its own noise stream, apart from the one that picks its time,
    // level and pitch.
    add_noise_burst(out, rate, stream + 1000u + static_cast<std::uint32_t>(g), at, hz, 0.9f, level, 0.002f, tau);
  }
}

// Evens out the level with a soft curve (drive > 0), fades the ends and sets the peak.
std::vector<float> finish(std::vector<float> s, float rate, float peak = 0.85f, float drive = 0.0f) {
  if (drive > 0.0f) {
    // The curve depends on the absolute level, so the mix is brought to a peak of 1 first;
    // otherwise drive would act differently on loud and quiet mixes. With drive 1.5 a sample at
    // 0.1 becomes 0.149 while the peak becomes 0.905, so quiet parts rise from a tenth to about a
    // sixth of the loudest.
    normalise_peak(s, 1.0f);
    for (float& v : s) v = std::tanh(drive * v);
  }
  // The fade in is only 11 samples at 22050 Hz, short enough to keep a sharp attack. The peak is
  // set afterwards because the fades may have lowered the loudest sample.
  fade_edges(s, rate, 0.0005f, 0.03f);
  normalise_peak(s, peak);
  return s;
}

// Kind 0: a soft wooden tap for the interface and plain taps.
std::vector<float> tap(float rate) {
  auto s = silence(0.48f, rate);
  // The 2.76 partial fades with a 12 ms time constant against 45 ms for the main one, so the tap
  // starts hard and quickly turns into a plain tone, with the half-ratio partial an octave below
  // giving it weight.
  add_struck(s, rate, 0.0f, 1046.5f, 1.0f, 0.0015f,
             std::array<Partial, 3>{{{1.0f, 1.0f, 0.045f}, {2.76f, 0.22f, 0.012f}, {0.5f, 0.35f, 0.03f}}});
  add_noise_burst(s, rate, 11, 0.0f, 3000.0f, 1.2f, 0.25f, 0.0005f, 0.002f);
  add_room(s, rate, 0.12f, 0.25f);
  return finish(std::move(s), rate, 0.8f);
}

// Kind 1: a knock on stone, with a patter of grit after it.
std::vector<float> knock(float rate) {
  auto s = silence(0.60f, rate);
  Osc body;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    // The pitch drops for 50 ms and then stays at 170 Hz, because glide clamps its position. An
    // oscillator that adds up phase is needed here: putting a changing frequency straight into
    // sin(2 pi f t) would bend the pitch wrongly.
    s[i] += 0.9f * body.next(glide(260.0f, 170.0f, t / 0.05f), rate) * strike(t, 0.001f, 0.045f);
  }
  add_struck(s, rate, 0.0f, 720.0f, 0.5f, 0.0008f,
             std::array<Partial, 4>{{{1.0f, 1.0f, 0.03f}, {1.59f, 0.7f, 0.02f}, {2.14f, 0.5f, 0.015f}, {3.3f, 0.3f, 0.008f}}});
  add_noise_burst(s, rate, 21, 0.0f, 1800.0f, 1.0f, 0.8f, 0.0005f, 0.012f);
  for (std::uint32_t k = 0; k < 5; ++k) {
    // Grit lands 0.05 to 0.21 s after the hit, at uneven times and in no particular order.
    const float at = 0.05f + between(22, k, 0.0f, 0.16f);
    add_noise_burst(s, rate, 23 + k, at, between(24, k, 2500.0f, 5000.0f), 2.0f, between(25, k, 0.05f, 0.15f),
                    0.0005f, 0.003f);
  }
  add_room(s, rate, 0.1f, 0.3f);
  return finish(std::move(s), rate);
}

// Kind 2: a cheerful "bloop-bip" when a monster is tapped.
std::vector<float> monster_pop(float rate) {
  auto s = silence(0.68f, rate);
  Osc a;
  Osc a2;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    const float hz = glide(330.0f, 880.0f, t / 0.07f);
    s[i] += strike(t, 0.003f, 0.07f) * (a.next(hz, rate) + 0.25f * a2.next(2.0f * hz, rate));
  }
  // Starts while the first note is still ringing at about 29% of its envelope, so the two sounds
  // run together.
  add_chirp(s, rate, 0.09f, 0.11f, 1175.0f, 1568.0f, 0.55f, 0.2f);
  add_room(s, rate, 0.15f, 0.3f);
  return finish(std::move(s), rate);
}

// Kind 3: a wobbly, wet "blorp" with a few bubbles, for goo monsters.
std::vector<float> goo_pop(float rate) {
  auto s = silence(0.68f, rate);
  Osc body;
  OnePole squish;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    const float wobble = 1.0f + 0.12f * std::sin(two_pi * 17.0f * t);
    const float hz = glide(170.0f, 420.0f, t / 0.12f) * wobble;
    const float wet = squish.lowpass(white(31, static_cast<std::uint32_t>(i)), 700.0f, rate);
    // The slow sine swings the noise level between 0.2 and 1.0 forty times a second, which gives
    // the gurgle; the 17 Hz wobble above moves only the pitch of the body.
    s[i] += strike(t, 0.006f, 0.11f) * (body.next(hz, rate) + 1.2f * wet * (0.6f + 0.4f * std::sin(two_pi * 40.0f * t)));
  }
  const std::array<float, 3> bubble_at = {0.13f, 0.2f, 0.28f};
  for (std::size_t b = 0; b < bubble_at.size(); ++b) {
    // Bubbles start at 600, 750 and 900 Hz with gains 0.45, 0.225 and 0.15, so each one is higher
    // and fainter than the last.
    add_chirp(s, rate, bubble_at[b], 0.03f, 600.0f + 150.0f * static_cast<float>(b), 1150.0f, 0.45f / static_cast<float>(b + 1));
  }
  add_room(s, rate, 0.12f, 0.3f);
  return finish(std::move(s), rate);
}

// Kind 4: a bush shaken by a tap.
std::vector<float> bush_rustle(float rate) {
  auto s = silence(0.88f, rate);
  add_rustle(s, rate, 41, 0.0f, 0.5f, 36, 1.0f, 2200.0f, 6000.0f);
  // A lower, sparser layer under the bright one, for the sound of stems rather than leaf edges.
  add_rustle(s, rate, 42, 0.02f, 0.3f, 14, 0.5f, 900.0f, 1800.0f);
  OnePole soft;
  // Runs over the finished mix in sample order, as the filter carries its state from one sample to
  // the next.
  for (float& v : s) v = soft.lowpass(v, 6500.0f, rate);
  return finish(std::move(s), rate, 0.7f, 1.5f);
}

// Kind 5: a bright two-note chime for building work.
std::vector<float> building_chime(float rate) {
  auto s = silence(0.68f, rate);
  const std::array<Partial, 4> bell = {{{1.0f, 1.0f, 0.2f}, {2.0f, 0.35f, 0.12f}, {3.0f, 0.12f, 0.07f}, {4.2f, 0.08f, 0.04f}}};
  add_struck(s, rate, 0.0f, midi_hz(84.0f), 0.8f, 0.002f, bell);
  // Seven semitones above the first note (1568 Hz over 1046.5 Hz), struck while that one still
  // rings.
  add_struck(s, rate, 0.09f, midi_hz(91.0f), 0.7f, 0.002f, bell);
  add_room(s, rate, 0.2f, 0.4f);
  return finish(std::move(s), rate);
}

// Kind 6: an egg cracking three times, breaking open, and a chick's two cheeps with a sparkle.
std::vector<float> egg_hatch(float rate) {
  auto s = silence(1.60f, rate);
  const std::array<float, 3> cracks = {0.05f, 0.3f, 0.47f};
  for (std::size_t c = 0; c < cracks.size(); ++c) {
    // The cracks grow louder, 0.9, 1.1 then 1.3, leading up to the break at 0.62 s.
    const float level = 0.9f + 0.2f * static_cast<float>(c);
    add_noise_burst(s, rate, 61 + static_cast<std::uint32_t>(c), cracks[c], 2600.0f, 1.4f, level, 0.0005f, 0.006f);
    add_struck(s, rate, cracks[c], 900.0f, 0.3f * level, 0.0005f, std::array<Partial, 2>{{{1.0f, 1.0f, 0.01f}, {1.7f, 0.5f, 0.006f}}});
  }
  // Lower and longer than the cracks (20 ms against 6 ms decay), with a 200 Hz thud beneath, so it
  // is heard as the shell giving way.
  add_noise_burst(s, rate, 65, 0.62f, 1800.0f, 0.8f, 0.9f, 0.001f, 0.02f);
  add_struck(s, rate, 0.62f, 200.0f, 0.5f, 0.002f, std::array<Partial, 1>{{{1.0f, 1.0f, 0.05f}}});
  add_chirp(s, rate, 0.8f, 0.09f, 1900.0f, 2700.0f, 0.35f, 0.15f);
  add_chirp(s, rate, 0.98f, 0.12f, 2000.0f, 2900.0f, 0.4f, 0.15f);
  const std::array<Partial, 2> glock = {{{1.0f, 1.0f, 0.25f}, {3.0f, 0.15f, 0.08f}}};
  const std::array<float, 4> sparkle = {84.0f, 88.0f, 91.0f, 96.0f};
  for (std::size_t k = 0; k < sparkle.size(); ++k) {
    // Begins during the second cheep, which lasts from 0.98 to 1.10 s, and climbs in steps of 60
    // ms.
    add_struck(s, rate, 1.02f + 0.06f * static_cast<float>(k), midi_hz(sparkle[k]), 0.18f, 0.002f, glock);
  }
  add_room(s, rate, 0.18f, 0.6f);
  // The drive lifts the cheeps and sparkle relative to the sharp cracks, which would otherwise set
  // the peak alone.
  return finish(std::move(s), rate, 0.7f, 1.5f);
}

// A brass-like voice: harmonics that open up after the attack, with a late vibrato.
void add_brass(std::vector<float>& out, float rate, float start, float length, float midi, float gain) {
  const float hz = midi_hz(midi);
  // start must be 0 or more, since it is not clamped here and converting a negative float to an
  // unsigned type is undefined.
  const auto first = static_cast<std::size_t>(start * rate);
  // Leaves room for the 0.12 s release that follows the held length; the envelope below uses the
  // same figure, so change both together.
  const auto last = std::min(out.size(), first + static_cast<std::size_t>((length + 0.12f) * rate));
  float phase = 0.0f;
  for (std::size_t i = first; i < last; ++i) {
    const float t = secs_of(i, rate) - start;
    const float vibrato = 1.0f + 0.006f * ramp(t, 0.25f, 0.5f) * std::sin(two_pi * 5.5f * t);
    phase += hz * vibrato / rate;
    // Wrapping makes no jump in any harmonic, because n is whole and sin(2 pi n phase) repeats
    // with each full turn of phase.
    phase -= std::floor(phase);
    // Bright on the attack, mellowing as the note is held, as a horn does.
    const float brightness = 0.3f + 0.45f * ramp(t, 0.0f, 0.04f) - 0.12f * ramp(t, 0.1f, 0.6f);
    float v = 0.0f;
    for (int n = 1; n <= 10; ++n) {
      const auto nf = static_cast<float>(n);
      // Later harmonics are higher still, so the loop can stop at the first one over the limit.
      if (nf * hz >= 0.45f * rate) break;
      // Brightness sets how fast the harmonics fall away. At its peak of 0.75 the third has a
      // level of 0.19; once it has sunk to 0.63 that is 0.13.
      v += std::sin(two_pi * nf * phase) * std::pow(brightness, nf - 1.0f) / nf;
    }
    const float env = ramp(t, 0.0f, 0.015f) * (t <= length ? 1.0f : std::max(0.0f, 1.0f - (t - length) / 0.12f));
    out[i] += gain * env * v;
  }
}

// Kind 7: a little fanfare climbing to a held chord.
std::vector<float> fanfare(float rate) {
  auto s = silence(1.28f, rate);
  const std::array<float, 4> climb = {67.0f, 72.0f, 76.0f, 79.0f};
  // Notes start every 0.12 s and are held for 0.1 s, so the release of each overlaps the start of
  // the next.
  for (std::size_t k = 0; k < 3; ++k) add_brass(s, rate, 0.12f * static_cast<float>(k), 0.1f, climb[k], 0.8f);
  add_brass(s, rate, 0.36f, 0.72f, climb[3], 0.8f);
  // Enters 10 ms after the top note but is 10 ms shorter, so all four voices let go together at
  // 1.08 s and their releases end at 1.2 s, inside the clip.
  for (const float m : {60.0f, 64.0f, 67.0f}) add_brass(s, rate, 0.37f, 0.71f, m, 0.35f);
  add_room(s, rate, 0.22f, 0.7f);
  return finish(std::move(s), rate);
}

// Kind 8: a homecoming jingle on a marimba-like bar with sleigh-bell shimmer.
std::vector<float> return_jingle(float rate) {
  auto s = silence(1.00f, rate);
  const std::array<Partial, 3> bar = {{{1.0f, 1.0f, 0.2f}, {4.0f, 0.25f, 0.04f}, {10.0f, 0.05f, 0.012f}}};
  const std::array<Partial, 2> glock = {{{1.0f, 1.0f, 0.22f}, {2.0f, 0.2f, 0.09f}}};
  const std::array<float, 5> melody = {72.0f, 76.0f, 79.0f, 77.0f, 84.0f};
  const std::array<float, 5> at = {0.0f, 0.11f, 0.22f, 0.33f, 0.46f};
  for (std::size_t k = 0; k < melody.size(); ++k) {
    add_struck(s, rate, at[k], midi_hz(melody[k]), 0.8f, 0.002f, bar);
    add_struck(s, rate, at[k], midi_hz(melody[k] + 12.0f), 0.15f, 0.002f, glock);
    for (std::uint32_t b = 0; b < 3; ++b) {
      // Three narrow bursts 15 ms apart make the shimmer of one note. k * 3 + b numbers the
      // fifteen bursts of the melody, giving each its own noise and centre frequency.
      add_noise_burst(s, rate, 81 + static_cast<std::uint32_t>(k) * 3 + b, at[k] + 0.015f * static_cast<float>(b),
                      between(82, static_cast<std::uint32_t>(k) * 3 + b, 5200.0f, 7400.0f), 6.0f, 0.12f, 0.001f, 0.03f);
    }
  }
  add_room(s, rate, 0.2f, 0.6f);
  return finish(std::move(s), rate);
}

// A vowel: F1 and F2 of a sung "ah" moving to "oh".
struct Vowel {
  float f1;
  float f2;
};

// Kind 9: a sleepy yawn rising and sinking, then a small happy stretch.
std::vector<float> yawn_stretch(float rate) {
  auto s = silence(1.28f, rate);
  Svf f1;
  Svf f2;
  Svf breath;
  float phase = 0.0f;
  const Vowel ah{760.0f, 1200.0f};
  const Vowel oh{430.0f, 780.0f};
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    // Rises to 360 Hz by 0.25 s, then sinks to 165 Hz by 0.95 s. Both halves meet at 360 Hz, so
    // the pitch does not jump.
    const float pitch = t < 0.25f ? glide(250.0f, 360.0f, t / 0.25f) : glide(360.0f, 165.0f, (t - 0.25f) / 0.7f);
    phase += pitch / rate;
    phase -= std::floor(phase);
    float source = 0.0f;
    // Sums harmonics at 1/n, a buzzy sawtooth-like source for the vowel filters to shape. Stopping
    // below 4000 Hz gives 11 harmonics at 360 Hz and 24 at 165 Hz.
    for (int n = 1; n * pitch < 4000.0f; ++n) source += std::sin(two_pi * static_cast<float>(n) * phase) / static_cast<float>(n);
    const float x = ramp(t, 0.2f, 0.9f);
    // Each formant needs its own filter, since the state belongs to one moving centre frequency.
    // Both slide from ah to oh between 0.2 and 0.9 s.
    const float voice = 0.9f * f1.band(source, lerp(ah.f1, oh.f1, x), 6.0f, rate) +
                        0.5f * f2.band(source, lerp(ah.f2, oh.f2, x), 8.0f, rate);
    const float air = breath.band(white(91, static_cast<std::uint32_t>(i)), 1400.0f, 1.0f, rate);
    // Fully closed at 1.0 s, so the chirp at 1.02 s starts after the yawn has ended.
    const float env = ramp(t, 0.0f, 0.18f) * (1.0f - ramp(t, 0.75f, 1.0f));
    s[i] += env * (voice + 0.25f * air);
  }
  add_chirp(s, rate, 1.02f, 0.14f, 520.0f, 880.0f, 0.35f, 0.3f);
  add_room(s, rate, 0.12f, 0.4f);
  return finish(std::move(s), rate);
}

// Kind 10: a firework rocket whooshing up with a thin whistle.
std::vector<float> rocket_whoosh(float rate) {
  auto s = silence(1.28f, rate);
  Svf sweep;
  Osc whistle;
  OnePole thump;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    const float x = t / 0.95f;
    const float n = white(101, static_cast<std::uint32_t>(i));
    const float env = ramp(t, 0.0f, 0.12f) * (1.0f - ramp(t, 0.7f, 1.2f));
    const float hiss = sweep.band(n, glide(500.0f, 5200.0f, x), 1.6f, rate);
    const float tone = whistle.next(glide(900.0f, 3000.0f, x) * (1.0f + 0.01f * std::sin(two_pi * 9.0f * t)), rate);
    const float launch = thump.lowpass(n, 300.0f, rate) * strike(t, 0.002f, 0.04f);
    // The launch thump stays outside env, which is still near 0 when the thump peaks at 2 ms and
    // would all but silence it.
    s[i] += env * (hiss + 0.12f * tone * (1.0f - ramp(t, 0.5f, 1.0f))) + 2.0f * launch;
  }
  // Ten tiny sparks scattered over the climb, from 0.1 to 0.9 s.
  for (std::uint32_t k = 0; k < 10; ++k) {
    add_noise_burst(s, rate, 102 + k, between(103, k, 0.1f, 0.9f), between(104, k, 4000.0f, 9000.0f), 3.0f, 0.15f,
                    0.0003f, 0.002f);
  }
  return finish(std::move(s), rate);
}

// Kind 11: the burst high above: a soft boom, a crack and the sky echoing.
std::vector<float> rocket_burst(float rate) {
  auto s = silence(1.50f, rate);
  Osc boom;
  Osc boom2;
  Svf body;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    const float hz = glide(95.0f, 50.0f, t / 0.4f);
    const float n = white(111, static_cast<std::uint32_t>(i));
    // Takes the low output, so the rumble keeps everything beneath the cutoff; as that falls from
    // 2200 to 350 Hz the blast grows duller, as if moving away.
    const float low = body.run(n, glide(2200.0f, 350.0f, t / 0.5f), 0.7f, rate).low;
    s[i] += strike(t, 0.003f, 0.28f) * (0.9f * boom.next(hz, rate) + 0.3f * boom2.next(2.0f * hz, rate)) +
            1.3f * low * strike(t, 0.001f, 0.16f);
  }
  add_noise_burst(s, rate, 112, 0.0f, 5000.0f, 0.7f, 0.6f, 0.0003f, 0.008f);
  // The wettest and longest room of the effects, which supplies the echo of the sky.
  add_room(s, rate, 0.35f, 1.1f);
  return finish(std::move(s), rate);
}

// Kind 12: the glittering crackle after a burst, thinning out.
std::vector<float> crackle(float rate) {
  auto s = silence(2.20f, rate);
  constexpr std::uint32_t pops = 190;
  for (std::uint32_t k = 0; k < pops; ++k) {
    // A draw of 0.5 gives 0.58 s, so about half the pops fall in the first third of the clip; the
    // latest come just before 1.92 s.
    const float at = 0.02f + 1.9f * (1.0f - std::sqrt(1.0f - unit(121, k)));  // denser early
    const float fade = std::exp(-at / 0.9f);
    const float level = fade * between(122, k, 0.15f, 1.0f);
    add_noise_burst(s, rate, 1200 + k, at, between(123, k, 2200.0f, 8000.0f), 2.5f, level, 0.0002f,
                    between(124, k, 0.0008f, 0.003f));
  }
  OnePole fizz;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    // A faint, fading hiss that fills the gaps between pops.
    s[i] += 0.05f * fizz.highpass(white(125, static_cast<std::uint32_t>(i)), 3000.0f, rate) * std::exp(-t / 0.6f);
  }
  add_room(s, rate, 0.2f, 0.6f);
  // The strongest drive of the set: pops differ widely in level, and this brings the faint late
  // ones up toward the early ones.
  return finish(std::move(s), rate, 0.7f, 3.0f);
}

// Kind 13: a monster lands in a leaf pile: a whoosh, a soft thump, a big crunchy rustle.
std::vector<float> leaf_jump(float rate) {
  auto s = silence(1.30f, rate);
  Svf air;
  Osc thud;
  OnePole thud_noise;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = secs_of(i, rate);
    const float n = white(131, static_cast<std::uint32_t>(i));
    s[i] += 0.3f * bump(t, 0.0f, 0.2f) * air.band(n, glide(600.0f, 1800.0f, t / 0.2f), 1.2f, rate);
    const float land = t - 0.17f;
    // Holding back the oscillator and filter until the landing makes the thud start from zero
    // phase. The whoosh lasts until 0.2 s, so it overlaps the landing at 0.17 s slightly.
    if (land >= 0.0f) {
      s[i] += strike(land, 0.004f, 0.06f) * (0.45f * thud.next(glide(130.0f, 70.0f, land / 0.1f), rate) +
                                              0.5f * thud_noise.lowpass(n, 500.0f, rate));
    }
  }
  add_rustle(s, rate, 132, 0.17f, 0.75f, 80, 1.2f, 1800.0f, 6500.0f);
  // A second, thinner fall of leaves from 0.6 s, settling after the main crunch.
  add_rustle(s, rate, 133, 0.6f, 0.5f, 14, 0.45f, 2500.0f, 7000.0f);
  return finish(std::move(s), rate, 0.7f, 2.0f);
}

// Kind 14: a light rustle as a monster wades through leaves.
std::vector<float> leaf_rustle(float rate) {
  auto s = silence(0.55f, rate);
  add_rustle(s, rate, 141, 0.02f, 0.35f, 28, 0.8f, 2000.0f, 7500.0f);
  return finish(std::move(s), rate, 0.7f, 1.5f);
}

}  // namespace

// The case numbers must match the order of clip_plans, as the caller passes the table index. Each
// effect sets its own length, and the caller reads ClipPlan::seconds only for loops, so a new
// duration has to be changed in both places. A kind outside 0 to 14 gives an empty buffer.
std::vector<float> make_effect(std::size_t kind, float rate) {
  switch (kind) {
    case 0: return tap(rate);
    case 1: return knock(rate);
    case 2: return monster_pop(rate);
    case 3: return goo_pop(rate);
    case 4: return bush_rustle(rate);
    case 5: return building_chime(rate);
    case 6: return egg_hatch(rate);
    case 7: return fanfare(rate);
    case 8: return return_jingle(rate);
    case 9: return yawn_stretch(rate);
    case 10: return rocket_whoosh(rate);
    case 11: return rocket_burst(rate);
    case 12: return crackle(rate);
    case 13: return leaf_jump(rate);
    case 14: return leaf_rustle(rate);
    default: return {};
  }
}

}  // namespace wendle::tools
