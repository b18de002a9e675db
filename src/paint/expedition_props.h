// The expedition sites' own pictures: the props the explorers dig at (toadstools, ferns, berry bushes,
// rocks, reeds, logs, crystals, nests), the pines of the Deep Woods, the glowing egg a nest holds and an
// explorer carries home, and the little flowers of the Riverbank meadow. Each is a pure function of its
// arguments, so the expedition view can keep them in the layer cache.
#pragma once

#include <cstdint>

#include "gfx/draw_list.h"

namespace wendle {

// A prop of one of the kinds of expedition_scene.h with its foot at (x, y) and scale s; trees, pines and
// lily pads are the view's own and, like any unknown kind, draw nothing here. A nest that is not yet
// `taken` still holds its egg.
void draw_expedition_prop(DrawList& list, std::uint8_t kind, bool taken, float s, float x, float y);

// Shadow, outlined trunk and three outlined tiers, foot at (x, y).
void draw_pine(DrawList& list, float s, float x, float y);

// A warm glow, the outlined egg and its three spots, centred on (x, y) at scale c.
void draw_glowing_egg(DrawList& list, float x, float y, float c);

// Colour 0 yellow, 1 pink, 2 lilac, 3 (and anything above) white; the head leans `sway` sideways.
void draw_bank_flower(DrawList& list, std::uint32_t colour, float sway, float x, float y);

}  // namespace wendle
