#include "sim/save/save_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <variant>

#include "base/log.h"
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
  LockAttempt attempt = folder.fd.fd >= 0 ? lock_file_in(folder, save_lock_path(base)) : lock_file(save_lock_path(base));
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

SaveFolderLock lock_save_folder(const std::optional<fs::path>& base) {
  if (!base) return {};
  const fs::path folder = base->has_parent_path() ? base->parent_path() : fs::path(".");
  (void)make_own_folders(folder);
  std::variant<FoundPlace, PlaceRefusal> found = find_place(folder / ".", Links::Followed);
  // A folder that can't be found fails the lock and every save too, which say why.
  if (std::holds_alternative<PlaceRefusal>(found)) return locked(*base, HeldFolder{});
  HeldFolder held{std::move(std::get<FoundPlace>(found).end.folder), folder};
  const Standing there = standing_of(held.fd.fd);
  if (there.error == 0 && there.owner != ::geteuid()) {
    log_warn(save_log_target, "the save folder {} belongs to another user; nothing will be saved", path_text(folder));
    return SaveFolderLock{FileLock(), FolderAccess::AnotherUsers, std::move(held)};
  }
  if (there.error == 0) close_to_others(held.fd, folder, there);
  return locked(*base, std::move(held));
}

}  // namespace wendle
