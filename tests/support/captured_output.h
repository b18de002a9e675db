// Standard output or error caught for a test to read, as GoogleTest's CaptureStdout and CaptureStderr
// catch them, but into a scratch file (scratch_file.h): GoogleTest's own goes to /tmp whatever TMPDIR
// says. One capture of each stream at a time; what was written before it goes where it was going.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "support/scratch_file.h"

namespace wendle::test {
namespace capture_detail {

struct Capture {
  int stream;      // STDOUT_FILENO or STDERR_FILENO
  int file = -1;   // the scratch file the stream writes to meanwhile
  int saved = -1;  // the stream as it was, given back at the end
};

inline Capture& capture_of(int stream) {
  static Capture out{STDOUT_FILENO};
  static Capture err{STDERR_FILENO};
  return stream == STDOUT_FILENO ? out : err;
}

inline void begin(int stream) {
  Capture& c = capture_of(stream);
  if (c.file >= 0) throw std::logic_error("this stream is captured already");
  std::fflush(nullptr);
  c.file = scratch_descriptor();
  c.saved = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
  ::dup2(c.file, stream);
}

inline std::string end(int stream) {
  Capture& c = capture_of(stream);
  if (c.file < 0) throw std::logic_error("this stream is not captured");
  std::fflush(nullptr);
  ::dup2(c.saved, stream);
  ::close(c.saved);
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::pread(c.file, chunk, sizeof chunk, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(c.file);
  c.file = -1;
  c.saved = -1;
  return text;
}

}  // namespace capture_detail

inline void capture_stdout() { capture_detail::begin(STDOUT_FILENO); }
inline void capture_stderr() { capture_detail::begin(STDERR_FILENO); }
// What the stream got since its capture began; the stream goes where it went before.
inline std::string captured_stdout() { return capture_detail::end(STDOUT_FILENO); }
inline std::string captured_stderr() { return capture_detail::end(STDERR_FILENO); }

}  // namespace wendle::test
