/*
 * Turns the outcome of a stat call into a Standing, and a kind that is no regular file into its
 * text. The result code and errno travel together, so standing_from_stat must run before any other
 * call can change errno.
 */
#include "base/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/file_calls.h"

namespace wendle {
namespace {

FileKind kind_of_mode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  if (S_ISLNK(mode)) return FileKind::Link;
  return FileKind::Other;
}

}  // namespace

Standing standing_from_stat(int rc, const struct stat& st) {
  Standing s;
  if (rc != 0) {
    // Both a missing name and a failed look leave the kind as Nothing; only a non-zero error tells
    // them apart, so check it first.
    if (errno != ENOENT) s.error = errno;
    return s;
  }
  s.kind = kind_of_mode(st.st_mode);
  // Drops the file type bits, so 0100644 becomes 0644.
  s.mode = st.st_mode & 07777;
  s.owner = st.st_uid;
  // A negative length would become a huge unsigned one, so it counts as 0.
  s.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  s.id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return s;
}

Standing standing_of(int fd) {
  struct stat st {};
  const int rc = file_calls().stat_held(fd, &st);
  return standing_from_stat(rc, st);
}

std::string_view not_a_file(FileKind kind) {
  switch (kind) {
    case FileKind::Folder: return "it is a folder, not a file";
    case FileKind::Pipe: return "it is a pipe, not a file";
    case FileKind::Device: return "it is a device, not a file";
    case FileKind::Socket: return "it is a socket, not a file";
    case FileKind::Link: return "it is a link, not a file";
    case FileKind::Nothing:
    case FileKind::Regular:
    case FileKind::Other: break;
  }
  return "it is not a regular file";
}

}  // namespace wendle
