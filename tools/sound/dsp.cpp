/*
 * Works on whole sample buffers in place, as the closing steps of building a clip. The room goes
 * over the dry sound first, then the ends are faded, and the level is set last because both
 * earlier steps can change the loudest sample. The buffer length stays fixed, so echoes that would
 * outlast the clip are cut at its end.
 */
#include "dsp.h"

#include <algorithm>
#include <array>

namespace wendle::tools {

void add_room(std::span<float> samples, float rate, float wet, float decay) {
  // Delay lengths in ms picked to be mutually prime-ish, so the echoes do not ring at one pitch.
  constexpr std::array<float, 4> comb_ms = {29.7f, 37.1f, 41.1f, 43.7f};
  constexpr std::array<float, 2> allpass_ms = {5.0f, 1.7f};
  std::vector<float> sum(samples.size(), 0.0f);
  for (const float ms : comb_ms) {
    const auto len = static_cast<std::size_t>(ms * 0.001f * rate);
    const float feedback = std::pow(0.001f, ms * 0.001f / decay);  // -60 dB after `decay` seconds
    std::vector<float> line(len, 0.0f);
    float damp = 0.0f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Read before the slot is overwritten, so this is the value stored len samples ago.
      const float out = line[i % len];
      damp += 0.35f * (out - damp);  // high frequencies die sooner, as in a real room
      line[i % len] = samples[i] + damp * feedback;
      sum[i] += out * 0.25f;
    }
  }
  for (const float ms : allpass_ms) {
    // Truncates to whole samples: 1.7 ms at 22050 Hz gives 37. The rate must give at least 1, or
    // the modulo below divides by zero.
    const auto len = static_cast<std::size_t>(ms * 0.001f * rate);
    std::vector<float> line(len, 0.0f);
    std::size_t at = 0;
    for (float& s : sum) {
      const float delayed = line[at];
      const float in = s + 0.5f * delayed;
      line[at] = in;
      at = (at + 1) % len;
      s = delayed - 0.5f * in;
    }
  }
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += wet * sum[i];
}

void normalise_peak(std::span<float> samples, float peak) {
  float loudest = 0.0f;
  for (const float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0f) return;
  const float k = peak / loudest;
  for (float& s : samples) s *= k;
}

void fade_edges(std::span<float> samples, float rate, float in_secs, float out_secs) {
  const auto n_in = std::min(samples.size(), static_cast<std::size_t>(in_secs * rate));
  const auto n_out = std::min(samples.size(), static_cast<std::size_t>(out_secs * rate));
  for (std::size_t i = 0; i < n_in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(n_in);
  // Counts back from the end, so the very last sample is multiplied by 0.
  for (std::size_t i = 0; i < n_out; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n_out);
    samples[samples.size() - 1 - i] *= x * x;
  }
}

}  // namespace wendle::tools
