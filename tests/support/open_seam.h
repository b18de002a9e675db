// What a test's own file calls (FileCalls, base/file_calls.h) need: which opens to pass on untouched, and
// which file a call's held folder and name are.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace wendle::test {

// The walk's holds of a folder or a name (O_PATH) are looks that no file's rights refuse and that a
// full disk never fails: a test's open that acts as another user's file or a full disk passes them to
// the system as they are, and acts only on the opens of a file itself.
constexpr bool only_a_look(int flags) { return (flags & O_PATH) != 0; }

// errno as the call left it, whatever the looks below set, so that a test's call answers as the
// system's did.
struct ErrnoKept {
  int kept = errno;
  ~ErrnoKept() { errno = kept; }
};

// Where `name` in the held `folder` (AT_FDCWD: the working folder) is now, by path: the folder's own
// path as the system tells it (its links resolved), and the name ("" or "." for the folder or the file
// held itself), for a call that acts on one file alone and passes the others on.
inline std::filesystem::path path_at(int folder, const char* name) {
  namespace fs = std::filesystem;
  const ErrnoKept kept;
  std::error_code ec;
  const fs::path base =
      folder == AT_FDCWD ? fs::current_path(ec) : fs::read_symlink("/proc/self/fd/" + std::to_string(folder), ec);
  const std::string_view n(name);
  return n.empty() || n == "." ? base : base / n;
}

// A path as path_at spells it: absolute, the links of its folder resolved, its last name as it is.
inline std::filesystem::path spelled(const std::filesystem::path& p) {
  namespace fs = std::filesystem;
  const ErrnoKept kept;
  std::error_code ec;
  const fs::path whole = fs::absolute(p, ec);
  const fs::path folder = fs::weakly_canonical(whole.parent_path(), ec);
  return whole.filename().empty() ? folder : folder / whole.filename();
}

// Whether `name` in the held `folder` is what the test names `p`.
inline bool is_at(int folder, const char* name, const std::filesystem::path& p) {
  return path_at(folder, name) == spelled(p);
}

}  // namespace wendle::test
