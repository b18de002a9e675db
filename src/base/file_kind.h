// What stands at a name: the one answer that the reader, the writer, the lock and the video's checks
// share, with one text for each kind that is no regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

struct stat;

namespace wendle {

enum class FileKind : std::uint8_t { Nothing, Regular, Folder, Pipe, Device, Socket, Link, Other };

// Whether a symbolic link at a name is followed to what it points to, or is itself what the name holds.
enum class Links : std::uint8_t { Followed, NotFollowed };

// Which file it is, whatever names lead to it.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct Standing {
  FileKind kind = FileKind::Nothing;
  int error = 0;        // the errno value when the name could not be looked at; the rest then says nothing
  unsigned mode = 0;    // the permission bits (07777)
  std::uint64_t size = 0;  // the length in bytes (of a regular file)
  std::uint32_t owner = 0;  // the owner's user id
  FileId id;
};

// What an open descriptor is (fstat).
Standing standing_of(int fd);
// The answer of a stat call: `rc` its result (errno set where it failed), `st` what it filled in. A name
// that leads nowhere (ENOENT) is Nothing, not an error.
Standing standing_from_stat(int rc, const struct stat& st);

// Why a file can't be read or written where `kind` stands: "it is a folder, not a file", "it is a pipe,
// not a file", "it is a device, not a file", "it is a socket, not a file", "it is a link, not a file", or
// "it is not a regular file". Only for a kind that is neither Regular nor Nothing.
std::string_view not_a_file(FileKind kind);

}  // namespace wendle
