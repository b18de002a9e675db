// An egg warming in a Hatchery: the mixed genome of its parents and its hatch progress.
#pragma once

#include <cstdint>

#include "sim/monster/genome.h"

namespace wendle {

struct Egg {
  Genome genome;
  std::uint32_t parent_a = 0;  // the lower id of the pair
  std::uint32_t parent_b = 0;
  std::uint32_t generation = 0;  // one more than the higher parent's
  float progress = 0.0f;         // seconds of warming
};

}  // namespace wendle
