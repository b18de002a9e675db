// What a test makes under the temporary folder (a folder with everything in it, or one file), removed
// when this goes out of scope: however the test ends, a failed ASSERT or a skip included, nothing of it
// is left behind, as a line at the test's end would leave it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

// The running test's own folder under the temporary folder, `prefix` then the test's name: made empty
// now, and removed with everything in it when the result goes out of scope (a fixture's member).
inline RemovedAtEnd fresh_test_folder(std::string_view prefix) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
      (std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return RemovedAtEnd(dir);
}

}  // namespace wendle::test
