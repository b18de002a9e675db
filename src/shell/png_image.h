// 8-bit RGBA images to and from PNG files (snapshots, icons, test pictures, screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace wendle {

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel, tightly packed
};

// False (with a log warning) when the file cannot be written or the pixel count does not match.
bool write_png_rgba(const std::filesystem::path& path, uint32_t width, uint32_t height,
                    std::span<const uint8_t> rgba);

// Any PNG, converted to 8-bit RGBA; none (with a log warning) when it cannot be read.
std::optional<RgbaImage> read_png_rgba(const std::filesystem::path& path);

}  // namespace wendle
