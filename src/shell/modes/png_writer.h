// The PNG files of the developer modes: 8-bit RGBA, nothing but IHDR, IDAT and IEND, written whole or
// not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace wendle {

// Writes the pixels (rows top to bottom, RGBA, tightly packed) to the path, replacing any file there, or
// stops the program: "write png: ..." when the pixels are not width x height x 4 bytes, the encoder
// fails or writing fails part way; "create snapshot file: ..." when the file cannot be made (a missing
// folder is not made; a folder, a FIFO or a device at the path is refused and left as it is). The picture
// is encoded in memory and written by write_file_atomic (base/platform.h), so a failure leaves any old
// file as it was and a link at the path is followed to the file it points to.
void write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               std::span<const std::uint8_t> pixels);

}  // namespace wendle
