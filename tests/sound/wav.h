// Writes mono float samples as a 16-bit PCM WAV file, for listening to what the tests render.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace wendle::testing {

bool write_wav(const std::filesystem::path& path, std::span<const float> samples, std::uint32_t rate);

// WD_TEST_OUTPUT_DIR/sound, created on first use.
std::filesystem::path sound_output_dir();

}  // namespace wendle::testing
