// The three ambience loops: a breezy day with birdsong, a night of crickets, a crackling Hearth fire.
// Each is made on a ring of one period, events wrapping round its end, so the loop has no seam.
#include "clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace wendle::tools {
namespace {

struct Ring {
  std::vector<float> s;
  float rate;
  std::size_t size() const { return s.size(); }
  // Any index is accepted and wraps round, which lets an event near the end carry on at the start.
  // The ring must not be empty.
  float& at(std::size_t i) { return s[i % s.size()]; }
  // Cycles per ring, so slow swells come back to where they began.
  float cycle(std::size_t i, float cycles) const {
    // The ends meet only for a whole number of cycles. With 3, the angle after one full ring is
    // three whole turns and the sine is back where it began.
    return std::sin(two_pi * cycles * static_cast<float>(i) / static_cast<float>(s.size()));
  }
};

// Adds f(t) for t in [0, length) seconds, starting at `start` seconds into the ring (wrapping).
void add_event(Ring& r, float start, float length, const std::function<float(float)>& f) {
  const auto first = static_cast<std::size_t>(start * r.rate);
  const auto n = static_cast<std::size_t>(length * r.rate);
  // Samples are added, so overlapping events mix. With a rate of 1000 and a ring of 1000, an event
  // at 0.9 s lasting 0.2 s fills 900 to 999 and then 0 to 99. The callback runs once per sample in
  // order, which the filters and oscillators kept by callers rely on.
  for (std::size_t j = 0; j < n; ++j) r.at(first + j) += f(static_cast<float>(j) / r.rate);
}

void add_burst(Ring& r, std::uint32_t stream, float start, float hz, float q, float gain, float tau) {
  Svf f;
  // Counts the samples of this burst's noise. Bursts with different stream numbers draw different
  // noise.
  std::uint32_t k = 0;
  add_event(r, start, 0.0004f + 8.0f * tau, [&](float t) {
    return gain * strike(t, 0.0004f, tau) * f.band(white(stream, k++), hz, q, r.rate);
  });
}

// A bed of filtered noise that is periodic over the ring: the filter runs round twice and the
// second lap is kept, by which time its state has forgotten where it started.
void add_bed(Ring& r, const std::function<float(std::size_t, float)>& filtered_noise,
             const std::function<float(std::size_t)>& level) {
  const std::size_t n = r.size();
  // Both laps feed in the same noise, because its index is taken modulo n. The first lap only
  // settles the filters, and nothing from it is stored.
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const float v = filtered_noise(i % n, white(0xbedu, static_cast<std::uint32_t>(i % n)));
    if (i >= n) r.s[i - n] += level(i - n) * v;
  }
}

void add_breeze(Ring& r, float gain, float darkness) {
  OnePole a;
  OnePole b;
  Svf gust;
  add_bed(
      r,
      [&](std::size_t, float n) {
        // Two filters in a row cut the highs more steeply than one. `darkness` scales every
        // cutoff, so the night's 0.6 turns 420 into 252 Hz and 1100 into 660 Hz.
        const float low = b.lowpass(a.lowpass(n, 420.0f * darkness, r.rate), 420.0f * darkness, r.rate);
        return 2.5f * low + 0.25f * gust.band(n, 1100.0f * darkness, 0.7f, r.rate);
      },
      [&](std::size_t i) {
        // The weights add up to 1, so the swell stays between 0.1 and 1, and squaring it deepens
        // the lulls. All three cycle counts are whole, as the seamless ring requires.
        const float swell = 0.55f + 0.25f * r.cycle(i, 3.0f) + 0.13f * r.cycle(i + 9000, 7.0f) + 0.07f * r.cycle(i, 13.0f);
        return gain * swell * swell;
      });
}

// Birds: four kinds of call, sung from near and far.
void tweets(Ring& r, float start, float gain, std::uint32_t k) {
  const int count = 2 + static_cast<int>(unit(201, k) * 3.0f);
  const float hi = between(202, k, 3800.0f, 4600.0f);
  for (int c = 0; c < count; ++c) {
    Osc o;
    // Tweets start 0.12 s apart and last 0.07 s, leaving a short silence between them.
    const float at = start + 0.12f * static_cast<float>(c);
    add_event(r, at, 0.07f, [&, hi](float t) {
      return gain * bump(t, 0.0f, 0.07f) * o.next(glide(hi, hi * 0.72f, t / 0.07f), r.rate);
    });
  }
}

void fee_bee(Ring& r, float start, float gain, std::uint32_t k) {
  const float hz = between(203, k, 3200.0f, 3600.0f);
  Osc o;
  add_event(r, start, 0.62f, [&, hz](float t) {
    // A call at 3400 Hz sinks to 3298 during the first note, then drops to 2856 for the second.
    // The jump falls at 0.3 s, where one bump ends and the next begins.
    const float pitch = t < 0.3f ? glide(hz, hz * 0.97f, t / 0.3f) : hz * 0.84f;
    const float env = bump(t, 0.0f, 0.3f) + 0.9f * bump(t, 0.3f, 0.32f);
    return gain * env * o.next(pitch, r.rate);
  });
}

