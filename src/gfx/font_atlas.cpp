// Building the signed-distance atlas from FreeType coverage bitmaps and our own distance transform.
#include "gfx/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>

#include "base/numeric.h"
#include "embed/nunito_black_ttf.h"
#include "gfx/gpu_device.h"

namespace wendle {
namespace {

// Glyphs are rasterized at 96 pixels and the field is then halved, which gives the base size 48.
// The divisions by 2 in build_font (advance, pen offset, cap height) and its base_size all rest on
// this ratio.
constexpr int raster_px = 96;
// Empty raster pixels around the ink on each side. The field reaches 0 at 11.2 pixels from the
// outline, so 14 leaves room for the whole falloff inside the box.
constexpr int pad = 14;
// Reduced texels trimmed from each side of the drawn quad. Of the 7 texels of padding (14 / 2), 3
// stay visible. The uv corners, box_size and pen_offset must all apply the same inset or the glyph
// shifts or stretches.
constexpr int inset = 4;
// Starting offset of a cell that has met no seed yet. It must be longer than any real offset in a
// mask, or relax would refuse a true one.
constexpr int far_offset = 16384;

// Vector from a cell to its nearest seed so far: a seed holds {0, 0}, the cell to its right {-1,
// 0}.
struct Offset {
  int dx, dy;
};

inline long long length2(Offset o) { return static_cast<long long>(o.dx) * o.dx + static_cast<long long>(o.dy) * o.dy; }

// Takes the neighbour's offset plus the step to it when that is strictly nearer.
inline void relax(std::vector<Offset>& grid, std::size_t cell, std::size_t neighbour, int sx, int sy) {
  const Offset cand{grid[neighbour].dx + sx, grid[neighbour].dy + sy};
  if (length2(cand) < length2(grid[cell])) grid[cell] = cand;
}

// One glyph at raster size. xmin and ymin place the left and bottom edges from the pen with y up,
// while the coverage rows are packed tight with the top row first.
struct Raster {
  int xmin = 0, ymin = 0, w = 0, h = 0;
  float advance = 0;
  std::vector<uint8_t> coverage;
};

Raster rasterize(FT_Face face, char32_t c) {
  Raster r;
  // A failed load returns w and h of 0, so build_font stores it like a character without ink, with
  // advance 0.
  if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return r;
  const FT_GlyphSlot slot = face->glyph;
  // The advance comes in 1/64 pixels and the fraction is dropped: 3520 >> 6 is 55.
  r.advance = static_cast<float>(slot->advance.x >> 6);
  r.w = static_cast<int>(slot->bitmap.width);
  r.h = static_cast<int>(slot->bitmap.rows);
  r.xmin = slot->bitmap_left;
  r.ymin = slot->bitmap_top - r.h;
  r.coverage.resize(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y) {
    // Rows are stepped by the pitch, which can be wider than the glyph, so the buffer can't be
    // copied in one piece.
    const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
    for (int x = 0; x < r.w; ++x) r.coverage[static_cast<std::size_t>(y) * r.w + x] = row[x];
  }
  return r;
}

// The reduced field box of one glyph: w2 x h2 bytes.
std::vector<uint8_t> glyph_field(const Raster& r, int W, int H) {
  // The caller must pass W and H of at least the glyph plus twice the pad, or the shifted writes
  // below leave the buffer.
  std::vector<float> cov(static_cast<std::size_t>(W) * H, 0.0f);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      cov[static_cast<std::size_t>(y + pad) * W + x + pad] = r.coverage[static_cast<std::size_t>(y) * r.w + x] / 255.0f;
  std::vector<uint8_t> inside(cov.size());
  std::vector<uint8_t> outside(cov.size());
  // Each pixel is a seed in exactly one of the two masks, split at half coverage.
  for (std::size_t i = 0; i < cov.size(); ++i) {
    inside[i] = cov[i] >= 0.5f ? 1 : 0;
    outside[i] = 1 - inside[i];
  }
  const std::vector<float> d_out = distance_transform(outside, static_cast<uint32_t>(W), static_cast<uint32_t>(H));
  const std::vector<float> d_in = distance_transform(inside, static_cast<uint32_t>(W), static_cast<uint32_t>(H));
  std::vector<float> field(cov.size());
  for (std::size_t i = 0; i < cov.size(); ++i) {
    // Signed distance in raster pixels, positive inside, with the coverage refining it below one
    // pixel. A full pixel beside an empty one gets 0.5 + 0.5 = 1, and the empty one -0.5 - 0.5 =
    // -1.
    field[i] = inside[i] ? (cov[i] - 0.5f) + (d_out[i] - 0.5f) : (cov[i] - 0.5f) - (d_in[i] - 0.5f);
  }
  const int w2 = W / 2;
  const int h2 = H / 2;
  std::vector<uint8_t> box(static_cast<std::size_t>(w2) * h2);
  for (int j = 0; j < h2; ++j) {
    for (int i = 0; i < w2; ++i) {
      auto at = [&](int x, int y) { return field[static_cast<std::size_t>(y) * W + x]; };
      // Averages 2 x 2 raster pixels into one texel; W and H are even, so no row or column is left
      // over.
      const float mean = (at(2 * i, 2 * j) + at(2 * i + 1, 2 * j) + at(2 * i, 2 * j + 1) + at(2 * i + 1, 2 * j + 1)) / 4.0f;
      // A mean of 0 becomes 0.5 and is stored as 128; 11.2 pixels outside gives 0 and 11.2 inside
      // gives 255.
      float v = mean / 22.4f + 0.5f;
      v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
      box[static_cast<std::size_t>(j) * w2 + i] = saturate_cast<std::uint8_t>(v * 255.0f + 0.5f);
    }
  }
  return box;
}

// Packing cursor: boxes go left to right on a shelf as tall as its tallest box, with one empty
// texel between boxes and shelves.
struct Shelf {
  int x = 1, y = 1, height = 0;
};

}  // namespace

std::vector<char32_t> font_character_set() {
  std::vector<char32_t> set;
  // This range includes '?', which glyph_or_fallback needs as its substitute.
  for (char32_t c = 0x20; c <= 0x7E; ++c) set.push_back(c);
  for (char32_t c : {U'\u2014', U'\u2022', U'\u00D7', U'\u2026', U'\u00B7', U'\u00B0'}) set.push_back(c);
  return set;
}

std::vector<float> distance_transform(const std::vector<uint8_t>& mask, uint32_t width, uint32_t height) {
  const std::size_t w = width;
  const std::size_t h = height;
  std::vector<Offset> g(w * h);
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = mask[i] ? Offset{0, 0} : Offset{far_offset, far_offset};
  // Downward pass: each row takes offsets from its left neighbour and the three above, then a
  // second sweep carries them from right to left. The order matters, since each cell builds on
  // neighbours already updated.
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t c = y * w + x;
      if (x > 0) relax(g, c, c - 1, -1, 0);
      if (y > 0) {
        relax(g, c, c - w, 0, -1);
        if (x > 0) relax(g, c, c - w - 1, -1, -1);
        if (x + 1 < w) relax(g, c, c - w + 1, 1, -1);
      }
    }
    for (std::size_t x = w; x-- > 0;) {
      const std::size_t c = y * w + x;
      if (x + 1 < w) relax(g, c, c + 1, 1, 0);
    }
  }
  // Upward pass, the mirror image, which brings in seeds lying below a cell.
  for (std::size_t y = h; y-- > 0;) {
    for (std::size_t x = w; x-- > 0;) {
      const std::size_t c = y * w + x;
      if (x + 1 < w) relax(g, c, c + 1, 1, 0);
      if (y + 1 < h) {
        relax(g, c, c + w, 0, 1);
        if (x > 0) relax(g, c, c + w - 1, -1, 1);
        if (x + 1 < w) relax(g, c, c + w + 1, 1, 1);
      }
    }
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t c = y * w + x;
      if (x > 0) relax(g, c, c - 1, -1, 0);
    }
  }
  std::vector<float> out(g.size());
  for (std::size_t i = 0; i < g.size(); ++i) out[i] = static_cast<float>(std::sqrt(static_cast<double>(length2(g[i]))));
  return out;
}

