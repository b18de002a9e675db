// A silhouette's circles go into the draw list's goo list in pages of 512 so that the shader never walks
// a run across a page; the two instances (outline, fill) only name where the run starts and how long it is.
#include "paint/monster/blob.h"

#include <algorithm>
#include <limits>

namespace wendle {

namespace {

// Where a run of n circles starts: the next free entry, or the next page when the run would cross one.
std::size_t blob_run_start(std::size_t used, std::size_t n) {
  if (used % goo_page_blobs + n <= goo_page_blobs) return used;
  return (used / goo_page_blobs + 1) * goo_page_blobs;
}

ShapeInstance goo_instance(const DrawList& list, const Vec4& bounds, const Vec4& run, const Rgba& colour,
                           std::uint32_t flags, float colour_from_blobs) {
  ShapeInstance s;
  s.p0 = bounds;
  s.p1 = run;
  s.c0 = s.c1 = pack_rgba8(colour);
  s.info = {static_cast<float>(ShapeKind::goo), static_cast<float>(flags), 0.0f, 0.0f};
  s.fx = {list.wobble[0], list.wobble[1], list.wobble[2], colour_from_blobs};
  s.va = list.va;
  s.vb = list.vb;
  return s;
}

}  // namespace

void push_blob(DrawList& list, std::span<const Blob> circles, const Rgba& outline, float outline_width, float k) {
  const std::size_t n = std::min(circles.size(), max_blob_circles);
  if (n == 0) return;
  const std::size_t start = blob_run_start(list.goo_blobs.size() / 2, n);
  if (start + n > goo_max_blobs) return;
  list.goo_blobs.resize(2 * start, Vec4{});

  const float grow = k + outline_width;
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vec4 bounds{inf, inf, -inf, -inf};
  for (const Blob& b : circles.first(n)) {
    list.goo_blobs.push_back({b.x, b.y, b.radius, 0.0f});
    list.goo_blobs.push_back({b.colour.r, b.colour.g, b.colour.b, 1.0f});
    const float reach = b.radius + grow;
    bounds = {std::min(bounds[0], b.x - reach), std::min(bounds[1], b.y - reach), std::max(bounds[2], b.x + reach),
              std::max(bounds[3], b.y + reach)};
  }

  const std::uint32_t space = list.space & 1u;
  const bool world = space == 0;
  const float first = static_cast<float>(start);
  const float count = static_cast<float>(n);
  if (outline_width > 0.0f) {
    const std::uint32_t flags = space | (world && list.rim_mode ? ShapeFlags::lit : 0u);
    list.instances.push_back(goo_instance(list, bounds, {first, count, k, outline_width}, outline, flags, 0.0f));
  }
  const std::uint32_t flags = space | (world && list.shaded_mode ? ShapeFlags::shaded : 0u);
  list.instances.push_back(goo_instance(list, bounds, {first, count, k, 0.0f}, Rgba{1, 1, 1, 1}, flags, 1.0f));
}

}  // namespace wendle
