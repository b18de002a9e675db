// The system calls behind every file and folder the game opens, makes, looks at, renames, links,
// removes, lists, reads, writes, flushes or locks, in one table that a test can swap; the one exclusive
// create of a new file; the mode and the rights of a held descriptor; and the operating system's texts
// for their errors.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "base/held_fd.h"

struct stat;

namespace wendle {

// The operating system's text for an errno value, such as "Permission denied".
std::string os_error_text(int err);

// Every system call of the file layer, each with the call's own arguments: the held folder's descriptor
// and a name in it, never a path the layer found it by. A test puts its own in place of one to act as
// another user or a file system would act at that very moment (refuse an open, put something at a name
// just made, change a link just read), which never happens on its own to a process that runs as root; it
// acts on the very folder and name the layer holds. An entry left null in set_file_calls is the system's
// own, and file_calls() has every entry set. Set them while no other thread uses files.
struct FileCalls {
  int (*open)(int folder, const char* name, int flags, int mode) = nullptr;    // openat(2)
  int (*make_folder)(int folder, const char* name, unsigned mode) = nullptr;   // mkdirat(2)
  int (*rename)(int from_folder, const char* from, int to_folder, const char* to) = nullptr;  // renameat(2)
  // renameat2(2) with RENAME_NOREPLACE
  int (*rename_no_replace)(int from_folder, const char* from, int to_folder, const char* to) = nullptr;
  int (*link)(int from_folder, const char* from, int to_folder, const char* to) = nullptr;  // linkat(2)
  int (*remove)(int folder, const char* name, int flags) = nullptr;            // unlinkat(2)
  ssize_t (*read_link)(int folder, const char* name, char* into, std::size_t size) = nullptr;  // readlinkat(2)
  int (*stat_at)(int folder, const char* name, struct stat* into, int flags) = nullptr;  // fstatat(2)
  int (*stat_held)(int fd, struct stat* into) = nullptr;                      // fstat(2)
  int (*change_mode)(int fd, unsigned mode) = nullptr;                        // fchmod(2)
  // fchmodat(2); with flags (AT_EMPTY_PATH), fchmodat2
  int (*change_mode_at)(int folder, const char* name, unsigned mode, int flags) = nullptr;
  // faccessat(2); with flags (AT_EMPTY_PATH), faccessat2
  int (*access_at)(int folder, const char* name, int what, int flags) = nullptr;
  int (*flush)(int fd) = nullptr;                                             // fsync(2)
  int (*lock)(int fd, int how) = nullptr;                                     // flock(2)
  ssize_t (*read_folder)(int fd, void* into, std::size_t size) = nullptr;     // getdents64(2)
  ssize_t (*read)(int fd, void* into, std::size_t size) = nullptr;            // read(2)
  ssize_t (*write)(int fd, const void* from, std::size_t size) = nullptr;     // write(2)
  int (*hold_again)(int fd) = nullptr;                                        // fcntl(2) F_DUPFD_CLOEXEC
  int (*close)(int fd) = nullptr;                                             // close(2)
  long (*name_max)(int fd) = nullptr;                                         // fpathconf(3) _PC_NAME_MAX
  std::string (*unique_name)() = nullptr;  // the random part of the next temporary name
};
void set_file_calls(const FileCalls& calls);
const FileCalls& file_calls();

// O_EXCL and O_NOFOLLOW: a new file at `name` in the held folder, made only where nothing (a file, a
// FIFO, a link) holds the name yet, so the file made is surely this call's own and nothing outside is
// ever waited on; open to its owner alone, to read and write whatever the umask says, until it is
// finished and given its mode (finish_file), so that a program given it by name can write it; opened
// with `flags` (its access, O_WRONLY or O_RDWR, and any more). The descriptor, or -1 with errno set
// (EEXIST when the name is taken).
HeldFd create_new_file(int folder, const std::string& name, int flags = O_WRONLY);

// "/proc/self/fd/N": the folder or file held as `fd`, as a path that leads to it alone, for the calls
// that take no descriptor where the system has no other way.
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
