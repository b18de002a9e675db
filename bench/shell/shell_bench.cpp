// compose_frame on one core for the busiest village the game allows (busiest_village.h).
#include <vector>

#include <fmt/format.h>

#include "bench_timing.h"
#include "busiest_village.h"
#include "shell/compose.h"

namespace {

using wendle::bench::median;
using wendle::bench::now_us;

}  // namespace

// Moves the clock on a sixtieth of a second before each of 400 composes, outside the timed span,
// so the median covers compose_frame alone. One DrawList serves the whole run, and the shape count
// printed is what it holds after the last frame.
int main() {
  wendle::GameState s = wendle::bench::busiest_village();
  wendle::DrawList list;
  constexpr int frames = 400;
  std::vector<double> times;
  times.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    s.clock += 1.0 / 60.0;
    const double t0 = now_us();
    wendle::compose_frame(s, list);
    times.push_back(now_us() - t0);
  }
  fmt::print("compose_frame, {} monsters, {} buildings: median {:.1f} us per frame, {} shapes ({} frames)\n",
             s.village.monsters.size(), s.village.buildings.size(), median(times), list.instances.size(), frames);
}
