// What the two file-writing modes (--write-save, --music-wav; entry points in modes.h) are made of: a
// scenario world as an importable save, and the four tunes as WAV files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/modes/modes.h"

namespace wendle {

// The export-format save of a scenario: its save text and the "wendle_name" line.
std::string scenario_export_text(const std::string& save_text, std::string_view scenario);

inline constexpr std::uint32_t wav_rate = 44100;
inline constexpr std::size_t wav_samples = 1323000;  // 30 s

// A rendered sample as the WAV stores it: 32000 tanh(x), truncated; NaN gives silence.
std::int16_t wav_sample(float x);
// The 44-byte header and the samples of a 16-bit mono PCM file.
std::string wav_bytes(std::span<const float> samples, std::uint32_t rate);
// The whole tune t (0 to 3) at 44,100 Hz, rendered 1024 samples at a time.
std::vector<float> render_tune_samples(std::uint64_t tune);

}  // namespace wendle
