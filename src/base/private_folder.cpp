#include "base/private_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <fmt/format.h>

#include "base/open_call.h"
#include "base/owner_access.h"
#include "base/temporary_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

MakeFolderCall g_make_folder_call = nullptr;

int make_folder(int parent, const char* name) {
  return g_make_folder_call != nullptr ? g_make_folder_call(parent, name, own_folder_mode)
                                       : ::mkdirat(parent, name, own_folder_mode);
}

FileId id_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Read through a descriptor of its own: closedir closes the one it is given.
bool holds_nothing(int fd) {
  const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return false;
  }
  bool empty = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

// No other user can make a folder that is this user's; one of this user's own that someone moved to
// the name (from a folder they may write in) is refused unless it is as a new one is: empty, with no
// rights but its owner's (a umask may have taken some of those, which are then given back).
bool is_as_made(int fd, FileId& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  id = id_of(st);
  const unsigned mode = st.st_mode & 07777;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (mode & ~own_folder_mode) != 0 || !holds_nothing(fd)) {
    return false;
  }
  return mode == own_folder_mode || ::fchmod(fd, own_folder_mode) == 0;
}

}  // namespace

void set_make_folder_call(MakeFolderCall call) { g_make_folder_call = call; }

// The folder is looked at only through the descriptor that the open gave: O_NOFOLLOW refuses a link
// put at the name, and what is opened is judged as it is, not as the name shows it later.
std::variant<PrivateFolder, std::string> make_private_folder(const Place& beside) {
  PrivateFolder made;
  made.parent = ::fcntl(beside.folder.fd, F_DUPFD_CLOEXEC, 0);
  if (made.parent < 0) return os_error_text(errno);
  const fs::path folder = beside.folder_shown();
  const fs::path target = folder / beside.name;
  const std::size_t limit = name_limit(held_path(made.parent));
  constexpr int attempts = 100;
  int err = EEXIST;
  for (int i = 0; i < attempts && err == EEXIST; ++i) {
    made.path = temporary_path(target, unique_name_part(), limit);
    made.name = made.path.filename().string();
    err = make_folder(made.parent, made.name.c_str()) == 0 ? 0 : errno;
  }
  if (err != 0) {
    close_private_folder(made);
    return os_error_text(err);
  }
  made.fd = ::openat(made.parent, made.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made.fd < 0 || !is_as_made(made.fd, made.id)) {
    const fs::path path = made.path;
    close_private_folder(made);
    return fmt::format("the folder {} made for it was replaced before it could be opened; what stands there "
                       "was left as it is",
                       path.string());
  }
  return made;
}

FolderRemoved remove_private_folder(const PrivateFolder& folder, const char* file) {
  if (file != nullptr) (void)::unlinkat(folder.fd, file, 0);
  struct stat st {};
  if (::fstatat(folder.parent, folder.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {FolderRemoval::Replaced, 0};
    return {FolderRemoval::Failed, errno};
  }
  if (!S_ISDIR(st.st_mode) || id_of(st) != folder.id) return {FolderRemoval::Replaced, 0};
  if (::unlinkat(folder.parent, folder.name.c_str(), AT_REMOVEDIR) != 0) return {FolderRemoval::Failed, errno};
  return {FolderRemoval::Removed, 0};
}

std::string private_folder_left_text(const PrivateFolder& folder, FolderRemoved removed, std::string_view what) {
  if (removed.what == FolderRemoval::Replaced) {
    return fmt::format("{} was moved or replaced while {} was made; what stands there was left as it is",
                       folder.path.string(), what);
  }
  if (removed.error == 0) return fmt::format("{} was not removed", folder.path.string());
  return fmt::format("{} was not removed: {}", folder.path.string(), os_error_text(removed.error));
}

void close_private_folder(PrivateFolder& folder) {
  if (folder.fd >= 0) ::close(folder.fd);
  if (folder.parent >= 0) ::close(folder.parent);
  folder.fd = -1;
  folder.parent = -1;
}

}  // namespace wendle
