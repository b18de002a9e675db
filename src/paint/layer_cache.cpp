#include "paint/layer_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gfx/shape_geometry.h"

namespace wendle {
namespace {

// Scales within 0.1 % of last frame's count as steady; a NaN ratio never does.
bool steady_scale(float ppu, float last_scale) {
  return std::fabs(ppu / std::max(last_scale, 1e-6f) - 1.0f) <= 0.001f;
}

// The atlas was drawn at this scale, to within 0.01 %.
bool matches_cache_scale(const LayerCache& cache, float ppu) {
  return cache.cache_scale > 0.0f && std::fabs(ppu / cache.cache_scale - 1.0f) <= 1e-4f;
}

void weigh_full_atlas(LayerCache& cache) {
  std::size_t recent = 0;
  for (const auto& [key, entry] : cache.entries) {
    if (cache.frame - entry.last_used < cache_recent_frames) ++recent;
  }
  if (2 * recent < cache.entries.size()) layer_cache_clear(cache);
}

bool finite_rect(const WorldRect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// None when any shape's bounds are not finite: broken geometry is never put in the atlas.
std::optional<WorldRect> union_of_bounds(const std::vector<ShapeInstance>& instances, float margin) {
  float lo_x = std::numeric_limits<float>::infinity();
  float lo_y = lo_x;
  float hi_x = -lo_x;
  float hi_y = -lo_x;
  for (const ShapeInstance& s : instances) {
    const WorldRect b = shape_bounds(s, margin);
    if (!finite_rect(b)) return std::nullopt;
    lo_x = std::min(lo_x, b.x);
    lo_y = std::min(lo_y, b.y);
    hi_x = std::max(hi_x, b.x + b.w);
    hi_y = std::max(hi_y, b.y + b.h);
  }
  const WorldRect u{lo_x, lo_y, hi_x - lo_x, hi_y - lo_y};
  if (!finite_rect(u)) return std::nullopt;
  return u;
}

// Whole atlas pixels for a world extent, plus one; a negative extent gives 1 and a huge one saturates.
std::uint64_t atlas_pixels(float extent, float scale) {
  return saturate_cast<std::uint32_t>(std::ceil(extent * scale)) + std::uint64_t{1};
}

// After every pending piece of equal or smaller priority; a NaN priority goes last.
void insert_by_priority(std::vector<PendingPiece>& pending, PendingPiece piece) {
  auto at = std::find_if(pending.begin(), pending.end(),
                         [&](const PendingPiece& p) { return p.priority > piece.priority; });
  pending.insert(at, std::move(piece));
  if (pending.size() > cache_pieces_per_frame) pending.pop_back();
}

struct ShelfSpot {
  std::uint32_t x = 0, y = 0;
  bool new_row = false;
};

// Where the next piece goes on the shelves, or none when the atlas has no room below.
std::optional<ShelfSpot> shelf_spot(const LayerCache& cache, std::uint32_t w, std::uint32_t h) {
  const std::uint64_t side = cache.atlas_side;
  ShelfSpot spot{cache.shelf_x, cache.shelf_y, false};
  if (std::uint64_t{cache.shelf_x} + w > side) {
    spot = {0, cache.shelf_y + cache.row_height + 2, true};
  }
  if (std::uint64_t{spot.y} + h > side) return std::nullopt;
  return spot;
}

void take_spot(LayerCache& cache, const ShelfSpot& spot, std::uint32_t w, std::uint32_t h) {
  cache.shelf_x = spot.x + w + 2;
  cache.row_height = spot.new_row ? h : std::max(cache.row_height, h);
  cache.shelf_y = spot.y;
}

AtlasEntry entry_for(const LayerCache& cache, const PendingPiece& p, const ShelfSpot& spot) {
  const float side = static_cast<float>(cache.atlas_side);
  AtlasEntry e;
  e.key_a = p.key_a;
  e.uv = {static_cast<float>(spot.x) / side, static_cast<float>(spot.y) / side,
          static_cast<float>(spot.x + p.pixel_w) / side, static_cast<float>(spot.y + p.pixel_h) / side};
  e.offset = {p.world_rect.x - p.anchor[0], p.world_rect.y - p.anchor[1]};
  e.size = {p.world_rect.w, p.world_rect.h};
  e.key_b = p.key_b;
  e.last_used = cache.frame;
  return e;
}

}  // namespace

std::uint64_t piece_key(std::initializer_list<std::uint64_t> words) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint64_t w : words) {
    h ^= w;
    h *= 0x100000001b3ull;
    h ^= h >> 29;
  }
  return h;
}

void layer_cache_clear(LayerCache& cache) {
  cache.entries.clear();
  cache.rejected.clear();
  cache.shelf_x = 0;
  cache.shelf_y = 0;
  cache.row_height = 0;
  cache.full = 0;
  cache.needs_clear = 1;
}

void layer_cache_begin_frame(LayerCache& cache, float ppu) {
  cache.pending.clear();
  if (!steady_scale(ppu, cache.last_scale)) {
    cache.stable_frames = 0;
  } else {
    if (cache.stable_frames < std::numeric_limits<std::uint32_t>::max()) ++cache.stable_frames;
    // Settled at a new scale: the atlas is redrawn at it.
    if (cache.stable_frames >= cache_steady_frames && !matches_cache_scale(cache, ppu)) {
      cache.cache_scale = ppu;
      layer_cache_clear(cache);
    }
  }
  cache.last_scale = ppu;
  ++cache.frame;
  // Entries are never evicted one by one; a full atlas that is mostly stale starts over.
  if (cache.full != 0) weigh_full_atlas(cache);
}

