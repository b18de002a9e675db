// The steps that put a written file in its place: where a link leads, the renames, and the flush of the
// folder after them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace wendle {

// Where a write to `p` lands: a symbolic link is followed to its end (a relative target from the link's
// own folder), so that the link stays and what it points to gets the bytes; a link to nothing names the
// file to make. Anything else is `p` itself. A chain longer than the system follows is left as it is, for
// the write to refuse.
std::filesystem::path link_end(const std::filesystem::path& p);

// The readlink(2) behind link_end. A test puts its own in to act at the moment a link has been read, as
// another user who changes the link then would; null puts the system's own back. Set it while no other
// thread writes files.
using ReadLinkCall = ssize_t (*)(const char* path, char* into, std::size_t size);
void set_read_link_call(ReadLinkCall call);

// Renames `from` over `to`, replacing the file there: 0, or the errno value.
int rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` only where no file or link is under `to` yet: 0, or the errno value (EEXIST
// when the name is taken).
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The two calls behind rename_without_replacing: the rename that never replaces (renameat2 with
// RENAME_NOREPLACE) and link(2), taken where the file system has no such rename. Each gives 0, or -1
// with errno set. A test puts its own in to be refused as a file system without them refuses them (vfat
// has neither); null puts the system's own back. Set them while no other thread renames.
using RenameCall = int (*)(const char* from, const char* to);
void set_rename_calls(RenameCall no_replace, RenameCall link);

// Flushes a folder, so that a file just renamed into it is on the disk under its new name. A file
// system that cannot flush folders counts as done.
std::optional<std::string> flush_folder(const std::filesystem::path& folder);

}  // namespace wendle
