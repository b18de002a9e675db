// Placeholder: the measuring modes are being written; until then each returns at once.
#include "lib/modes.h"

namespace wendle {

void run_bench_mode(const CommandLine&, std::uint64_t) {}
void run_build_bench_mode(const CommandLine&, std::uint64_t) {}
void run_fill_bench_mode(const CommandLine&, std::uint64_t) {}
void run_stress_mode(const CommandLine&, std::uint64_t) {}
void run_profile_mode(const CommandLine&, std::uint64_t) {}

}  // namespace wendle
