// The PNG files of the developer modes: 8-bit RGBA, nothing but IHDR, IDAT and IEND, written whole or
// not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace wendle {

// Writes the pixels (rows top to bottom, RGBA, tightly packed) to the path, replacing any file there, or
// stops the program: "create snapshot file: ..." when the file cannot be made (a missing folder is not
// made; a folder at the path is not replaced), "write png: ..." when the pixels are not width x height x 4 bytes or writing fails. The bytes go
// to a temporary file beside the target, renamed over it once complete, so a failure leaves any old
// file as it was.
void write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               std::span<const std::uint8_t> pixels);

}  // namespace wendle
