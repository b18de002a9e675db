/*
 * Builds a whole mono 16-bit WAV file in memory, then writes it in one go. The put helpers append
 * fields low byte first, as RIFF requires, so the order of the calls in write_wav is the file's
 * layout.
 */
#include "wav.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "base/numeric.h"

namespace wendle::testing {
namespace {

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put_u16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
void put_tag(std::vector<unsigned char>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

bool write_wav(const std::filesystem::path& path, std::span<const float> samples, std::uint32_t rate) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The RIFF size leaves out the tag and this field: 44 header bytes less 8 is 36.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVEfmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz at 2 bytes a sample is 88200.
  put_u32(out, rate * 2);
  put_u16(out, 2);
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (const float s : samples) {
    // Full scale 1.0 becomes 32767; the unsigned cast keeps a negative sample's two's complement
    // bits.
    put_u16(out, static_cast<std::uint16_t>(saturate_cast<std::int16_t>(s * 32767.0f)));
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

std::filesystem::path sound_output_dir() {
  const std::filesystem::path dir = std::filesystem::path(WD_TEST_OUTPUT_DIR) / "sound";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace wendle::testing
