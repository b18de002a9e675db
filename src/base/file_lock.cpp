#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/file_kind.h"
#include "base/owner_access.h"
#include "base/place.h"

namespace wendle {
namespace {

LockAttempt failed(std::string error) { return LockAttempt{LockOutcome::Failed, FileLock(), std::move(error)}; }

// Why the lock can't be what stands at `p`; none when that is a regular file or nothing yet.
std::optional<std::string> not_a_lock(const std::filesystem::path& p, const Standing& s) {
  if (s.error != 0) return os_error_text(s.error);
  if (s.kind == FileKind::Nothing || s.kind == FileKind::Regular) return std::nullopt;
  return fmt::format("{}: {}", p.filename().string(), not_a_file(s.kind));
}

// A refused open is told by what stands there when that is no file (a link put there meanwhile gives
// ELOOP, a folder EISDIR), else by the system's text.
std::string open_refusal(const Place& at, int err) {
  return not_a_lock(at.shown, standing_in(at)).value_or(os_error_text(err));
}

constexpr int lock_mode = 0600;
constexpr int every_open = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

LockAttempt lock_open_file(FileLock opened, const std::filesystem::path& p) {
  if (std::optional<std::string> why = not_a_lock(p, standing_of(opened.fd))) return failed(*std::move(why));
  int rc = 0;
  do {
    rc = file_calls().lock(opened.fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return LockAttempt{LockOutcome::Held, std::move(opened), {}};
  const int err = errno;
  if (err == EWOULDBLOCK) return LockAttempt{LockOutcome::HeldElsewhere, FileLock(), {}};
  return failed(os_error_text(err));
}

}  // namespace

// flock rather than fcntl: its lock belongs to the open file, so a second open conflicts even in the
// same process, where fcntl's per-process locks would quietly be granted twice. The file is opened for
// writing because on NFS Linux makes flock a byte-range lock, and an exclusive one of those is refused
// on a file open only for reading; a file this user may not write is still locked through a read-only
// open. The name is walked from where it starts and opened through the folder that walk holds; what
// stands there is looked at first, so a FIFO or a folder is never opened, and O_NOFOLLOW keeps a link
// put there meanwhile from being followed, or a file made where it points; O_NONBLOCK keeps an open from
// waiting on a FIFO that came in between.
LockAttempt lock_file(const HeldFolder& from, const std::filesystem::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(from, p, Links::NotFollowed);
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) return failed(std::move(why->text));
  const Place& at = std::get<FoundPlace>(found).end;
  const Standing there = standing_in(at);
  if (std::optional<std::string> why = not_a_lock(p, there)) return failed(*std::move(why));
  // A lock of the player's own that a umask once left without its owner's read and write (0000, 0200)
  // would keep every later start from writing it; it is given them back.
  // When that can't be done the opens are still tried (root opens it whatever its mode); only when
  // they fail too is the mode the reason given.
  std::optional<std::string> not_given;
  if (there.kind == FileKind::Regular && there.owner == ::geteuid() && with_owner_access(there.mode) != there.mode) {
    not_given = give_owner_access(at);
  }
  const auto open_lock = [&](int flags) {
    return FileLock(file_calls().open(at.folder.fd, at.name.c_str(), flags | every_open, lock_mode));
  };
  FileLock opened = create_new_file(at.folder.fd, at.name, O_RDWR | every_open);
  // The lock holds nothing, and another user who could open it could take it: it is its owner's alone,
  // read and write, whatever the umask took of that.
  if (opened.fd >= 0) (void)change_mode(opened.fd, lock_mode);
  if (opened.fd < 0 && errno == EEXIST) opened = open_lock(O_RDWR);
  if (opened.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) opened = open_lock(O_RDONLY | O_CREAT);
  if (opened.fd < 0 && not_given) {
    return failed(fmt::format("{} lacks its owner's read and write, which couldn't be given ({})", p.filename().string(), *not_given));
  }
  if (opened.fd < 0) return failed(open_refusal(at, errno));
  return lock_open_file(std::move(opened), p);
}

}  // namespace wendle
