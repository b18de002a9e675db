// What the picture modes' executable tests share: a player's home folder, the clean-ending check, and
// the pictures read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"
#include "support/png_image.h"

namespace wendle::testing {

// A home folder as a player has it: an empty Downloads folder and no game folder yet.
inline void make_home(const TempFolder& home) { std::filesystem::create_directories(home.path / "Downloads"); }

inline void expect_ended(const ProgramResult& r, int status) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, status) << r.err;
}

// The files a run left in the home folder, without the GPU driver's own caches.
inline std::vector<std::string> files_left(const std::filesystem::path& home) {
  std::vector<std::string> files;
  for (std::string& f : files_under(home)) {
    if (!f.starts_with(".cache/")) files.push_back(std::move(f));
  }
  return files;
}

// The last line of a text, with its newline: where a fatal stop's message stands after any warnings.
inline std::string last_line(const std::string& text) {
  const std::size_t end = text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
  return end == std::string::npos ? text : text.substr(end + 1);
}

inline std::uint8_t alpha_at(const test::RgbaImage& img, std::uint32_t x, std::uint32_t y) {
  return img.pixels[(std::size_t{y} * img.width + x) * 4 + 3];
}

// How many different colours the picture holds: a flat or empty picture has one.
inline std::size_t distinct_colours(const test::RgbaImage& img) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
    colours.insert(std::uint32_t{img.pixels[i]} | std::uint32_t{img.pixels[i + 1]} << 8 |
                   std::uint32_t{img.pixels[i + 2]} << 16 | std::uint32_t{img.pixels[i + 3]} << 24);
  }
  return colours.size();
}

inline std::filesystem::path test_output(const std::string& name) {
  std::filesystem::create_directories(WD_TEST_OUTPUT_DIR);
  return std::filesystem::path(WD_TEST_OUTPUT_DIR) / name;
}

}  // namespace wendle::testing
