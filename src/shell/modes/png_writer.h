// The PNG files of the developer modes: 8-bit RGBA, nothing but IHDR, IDAT and IEND, written whole or
// not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/output_problem.h"

namespace wendle {

// Writes the pixels (rows top to bottom, RGBA, tightly packed) to the path, replacing any file there, or
// stops the program: "write png: ..." when the pixels are not width x height x 4 bytes, the encoder
// fails or writing fails part way; "create snapshot file: ..." when the file cannot be made (a missing
// folder is not made; a folder, a FIFO or a device at the path is refused and left as it is). The picture
// is encoded in memory and written by write_file_atomic (base/platform.h), so a failure leaves any old
// file as it was and a link at the path is followed to the file it points to.
void write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
               std::span<const std::uint8_t> pixels);

// The two halves of write_png: the encoded file, or the stop "write png: ..."; then the write.
std::string png_file_bytes(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels);
void write_png_bytes(const std::filesystem::path& path, std::string_view bytes);

struct PngFile {
  std::filesystem::path path;
  std::string bytes;  // encoded, by png_file_bytes
  std::string shown;  // the path as its stop names it
  const Place* at = nullptr;  // where require_png_outputs found it, held since
};

// The pictures of one run, written together (write_files_atomic, base/file_writer.h): none replaces its
// old file until every one is on the disk, so a refusal or a full disk leaves them all as they were. Its
// stop names the file: "create snapshot file: {shown}: ...", "write png: {shown}: ...".
void write_png_files(std::span<const PngFile> files);

// Stops the program with "create snapshot file: {path}: {why}" when a picture can't be written at one of
// `paths` as it stands (check_output, base/output_problem.h: the check the writer itself makes), so that
// a run refused one of its pictures writes none of them. Called before anything is drawn; the places it
// found, one for each path, are held for the write (PngFile::at), so that what anyone renames or links
// on the way meanwhile changes nothing of where the pictures go.
std::vector<CheckedOutput> require_png_outputs(std::span<const std::string> paths);

}  // namespace wendle
