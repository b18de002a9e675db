// A folder of a test's own under the temporary folder (TMPDIR, else /tmp), its name finished by six
// letters or digits drawn as mkdtemp(3) draws them. Two runs on one machine (two clones' CI at once) run
// the same tests: a name made of the test's alone let one run's test remove the folder the other's was
// still using. The prefix and the test's name stay in front, for whoever finds a folder a killed run left.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

namespace wendle::test {

// `{temporary folder}/{prefix}XXXXXX`, made now and empty, by mkdir itself under a fresh name for as
// long as one is taken. It has the mode mkdir gives (0777 less the umask), not mkdtemp's 0700: the tests
// that run a piece as another user pass through it.
inline std::filesystem::path unique_folder(std::string_view prefix) {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  constexpr int attempts = 100;
  std::string name;
  for (int i = 0; i < attempts; ++i) {
    std::string part(6, 'x');
    for (char& c : part) c = letters[pick(device)];
    name = (std::filesystem::temp_directory_path() / fmt::format("{}{}", prefix, part)).string();
    if (::mkdir(name.c_str(), 0777) == 0) return name;
    if (errno != EEXIST) break;
  }
  throw std::filesystem::filesystem_error("mkdir", name, std::error_code(errno, std::generic_category()));
}

// unique_folder named after the running test: `{prefix}{suite}_{test}_XXXXXX`, a parameterised test's
// '/' made '_' so that the name stays one folder; `{prefix}XXXXXX` outside a test.
inline std::filesystem::path unique_test_folder(std::string_view prefix) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return unique_folder(prefix);
  std::string name = fmt::format("{}{}_{}_", prefix, info->test_suite_name(), info->name());
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return unique_folder(name);
}

}  // namespace wendle::test
