#include "sim/save/save_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <variant>

#include "base/log.h"
#include "sim/save/autosave.h"
#include "sim/save/save_disk.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// The rights of others on a folder that let them put a name in it: a save, the list or a link there would
// be theirs to choose.
constexpr unsigned others_write = 022;

// A folder that others may write is the player's again once it is their own alone; the chmod goes
// through the descriptor the folder was judged by.
void close_to_others(const HeldFd& folder, const fs::path& shown, const Standing& there) {
  if ((there.mode & others_write) == 0) return;
  if (std::optional<std::string> err = change_mode(folder.fd, own_folder_mode)) {
    log_warn(save_log_target, "the save folder {} can be written by other users (mode {:04o}), and couldn't be made "
             "its owner's alone ({})", path_text(shown), there.mode, *err);
    return;
  }
  log_warn(save_log_target, "the save folder {} could be written by other users (mode {:04o}); it is now its "
           "owner's alone (0700)", path_text(shown), there.mode);
}

// The folder, once judged, is held for the run: the lock is found from that descriptor, whatever is
// renamed or put on the way to it meanwhile.
SaveFolderLock locked(const fs::path& base, HeldFolder folder) {
  LockAttempt attempt = lock_file(folder, save_lock_path(base));
  switch (attempt.outcome) {
    case LockOutcome::Held:
      return SaveFolderLock{std::move(attempt.lock), FolderAccess::Own, std::move(folder)};
    case LockOutcome::HeldElsewhere:
      log_warn(save_log_target, "the save folder is in use by another copy of the game; nothing will be saved");
      return SaveFolderLock{FileLock(), FolderAccess::HeldElsewhere, std::move(folder)};
    case LockOutcome::Failed: break;
  }
  // Without the lock the game still saves: a folder that can't be locked is no reason to lose play.
  log_warn(save_log_target, "couldn't lock the save folder ({}); saving without the lock", attempt.error);
  return SaveFolderLock{FileLock(), FolderAccess::Own, std::move(folder)};
}

}  // namespace

fs::path save_lock_path(const fs::path& base) { return base.parent_path() / "save.lock"; }

namespace {

struct JudgedFolder {
  HeldFolder folder;  // none where it can't be found
  bool theirs = false;
};

// The save folder made where it is missing, found by the walk's rule and judged by the descriptor held:
// another user's is only looked at; the player's own that others may write is made its owner's alone.
JudgedFolder judge_save_folder(const fs::path& folder) {
  (void)make_own_folders(folder);
  std::variant<FoundPlace, PlaceRefusal> found = find_place(folder / ".", Links::Followed);
  // A folder that can't be found fails the lock and every save too, which say why.
  if (std::holds_alternative<PlaceRefusal>(found)) return {};
  HeldFolder held{std::move(std::get<FoundPlace>(found).end.folder), folder};
  const Standing there = standing_of(held.fd.fd);
  if (there.error == 0 && there.owner != ::geteuid()) {
    log_warn(save_log_target, "the save folder {} belongs to another user; nothing will be saved", path_text(folder));
    return JudgedFolder{std::move(held), true};
  }
  if (there.error == 0) close_to_others(held.fd, folder, there);
  return JudgedFolder{std::move(held), false};
}

}  // namespace

SaveFolderLock lock_save_folder(const std::optional<fs::path>& base) {
  if (!base) return {};
  JudgedFolder judged = judge_save_folder(base->has_parent_path() ? base->parent_path() : fs::path("."));
  if (judged.theirs) return SaveFolderLock{FileLock(), FolderAccess::AnotherUsers, std::move(judged.folder)};
  return locked(*base, std::move(judged.folder));
}

// The lock was in the removed folder, and goes with it: only this copy of the game saw the folder go.
std::optional<std::string> renew_if_removed(HeldFolder& folder) {
  if (!folder_removed(folder)) return std::nullopt;
  log_warn(save_log_target, "the save folder {} was removed while the game ran; making it again", path_text(folder.shown));
  JudgedFolder judged = judge_save_folder(folder.shown);
  if (judged.theirs) return std::string(another_users_folder_reason);
  if (judged.folder.fd.fd >= 0) folder = std::move(judged.folder);
  return std::nullopt;
}

}  // namespace wendle
