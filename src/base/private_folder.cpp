/*
 * Makes, duplicates and removes a folder held by descriptor beside a target file. Making keeps the
 * parent's descriptor, the new folder's descriptor and its device and inode together; removal
 * works from these alone, so it builds no strings or paths. What removal returns can then be
 * handed to the text function, which words it for the player.
 */
#include "base/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <fmt/format.h>

#include "base/file_calls.h"
#include "base/output_folder.h"
#include "base/owner_access.h"
#include "base/temporary_file.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

FileId id_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::variant<PrivateFolder, std::string> make_private_folder(const Place& beside) {
  PrivateFolder made;
  made.parent = held_copy(beside.folder.fd);
  if (made.parent.fd < 0) return os_error_text(errno);
  const fs::path target = beside.folder_shown() / beside.name;
  const std::size_t limit = name_limit(made.parent.fd);
  constexpr int attempts = 100;
  std::variant<MadeFolder, PlaceRefusal> folder = PlaceRefusal{EEXIST, {}};
  for (int i = 0; i < attempts; ++i) {
    // A target "clip.mp4" with the part "aB3xY9" gives ".clip.mp4.aB3xY9.mp4"; a long name is cut
    // to keep within the limit.
    made.path = temporary_path(target, unique_name_part(), limit);
    made.name = made.path.filename().string();
    const Place at{held_copy(made.parent.fd), made.name, made.path};
    folder = make_folder(at, own_folder_mode, Existing::Refused);
    const PlaceRefusal* why = std::get_if<PlaceRefusal>(&folder);
    // Only a taken name is worth another try; after 100 of them the last refusal is what gets
    // returned.
    if (why == nullptr || why->error != EEXIST) break;
  }
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&folder)) {
    if (why->why == PlaceRefusal::Why::System) return std::move(why->text);
    return fmt::format("the folder {} made for it was replaced before it could be opened; what stands there "
                       "was left as it is",
                       made.path.string());
  }
  made.fd = std::move(std::get<MadeFolder>(folder).fd);
  made.id = std::get<MadeFolder>(folder).id;
  return made;
}

PrivateFolder held_again(const PrivateFolder& folder) {
  return PrivateFolder{held_copy(folder.parent.fd), held_copy(folder.fd.fd), folder.name, folder.path, folder.id};
}

FolderRemoved remove_private_folder(const PrivateFolder& folder, const char* file) {
  const FileCalls& calls = file_calls();
  // The file goes first, since a folder must be empty to be removed. Its result can be dropped: a
  // file that stays makes the folder's own removal fail, and that is reported.
  if (file != nullptr) (void)calls.remove(folder.fd.fd, file, 0);
  struct stat st {};
  if (calls.stat_at(folder.parent.fd, folder.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {FolderRemoval::Replaced, 0};
    return {FolderRemoval::Failed, errno};
  }
  // A link at the name is seen as itself and so fails the folder test; another folder there
  // differs in device or inode.
  if (!S_ISDIR(st.st_mode) || id_of(st) != folder.id) return {FolderRemoval::Replaced, 0};
  if (calls.remove(folder.parent.fd, folder.name.c_str(), AT_REMOVEDIR) != 0) return {FolderRemoval::Failed, errno};
  return {FolderRemoval::Removed, 0};
}

std::string private_folder_left_text(const PrivateFolder& folder, FolderRemoved removed, std::string_view what) {
  if (removed.what == FolderRemoval::Replaced) {
    return fmt::format("{} was moved or replaced while {} was made; what stands there was left as it is",
                       folder.path.string(), what);
  }
  // ENOTEMPTY, for instance, adds the system's reason after the colon.
  if (removed.error == 0) return fmt::format("{} was not removed", folder.path.string());
  return fmt::format("{} was not removed: {}", folder.path.string(), os_error_text(removed.error));
}

}  // namespace wendle
