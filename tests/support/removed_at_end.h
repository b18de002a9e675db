// What a test makes under the temporary folder (a folder with everything in it, or one file), removed
// when this goes out of scope: however the test ends, a failed ASSERT or a skip included, nothing of it
// is left behind, as a line at the test's end would leave it.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "support/unique_test_folder.h"

namespace wendle::test {

// Gives every folder of this user's from `p` down its owner's read, write and search, a link never
// followed: a folder that a test (or the code it tests) left at 0000 can then be entered and emptied by an
// ordinary user, whom its mode refuses as it never refuses root.
inline void open_folders_to_owner(const std::filesystem::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
  if ((st.st_mode & S_IRWXU) != S_IRWXU) (void)::chmod(p.c_str(), (st.st_mode & 07777) | S_IRWXU);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    open_folders_to_owner(it->path());
  }
}

// `p` with everything in it, whatever modes were left inside; never throws.
inline void remove_everything(const std::filesystem::path& p) {
  open_folders_to_owner(p);
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

struct RemovedAtEnd {
  std::filesystem::path path;

  explicit RemovedAtEnd(std::filesystem::path p) : path(std::move(p)) {}
  ~RemovedAtEnd() { remove_everything(path); }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
};

// The running test's own folder (unique_test_folder: `prefix`, the test's name, mkdtemp's part), made
// empty now and removed with everything in it when the result goes out of scope (a fixture's member).
inline RemovedAtEnd fresh_test_folder(std::string_view prefix) { return RemovedAtEnd(unique_test_folder(prefix)); }

}  // namespace wendle::test
