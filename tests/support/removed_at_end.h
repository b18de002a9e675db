// What a test makes under the temporary folder (a folder with everything in it, or one file), removed
// when this goes out of scope: however the test ends, a failed ASSERT or a skip included, nothing of it
// is left behind, as a line at the test's end would leave it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "support/unique_test_folder.h"

namespace wendle::test {

// Gives `p`, where it is a folder, and each folder under it (no link followed) its owner's read, write and
// search back, as far as this user may (their own folders; root, any): a folder that a test or the code
// under it left closed (a mode of 0000, which a umask can give) can't be emptied otherwise, but by root.
inline void open_folders_under(const std::filesystem::path& p) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(p, ec))) return;
  fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) open_folders_under(it->path());
}

// Removes `p` with everything in it, however closed a folder in it was left.
inline void remove_test_folder(const std::filesystem::path& p) {
  open_folders_under(p);
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

struct RemovedAtEnd {
  std::filesystem::path path;

  explicit RemovedAtEnd(std::filesystem::path p) : path(std::move(p)) {}
  ~RemovedAtEnd() { remove_test_folder(path); }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
};

// The running test's own folder (unique_test_folder: `prefix`, the test's name, mkdtemp's part), made
// empty now and removed with everything in it when the result goes out of scope (a fixture's member).
inline RemovedAtEnd fresh_test_folder(std::string_view prefix) { return RemovedAtEnd(unique_test_folder(prefix)); }

}  // namespace wendle::test
