// The signed-distance glyph atlas, built once per process from the embedded font, and text measured and
// drawn with it. One atlas texel is one unit of text at the base size 48.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gfx/draw_list.h"

namespace wendle {

inline constexpr uint32_t font_atlas_width = 1024;
inline constexpr uint32_t font_atlas_height = 512;

struct Glyph {
  std::array<float, 2> uv_min{};
  std::array<float, 2> uv_max{};
  std::array<float, 2> pen_offset{};  // quad corner from the pen on the baseline, y down, base units
  std::array<float, 2> box_size{};    // 0 for characters without ink
  float advance = 0;
};

struct FontAtlas {
  std::vector<uint8_t> atlas_bytes;  // 1024 x 512, 0 outside, about 128 on the outline, 255 deep inside
  std::unordered_map<char32_t, Glyph> glyphs;
  float base_size = 48.0f;
  float cap_height = 0;  // height of "H" at the base size
};

// The 101 characters, in packing order: printable ASCII, then a few typographic signs.
std::vector<char32_t> font_character_set();

// For every cell, the distance to the nearest seed (mask 1), by an 8-neighbour two-pass sequential
// Euclidean transform with propagated offsets.
std::vector<float> distance_transform(const std::vector<uint8_t>& mask, uint32_t width, uint32_t height);

FontAtlas build_font();
// The process's atlas, built on the first call.
const FontAtlas& init_font_once();

const Glyph* glyph_or_fallback(char32_t c);
// Width at the base size; invalid UTF-8 counts as '?' for each bad sequence.
float text_width(std::string_view text);
// y is the vertical middle of the capitals; alignment 0 left, 1 centre, anything else right.
void draw_text(DrawList& list, std::string_view text, float x, float y, float size, const Rgba& colour,
               uint8_t alignment);
void draw_text_opt(DrawList* list, std::string_view text, float x, float y, float size, const Rgba& colour,
                   uint8_t alignment);

}  // namespace wendle
