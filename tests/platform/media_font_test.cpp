// The embedded font loads from memory with FreeType and gives glyph coverage bitmaps.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "embed/font_ttf.h"

namespace {

// Opens the embedded bytes as a FreeType face and checks that four characters render at 48 pixels
// to grey bitmaps with enough ink and a positive advance.
TEST(Font, EmbeddedFaceGivesGlyphBitmaps) {
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  const auto& bytes = wendle::assets::font_ttf;
  // FreeType reads from these bytes without copying them, so they must stay in place until
  // FT_Done_Face.
  ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);
  EXPECT_EQ(face->units_per_EM, 1000);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 48), 0);

  for (char c : {'A', 'g', '?', '7'}) {
    ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER), 0) << c;
    const FT_Bitmap& bm = face->glyph->bitmap;
    EXPECT_EQ(bm.pixel_mode, FT_PIXEL_MODE_GRAY);
    ASSERT_GT(bm.width, 5u);
    ASSERT_GT(bm.rows, 5u);
    int inked = 0;
    for (unsigned y = 0; y < bm.rows; ++y) {
      // Rows are `pitch` bytes apart, which may be more than `width`.
      for (unsigned x = 0; x < bm.width; ++x) inked += bm.buffer[y * static_cast<unsigned>(bm.pitch) + x] > 128;
    }
    EXPECT_GT(inked, 20) << c;
    EXPECT_GT(face->glyph->advance.x, 0) << c;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
