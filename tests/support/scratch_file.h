// A short-lived file of a test's own, in the tests' temporary folder (TMPDIR, else /tmp, as every test
// folder is) and unlinked at once: nothing of it is left however the test ends, and a run given a TMPDIR
// of its own makes nothing in the shared /tmp, where std::tmpfile makes its file whatever TMPDIR says.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace wendle::test {

// A descriptor, open for reading and writing, of a file that no name holds.
inline int scratch_descriptor() {
  std::string name = (std::filesystem::temp_directory_path() / "wd_scratch.XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "make " + name);
  ::unlink(name.c_str());
  return fd;
}

// The same file as a stream, in std::tmpfile's place.
inline std::FILE* scratch_file() {
  const int fd = scratch_descriptor();
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "open a scratch file");
  }
  return file;
}

}  // namespace wendle::test
