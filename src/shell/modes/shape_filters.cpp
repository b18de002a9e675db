/*
 * Picks shapes out of a frame's draw list by their flags and kind, or takes one flag off all of
 * them. One predicate decides for a single shape; the span and the whole-list versions both ask
 * it, so they agree on what a filter keeps. The source list is left untouched and each result is a
 * new one, with its clip regions made to fit the shapes that remain.
 */
#include "shell/modes/shape_filters.h"

#include "base/numeric.h"

namespace wendle {
namespace {

bool has_flag(const ShapeInstance& s, std::uint32_t bit) { return (shape_flags_word(s) & bit) != 0; }

bool kind_is(const ShapeInstance& s, ShapeKind kind) { return shape_kind_word(s) == static_cast<std::uint32_t>(kind); }

// The blobs go over whole, even under a filter that drops goo, so any position into them still
// holds.
void copy_frame_setting(const DrawList& from, DrawList& to) {
  to.goo_blobs = from.goo_blobs;
  to.space = from.space;
}

}  // namespace

std::uint32_t shape_word_u32(float word) { return saturate_cast<std::uint32_t>(word); }

// The minus filters look at the kind alone, so interface shapes of other kinds stay in. A value
// outside the enum keeps nothing.
bool profile_shape_filter(ShapeFilter filter, const ShapeInstance& s) {
  switch (filter) {
    case ShapeFilter::world: return !has_flag(s, ShapeFlags::ui);
    case ShapeFilter::interface: return has_flag(s, ShapeFlags::ui);
    case ShapeFilter::ground_only: return kind_is(s, ShapeKind::ground);
    case ShapeFilter::minus_ground: return !kind_is(s, ShapeKind::ground);
    case ShapeFilter::minus_beziers: return !kind_is(s, ShapeKind::bezier);
    case ShapeFilter::minus_goo: return !kind_is(s, ShapeKind::goo);
    case ShapeFilter::minus_ellipses: return !kind_is(s, ShapeKind::ellipse);
    case ShapeFilter::minus_capsules: return !kind_is(s, ShapeKind::capsule);
    case ShapeFilter::minus_triangles: return !kind_is(s, ShapeKind::triangle);
    case ShapeFilter::minus_arcs: return !kind_is(s, ShapeKind::arc);
    case ShapeFilter::additive: return has_flag(s, ShapeFlags::additive);
    case ShapeFilter::rim_light: return has_flag(s, ShapeFlags::lit);
    case ShapeFilter::rounded_shading: return has_flag(s, ShapeFlags::shaded);
    case ShapeFilter::opaque_outline: return !kind_is(s, ShapeKind::goo) && s.fx[3] > 0.0f;
  }
  return false;
}

std::vector<ShapeInstance> filtered_instances(std::span<const ShapeInstance> instances, ShapeFilter filter) {
  std::vector<ShapeInstance> kept;
  for (const ShapeInstance& s : instances) {
    if (profile_shape_filter(filter, s)) kept.push_back(s);
  }
  return kept;
}

std::vector<ShapeInstance> plain_instances(std::span<const ShapeInstance> instances) {
  return filtered_instances(instances, ShapeFilter::world);
}

DrawList filtered_list(const DrawList& list, ShapeFilter filter) {
  DrawList out;
  copy_frame_setting(list, out);
  // Moves forward only, so the regions must be in order of their first instance.
  std::size_t region = 0;
  for (std::size_t i = 0; i < list.instances.size(); ++i) {
    // A region that began at a dropped instance begins at the next kept one.
    for (; region < list.clip_regions.size() && list.clip_regions[region].first_instance <= i; ++region) {
      // The start is counted in kept shapes: if one of the first three was dropped, a region that
      // began at 3 now begins at 2. A region that starts past the last instance is not copied.
      out.clip_regions.push_back({out.instances.size(), list.clip_regions[region].rect});
    }
    if (profile_shape_filter(filter, list.instances[i])) out.instances.push_back(list.instances[i]);
  }
  return out;
}

DrawList profile_filtered_list(const DrawList& list, std::uint32_t bit) {
  DrawList out;
  copy_frame_setting(list, out);
  // No shape is dropped here, so the regions' positions stay right as they are.
  out.clip_regions = list.clip_regions;
  out.instances = list.instances;
  for (ShapeInstance& s : out.instances) {
    // The flags are held as a number in a float, so a bit is cleared by subtraction, and only
    // where it is set: 6 less 2 gives 4, but taking 2 from 4 would turn on another flag. `bit`
    // must therefore be a single flag.
    if (has_flag(s, bit)) s.info[1] -= static_cast<float>(bit);
  }
  return out;
}

}  // namespace wendle
