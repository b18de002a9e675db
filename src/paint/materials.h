// What the village is made of, one name for each colour, so that a building in the world and its picture
// on the build card are painted in the same stuff and a retouched material changes everywhere at once.
// A material drawn light to dark has its light colour under the plain name and its dark one as _shade.
// Colours only one painter uses stay with that painter.
#pragma once

#include "base/rgba.h"
#include "gfx/shape_words.h"

namespace wendle {

// Wood. The painted kind is the play equipment's, the decorations' and the signs'; timber is the rough
// posts and the Hemlock's trunk; roundwood the unbarked poles, fence posts and building-site stakes; bark
// the outside of logs and piles.
inline constexpr Rgba painted_wood = rgb8(201, 138, 82);
inline constexpr Rgba painted_wood_shade = rgb8(142, 90, 48);
inline constexpr Rgba timber = rgb8(160, 106, 62);
inline constexpr Rgba timber_shade = rgb8(111, 70, 38);
inline constexpr Rgba roundwood = rgb8(138, 90, 51);
inline constexpr Rgba bark = rgb8(90, 58, 34);
inline constexpr Rgba pale_wood = rgb8(224, 184, 116);
inline constexpr Rgba pale_wood_shade = rgb8(167, 125, 65);
inline constexpr Rgba weatherboard = rgb8(192, 138, 85);
inline constexpr Rgba weatherboard_shade = rgb8(142, 96, 55);
inline constexpr Rgba door_wood = rgb8(74, 47, 26);
// The thin turned rods that carry flags.
inline constexpr Rgba dowel = rgb8(106, 74, 42);

inline constexpr Rgba roof_tile = rgb8(201, 86, 63);
inline constexpr Rgba roof_tile_shade = rgb8(143, 53, 38);

// The woven bowl of a nest and the dark inside it.
inline constexpr Rgba wicker = rgb8(210, 164, 100);
inline constexpr Rgba wicker_shade = rgb8(143, 101, 52);
inline constexpr Rgba wicker_hollow = rgb8(90, 61, 31);

// A burrow's mound, the grass on top of it and the dark of its way in.
inline constexpr Rgba earth = rgb8(156, 122, 79);
inline constexpr Rgba earth_shade = rgb8(110, 82, 51);
inline constexpr Rgba turf = rgb8(109, 171, 82);
inline constexpr Rgba doorway_dark = rgb8(43, 29, 18);

inline constexpr Rgba leaf_green = rgb8(79, 154, 58);
// The travellers' pack at the foot of the Trail Post.
inline constexpr Rgba green_canvas = rgb8(143, 191, 90);

inline constexpr Rgba water = rgb8(92, 179, 214);
inline constexpr Rgba deep_water = rgb8(47, 120, 168);
inline constexpr Rgba shore_sand = rgb8(210, 192, 142);
// The play sand of the sandbox and of the patches under the play equipment.
inline constexpr Rgba sand = rgb8(238, 219, 159);
inline constexpr Rgba sand_shade = rgb8(220, 194, 127);

// The metal of the play equipment: steel for the stands, poles and handles, and for the Bubble Machine's
// pipe and wheels; the paler galvanised kind for the Tetherball's foot and the Pottery Wheel's turntable.
inline constexpr Rgba steel = rgb8(154, 161, 168);
inline constexpr Rgba steel_shade = rgb8(106, 113, 120);
inline constexpr Rgba galvanised = rgb8(180, 185, 189);
inline constexpr Rgba galvanised_shade = rgb8(135, 141, 147);

// The gloss paints of the play equipment; the red one also tops the fishing float.
inline constexpr Rgba red_paint = rgb8(232, 88, 74);
inline constexpr Rgba yellow_paint = rgb8(242, 179, 61);
inline constexpr Rgba yellow_paint_shade = rgb8(209, 138, 31);
inline constexpr Rgba blue_paint = rgb8(90, 163, 232);
inline constexpr Rgba blue_paint_shade = rgb8(47, 111, 184);

// The Tetherball's cord and ball, and the swings' ropes.
inline constexpr Rgba rope = rgb8(244, 234, 210);
inline constexpr Rgba dark_rope = rgb8(74, 58, 42);
inline constexpr Rgba yellow_rubber = rgb8(244, 224, 74);
inline constexpr Rgba yellow_rubber_shade = rgb8(216, 168, 32);

// The Hearth's and the Campfire's flames, in the village and on the build card.
inline constexpr Rgba flame_red = rgb8(255, 106, 43);
inline constexpr Rgba flame_orange = rgb8(255, 165, 58);
inline constexpr Rgba flame_yellow = rgb8(255, 214, 90);

}  // namespace wendle
