// A save folder of each test's own, under the system's temporary folder and named after the test, with
// slot 1's save path `base` in it; it goes with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "sim/save/save_files.h"
#include "sim/village/state.h"

namespace wendle::test {

class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / fmt::format("wd_{}_{}", info->test_suite_name(), info->name());
    fresh_folder();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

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
  // A running village in the index's current slot.
  GameState running(std::uint64_t seed) const {
    LoadedGame g = load_or_fresh(base, seed);
    return std::move(g.state);
  }

  std::filesystem::path dir;
  std::filesystem::path base;
};

}  // namespace wendle::test
