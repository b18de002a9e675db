/*
 * Picks each folder by trying environment variables in order of preference and taking the first
 * that passes its check. Every lookup goes through the given EnvLookup, and nothing on disk is
 * looked at or made.
 */
#include "base/folders.h"

#include <cstdlib>
#include <string>

namespace wendle {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset, so the caller moves on to its next candidate.
std::optional<fs::path> non_empty(EnvLookup env, const char* name) {
  const std::optional<std::string_view> v = env(name);
  if (!v || v->empty()) return std::nullopt;
  return fs::path(std::string(*v));
}

std::optional<fs::path> absolute(EnvLookup env, const char* name) {
  std::optional<fs::path> p = non_empty(env, name);
  if (!p || !p->is_absolute()) return std::nullopt;
  return p;
}

}  // namespace

// The view points into the environment's own storage, so copy it before the variable can change.
std::optional<std::string_view> process_env(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

std::optional<fs::path> save_folder(EnvLookup env) {
  if (auto p = absolute(env, "APPDATA")) return *p / "DurivovWendle";
  if (auto p = absolute(env, "XDG_DATA_HOME")) return *p / "DurivovWendle";
  if (auto p = non_empty(env, "HOME")) return *p / ".local" / "share" / "DurivovWendle";
  return std::nullopt;
}

std::optional<fs::path> downloads_folder(EnvLookup env) {
  if (auto p = non_empty(env, "USERPROFILE")) return *p / "Downloads";
  if (auto p = non_empty(env, "HOME")) return *p / "Downloads";
  return std::nullopt;
}

}  // namespace wendle
