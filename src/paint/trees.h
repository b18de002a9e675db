// The trees of the six species through their seasons: the look a tree's seed fixes, the colours and
// fallen leaves of the moment, and the trunk, canopy and icon painters.
//
// Every painter here is a pure function of its arguments (no clock, no game state): the world painter
// keeps a tree's trunk and canopy as separate pictures in the layer cache and reuses them while the
// arguments stay the same. Sizes are in units of the tree scale c; the foot point is where the trunk
// meets the ground.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/draw_list.h"
#include "gfx/shape_words.h"
#include "sim/village/calendar.h"

namespace wendle {

// The ground shadow under trees, stumps and rocks.
inline constexpr Rgba ground_shadow{0.0f, 0.1f, 0.0f, 0.25f};

// How one tree looks, fixed by its seed (the node id) and species.
struct TreeLook {
  Rgba leaf_light{};    // top of every canopy blob in Summer
  Rgba leaf_mid{};      // bottom of every canopy blob
  Rgba leaf_dark{};     // canopy outline
  Rgba autumn_light{};  // blended into the leaf colours as they turn
  Rgba autumn_mid{};
  Rgba autumn_dark{};
  float leaf_out = 0.0f;        // Spring progress when the leaves come out: 0.02 .. 0.14
  float turn_start = 0.0f;      // Fall progress when the leaves begin to turn: 0.04 .. 0.44
  float drop_start = 0.0f;      // Fall progress when they begin to drop: 0.72 .. 0.87
  Rgba bark_light{};            // trunk top, branches, twigs
  Rgba bark_dark{};             // trunk foot, sapling stem
  float trunk_height = 0.0f;    // trunk top above the foot, in units of the tree scale
  float lean = 0.0f;            // sideways offset of the trunk top, units of the tree scale
  float mirror = 1.0f;          // +1 or -1: flips the canopy and branch layouts
  std::uint32_t look_seed = 0;  // keys every detail the painters hash
  std::uint8_t species = 0;     // TreeSpecies 0-5
  friend bool operator==(const TreeLook&, const TreeLook&) = default;
};

struct CanopyColours {
  Rgba light{};  // blob tops
  Rgba mid{};    // blob bottoms
  Rgba dark{};   // outline
  friend bool operator==(const CanopyColours&, const CanopyColours&) = default;
};

// The species a natural tree grows as, from its pick unit e in [0, 1): the cut points make Sugar Maples
// the commonest and Tulip Trees the rarest.
std::uint8_t tree_species_pick(float e);

// Species 0-5 is kept; 6 (a natural tree) or any byte past the table picks one from the seed.
TreeLook tree_palette(std::uint32_t seed, std::uint8_t species);

// None while the tree stands bare (early Spring, late Fall, Winter); Hemlock is always green.
std::optional<CanopyColours> canopy_colours(const TreeLook& look, float progress, Season season);

// Groups of four fallen leaves under the tree, 0..5; only in Fall and never under a Hemlock.
std::uint32_t fallen_leaf_count(const TreeLook& look, float progress, Season season);

// Shadow, trunk, Sycamore branches and bark, fallen leaves and Buckeye nuts. `sway` moves the trunk top
// sideways (0 for the cached picture).
void draw_tree_trunk(DrawList& list, float x, float y, float c, const TreeLook& look, float sway, float progress,
                     Season season);

// The canopy for the season: leaves, Hemlock tiers or bare branches, with snow, buds, Buckeye candles
// and Sycamore seed balls. `fullness` (0..1, the wood left) sets the canopy's size.
void draw_tree_canopy(DrawList& list, float x, float y, float c, float fullness, const TreeLook& look, float progress,
                      Season season);

// The branches a bare canopy shows, with Spring buds at the twig ends when asked.
void draw_bare_branches(DrawList& list, float x, float y, float c, const TreeLook& look, bool buds);

// A Sycamore's hanging seed balls around the canopy centre (cx, cy); `spread` scales their height.
void draw_seed_balls(DrawList& list, float cx, float cy, float c, float spread, float mirror, std::uint32_t seed);

// The species' tree in midsummer, always from the same seed; a silhouette is drawn in dark greens for a
// species the player has not grown yet.
void draw_tree_icon(DrawList& list, std::uint8_t species, float x, float y, float c, bool silhouette);

}  // namespace wendle
