#include "sim/save/save_lock.h"

#include "base/log.h"
#include "sim/save/save_disk.h"

namespace wendle {

namespace fs = std::filesystem;

fs::path save_lock_path(const fs::path& base) { return base.parent_path() / "save.lock"; }

SaveFolderLock lock_save_folder(const std::optional<fs::path>& base) {
  if (!base) return {};
  if (base->has_parent_path()) (void)make_own_folders(base->parent_path());
  LockAttempt attempt = lock_file(save_lock_path(*base));
  switch (attempt.outcome) {
    case LockOutcome::Held: return SaveFolderLock{std::move(attempt.lock), FolderAccess::Own};
    case LockOutcome::HeldElsewhere:
      log_warn(save_log_target, "the save folder is in use by another copy of the game; nothing will be saved");
      return SaveFolderLock{FileLock(), FolderAccess::HeldElsewhere};
    case LockOutcome::Failed: break;
  }
  // Without the lock the game still saves: a folder that can't be locked is no reason to lose play.
  log_warn(save_log_target, "couldn't lock the save folder ({}); saving without the lock", attempt.error);
  return {};
}

}  // namespace wendle
