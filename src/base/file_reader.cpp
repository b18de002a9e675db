#include "base/file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/file_calls.h"
#include "base/file_kind.h"
#include "base/place.h"

namespace wendle {
namespace {

std::variant<std::string, FileError> read_open_file(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = file_calls().read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileError{os_error_text(errno), false};
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

// None when a regular file stands there.
std::optional<FileError> not_readable(const Standing& s) {
  if (s.error != 0) return FileError{os_error_text(s.error), false};
  if (s.kind == FileKind::Nothing) return FileError{"no such file", true};
  if (s.kind != FileKind::Regular) return FileError{std::string(not_a_file(s.kind)), false};
  return std::nullopt;
}

// Looked at before it is opened, as opening a device may itself do something, and again once open, as
// something else may have been put there in between. The name is found by the walk's rule, so a link
// of another user's is never read through; O_NOFOLLOW keeps a link put at the name after the look from
// being followed, and O_NONBLOCK keeps the open of a pipe from waiting for a writer.
std::variant<std::string, FileError> read_found(std::variant<FoundPlace, PlaceRefusal> found) {
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) {
    const bool missing = why->error == ENOENT;
    return FileError{missing ? std::string("no such file") : std::move(why->text), missing};
  }
  const Place& at = std::get<FoundPlace>(found).end;
  if (std::optional<FileError> why = not_readable(standing_in(at))) return *std::move(why);
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
  const HeldFd fd(file_calls().open(at.folder.fd, at.name.c_str(), flags, 0));
  if (fd.fd < 0) {
    const int err = errno;
    return FileError{os_error_text(err), err == ENOENT};
  }
  if (std::optional<FileError> why = not_readable(standing_of(fd.fd))) return *std::move(why);
  return read_open_file(fd.fd);
}

}  // namespace

std::variant<std::string, FileError> read_regular_file(const HeldFolder& from, const std::filesystem::path& p) {
  return read_found(find_place(from, p, Links::Followed));
}

}  // namespace wendle
