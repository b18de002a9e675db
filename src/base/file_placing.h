// The steps that put a written file in its place: the renames between held folders, and the flush of
// the folder after them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace wendle {

// The readlink(2) of a link the walk (find_place, base/place.h) has judged, given the link's name. A
// test puts its own in to act at the moment a link has been read, as another user who changes the link
// then would; null puts the system's own back (which reads the judged link through its descriptor). Set
// it while no other thread writes files.
using ReadLinkCall = ssize_t (*)(const char* path, char* into, std::size_t size);
void set_read_link_call(ReadLinkCall call);
ReadLinkCall read_link_call();

// A name in a held folder, for the renames.
struct AtName {
  int folder = -1;
  const std::string& name;
};

// Renames `from` over `to`, replacing whatever stands there itself (a link too, never followed): 0, or
// the errno value.
int rename_over(AtName from, AtName to);

// Renames `from` to `to` only where nothing is under `to` yet: 0, or the errno value (EEXIST when the
// name is taken).
int rename_without_replacing(AtName from, AtName to);

// The two calls behind rename_without_replacing: the rename that never replaces (renameat2 with
// RENAME_NOREPLACE) and link(2), taken where the file system has no such rename. Each gives 0, or -1
// with errno set; a test's own is given the names as paths through the held folders
// ("/proc/self/fd/N/NAME"). A test puts its own in to be refused as a file system without them refuses
// them (vfat has neither); null puts the system's own back. Set them while no other thread renames.
using RenameCall = int (*)(const char* from, const char* to);
void set_rename_calls(RenameCall no_replace, RenameCall link);

// Flushes the held folder (`shown` by name, for a test's own open), so that a file just renamed into it
// is on the disk under its new name. A file system that cannot flush folders counts as done.
std::optional<std::string> flush_folder(int folder, const std::filesystem::path& shown);

}  // namespace wendle
