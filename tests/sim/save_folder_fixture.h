// A save folder of each test's own, in a folder of the test's own under the system's temporary folder
// (unique_test_folder), with slot 1's save path `base` in it; it goes with everything in it when the
// test ends.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "sim/save/save_files.h"
#include "sim/village/state.h"
#include "support/open_seam.h"
#include "support/removed_at_end.h"
#include "support/unique_test_folder.h"

namespace wendle::test {

// While it lives, every open of a path that ends in `suffix` fails with `err`, as another user's file, a
// failing disk or a full one refuses it (a process that runs as root is never refused for permission).
class OpenRefused {
 public:
  OpenRefused(std::string suffix, int err) : OpenRefused(std::move(suffix), err, false) {}
  // Refuses the open of every temporary file the writer makes for a file of this name, so that
  // writing it fails while the file itself stays as it is.
  static OpenRefused temporary_of(std::string_view name, int err) { return OpenRefused(fmt::format("/.{}.", name), err, true); }
  ~OpenRefused() { set_file_calls({}); }
  OpenRefused(const OpenRefused&) = delete;
  OpenRefused& operator=(const OpenRefused&) = delete;

 private:
  OpenRefused(std::string part, int err, bool within) {
    suffix_() = std::move(part);
    err_() = err;
    within_() = within;
    set_file_calls(FileCalls{.open = open_unless_refused});
  }
  static bool& within_() {
    static bool w = false;
    return w;
  }
  static std::string& suffix_() {
    static std::string s;
    return s;
  }
  static int& err_() {
    static int e = 0;
    return e;
  }
  static int open_unless_refused(const char* path, int flags, int mode) {
    if (test::only_a_look(flags)) return ::open(path, flags, mode);
    const std::string_view p(path);
    if (within_() ? p.find(suffix_()) != std::string_view::npos : p.ends_with(suffix_())) {
      errno = err_();
      return -1;
    }
    return ::open(path, flags, mode);
  }
};

class SaveFolderTest : public ::testing::Test {
 protected:
  // The save folder stands inside the test's own folder, so that fresh_folder makes it again under a
  // name no other run can take meanwhile.
  void SetUp() override {
    tests_own = unique_test_folder("wd_");
    dir = tests_own / "saves";
    fresh_folder();
  }
  void TearDown() override { remove_test_folder(tests_own); }

  void fresh_folder() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    base = dir / "save.txt";
  }
  void write(const std::filesystem::path& p, std::string_view text) const {
    std::ofstream out(p, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  // The bytes, as a file kept aside holds them (a cut one may end inside a character); "(none)" where
  // no regular file is.
  std::string read(const std::filesystem::path& p) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return "(none)";
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in `folder` (the save folder when none is given), sorted: what a write left beside its file.
  std::vector<std::string> names(const std::filesystem::path& folder = {}) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? dir : folder, ec)) {
      out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // A running village in the index's current slot.
  GameState running(std::uint64_t seed) const {
    LoadedGame g = load_or_fresh(base, seed);
    return std::move(g.state);
  }

  std::filesystem::path tests_own;  // the test's folder, which holds dir
  std::filesystem::path dir;
  std::filesystem::path base;
};

}  // namespace wendle::test