void trill(Ring& r, float start, float gain, std::uint32_t k) {
  const float hz = between(204, k, 3300.0f, 3900.0f);
  const float pulses = between(205, k, 18.0f, 26.0f);
  Osc o;
  add_event(r, start, 0.7f, [&, hz, pulses](float t) {
    // The squared sine peaks `pulses` times a second, so 20 gives 14 pulses over the 0.7 s.
    const float am = std::pow(std::sin(pi * pulses * t), 2.0f);
    return gain * bump(t, 0.0f, 0.7f) * am * o.next(glide(hz, hz * 0.88f, t / 0.7f), r.rate);
  });
}

void warble(Ring& r, float start, float gain, std::uint32_t k) {
  const float hz = between(206, k, 2400.0f, 2900.0f);
  Osc o;
  add_event(r, start, 0.5f, [&, hz](float t) {
    // The base pitch climbs 9% by the end of the half second, with a wobble of 180 Hz either way
    // on top.
    const float pitch = hz * (1.0f + 0.18f * t) + 180.0f * std::sin(two_pi * 23.0f * t);
    return gain * bump(t, 0.0f, 0.5f) * o.next(pitch, r.rate);
  });
}

std::vector<float> day(float rate, std::size_t period) {
  Ring r{std::vector<float>(period, 0.0f), rate};
  add_breeze(r, 0.22f, 1.0f);
  const float secs = static_cast<float>(period) / rate;
  constexpr std::uint32_t calls = 18;
  for (std::uint32_t k = 0; k < calls; ++k) {
    const float slot = secs / static_cast<float>(calls);
    // Each call starts in the first half of its own slot, so two starts are at least half a slot
    // apart. The last one may run over the end and wrap.
    const float start = slot * (static_cast<float>(k) + between(207, k, 0.0f, 0.5f));
    const float gain = between(208, k, 0.2f, 0.75f);
    switch (static_cast<int>(unit(209, k) * 4.0f)) {
      case 0: tweets(r, start, gain, k); break;
      case 1: fee_bee(r, start, gain, k); break;
      case 2: trill(r, start, 0.8f * gain, k); break;
      default: warble(r, start, 0.8f * gain, k); break;
    }
  }
  // The samples are a member of a local, which a plain return would copy.
  return std::move(r.s);
}

// A cricket chirps `chirps` times per ring, each chirp a few pulses of a pure high tone.
struct Cricket {
  float hz;
  std::uint32_t chirps;
  int pulses;
  float pulse_secs;
  // Measured from the start of one pulse to the start of the next, so it has to exceed pulse_secs
  // to leave any silence.
  float gap_secs;
  float gain;
  float skip;
  // The two numbers after this one are used as well, so crickets need streams at least three
  // apart.
  std::uint32_t stream;
};

void add_cricket(Ring& r, const Cricket& c) {
  // Dividing the whole ring by a whole number of chirps keeps the rhythm even across the seam.
  const float period = static_cast<float>(r.size()) / r.rate / static_cast<float>(c.chirps);
  for (std::uint32_t k = 0; k < c.chirps; ++k) {
    if (unit(c.stream, k) < c.skip) continue;
    const float start = period * static_cast<float>(k) + between(c.stream + 1, k, 0.0f, 0.006f);
    for (int p = 0; p < c.pulses; ++p) {
      const float hz = c.hz * (1.0f + between(c.stream + 2, k * 8 + static_cast<std::uint32_t>(p), -0.01f, 0.01f));
      const float level = c.gain * (p == 0 ? 0.8f : 1.0f);
      add_event(r, start + c.gap_secs * static_cast<float>(p), c.pulse_secs, [hz, level, &c](float t) {
        const float tone = std::sin(two_pi * hz * t) + 0.12f * std::sin(two_pi * 2.0f * hz * t);
        return level * bump(t, 0.0f, c.pulse_secs) * tone;
      });
    }
  }
}

void add_owl(Ring& r, float start, float gain) {
  // Each hoot lasts 0.3 s, so the second ends just as the third begins.
  const std::array<float, 3> hoots = {0.0f, 0.55f, 0.85f};
  for (const float h : hoots) {
    Osc o;
    Osc o2;
    add_event(r, start + h, 0.3f, [&](float t) {
      const float hz = glide(390.0f, 350.0f, t / 0.3f);
      return gain * bump(t, 0.0f, 0.3f) * (o.next(hz, r.rate) + 0.15f * o2.next(2.0f * hz, r.rate));
    });
  }
}

