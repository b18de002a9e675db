#include "shell/modes/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/platform.h"
#include "base/shown_text.h"
#include "base/write_remedy.h"
#include "shell/modes/mode_args.h"
#include "sim/save/save_disk.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// What libpng said when it gave up; filled by the error callback before it jumps back.
struct PngFailure {
  char message[256];
};

extern "C" void wd_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

extern "C" void wd_png_warning(png_structp, png_const_charp) {}

// The encoded bytes go to memory; the file is written whole afterwards, by the one writer of files.
extern "C" void wd_png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

extern "C" void wd_png_flush(png_structp) {}

// libpng reports errors by longjmp, so this function holds no object with a destructor: nothing is
// skipped when it jumps back. Returns false with the message filled.
bool encode_png(std::string* out, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels,
                PngFailure* failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, wd_png_error, wd_png_warning);
  if (png == nullptr) {
    std::snprintf(failure->message, sizeof failure->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    std::snprintf(failure->message, sizeof failure->message, "out of memory");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, wd_png_append, wd_png_flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, pixels + stride * y);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string png_file_bytes(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels) {
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (pixels.size() != needed) {
    fatal_stop(fmt::format("write png: {}x{} pixels need {} bytes, got {}", width, height, needed, pixels.size()));
  }
  std::string encoded;
  PngFailure failure{};
  if (!encode_png(&encoded, width, height, pixels.data(), &failure)) {
    fatal_stop(fmt::format("write png: {}", failure.message));
  }
  return encoded;
}

namespace {

// What could not be made (a missing folder, a folder or a FIFO at the path) is told apart from a write
// that failed part way, such as on a full disk.
[[noreturn]] void stop_on(const FileWrite& failure, std::string_view shown) {
  const std::string_view what = failure.made ? "write png" : "create snapshot file";
  fatal_stop(fmt::format("{}: {}", what, failed_write_line(shown_text(shown), failure.error)));
}

}  // namespace

void write_png_bytes(const fs::path& path, std::string_view bytes) {
  const FileWrite written = write_file_atomic(walk_start(path), path, bytes, Placement::ReplaceFileOnly);
  if (written.outcome != NewFileOutcome::Written) stop_on(written, path_text(path));
  note_folder_flush(written.folder, written.folder_error);
}

void write_png_files(std::span<const PngFile> files) {
  std::vector<FileBytes> all;
  for (const PngFile& f : files) all.push_back(FileBytes{f.path, f.bytes, f.at});
  const FilesWrite written = write_files_atomic(all, Placement::ReplaceFileOnly);
  if (written.failed_at) stop_on(written.failure, files[*written.failed_at].shown);
  for (const FileWrite& w : written.placed) note_folder_flush(w.folder, w.folder_error);
}

void write_png(const fs::path& path, std::uint32_t width, std::uint32_t height,
               std::span<const std::uint8_t> pixels) {
  write_png_bytes(path, png_file_bytes(width, height, pixels));
}

std::vector<CheckedOutput> require_png_outputs(std::span<const std::string> paths) {
  std::vector<CheckedOutput> checked;
  for (const std::string& path : paths) {
    std::variant<CheckedOutput, std::string> one = check_output(path_from_text(path));
    if (const std::string* why = std::get_if<std::string>(&one)) {
      fatal_stop(fmt::format("create snapshot file: {}", failed_write_line(shown_text(path), *why)));
    }
    checked.push_back(std::get<CheckedOutput>(std::move(one)));
  }
  return checked;
}

}  // namespace wendle
