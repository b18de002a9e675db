#include "sim/save/save_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "base/log.h"
#include "sim/save/autosave.h"
#include "sim/save/keep_aside.h"
#include "sim/save/save_disk.h"
#include "sim/save/save_places.h"

namespace wendle {

namespace fs = std::filesystem;

namespace {

// The rights of others on a folder that let them put a name in it: a save, the list or a link there would
// be theirs to choose.
constexpr unsigned others_write = 022;

// A folder that others may write is the player's again once it is their own alone; the chmod goes
// through the descriptor the folder was judged by. A disk whose modes its mount fixes (a FAT, exFAT or
// NTFS stick) keeps the mode whatever the chmod says, and is told so, never as done.
void close_to_others(const HeldFd& folder, const fs::path& shown, const Standing& there) {
  if ((there.mode & others_write) == 0) return;
  std::optional<std::string> err = change_mode(folder.fd, own_folder_mode);
  const Standing after = standing_of(folder.fd);
  if (!err && after.error == 0 && (after.mode & others_write) != 0) err = "its disk keeps the modes its mount gives";
  if (err) {
    log_warn(save_log_target, "the save folder {} can be written by other users (mode {:04o}), and couldn't be made "
             "its owner's alone ({})", path_text(shown), there.mode, *err);
    return;
  }
  log_warn(save_log_target, "the save folder {} could be written by other users (mode {:04o}); it is now its "
           "owner's alone (0700)", path_text(shown), there.mode);
}

// "save.lock.bad", then "save.lock.bad.1" up: the names a lock that is not the player's own goes to.
fs::path lock_aside_name(const fs::path& lock, int n) {
  const std::string name = lock.filename().string();
  return lock.parent_path() / (n == 0 ? fmt::format("{}.bad", name) : fmt::format("{}.bad.{}", name, n));
}

// A file of another user's at the lock's name (put there while the folder was open to others) is not
// this copy's to lock: whoever made it could hold it and keep every start from saving. It goes aside,
// renamed (never followed), and the lock made is the player's own.
void put_aside_another_users_lock(const HeldFolder& folder, const fs::path& lock) {
  const Standing there = standing_at(save_place(folder, lock, Links::NotFollowed));
  if (there.error != 0 || there.kind == FileKind::Nothing || there.owner == ::geteuid()) return;
  std::string last = "every name for it is taken";
  for (int n = 0; n < aside_names; ++n) {
    const fs::path target = lock_aside_name(lock, n);
    std::optional<std::string> err = rename_itself(folder, lock, target);
    if (!err) {
      log_warn(save_log_target, "{} was another user's file; it was put aside as {}", path_text(lock),
               path_text(target));
      return;
    }
    last = *std::move(err);
  }
  log_warn(save_log_target, "{} is another user's file, and couldn't be put aside ({})", path_text(lock), last);
}

// The folder, once judged, is held for the run: the lock is found from that descriptor, whatever is
// renamed or put on the way to it meanwhile.
SaveFolderLock locked(const fs::path& base, HeldFolder folder) {
  const fs::path lock = save_lock_path(base);
  put_aside_another_users_lock(folder, lock);
  LockAttempt attempt = save_walk(folder, lock, lock_file);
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

struct JudgedFolder {
  HeldFolder folder;  // none where it can't be made or found
  bool theirs = false;
  std::string unmade;  // why it can't be, where it can't
};

// The save folder made where it is missing, every missing level at once, and held as it was made or
// found (by the walk's rule); then judged by that descriptor: another user's is only looked at; the
// player's own that others may write is made its owner's alone.
JudgedFolder judge_save_folder(const fs::path& folder) {
  std::variant<HeldFolder, std::string> made = make_own_folders(folder);
  if (std::string* why = std::get_if<std::string>(&made)) return JudgedFolder{{}, false, *std::move(why)};
  HeldFolder held = std::get<HeldFolder>(std::move(made));
  const Standing there = standing_of(held.fd.fd);
  if (there.error == 0 && there.owner != ::geteuid()) {
    log_warn(save_log_target, "the save folder {} belongs to another user; nothing will be saved", path_text(folder));
    return JudgedFolder{std::move(held), true, {}};
  }
  if (there.error == 0) close_to_others(held.fd, folder, there);
  return JudgedFolder{std::move(held), false, {}};
}

fs::path folder_of(const fs::path& base) { return base.has_parent_path() ? base.parent_path() : fs::path("."); }

}  // namespace

fs::path save_lock_path(const fs::path& base) { return base.parent_path() / "save.lock"; }

SaveFolderLock lock_save_folder(const std::optional<fs::path>& base) {
  if (!base) return {};
  JudgedFolder judged = judge_save_folder(folder_of(*base));
  if (judged.theirs) return SaveFolderLock{FileLock(), FolderAccess::AnotherUsers, std::move(judged.folder)};
  // A folder that can't be made fails the lock and every save too, which say why.
  if (!judged.unmade.empty()) {
    log_warn(save_log_target, "the save folder {} can't be made ({})", path_text(folder_of(*base)), judged.unmade);
  }
  return locked(*base, std::move(judged.folder));
}

// The start's lock was in the removed folder and went with it: a copy of the game started since found no
// lock there, and may hold the folder made again first, which makes this copy the second.
RenewedFolder renew_if_removed(HeldFolder& folder, const fs::path& base) {
  if (!folder_removed(folder)) return {};
  // Said once for each folder removed: one that can't be made again is tried again at every write, and
  // its failure is told as the save's, when it begins or changes.
  static std::optional<FileId> told;  // files are written on the main thread only
  if (const FileId removed = standing_of(folder.fd.fd).id; told != removed) {
    log_warn(save_log_target, "the save folder {} was removed while the game ran; making it again",
             path_text(folder.shown));
    told = removed;
  }
  JudgedFolder judged = judge_save_folder(folder.shown);
  if (judged.unmade.empty()) told.reset();
  if (judged.theirs) return RenewedFolder{Renewal::AnotherUsers, FileLock(), {}};
  if (!judged.unmade.empty()) {
    return RenewedFolder{Renewal::Failed, FileLock(),
                         fmt::format("the save folder {} was removed while the game ran, and can't be made again ({})",
                                     path_text(folder.shown), judged.unmade)};
  }
  SaveFolderLock lock = locked(base, std::move(judged.folder));
  folder = std::move(lock.folder);
  if (lock.access == FolderAccess::HeldElsewhere) return RenewedFolder{Renewal::HeldElsewhere, FileLock(), {}};
  return RenewedFolder{Renewal::MadeAgain, std::move(lock.lock), {}};
}

}  // namespace wendle
