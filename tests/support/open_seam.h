// What a test's own open (FileCalls::open, base/file_calls.h) passes on untouched.
#pragma once

#include <fcntl.h>

namespace wendle::test {

// The walk's holds of a folder or a name (O_PATH) are looks that no file's rights refuse and that a
// full disk never fails: a test's open that acts as another user's file or a full disk passes them to
// the system as they are, and acts only on the opens of a file itself.
constexpr bool only_a_look(int flags) { return (flags & O_PATH) != 0; }

}  // namespace wendle::test
