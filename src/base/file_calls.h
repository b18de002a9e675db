// The system calls behind every file the game opens, makes, renames or reads a link of, in one table
// that a test can swap, and the operating system's texts for their errors.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "base/held_fd.h"

namespace wendle {

// The operating system's text for an errno value, such as "Permission denied".
std::string os_error_text(int err);

// The calls a test puts in place of the system's own, to act as another user or a file system would
// act at that very moment (refuse an open, put something at a name just made, change a link just read),
// which never happens on its own to a process that runs as root. A null entry is the system's own. Each
// is given the names as a path: `shown` for an open or a link read in a held folder (the path the walk
// came to), "/proc/self/fd/N/NAME" for the renames. Set them while no other thread uses files.
struct FileCalls {
  int (*open)(const char* shown, int flags, int mode) = nullptr;            // openat(2)
  int (*make_folder)(int parent, const char* name, unsigned mode) = nullptr;  // mkdirat(2)
  int (*rename_no_replace)(const char* from, const char* to) = nullptr;     // renameat2(RENAME_NOREPLACE)
  int (*link)(const char* from, const char* to) = nullptr;                  // linkat(2)
  ssize_t (*read_link)(const char* shown, char* into, std::size_t size) = nullptr;  // readlinkat(2)
  std::string (*unique_name)() = nullptr;  // the random part of the next temporary name
};
void set_file_calls(const FileCalls& calls);
const FileCalls& file_calls();

// openat(2) of `name` in the held `folder` (shown as `shown`): every open of the file layer.
int open_at(int folder, const char* name, const std::filesystem::path& shown, int flags, int mode = 0);
// mkdirat(2) of `name` in the held `parent`.
int make_folder_at(int parent, const char* name, unsigned mode);

// O_EXCL and O_NOFOLLOW: a new file at `name` in the held folder, made only where nothing (a file, a
// FIFO, a link) holds the name yet, so the file made is surely this call's own and nothing outside is
// ever waited on; open to its owner alone (`mode`'s owner read and write) until it is finished. The
// descriptor, or -1 with errno set (EEXIST when the name is taken).
HeldFd create_new_file(int folder, const std::string& name, const std::filesystem::path& shown, unsigned mode);

// "/proc/self/fd/N": the folder or file held as `fd`, as a path that leads to it alone, for the calls
// that take no descriptor where the system has no other way, and for the tests' renames.
std::filesystem::path held_path(int fd);

// Gives what `fd` holds (an O_PATH descriptor too) the mode, through the descriptor itself where the
// system can (fchmod, fchmodat2 with AT_EMPTY_PATH), else through held_path (a kernel before 6.6, or a
// filter that refuses the call with EPERM): none, or the text of why not ("/proc is not mounted" where
// that way was the only one and is missing).
std::optional<std::string> change_mode(int fd, unsigned mode);

// Whether this user may do `what` (W_OK, X_OK...) with what `fd` holds, asked of the descriptor itself
// (faccessat2 with AT_EMPTY_PATH), else through held_path (a kernel before 5.8, or a filter that refuses
// the call with EPERM): 0, or the errno value.
int access_held(int fd, int what);

// The text for a failure of a call that went through /proc/self/fd: says so where /proc is missing.
std::string held_path_error_text(int err);

}  // namespace wendle
