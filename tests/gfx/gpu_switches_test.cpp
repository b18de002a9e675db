/*
 * Pins down how the switch texts are read: comma-separated lists become pipeline constants set to
 * 0, one text picks the fragment entry point, and a size limit becomes a sprite cache side.
 */
#include <gtest/gtest.h>

#include "gfx/gpu_switches.h"

namespace wendle {
namespace {

std::vector<std::string_view> names(const std::vector<PipelineConstant>& list) {
  std::vector<std::string_view> out;
  for (const PipelineConstant& c : list) {
    // Checked here for each entry, so the list comparisons below need to look only at names.
    EXPECT_EQ(c.value, 0.0);
    out.push_back(c.name);
  }
  return out;
}

TEST(WdOff, ListsAreTrimmedAndCaseSensitive) {
  struct Case {
    const char* text;
    std::vector<std::string_view> shapes;
    std::vector<std::string_view> low;
  };
  // Results come in a fixed order, not the text's: thin,goo,,bezier yields goo, bezier, thin. The
  // low list starts with shade, rim and thin and adds just the listed names not already there, so
  // Rim, which matches nothing, leaves those three.
  const Case cases[] = {
      {" light ,rim", {"USE_LIGHT", "USE_RIM"}, {"USE_SHADE", "USE_RIM", "USE_THIN", "USE_LIGHT"}},
      {"Rim", {}, {"USE_SHADE", "USE_RIM", "USE_THIN"}},
      {"", {}, {"USE_SHADE", "USE_RIM", "USE_THIN"}},
      {"thin,goo,,bezier", {"USE_GOO", "USE_BEZIER", "USE_THIN"}, {"USE_SHADE", "USE_RIM", "USE_THIN", "USE_GOO", "USE_BEZIER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(names(off_constants(c.text)), c.shapes);
    EXPECT_EQ(names(effects_low_constants(c.text)), c.low);
  }
  EXPECT_TRUE(off_list_contains("a, shade\t", "shade"));
  EXPECT_FALSE(off_list_contains("shaded", "shade"));
}

TEST(WdFlat, OnlyExactDiscardDropsFragments) {
  EXPECT_EQ(shapes_fragment_entry(nullptr), "fs_main");
  EXPECT_EQ(shapes_fragment_entry("discard"), "fs_discard");
  EXPECT_EQ(shapes_fragment_entry("Discard"), "fs_flat");
  EXPECT_EQ(shapes_fragment_entry(""), "fs_flat");
  EXPECT_EQ(shapes_fragment_entry("1"), "fs_flat");
}

TEST(SpriteCacheSide, HalvesBelow4096) {
  EXPECT_EQ(sprite_cache_side(2048), 2048u);
  EXPECT_EQ(sprite_cache_side(4095), 2048u);
  EXPECT_EQ(sprite_cache_side(4096), 4096u);
  EXPECT_EQ(sprite_cache_side(16384), 4096u);
}

}  // namespace
}  // namespace wendle
