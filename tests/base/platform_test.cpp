#include "base/platform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace wendle {
namespace {

// Each case sets a few variables; the lookup below reads them.
std::map<std::string, std::string> g_env;

std::optional<std::string_view> fake_env(const char* name) {
  const auto it = g_env.find(name);
  if (it == g_env.end()) return std::nullopt;
  return std::string_view(it->second);
}

TEST(Platform, SaveFolderFallsBackInOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{{"APPDATA", "/a"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/a/DurivovWendle"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/DurivovWendle"},
      {{{"APPDATA", ""}, {"HOME", "/h"}}, "/h/.local/share/DurivovWendle"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    g_env = c.env;
    const auto got = save_folder(fake_env);
    EXPECT_EQ(got.has_value(), c.folder.has_value());
    if (got && c.folder) {
      EXPECT_EQ(got->string(), *c.folder);
    }
  }
}

TEST(Platform, DownloadsFolder) {
  g_env = {{"USERPROFILE", "/u"}, {"HOME", "/h"}};
  EXPECT_EQ(downloads_folder(fake_env)->string(), "/u/Downloads");
  g_env = {{"HOME", "/h"}};
  EXPECT_EQ(downloads_folder(fake_env)->string(), "/h/Downloads");
  g_env = {};
  EXPECT_FALSE(downloads_folder(fake_env).has_value());
}

TEST(Platform, ClocksMoveForward) {
  const double a = monotonic_secs();
  const double b = monotonic_secs();
  EXPECT_LE(a, b);
  EXPECT_GT(now_unix_secs(), 1.7e9);  // later than 2023
  EXPECT_GT(now_unix_nanos(), 1'700'000'000'000'000'000ull);
}

}  // namespace
}  // namespace wendle
