// The painters' three unit-number conventions, pinned by values worked out apart from this code: if one
// drifts or two are swapped, every scene and pattern on screen moves.
#include <gtest/gtest.h>

#include "paint/paint_hash.h"

namespace wendle {
namespace {

struct Pin {
  std::uint32_t input;
  std::uint32_t top_bits;  // the expected unit is top_bits / 2^24
};

float unit(std::uint32_t top_bits) { return static_cast<float>(top_bits) / 16777216.0f; }

TEST(PaintHash, LowbiasUnitPinned) {
  const Pin pins[] = {{0, 0}, {1, 6850960}, {12345, 9514748}, {0xffffffffu, 6776962}};
  for (const Pin& p : pins) EXPECT_EQ(lowbias_unit(p.input), unit(p.top_bits)) << p.input;
}

TEST(PaintHash, TreeUnitPinned) {
  const Pin pins[] = {{0, 0}, {1, 5829961}, {12345, 9055663}, {0xffffffffu, 2983491}};
  for (const Pin& p : pins) EXPECT_EQ(tree_unit(p.input), unit(p.top_bits)) << p.input;
}

TEST(PaintHash, KeyUnitPinned) {
  struct KeyPin {
    std::uint32_t key, j, top_bits;
  };
  // u(0) from the three-multiply hash of the key; later ones from lowbias of lowbias(key) + j, wrapping.
  const KeyPin pins[] = {{7, 0, 5549290}, {7, 1, 8708068}, {7, 2, 14799360}, {0xffffffffu, 3, 7685826},
                         {12345, 5, 1664645}};
  for (const KeyPin& p : pins) EXPECT_EQ(key_unit(p.key, p.j), unit(p.top_bits)) << p.key << " " << p.j;
}

TEST(PaintHash, ConventionsAreNotInterchangeable) {
  EXPECT_NE(lowbias_unit(1), tree_unit(1));
  EXPECT_EQ(key_unit(1, 0), tree_unit(1));
  EXPECT_NE(key_unit(1, 1), lowbias_unit(2));
}

}  // namespace
}  // namespace wendle
