#include "base/platform.h"

#include <chrono>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace wendle {
namespace {

std::optional<std::filesystem::path> non_empty(EnvLookup env, const char* name) {
  const std::optional<std::string_view> v = env(name);
  if (!v || v->empty()) return std::nullopt;
  return std::filesystem::path(std::string(*v));
}

}  // namespace

std::optional<std::string_view> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

std::optional<std::filesystem::path> save_folder(EnvLookup env) {
  if (auto p = non_empty(env, "APPDATA")) return *p / "DurivovWendle";
  if (auto p = non_empty(env, "XDG_DATA_HOME")) return *p / "DurivovWendle";
  if (auto p = non_empty(env, "HOME")) return *p / ".local" / "share" / "DurivovWendle";
  return std::nullopt;
}

std::optional<std::filesystem::path> downloads_folder(EnvLookup env) {
  if (auto p = non_empty(env, "USERPROFILE")) return *p / "Downloads";
  if (auto p = non_empty(env, "HOME")) return *p / "Downloads";
  return std::nullopt;
}

double now_unix_secs() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const double secs = std::chrono::duration<double>(since).count();
  return secs > 0.0 ? secs : 0.0;
}

std::uint64_t now_unix_nanos() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 1;
}

double monotonic_secs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void name_current_thread(std::string_view name) {
#if defined(_WIN32)
  std::wstring wide(name.begin(), name.end());
  SetThreadDescription(GetCurrentThread(), wide.c_str());
#else
  const std::string shortened(name.substr(0, 15));
  pthread_setname_np(pthread_self(), shortened.c_str());
#endif
}

void minimise_own_console() {
#if defined(_WIN32)
  DWORD ids[2];
  const HWND console = GetConsoleWindow();
  if (console != nullptr && GetConsoleProcessList(ids, 2) == 1) ShowWindow(console, SW_SHOWMINNOACTIVE);
#endif
}

}  // namespace wendle
