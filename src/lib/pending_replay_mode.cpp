// Placeholder: the replay is being written; until then it returns at once.
#include "lib/modes.h"

namespace wendle {

void run_replay_mode(const CommandLine&, std::uint64_t) {}

}  // namespace wendle