std::vector<float> night(float rate, std::size_t period) {
  Ring r{std::vector<float>(period, 0.0f), rate};
  add_breeze(r, 0.1f, 0.6f);
  add_cricket(r, {4300.0f, 36, 3, 0.016f, 0.032f, 0.5f, 0.12f, 301});
  add_cricket(r, {3800.0f, 27, 4, 0.014f, 0.028f, 0.28f, 0.2f, 311});
  add_cricket(r, {4900.0f, 58, 2, 0.012f, 0.024f, 0.14f, 0.3f, 321});
  add_owl(r, 8.3f, 0.22f);
  return std::move(r.s);
}

std::vector<float> hearth(float rate, std::size_t period) {
  Ring r{std::vector<float>(period, 0.0f), rate};
  OnePole flicker_a;
  OnePole flicker_b;
  OnePole roar_a;
  OnePole roar_b;
  OnePole body;
  OnePole hiss;
  add_bed(
      r,
      [&](std::size_t, float n) {
        // The flames breathe: a slow random flicker drives the roar and the hiss together.
        const float flicker = flicker_b.lowpass(flicker_a.lowpass(n, 2.5f, r.rate), 2.5f, r.rate);
        const float roar = roar_b.lowpass(roar_a.lowpass(n, 200.0f, r.rate), 200.0f, r.rate);
        // The twice-smoothed flicker is small and has to be scaled up: 0.02 lifts the level to
        // 1.03, and -0.02 lowers it to 0.47.
        const float level = 0.75f + 14.0f * flicker;
        return level * (3.0f * roar + 0.5f * body.lowpass(n, 700.0f, r.rate)) +
               0.05f * level * hiss.highpass(n, 2500.0f, r.rate);
      },
      [](std::size_t) { return 0.25f; });
  const float secs = static_cast<float>(period) / rate;
  constexpr std::uint32_t crackles = 170;
  for (std::uint32_t k = 0; k < crackles; ++k) {
    const float at = secs * unit(401, k);
    // The power favours quiet crackles: a draw of 0.5 becomes about 0.22.
    const float loud = std::pow(unit(402, k), 2.2f);
    const int followers = static_cast<int>(unit(403, k) * 3.0f);
    for (int f = 0; f <= followers; ++f) {
      // With at most three followers, four ids per crackle never overlap, and the streams from
      // 4000 stay below the 5000 used for the pops.
      const std::uint32_t id = k * 4 + static_cast<std::uint32_t>(f);
      add_burst(r, 4000u + id, at + 0.007f * static_cast<float>(f) + between(404, id, 0.0f, 0.004f),
                between(405, id, 1500.0f, 6000.0f), 2.0f, (0.15f + 0.85f * loud) * (f == 0 ? 1.0f : 0.5f),
                between(406, id, 0.0005f, 0.0025f));
    }
  }
  for (std::uint32_t k = 0; k < 8; ++k) {
    // One pop in each eighth of the ring, kept away from the edges of its share so that they stay
    // spread out.
    const float at = secs * (static_cast<float>(k) + between(407, k, 0.1f, 0.9f)) / 8.0f;
    add_burst(r, 5000u + k, at, 1200.0f, 1.0f, 0.9f, 0.004f);
    add_event(r, at, 0.08f, [](float t) { return 0.4f * std::sin(two_pi * 170.0f * t) * strike(t, 0.001f, 0.015f); });
  }
  return std::move(r.s);
}

}  // namespace

std::vector<float> make_ambience(std::size_t loop, float rate, std::size_t frames, std::size_t overlap) {
  // The period is what remains after the overlap, so `frames` must be larger than `overlap`. With
  // 1000 and 100 the ring has 900 samples.
  const std::size_t period = frames - overlap;
  std::vector<float> ring;
  float peak = 0.6f;
  switch (loop) {
    case 0: ring = day(rate, period); peak = 0.6f; break;
    case 1: ring = night(rate, period); peak = 0.55f; break;
    default: ring = hearth(rate, period); peak = 0.7f; break;
  }
  if (loop == 2) {
    // The odd loud crackle would otherwise set the level of the whole fire.
    normalise_peak(ring, 1.0f);
    // Scaling to a peak of 1 first fixes how hard this squashes: 1 becomes about 0.96 while 0.1
    // nearly doubles to 0.197. The peak has changed after this, so the final scaling must follow.
    for (float& v : ring) v = std::tanh(2.0f * v);
  }
  normalise_peak(ring, peak);
  std::vector<float> out(frames);
  // The last `overlap` samples repeat the first ones, so a player can cross from the end back to
  // the beginning over matching sound.
  for (std::size_t i = 0; i < frames; ++i) out[i] = ring[i % period];
  return out;
}

}  // namespace wendle::tools
