#include "base/file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/file_kind.h"
#include "base/open_call.h"
#include "base/place.h"

namespace wendle {
namespace {

std::variant<std::string, FileError> read_open_file(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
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

}  // namespace

// Looked at before it is opened, as opening a device may itself do something, and again once open, as
// something else may have been put there in between. The name is found by find_place's rule, so a link
// of another user's is never read through; O_NOFOLLOW keeps a link put at the name after the look from
// being followed, and O_NONBLOCK keeps the open of a pipe from waiting for a writer.
std::variant<std::string, FileError> read_regular_file(const std::filesystem::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(p, LastLink::Followed);
  if (PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) {
    const bool missing = why->error == ENOENT;
    return FileError{missing ? std::string("no such file") : std::move(why->text), missing};
  }
  const Place& at = std::get<FoundPlace>(found).end;
  if (std::optional<FileError> why = not_readable(standing_in(at))) return *std::move(why);
  const int fd = open_call_at(at.folder.fd, at.name.c_str(), at.shown.c_str(),
                              O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return FileError{os_error_text(err), err == ENOENT};
  }
  std::variant<std::string, FileError> read = FileError{};
  if (std::optional<FileError> why = not_readable(standing_of(fd))) {
    read = *std::move(why);
  } else {
    read = read_open_file(fd);
  }
  ::close(fd);
  return read;
}

}  // namespace wendle
