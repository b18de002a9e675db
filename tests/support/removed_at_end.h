// What a test makes under the temporary folder (a folder with everything in it, or one file), removed
// when this goes out of scope: however the test ends, a failed ASSERT or a skip included, nothing of it
// is left behind, as a line at the test's end would leave it.
#pragma once

#include <filesystem>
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

}  // namespace wendle::test
