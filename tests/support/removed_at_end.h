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

struct RemovedAtEnd {
  std::filesystem::path path;

  explicit RemovedAtEnd(std::filesystem::path p) : path(std::move(p)) {}
  ~RemovedAtEnd() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
};

// The running test's own folder (unique_test_folder: `prefix`, the test's name, mkdtemp's part), made
// empty now and removed with everything in it when the result goes out of scope (a fixture's member).
inline RemovedAtEnd fresh_test_folder(std::string_view prefix) { return RemovedAtEnd(unique_test_folder(prefix)); }

}  // namespace wendle::test
