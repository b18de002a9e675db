// Running the measuring modes from the real executable in tests: quiet logs, so standard error holds
// only what a failing mode says, and the shared checks of how a run ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_lines.h"
#include "run_program.h"

namespace wendle::testing {

// Far past what any case needs: each runs at a tiny size or without the GPU, so only a hang reaches it.
inline ProgramResult run_measuring(const std::vector<std::string>& args, const std::filesystem::path& folder,
                                   std::vector<EnvChange> env = {}, double limit_secs = 240.0) {
  env.insert(env.begin(), EnvChange{"SPDLOG_LEVEL", "off"});
  for (const char* name : {"WD_STRESS", "WD_STRESS_SKIP", "WD_STRESS_SHOT", "WD_STRESS_KINDS", "WD_PROFILE_SCENARIO",
                           "WD_PROFILE_ONLY", "WD_FILL_DETAIL", "WD_BENCH_CACHE", "WD_BENCH_SIM"}) {
    env.insert(env.begin(), EnvChange{name, std::nullopt});
  }
  return run_program(args, folder, env, limit_secs);
}

inline void expect_ended_cleanly(const ProgramResult& r, int status) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, status) << r.err;
}

inline std::filesystem::path output_dir() {
  const std::filesystem::path dir = std::filesystem::path(WD_TEST_OUTPUT_DIR) / "measuring";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace wendle::testing
