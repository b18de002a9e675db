// Measuring and drawing text as glyph shapes. Texts can come from save files, so the UTF-8 is decoded with
// bounds checks and every bad sequence is drawn and measured as '?'.
#include "base/utf8.h"
#include "gfx/font_atlas.h"

namespace wendle {

// The sum is in atlas units, before scaling to a text size. A code point with no glyph and no
// fallback adds nothing, just as draw_text skips it.
float text_width(std::string_view text) {
  float width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8_next(text, pos, U'?');
    pos += step.length;
    if (const Glyph* g = glyph_or_fallback(step.code_point)) width += g->advance;
  }
  return width;
}

void draw_text(DrawList& list, std::string_view text, float x, float y, float size, const Rgba& colour,
               uint8_t alignment) {
  const FontAtlas& atlas = init_font_once();
  const float scale = size / atlas.base_size;
  const float width = text_width(text) * scale;
  // 0 starts the text at x, 1 centres it there, and any other value ends it there. With x 100 and
  // width 40 the pen starts at 100, 80 or 60.
  if (alignment == 1) {
    x -= width / 2.0f;
  } else if (alignment != 0) {
    x -= width;
  }
  // y is the middle of the capital letters: with y 50 and a scaled cap height of 10 the baseline
  // is 55.
  const float baseline = y + atlas.cap_height * scale / 2.0f;
  float pen = x;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8_next(text, pos, U'?');
    pos += step.length;
    const Glyph* g = glyph_or_fallback(step.code_point);
    if (g == nullptr) continue;
    // Glyphs without a box, such as a space, push no shape but still move the pen.
    if (g->box_size[0] > 0.0f) {
      const ShapeDesc desc{ShapeTag::glyph,
                           {pen + g->pen_offset[0] * scale, baseline + g->pen_offset[1] * scale, g->box_size[0] * scale,
                            g->box_size[1] * scale, g->uv_min[0], g->uv_min[1], g->uv_max[0], g->uv_max[1]}};
      push_shape(list, make_shape_instance(desc, colour, colour, list.space & 1u, 0.0f));
    }
    pen += g->advance * scale;
  }
}

void draw_text_opt(DrawList* list, std::string_view text, float x, float y, float size, const Rgba& colour,
                   uint8_t alignment) {
  if (list == nullptr) return;
  init_font_once();
  draw_text(*list, text, x, y, size, colour, alignment);
}

}  // namespace wendle
