#include "shell/modes/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/platform.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t write_buffer_bytes = 8192;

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

// libpng reports errors by longjmp, so this function holds no object with a destructor: nothing is
// skipped when it jumps back. Returns false with the message filled.
bool encode_png(std::FILE* file, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels,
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
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, pixels + stride * y);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

[[noreturn]] void fail_and_remove(std::FILE* file, const fs::path& tmp, const std::string& message) {
  if (file != nullptr) std::fclose(file);
  std::error_code ec;
  fs::remove(tmp, ec);
  fatal_stop(message);
}

}  // namespace

void write_png(const fs::path& path, std::uint32_t width, std::uint32_t height,
               std::span<const std::uint8_t> pixels) {
  const std::uint64_t needed = std::uint64_t{width} * height * 4;
  if (pixels.size() != needed) {
    fatal_stop(fmt::format("write png: {}x{} pixels need {} bytes, got {}", width, height, needed, pixels.size()));
  }
  // A folder at the path would only show when the finished picture is renamed onto it, as if writing
  // had failed; it is a file that cannot be made.
  std::error_code folder_ec;
  if (fs::is_directory(path, folder_ec)) fatal_stop(fmt::format("create snapshot file: {}", os_error_text(EISDIR)));
  fs::path tmp = path;
  tmp += ".tmp";
  errno = 0;
  std::FILE* file = std::fopen(tmp.string().c_str(), "wb");
  if (file == nullptr) fatal_stop(fmt::format("create snapshot file: {}", os_error_text(errno)));
  std::setvbuf(file, nullptr, _IOFBF, write_buffer_bytes);
  PngFailure failure{};
  errno = 0;
  if (!encode_png(file, width, height, pixels.data(), &failure)) {
    // A failed write says more through errno ("File too large") than libpng's "Write Error".
    const int err = errno;
    const bool io = std::ferror(file) != 0 && err != 0;
    fail_and_remove(file, tmp, fmt::format("write png: {}", io ? os_error_text(err) : std::string(failure.message)));
  }
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
  const int flush_errno = errno;
  if (!flushed) fail_and_remove(file, tmp, fmt::format("write png: {}", os_error_text(flush_errno)));
  if (std::fclose(file) != 0) fail_and_remove(nullptr, tmp, fmt::format("write png: {}", os_error_text(errno)));
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fail_and_remove(nullptr, tmp, fmt::format("write png: {}", ec.message()));
}

}  // namespace wendle
