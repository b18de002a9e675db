// The rules of the layer cache: still pieces (trees, buildings, tufts) are drawn once into the renderer's
// sprite cache and then placed as one textured rectangle. The records live in the draw list.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "gfx/draw_list.h"

namespace wendle {

// FNV-1a over 64-bit words with an extra mixing step; names a piece (key a) or its look (key b).
std::uint64_t piece_key(std::initializer_list<std::uint64_t> words);

void layer_cache_clear(LayerCache& cache);
void layer_cache_begin_frame(LayerCache& cache, float ppu);
std::optional<AtlasEntry> piece_lookup(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float ppu);
bool piece_admit(const LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float priority);
void piece_store(LayerCache& cache, std::uint64_t key_a, std::uint64_t key_b, float anchor_x, float anchor_y,
                 float priority, std::vector<ShapeInstance> instances);
std::vector<CacheJob> pack_layer_cache(LayerCache& cache);
void push_textured_rect(DrawList& list, float x, float y, float w, float h, const Vec4& uv);

}  // namespace wendle
