/*
 * Routes each open through one process-wide pointer, falling back to the system's calls while it
 * is null, and reaches held descriptors through their /proc links.
 */
#include "base/open_call.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

namespace wendle {
namespace {

OpenCall g_open_call = nullptr;

}  // namespace

std::string os_error_text(int err) { return std::error_code(err, std::generic_category()).message(); }

void set_open_call(OpenCall call) { g_open_call = call; }

int open_call(const char* path, int flags, int mode) {
  return g_open_call != nullptr ? g_open_call(path, flags, mode) : ::open(path, flags, mode);
}

int open_call_at(int folder, const char* name, const char* shown, int flags, int mode) {
  // With a replacement set, `folder` and `name` go unused, so `shown` alone must identify the
  // file.
  return g_open_call != nullptr ? g_open_call(shown, flags, mode) : ::openat(folder, name, flags, mode);
}

std::filesystem::path held_path(int fd) { return std::filesystem::path(fmt::format("/proc/self/fd/{}", fd)); }

int chmod_held(int fd, unsigned mode) {
  // chmod follows the /proc link to the held file, so `fd` must still be open here.
  return ::chmod(held_path(fd).c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

}  // namespace wendle
