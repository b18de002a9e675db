// What the tree and world-node tests look for in a draw list: shapes by colour, and whole lists compared
// byte for byte (a cached picture is reused only if the painter gives the very same shapes).
#pragma once

#include <cstring>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/shape_words.h"
#include "paint/snow.h"

namespace wendle::test {

inline bool same_shapes(const std::vector<ShapeInstance>& a, const std::vector<ShapeInstance>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ShapeInstance)) == 0);
}

// Shapes whose top or bottom colour is `colour`.
inline std::size_t shapes_in(const DrawList& list, const Rgba& colour) {
  const std::uint32_t packed = pack_rgba8(colour);
  std::size_t n = 0;
  for (const ShapeInstance& s : list.instances) n += (s.c0 == packed || s.c1 == packed) ? 1 : 0;
  return n;
}

}  // namespace wendle::test