FontAtlas build_font() {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Each call needs the one before it to have succeeded, which the short circuit ensures. A width
  // of 0 means the same as the height.
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, assets::nunito_black_ttf.data(),
                         static_cast<FT_Long>(assets::nunito_black_ttf.size()), 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, raster_px) != 0) {
    gpu_fatal("bundled font parses");
  }
  FontAtlas atlas;
  atlas.atlas_bytes.assign(std::size_t{font_atlas_width} * font_atlas_height, 0);
  Shelf shelf;
  for (char32_t c : font_character_set()) {
    const Raster r = rasterize(face, c);
    Glyph g;
    g.advance = r.advance / 2.0f;
    if (r.w == 0 || r.h == 0) {
      atlas.glyphs[c] = g;
      continue;
    }
    // Pads both sides and rounds up to an even size for the halving: a width of 45 gives 73, then
    // 74.
    const int W = 2 * ((r.w + 2 * pad + 1) / 2);
    const int H = 2 * ((r.h + 2 * pad + 1) / 2);
    const int w2 = W / 2;
    const int h2 = H / 2;
    const std::vector<uint8_t> box = glyph_field(r, W, H);
    // A box that would touch the last column opens a new shelf below the tallest box so far.
    if (shelf.x + w2 >= static_cast<int>(font_atlas_width)) {
      shelf.x = 1;
      shelf.y += shelf.height + 1;
      shelf.height = 0;
    }
    if (shelf.y + h2 > static_cast<int>(font_atlas_height) - 1) gpu_fatal("font atlas too small");
    for (int j = 0; j < h2; ++j)
      for (int i = 0; i < w2; ++i)
        atlas.atlas_bytes[static_cast<std::size_t>(shelf.y + j) * font_atlas_width + shelf.x + i] =
            box[static_cast<std::size_t>(j) * w2 + i];
    const float x0 = static_cast<float>(shelf.x);
    const float y0 = static_cast<float>(shelf.y);
    g.uv_min = {(x0 + inset) / font_atlas_width, (y0 + inset) / font_atlas_height};
    g.uv_max = {(x0 + w2 - inset) / font_atlas_width, (y0 + h2 - inset) / font_atlas_height};
    g.box_size = {static_cast<float>(w2 - 2 * inset), static_cast<float>(h2 - 2 * inset)};
    // The field box starts pad pixels left of and above the ink; y is negated because the raster's
    // y points up. With xmin 6, x is (6 - 14) / 2 + 4 = 0.
    g.pen_offset = {static_cast<float>(r.xmin - pad) / 2.0f + inset, static_cast<float>(-pad - (r.ymin + r.h)) / 2.0f + inset};
    atlas.glyphs[c] = g;
    shelf.x += w2 + 1;
    shelf.height = std::max(shelf.height, h2);
  }
  const FT_UInt h_index = FT_Get_Char_Index(face, 'H');
  if (FT_Load_Glyph(face, h_index, FT_LOAD_RENDER) == 0) {
    atlas.cap_height = static_cast<float>(face->glyph->bitmap.rows) / 2.0f;
  }
  atlas.base_size = 48.0f;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return atlas;
}

const FontAtlas& init_font_once() {
  static const FontAtlas atlas = build_font();  // the language's once-guard: a second thread waits
  return atlas;
}

// The pointer leads into the process-wide atlas, so it stays valid and must not be freed. It is
// null only if '?' is absent too.
const Glyph* glyph_or_fallback(char32_t c) {
  const FontAtlas& atlas = init_font_once();
  auto it = atlas.glyphs.find(c);
  if (it == atlas.glyphs.end()) it = atlas.glyphs.find(U'?');
  return it == atlas.glyphs.end() ? nullptr : &it->second;
}

}  // namespace wendle
