// The open(2) behind every file the game reads, writes, flushes or locks, and the operating system's
// texts for its errors.
#pragma once

#include <filesystem>
#include <string>

namespace wendle {

// The operating system's text for an errno value, such as "Permission denied".
std::string os_error_text(int err);

// A test puts its own open in to be refused as another user's file or folder would refuse it, which
// never happens to a process that runs as root; null puts the system's own back. Set it while no other
// thread opens these files.
using OpenCall = int (*)(const char* path, int flags, int mode);
void set_open_call(OpenCall call);

// open(2), or the test's own in its place.
int open_call(const char* path, int flags, int mode = 0);
// openat(2) of `name` in the held `folder`; a test's own open is given `shown`, the same file by name.
int open_call_at(int folder, const char* name, const char* shown, int flags, int mode = 0);

// "/proc/self/fd/N": the folder or file held as `fd`, as a path that leads to it alone, for the calls
// that take no descriptor (chmod of an O_PATH one) and for a child that inherits the descriptor under
// the same number.
std::filesystem::path held_path(int fd);

// chmod of what `fd` holds, through held_path, as fchmod can't take an O_PATH descriptor (one that holds
// a file or folder without the right to read it): 0, or the errno value.
int chmod_held(int fd, unsigned mode);

}  // namespace wendle
