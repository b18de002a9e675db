// A folder of a test's own under the temporary folder (TMPDIR, else /tmp), its name finished by
// mkdtemp(3). Two runs on one machine (two clones' CI at once) run the same tests: a name made of the
// test's alone let one run's test remove the folder the other's was still using. The prefix and the
// test's name stay in front, for whoever finds a folder a killed run left.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "base/temporary_file.h"

namespace wendle::test {

// `{temporary folder}/{prefix}XXXXXX`, made now and empty. It gets the mode mkdir would give it (0777
// less the umask), not mkdtemp's 0700: the tests that run a piece as another user pass through it.
inline std::filesystem::path unique_folder(std::string_view prefix) {
  std::string name = (std::filesystem::temp_directory_path() / fmt::format("{}XXXXXX", prefix)).string();
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::filesystem::filesystem_error("mkdtemp", name, std::error_code(errno, std::generic_category()));
  }
  std::filesystem::permissions(name, static_cast<std::filesystem::perms>(new_folder_mode()));
  return name;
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
