// The frame's list of analytic shapes. Painters append; the renderer draws the list in its order and the
// shape shader evaluates each shape per pixel. Nothing here draws, sorts or culls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/rgba.h"

namespace wendle {

using Vec4 = std::array<float, 4>;

enum class ShapeKind : uint32_t {
  ellipse = 0,
  capsule = 1,
  box = 2,
  triangle = 3,
  bezier = 4,
  glyph = 5,
  arc = 6,
  goo = 7,
  ground = 8,
  sprite = 9,
};

// Bits carried in the instance as a float holding their sum.
namespace ShapeFlags {
inline constexpr uint32_t ui = 1;        // interface units and transform; never lit
inline constexpr uint32_t additive = 2;  // glow: zero alpha out, so the blend adds the colour
inline constexpr uint32_t lit = 4;       // rim light on the edge
inline constexpr uint32_t shaded = 8;    // rounded shading from va and vb
inline constexpr uint32_t thin = 16;     // firelight glows through
}  // namespace ShapeFlags

// One drawn shape and the renderer's per-instance vertex record: 26 words, 104 bytes, order fixed.
struct ShapeInstance {
  Vec4 p0{};       // geometry by kind
  Vec4 p1{};       // geometry by kind
  uint32_t c0 = 0; // top colour, pack_rgba8 (red in the low byte)
  uint32_t c1 = 0; // bottom colour
  Vec4 info{};     // kind, flags, rotation (ellipse and box only), softness
  Vec4 fx{};       // wobble amplitude, phase, frequency; outline width (goo: > 0.5 = blob colours)
  Vec4 va{};       // body ellipse for shading: centre x, y, radius x, y
  Vec4 vb{};       // head ellipse
};
static_assert(sizeof(ShapeInstance) == 104);
static_assert(offsetof(ShapeInstance, p1) == 16 && offsetof(ShapeInstance, c0) == 32 &&
              offsetof(ShapeInstance, c1) == 36 && offsetof(ShapeInstance, info) == 40 &&
              offsetof(ShapeInstance, fx) == 56 && offsetof(ShapeInstance, va) == 72 &&
              offsetof(ShapeInstance, vb) == 88);

// What painters fill for kinds 0 to 6. Tag 5 is the arc (kind 6) and tag 6 the glyph (kind 5).
//   0 ellipse:  rotation, cx, cy, rx, ry
//   1 capsule:  ra, rb, ax, ay, bx, by
//   2 box:      corner, rotation, cx, cy, hw, hh
//   3 triangle: rounding, x0, y0, x1, y1, x2, y2
//   4 bezier:   w_start, w_end, sx, sy, cx, cy, ex, ey
//   5 arc:      radius, half width, a0, a1, cx, cy
//   6 glyph:    x, y, w, h, u_min, v_min, u_max, v_max
struct ShapeDesc {
  uint32_t tag = 0;
  std::array<float, 8> v{};
};

namespace ShapeTag {
inline constexpr uint32_t ellipse = 0;
inline constexpr uint32_t capsule = 1;
inline constexpr uint32_t box = 2;
inline constexpr uint32_t triangle = 3;
inline constexpr uint32_t bezier = 4;
inline constexpr uint32_t arc = 5;
inline constexpr uint32_t glyph = 6;
}  // namespace ShapeTag

struct ClipRect {
  float x = 0, y = 0, w = 0, h = 0;  // interface units
};

// From `first_instance` up to the next region, draw clipped to `rect` (none = the whole target).
struct ClipRegion {
  uint64_t first_instance = 0;
  std::optional<ClipRect> rect;
};

struct DeferredShape {
  ShapeDesc desc;
  Rgba top{};
  Rgba bottom{};
  uint8_t thin = 0;
};

// Parts of one figure, drawn all outlines first and then all fills.
struct OutlineGroup {
  std::vector<DeferredShape> shapes;
  uint8_t thin = 0;  // given to the shapes pushed from now on
};

struct WorldRect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct PixelRect {
  uint32_t x = 0, y = 0, w = 0, h = 0;
};

// One piece to draw into the sprite cache before the frame.
struct CacheJob {
  std::vector<ShapeInstance> instances;  // world units, in order
  WorldRect world_rect;
  PixelRect atlas_rect;
  float scale = 0;          // pixels per world unit
  uint8_t clear_atlas = 0;  // 1 = clear the whole sprite cache first
};

struct PendingPiece {
  std::vector<ShapeInstance> instances;
  uint64_t key_a = 0;
  uint64_t key_b = 0;
  WorldRect world_rect;
  std::array<float, 2> anchor{};
  float priority = 0;  // distance to the view centre
  uint32_t pixel_w = 0;
  uint32_t pixel_h = 0;
};

struct AtlasEntry {
  uint64_t key_a = 0;
  Vec4 uv{};                     // in the sprite cache
  std::array<float, 2> offset{}; // corner from the anchor, world units
  std::array<float, 2> size{};   // world units
  uint64_t key_b = 0;
  uint32_t last_used = 0;
};

struct KeyPairHash {
  std::size_t operator()(const std::pair<uint64_t, uint64_t>& k) const noexcept {
    return std::hash<uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};

// Pieces drawn earlier into the sprite cache; its rules belong to the world painter.
struct LayerCache {
  std::vector<PendingPiece> pending;
  std::unordered_map<uint64_t, AtlasEntry> entries;
  std::unordered_set<std::pair<uint64_t, uint64_t>, KeyPairHash> rejected;
  uint64_t atlas_id = 0;  // 0 = none
  uint32_t atlas_side = 0;
  float cache_scale = 0;
  float last_scale = 0;
  uint32_t stable_frames = 0;
  uint32_t frame = 0;
  uint32_t shelf_x = 0;
  uint32_t shelf_y = 0;
  uint32_t row_height = 0;
  uint8_t full = 0;
  uint8_t needs_clear = 0;
  uint8_t bypass = 0;  // every lookup misses
};

inline constexpr std::size_t goo_page_blobs = 512;
inline constexpr std::size_t goo_max_blobs = 8192;

struct DrawList {
  std::vector<ShapeInstance> instances;  // drawing order
  std::vector<ClipRegion> clip_regions;  // increasing first_instance
  std::vector<Vec4> goo_blobs;           // two per blob: (x, y, radius, 0), (r, g, b, 1); pages of 512
  LayerCache layer_cache;
  std::vector<CacheJob> cache_jobs;
  Vec4 wobble{};  // copied into fx by push_shape
  Vec4 va{};
  Vec4 vb{};
  uint8_t rim_mode = 0;
  uint8_t shaded_mode = 0;
  uint8_t thin_mode = 0;  // only flush_outlined sets it
  uint8_t space = 2;      // 0 world, 1 interface, 2 none yet; only bit 0 is read
};

uint32_t pack_rgba8(const Rgba& c);
ShapeInstance make_shape_instance(const ShapeDesc& desc, const Rgba& top, const Rgba& bottom, uint32_t flags,
                                  float softness);
void push_shape(DrawList& list, ShapeInstance instance);
void push_rounded_rect_gradient(DrawList& list, float x, float y, float w, float h, float radius,
                                const Rgba& top, const Rgba& bottom);
void push_rounded_rect(DrawList& list, float x, float y, float w, float h, float radius, const Rgba& colour);
void push_soft_shape(DrawList& list, const ShapeDesc& desc, const Rgba& colour, float softness);
void push_outlined(OutlineGroup& group, const ShapeDesc& desc, const Rgba& top, const Rgba& bottom);
void push_outlined_solid(OutlineGroup& group, const ShapeDesc& desc, const Rgba& colour);
void flush_outlined(OutlineGroup& group, DrawList& list, const Rgba& outline, float width);
ShapeDesc inflate_shape(const ShapeDesc& desc, float width);
void push_clip(DrawList& list, std::optional<ClipRect> rect);
void draw_list_clear(DrawList& list);

// The kind word as an integer; negative and NaN words give 0, huge ones saturate.
inline uint32_t shape_kind_of(const ShapeInstance& s) { return saturate_cast<uint32_t>(s.info[0] + 0.5f); }

}  // namespace wendle
