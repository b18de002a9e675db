// The flat building pictures of the build cards. Every number is a whole design value times 10/9 (a few
// are halves), so the pictures line up with the 100-unit picture box.
#include <array>

#include "gfx/shape_words.h"
#include "paint/decorations.h"
#include "paint/icons.h"
#include "paint/materials.h"
#include "ui/panels.h"
#include "ui/theme.h"

namespace wendle {

namespace {

// Draws a small flat picture for a building kind out of a handful of primitive shapes.
// draw_building_icon wraps the draw list and the picture's centre in an Icon and hands it to the
// drawing function of the kind; the Icon's helpers add the centre to the offsets they are given
// and push the shapes onto the list. The order of calls is the stacking order, so later shapes
// cover earlier ones. Offsets and sizes mostly pass through d, which turns 34 into about 37.8,
// while backing and some corner radii are given directly.
constexpr float d(float design) { return design * 10.0f / 9.0f; }
// A dark backing shape is the shape grown by this much.
constexpr float backing = 3.0f;

// A pen for one picture: u and v are offsets from the centre (x, y), with v growing downwards, so
// a roof has negative v. It holds the caller's draw list by reference and must not outlive it. The
// overloads with one colour pass it as both top and bottom.
struct Icon {
  DrawList& list;
  float x, y;
  void ellipse(float u, float v, float rx, float ry, const Rgba& top, const Rgba& bottom, float turn = 0.0f) const {
    push_plain(list, ellipse_desc(x + u, y + v, rx, ry, turn), top, bottom);
  }
  void ellipse(float u, float v, float rx, float ry, const Rgba& c, float turn = 0.0f) const {
    ellipse(u, v, rx, ry, c, c, turn);
  }
  // Here a radius follows its own point, while capsule_desc takes both points first and the radii
  // last. Unequal radii make a taper, as in the nest's post from d(5) to d(4).
  void capsule(float u0, float v0, float r0, float u1, float v1, float r1, const Rgba& top, const Rgba& bottom) const {
    push_plain(list, capsule_desc(x + u0, y + v0, x + u1, y + v1, r0, r1), top, bottom);
  }
  void capsule(float u0, float v0, float r0, float u1, float v1, float r1, const Rgba& c) const {
    capsule(u0, v0, r0, u1, v1, r1, c, c);
  }
  void stick(float u0, float v0, float u1, float v1, float r, const Rgba& c) const { capsule(u0, v0, r, u1, v1, r, c); }
  void triangle(float u0, float v0, float u1, float v1, float u2, float v2, float round, const Rgba& top,
                const Rgba& bottom) const {
    push_plain(list, triangle_desc(x + u0, y + v0, x + u1, y + v1, x + u2, y + v2, round), top, bottom);
  }
  void triangle(float u0, float v0, float u1, float v1, float u2, float v2, float round, const Rgba& c) const {
    triangle(u0, v0, u1, v1, u2, v2, round, c, c);
  }
  // Takes the centre and half sizes, unlike rect, which takes the top left corner and full sizes:
  // the well's box at d(17) with half height d(13) spans d(4) to d(30).
  void box(float u, float v, float hw, float hh, float corner, const Rgba& top, const Rgba& bottom) const {
    push_plain(list, box_desc(x + u, y + v, hw, hh, corner), top, bottom);
  }
  void curve(float su, float sv, float cu, float cv, float eu, float ev, float w0, float w1, const Rgba& c) const {
    push_plain(list, bezier_desc(x + su, y + sv, x + cu, y + cv, x + eu, y + ev, w0, w1), c);
  }
  void rect(float left, float top, float w, float h, float r, const Rgba& c) const {
    push_rounded_rect(list, x + left, y + top, w, h, r, c);
  }
};

const Rgba dark_brown = rgb8(33, 28, 23);

void den(const Icon& i) {
  // The backing goes first and sticks out 3 units all round, which leaves a dark outline once the
  // mound covers its middle.
  i.ellipse(0, 0, d(34) + backing, d(24) + backing, dark_brown);
  i.ellipse(0, 0, d(34), d(24), earth, earth_shade);
  i.ellipse(d(6), d(8), d(11), d(12), doorway_dark);
  i.ellipse(0, -d(20), d(22), d(6), turf);
}

void nest(const Icon& i) {
  i.capsule(0, d(28), d(5), 0, 0, d(4), timber_shade);
  i.ellipse(0, 0, d(32) + backing, d(14) + backing, dark_brown);
  i.ellipse(0, 0, d(32), d(14), wicker, wicker_shade);
  i.ellipse(0, -d(6), d(22), d(5), wicker_hollow);
}

void farm(const Icon& i) {
  i.rect(-d(34), -d(20), d(68), d(40), 6.0f, rgb8(140, 98, 57));
  // Four stalks 16 design units apart, even about the centre; a head is drawn after its stalk and
  // hides the upper end.
  for (const float u : {-d(24), -d(8), d(8), d(24)}) {
    i.capsule(u, d(10), d(2.5f), u, -d(14), d(2), leaf_green);
    i.ellipse(u, -d(16), d(5), d(7), rgb8(255, 194, 52));
  }
}

void hatchery(const Icon& i) {
  i.ellipse(0, d(12), d(34), d(14), pale_wood, pale_wood_shade);
  // The eggs are 16 design units wide but stand 12 apart, so neighbours overlap by 4. Coming after
  // the tray, they stand in front of it.
  for (const float u : {-d(12), 0.0f, d(12)}) i.ellipse(u, 0, d(8), d(11), rgb8(245, 234, 210));
}

void storehouse(const Icon& i) {
  i.rect(-d(26), -d(8), d(52), d(32), 4.0f, weatherboard);
  // The roof's base at -6 lies 2 design units below the top of the wall at -8, so no gap shows
  // between them.
  i.triangle(-d(32), -d(6), d(32), -d(6), 0, -d(30), 2.0f, roof_tile);
  i.rect(-d(7), d(6), d(14), d(18), 2.0f, door_wood);
}

void wishing_well(const Icon& i) {
  i.stick(-d(22), d(14), -d(22), -d(22), d(3), painted_wood_shade);
  i.stick(d(22), d(14), d(22), -d(22), d(3), painted_wood_shade);
  i.triangle(-d(34), -d(20), d(34), -d(20), 0, -d(40), 2.0f, rgb8(192, 80, 74));
  i.box(0, d(17), d(28), d(13), d(8), rgb8(176, 183, 190), rgb8(119, 127, 135));
  i.ellipse(0, d(6), d(24), d(7), deep_water);
  // draw_goods_icon isn't a helper of Icon, so the centre is added by hand.
  draw_goods_icon(i.list, 3, i.x, i.y - d(6), d(7));
}

void pond(const Icon& i) {
  i.ellipse(0, 0, d(38), d(21), shore_sand);
  i.ellipse(0, 0, d(32), d(16), water, deep_water);
  i.ellipse(-d(12), d(2), d(9), d(5), leaf_green);
  i.ellipse(d(8), -d(6), d(10), d(2.5f), {1.0f, 1.0f, 1.0f, 0.35f});
}

void trail_post(const Icon& i) {
  i.capsule(0, d(30), d(4), 0, -d(28), d(3.5f), timber_shade);
  i.rect(-d(6), -d(24), d(34), d(14), 3.0f, pale_wood);
  // The arrow head begins 2 design units inside the board's right end at 28, and both are centred
  // on -17, so they read as one sign.
  i.triangle(d(26), -d(29), d(26), -d(5), d(38), -d(17), 1.0f, pale_wood);
  i.rect(-d(30), d(4), d(22), d(22), d(6), green_canvas);
}

void slide(const Icon& i) {
  i.stick(-d(30), d(30), -d(30), -d(30), d(3), painted_wood_shade);
  i.stick(-d(18), d(30), -d(18), -d(30), d(3), painted_wood_shade);
  for (const float v : {-d(16), 0.0f, d(16)}) i.stick(-d(30), v, -d(18), v, d(2), painted_wood_shade);
  i.curve(-d(16), -d(26), d(2), d(10), d(32), d(28), d(7), d(7), red_paint);
}

void swing_set(const Icon& i) {
  i.stick(-d(32), -d(28), d(32), -d(28), d(3.5f), blue_paint_shade);
  // Both legs of a pair start at one point on the bar and spread 8 design units to either side,
  // from 30 to 22 and 38.
  i.stick(-d(30), -d(28), -d(38), d(30), d(3), blue_paint_shade);
  i.stick(-d(30), -d(28), -d(22), d(30), d(3), blue_paint_shade);
  i.stick(d(30), -d(28), d(22), d(30), d(3), blue_paint_shade);
  i.stick(d(30), -d(28), d(38), d(30), d(3), blue_paint_shade);
  for (const float u : {-d(12), d(12)}) {
    i.stick(u, -d(26), u, d(12), d(1.2f), dark_rope);
    i.rect(u - d(8), d(10), d(16), d(5), 2.0f, yellow_paint);
  }
}

void seesaw(const Icon& i) {
  i.triangle(-d(12), d(26), d(12), d(26), 0, d(6), 2.0f, steel, steel_shade);
  // The middle of the plank is ((-36 + 36) / 2, (16 - 4) / 2) = (0, 6), the tip of the stand.
  // Moving one end without the other takes the plank off the tip.
  i.stick(-d(36), d(16), d(36), -d(4), d(5), yellow_paint);
}

void tetherball(const Icon& i) {
  i.ellipse(0, d(30), d(12), d(4), steel_shade);
  i.stick(0, d(30), 0, -d(32), d(2.8f), steel);
  i.stick(0, -d(30), d(18), -d(2), d(1.2f), rope);
  i.ellipse(d(21), d(2), d(10), d(10), yellow_rubber, yellow_rubber_shade);
}

void sandbox(const Icon& i) {
  i.box(0, d(18), d(34), d(12), d(5), painted_wood, painted_wood_shade);
  i.ellipse(0, d(18), d(28), d(7), sand);
  i.triangle(-d(12), d(16), d(12), d(16), 0, -d(10), d(3), sand_shade);
  i.stick(0, -d(10), 0, -d(24), d(1.2f), dowel);
  i.triangle(0, -d(24), d(10), -d(20), 0, -d(16), 1.0f, red_paint);
}

void pottery_wheel(const Icon& i) {
  i.capsule(0, d(26), d(6), 0, d(6), d(5), rgb8(165, 106, 56));
  i.ellipse(0, d(6), d(26), d(7), galvanised, galvanised_shade);
  i.capsule(0, d(2), d(13), 0, -d(22), d(9), rgb8(196, 98, 58), rgb8(142, 58, 30));
}

void tree_nursery(const Icon& i) {
  const Rgba leaf = rgb8(90, 174, 76);
  i.rect(-d(34), -d(18), d(34), d(34), 3.0f, rgb8(143, 182, 126));
  i.triangle(-d(40), -d(16), d(6), -d(16), -d(17), -d(36), 2.0f, roof_tile);
  i.rect(-d(22), -d(2), d(10), d(18), 2.0f, door_wood);
  i.rect(d(10), d(12), d(22), d(16), 3.0f, rgb8(217, 119, 74));
  i.capsule(d(21), d(12), d(2), d(21), -d(20), d(1.5f), timber_shade);
  i.ellipse(d(14), -d(8), d(7), d(4), leaf, -0.56f);
  i.ellipse(d(28), -d(12), d(7), d(4), leaf, 0.56f);
  i.ellipse(d(21), -d(22), d(7), d(4), leaf);
}

// The decorations look as in mid-Summer whatever the season outside.
void decoration(const Icon& i, BuildingKind kind, float foot, float scale) {
  draw_decoration(i.list, kind, i.x, i.y + foot, scale, 0.5f, Season::Summer);
}

void campfire(const Icon& i) {
  decoration(i, BuildingKind::Campfire, d(10), d(1));
  // The flames taper from d(6) at the root to 0.5 at the tip, and follow the decoration so that
  // they lie over it.
  i.curve(-d(7), 0, -d(3), -d(14), -d(7), -d(26), d(6), 0.5f, flame_red);
  i.curve(0, 0, d(4), -d(14), 0, -d(26), d(6), 0.5f, flame_orange);
  i.curve(d(7), 0, d(11), -d(14), d(7), -d(26), d(6), 0.5f, flame_yellow);
}

void bird_feeder(const Icon& i) {
  const Rgba red = rgb8(216, 49, 44);
  decoration(i, BuildingKind::BirdFeeder, d(44), d(0.8f));
  // A darker circle one design unit larger gives the red body an outline of about 1.1 units,
  // thinner than backing.
  i.ellipse(d(12), -d(26), d(7), d(7), rgb8(122, 24, 20));
  i.ellipse(d(12), -d(26), d(6), d(6), red);
  i.triangle(d(8), -d(30), d(14), -d(31), d(10), -d(37), 0.5f, red);
}

}  // namespace

// x and y are the centre of the picture box. A kind without a case, such as Hearth, draws nothing,
// so a new kind needs a case here to get a picture. LampPost needs no function of its own: it is
// the plain decoration with a foot offset and a scale.
void draw_building_icon(DrawList& list, BuildingKind kind, float x, float y) {
  const Icon i{list, x, y};
  switch (kind) {
    case BuildingKind::Den: den(i); return;
    case BuildingKind::Nest: nest(i); return;
    case BuildingKind::Farm: farm(i); return;
    case BuildingKind::Hatchery: hatchery(i); return;
    case BuildingKind::Storehouse: storehouse(i); return;
    case BuildingKind::WishingWell: wishing_well(i); return;
    case BuildingKind::Pond: pond(i); return;
    case BuildingKind::TrailPost: trail_post(i); return;
    case BuildingKind::Slide: slide(i); return;
    case BuildingKind::SwingSet: swing_set(i); return;
    case BuildingKind::Seesaw: seesaw(i); return;
    case BuildingKind::Tetherball: tetherball(i); return;
    case BuildingKind::Sandbox: sandbox(i); return;
    case BuildingKind::PotteryWheel: pottery_wheel(i); return;
    case BuildingKind::TreeNursery: tree_nursery(i); return;
    case BuildingKind::LampPost: decoration(i, BuildingKind::LampPost, d(40), d(0.6f)); return;
    case BuildingKind::Campfire: campfire(i); return;
    case BuildingKind::BirdFeeder: bird_feeder(i); return;
    default: return;
  }
}

}  // namespace wendle
