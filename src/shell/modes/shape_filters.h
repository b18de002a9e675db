// Sorting a frame's shapes the way the measuring modes count them: by kind, by effect flag and by
// space. The kind and flag words are read by truncation here, unlike the shader's rounding, so a count
// never credits a shape to a kind it only rounds to.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/draw_list.h"

namespace wendle {

// A float word as an unsigned integer: truncated, negative and NaN give 0, huge values all bits.
std::uint32_t shape_word_u32(float word);
inline std::uint32_t shape_kind_word(const ShapeInstance& s) { return shape_word_u32(s.info[0]); }
inline std::uint32_t shape_flags_word(const ShapeInstance& s) { return shape_word_u32(s.info[1]); }

enum class ShapeFilter : std::uint8_t {
  world,            // interface bit clear
  interface,        // interface bit set
  ground_only,      // kind 8
  minus_ground,     // every kind but 8
  minus_beziers,    // ... but 4
  minus_goo,        // ... but 7
  minus_ellipses,   // ... but 0
  minus_capsules,   // ... but 1
  minus_triangles,  // ... but 3
  minus_arcs,       // ... but 6
  additive,         // flag 2
  rim_light,        // flag 4
  rounded_shading,  // flag 8
  opaque_outline,   // not goo, outline width above 0
};

bool profile_shape_filter(ShapeFilter filter, const ShapeInstance& s);

// The instances that pass, in order.
std::vector<ShapeInstance> filtered_instances(std::span<const ShapeInstance> instances, ShapeFilter filter);

// The world's shapes of a frame, in order.
std::vector<ShapeInstance> plain_instances(std::span<const ShapeInstance> instances);

// A drawable copy holding only the instances that pass: goo blobs and space kept, clip regions moved
// to the kept instances they started at; no layer cache and no cache jobs.
DrawList filtered_list(const DrawList& list, ShapeFilter filter);

// A copy of the list (instances, clip regions, goo blobs, space) in which every instance carrying the
// flag bit has it taken out; no layer cache and no cache jobs.
DrawList profile_filtered_list(const DrawList& list, std::uint32_t bit);

// Shapes counted by kind word, kinds at or past the last bucket in the last bucket.
template <std::size_t N>
std::array<std::uint64_t, N> kind_histogram(std::span<const ShapeInstance> instances) {
  std::array<std::uint64_t, N> counts{};
  for (const ShapeInstance& s : instances) {
    const std::uint32_t kind = shape_kind_word(s);
    ++counts[kind < N ? kind : N - 1];
  }
  return counts;
}

}  // namespace wendle
