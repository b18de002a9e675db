/*
 * Answers each cache lookup with a miss and each offer with a refusal, so draw_piece paints its
 * piece directly every time; only the key hash does real work.
 */
#include "game/draw_world/layer_cache.h"

namespace wendle {

// Placeholder: every lookup misses and nothing is cached.
std::uint64_t piece_key(std::initializer_list<std::uint64_t> words) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint64_t w : words) {
    h ^= w;
    h *= 0x100000001b3ull;
    // Folds high bits back down, since the multiplication carries differences upward only.
    h ^= h >> 29;
  }
  return h;
}
void layer_cache_clear(LayerCache&) {}
void layer_cache_begin_frame(LayerCache&, float) {}
std::optional<AtlasEntry> piece_lookup(LayerCache&, std::uint64_t, std::uint64_t, float) { return std::nullopt; }
bool piece_admit(const LayerCache&, std::uint64_t, std::uint64_t, float) { return false; }
void piece_store(LayerCache&, std::uint64_t, std::uint64_t, float, float, float, std::vector<ShapeInstance>) {}
std::vector<CacheJob> pack_layer_cache(LayerCache&) { return {}; }
void push_textured_rect(DrawList&, float, float, float, float, const Vec4&) {}

}  // namespace wendle