std::optional<AtlasEntry> piece_lookup(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float ppu) {
  if (cache.bypass != 0 || !matches_cache_scale(cache, ppu)) return std::nullopt;
  auto it = cache.entries.find(key_a);
  // A new look of the piece misses; its old entry stays until the new picture replaces it.
  if (it == cache.entries.end() || it->second.key_b != key_b) return std::nullopt;
  it->second.last_used = cache.frame;
  return it->second;
}

bool piece_admit(const LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float priority) {
  if (cache.bypass != 0 || cache.full != 0 || cache.atlas_id == 0) return false;
  if (cache.stable_frames < cache_steady_frames) return false;
  if (cache.pending.size() >= cache_pieces_per_frame &&
      !(priority < cache.pending[cache_pieces_per_frame - 1].priority)) {
    return false;
  }
  if (cache.rejected.contains({key_a, key_b})) return false;
  return std::none_of(cache.pending.begin(), cache.pending.end(),
                      [&](const PendingPiece& p) { return p.key_a == key_a; });
}

void piece_store(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float anchor_x, float anchor_y,
                 float priority, std::vector<ShapeInstance> instances) {
  if (instances.empty() || !piece_admit(cache, key_a, key_b, priority)) return;
  const float scale = cache.cache_scale;
  const std::optional<WorldRect> bounds = union_of_bounds(instances, 2.0f / scale);
  const std::uint64_t pw = bounds ? atlas_pixels(bounds->w, scale) : 0;
  const std::uint64_t ph = bounds ? atlas_pixels(bounds->h, scale) : 0;
  const std::uint64_t half_side = cache.atlas_side / 2;
  // Too large, or a shape with broken geometry: drawn directly every frame until the next reset.
  if (!bounds || pw > half_side || ph > half_side) {
    cache.rejected.insert({key_a, key_b});
    return;
  }
  PendingPiece piece;
  piece.instances = std::move(instances);
  piece.key_a = key_a;
  piece.key_b = key_b;
  piece.pixel_w = static_cast<std::uint32_t>(pw);
  piece.pixel_h = static_cast<std::uint32_t>(ph);
  piece.world_rect = {bounds->x, bounds->y, static_cast<float>(piece.pixel_w) / scale,
                      static_cast<float>(piece.pixel_h) / scale};
  piece.anchor = {anchor_x, anchor_y};
  piece.priority = priority;
  insert_by_priority(cache.pending, std::move(piece));
}

std::vector<CacheJob> pack_layer_cache(LayerCache& cache) {
  std::vector<PendingPiece> pending = std::exchange(cache.pending, {});
  std::vector<CacheJob> jobs;
  std::uint64_t used = 0;
  for (PendingPiece& p : pending) {
    const std::uint64_t area = std::uint64_t{p.pixel_w} * p.pixel_h;
    // The first piece always goes, so no piece is too large for the budget to ever be drawn.
    if (!jobs.empty() && used + area > cache_pixels_per_frame) break;
    const std::optional<ShelfSpot> spot = shelf_spot(cache, p.pixel_w, p.pixel_h);
    if (!spot) {
      cache.full = 1;
      break;
    }
    take_spot(cache, *spot, p.pixel_w, p.pixel_h);
    cache.entries.insert_or_assign(p.key_a, entry_for(cache, p, *spot));
    used += area;
    CacheJob job;
    job.instances = std::move(p.instances);
    job.world_rect = p.world_rect;
    job.atlas_rect = {spot->x, spot->y, p.pixel_w, p.pixel_h};
    job.scale = cache.cache_scale;
    // Only the first job after a reset clears the atlas; with nothing packed the request waits.
    job.clear_atlas = std::exchange(cache.needs_clear, std::uint8_t{0});
    jobs.push_back(std::move(job));
  }
  return jobs;
}

void push_textured_rect(DrawList& list, float x, float y, float w, float h, const Vec4& uv) {
  ShapeInstance s;
  s.p0 = {x, y, x + w, y + h};
  s.p1 = uv;
  s.c0 = 0xffffffffu;
  s.c1 = 0xffffffffu;
  s.info = {static_cast<float>(ShapeKind::sprite), static_cast<float>(list.space & 1u), 0.0f, 0.0f};
  list.instances.push_back(s);
}

std::array<float, 2> snap_to_render_pixel(const WorldView& view, float x, float y) {
  const float q = view.ppu;
  const float sx = round_half_away((x - view.centre_x) * q + view.half_width);
  const float sy = round_half_away((y - view.centre_y) * q + view.half_height);
  return {(sx - view.half_width) / q + view.centre_x, (sy - view.half_height) / q + view.centre_y};
}

void place_cached_piece(DrawList& list, const WorldView& view, const AtlasEntry& entry, float x, float y) {
  const std::array<float, 2> corner = snap_to_render_pixel(view, x + entry.offset[0], y + entry.offset[1]);
  push_textured_rect(list, corner[0], corner[1], entry.size[0], entry.size[1], entry.uv);
}

bool list_has_modes(const DrawList& list) {
  const bool wobble = std::any_of(list.wobble.begin(), list.wobble.end(),
                                  [](float w) { return std::bit_cast<std::uint32_t>(w) != 0; });
  return wobble || list.rim_mode != 0 || list.shaded_mode != 0 || list.thin_mode != 0 || list.space != 0;
}

}  // namespace wendle
