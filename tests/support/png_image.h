// 8-bit RGBA pictures as PNG files, for the tests: the pictures they write for a reviewer and the
// program's outputs and screenshots they read back. Encoded by the program's own encoder and decoded in
// memory, the files written and read by the file layer's writer and reader, as every file is.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/file_reader.h"
#include "base/file_writer.h"
#include "shell/modes/png_writer.h"

namespace wendle::test {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel, tightly packed
};

// False, saying why on standard error, when the pixel count does not match or the file can't be written.
inline bool write_png_rgba(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) {
    fmt::print(stderr, "not writing {}: {}x{} does not match {} bytes\n", path.string(), width, height, rgba.size());
    return false;
  }
  const FileWrite written = write_file_atomic(walk_start(path), path,
      png_file_bytes(width, height, rgba), Placement::ReplaceFileOnly);
  if (written.outcome == NewFileOutcome::Written) return true;
  fmt::print(stderr, "cannot write {}: {}\n", path.string(), written.error);
  return false;
}

// Any PNG, converted to 8-bit RGBA; none, saying why on standard error, when it can't be read.
inline std::optional<RgbaImage> read_png_rgba(const std::filesystem::path& path) {
  const std::variant<std::string, FileError> bytes = read_regular_file(walk_start(path), path);
  if (const FileError* err = std::get_if<FileError>(&bytes)) {
    fmt::print(stderr, "cannot read {}: {}\n", path.string(), err->message);
    return std::nullopt;
  }
  const std::string& file = std::get<std::string>(bytes);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    fmt::print(stderr, "cannot read {}: {}\n", path.string(), image.message);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    fmt::print(stderr, "cannot decode {}: {}\n", path.string(), image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace wendle::test
