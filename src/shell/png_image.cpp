// PNG through libpng's simplified interface.
#include "shell/png_image.h"

#include <png.h>

#include "base/log.h"

namespace wendle {
namespace {
constexpr std::string_view png_log_target = "wendle::app::png";
}

bool write_png_rgba(const std::filesystem::path& path, uint32_t width, uint32_t height,
                    std::span<const uint8_t> rgba) {
  // The size_t factor stands first so that the product is not computed in 32 bits. A 2x3 image
  // needs exactly 24 bytes; libpng gets only a pointer, so this check is what keeps it inside the
  // span.
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) {
    log_warn(png_log_target, "not writing {}: {}x{} does not match {} bytes", path.string(), width, height,
             rgba.size());
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  // The row stride counts components, here bytes, and a positive one means rows run top to bottom.
  const int ok = png_image_write_to_file(&image, path.string().c_str(), 0, rgba.data(),
                                         static_cast<png_int_32>(width * 4), nullptr);
  if (!ok) log_warn(png_log_target, "cannot write {}: {}", path.string(), image.message);
  png_image_free(&image);
  return ok != 0;
}

std::optional<RgbaImage> read_png_rgba(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
    log_warn(png_log_target, "cannot read {}: {}", path.string(), image.message);
    return std::nullopt;
  }
  // Set after the header is read, since that fills in the file's own format. It makes libpng
  // convert to four 8-bit channels, and PNG_IMAGE_SIZE below is computed from it.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    log_warn(png_log_target, "cannot decode {}: {}", path.string(), image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace wendle
