// Placeholder: the icon and snapshot modes are being written; until then each returns at once.
#include "lib/modes.h"

namespace wendle {

void run_icon_mode(const CommandLine&, std::uint64_t) {}
void run_snapshot_mode(const CommandLine&, std::uint64_t) {}

}  // namespace wendle
