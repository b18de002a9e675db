// Timing shared by the benchmarks: microseconds on the monotonic clock, and medians.
#pragma once

#include <algorithm>
#include <vector>

#include "base/platform.h"

namespace wendle::bench {

inline double now_us() { return monotonic_secs() * 1e6; }

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace wendle::bench
