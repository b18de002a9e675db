// The small synthesis kit of the clip generator: hashed noise, oscillators, envelopes, filters and a
// little room. Everything is deterministic: the same code gives the same clips on every build.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "base/hash.h"

namespace wendle::tools {

inline constexpr float pi = 3.14159265358979f;
inline constexpr float two_pi = 6.28318530717958f;

// A unit random number in [0, 1) for draw k of a stream: stable, order-free picks.
inline float unit(std::uint32_t stream, std::uint32_t k) {
  return hash_unit(hash_triple(hash_lowbias(stream) + k * 0x9e3779b9u));
}
inline float between(std::uint32_t stream, std::uint32_t k, float lo, float hi) {
  return lo + (hi - lo) * unit(stream, k);
}

// White noise in [-1, 1) by sample index.
inline float white(std::uint32_t stream, std::uint32_t i) { return 2.0f * unit(stream, i) - 1.0f; }

// Attack then exponential decay with time constant tau.
inline float strike(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// A smooth 0..1..0 bump over [start, start + length) (a raised cosine).
inline float bump(float t, float start, float length) {
  const float x = (t - start) / length;
  if (x <= 0.0f || x >= 1.0f) return 0.0f;
  return 0.5f - 0.5f * std::cos(two_pi * x);
}

// Linear ramp from 0 at a to 1 at b, clamped.
inline float ramp(float t, float a, float b) {
  if (t <= a) return 0.0f;
  if (t >= b) return 1.0f;
  return (t - a) / (b - a);
}

inline float lerp(float a, float b, float x) { return a + (b - a) * x; }

// An exponential glide from a to b as x goes 0..1 (pitches and cutoffs move this way).
inline float glide(float a, float b, float x) { return a * std::pow(b / a, x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x)); }

inline float midi_hz(float m) { return 440.0f * std::exp2((m - 69.0f) / 12.0f); }

// A sine whose frequency may change every sample.
struct Osc {
  float phase = 0.0f;
  float next(float hz, float rate) {
    const float v = std::sin(two_pi * phase);
    phase += hz / rate;
    phase -= std::floor(phase);
    return v;
  }
};

struct OnePole {
  float y = 0.0f;
  float lowpass(float x, float hz, float rate) {
    const float a = 1.0f - std::exp(-two_pi * hz / rate);
    y += a * (x - y);
    return y;
  }
  float highpass(float x, float hz, float rate) { return x - lowpass(x, hz, rate); }
};

// A state-variable filter (the trapezoidal form, stable while its cutoff moves).
struct Svf {
  float ic1 = 0.0f;
  float ic2 = 0.0f;
  struct Out {
    float low;
    float band;
    float high;
  };
  Out run(float x, float hz, float q, float rate) {
    const float g = std::tan(pi * std::fmin(hz, 0.45f * rate) / rate);
    const float k = 1.0f / q;
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, x - k * v1 - v2};
  }
  float band(float x, float hz, float q, float rate) { return run(x, hz, q, rate).band; }
};

// A small, soft room (parallel combs into allpasses) mixed in after the dry sound.
void add_room(std::span<float> samples, float rate, float wet, float decay);

// Scales so that the loudest sample is `peak`; a silent buffer stays silent.
void normalise_peak(std::span<float> samples, float peak);

// Fades the first and last `secs` smoothly, so no clip starts or ends with a click.
void fade_edges(std::span<float> samples, float rate, float in_secs, float out_secs);

}  // namespace wendle::tools
