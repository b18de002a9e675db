#include "sim/save/leftovers.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "base/platform.h"
#include "sim/save/keep_aside.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_places.h"
#include "sim/save/slot_files.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// The length of unique_name_part's part, which holds ASCII letters and digits only.
constexpr std::size_t unique_length = 6;

bool is_unique_part(std::string_view part) {
  return part.size() == unique_length && std::all_of(part.begin(), part.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// A save (slot 1's base name or "save-{n}.txt") or the list of saves.
bool is_own_file(const fs::path& base, std::string_view name) {
  return name == path_text(base.filename()) || name == path_text(slot_index_path(base).filename()) ||
         slot_of_file_name(name).has_value();
}

// A copy kept aside of one of the folder's own files, which are all ".txt".
bool is_kept_copy(const fs::path& base, std::string_view name) {
  const std::size_t bad = name.rfind(".bad");
  if (bad == std::string_view::npos) return false;
  const fs::path of = utf8_path(fmt::format("{}.txt", name.substr(0, bad)));
  if (!is_own_file(base, path_text(of))) return false;
  for (int n = 0; n < aside_names; ++n) {
    if (path_text(aside_name(of, n).filename()) == name) return true;
  }
  return false;
}

// The own file whose temporary file the writer would give this name in `folder`: the name is read as
// ".{target}.{unique}{ext}" and confirmed by making the temporary name of that target again.
std::optional<std::string> leftover_target(const fs::path& base, const fs::path& folder, std::string_view name,
                                           std::size_t limit) {
  if (!name.starts_with('.')) return std::nullopt;
  const std::string ext = name_extension(std::string(name));
  if (name.size() < 1 + ext.size() + 2 + unique_length) return std::nullopt;
  const std::string_view head = name.substr(1, name.size() - 1 - ext.size());  // "{target}.{unique}"
  const std::string_view unique = head.substr(head.size() - unique_length);
  if (head[head.size() - unique_length - 1] != '.' || !is_unique_part(unique)) return std::nullopt;
  const std::string target(head.substr(0, head.size() - unique_length - 1));
  if (!is_own_file(base, target) && !is_kept_copy(base, target)) return std::nullopt;
  if (path_text(temporary_path(folder / utf8_path(target), unique, limit).filename()) != name) return std::nullopt;
  return target;
}

std::vector<std::string> folder_entries(const HeldFolder& in, const fs::path& folder) {
  std::variant<std::vector<std::string>, std::string> names = names_in_folder(in, folder);
  if (const std::string* err = std::get_if<std::string>(&names)) {
    log_warn(save_log_target, "couldn't look in {} for files left by unfinished writes: {}", path_text(folder), *err);
    return {};
  }
  return std::get<std::vector<std::string>>(std::move(names));
}

void remove_leftover(const HeldFolder& in, const fs::path& file, std::string_view target) {
  const std::string name = path_text(file.filename());
  // Only a regular file is the writer's: a link of that name is never followed nor removed.
  const Standing there = standing_at(save_place(in, file, Links::NotFollowed));
  if (there.error != 0 || there.kind != FileKind::Regular) return;
  if (std::optional<std::string> err = remove_itself(in, file)) {
    log_warn(save_log_target,
             "couldn't remove {}, left behind by a write of {} that was stopped before it was done: {}", name, target,
             *err);
    return;
  }
  log_warn(save_log_target, "removed {}: a write of {} was stopped before it was done and left it behind", name,
           target);
}

}  // namespace

void remove_write_leftovers(const std::optional<fs::path>& base, const SaveFolderLock& held) {
  // Without the lock, another copy of the game may be writing there, and its temporary file is no leftover.
  if (!base || writes_nothing(held.access) || held.lock.fd < 0) return;
  const fs::path folder = base->has_parent_path() ? base->parent_path() : fs::path(".");
  const std::size_t limit = name_limit(folder);
  const HeldFolder& in = held.folder;
  for (const std::string& entry : folder_entries(in, folder)) {
    if (const std::optional<std::string> target = leftover_target(*base, folder, entry, limit)) {
      remove_leftover(in, folder / utf8_path(entry), *target);
    }
  }
}

}  // namespace wendle
