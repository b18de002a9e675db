// The developer modes' entry points. Each runs its mode to completion with the command line and the
// world seed; the game itself (save path, console, window, sound) is not touched.
#pragma once

#include <cstdint>

#include "shell/options.h"

namespace wendle {

void run_bench_mode(const CommandLine& line, std::uint64_t seed);        // --bench N
void run_build_bench_mode(const CommandLine& line, std::uint64_t seed);  // --build-bench [word]
void run_music_wav_mode(const CommandLine& line, std::uint64_t seed);    // --music-wav FOLDER
void run_fill_bench_mode(const CommandLine& line, std::uint64_t seed);   // --fill-bench [word]
void run_stress_mode(const CommandLine& line, std::uint64_t seed);       // --stress
void run_profile_mode(const CommandLine& line, std::uint64_t seed);      // --profile
void run_replay_mode(const CommandLine& line, std::uint64_t seed);       // --replay FILE
void run_write_save_mode(const CommandLine& line, std::uint64_t seed);   // --write-save FILE
void run_icon_mode(const CommandLine& line, std::uint64_t seed);         // --icon PNG
void run_snapshot_mode(const CommandLine& line, std::uint64_t seed);     // --snapshot PNG

}  // namespace wendle
