/*
 * Builds small pictures from a few plain shapes pushed straight onto the draw list, in painter's
 * order: what is pushed later lies on top. Variation comes from a hash of the caller's variant and
 * not from stored state, so equal arguments give an equal picture. Rims are made by pushing a
 * larger copy of a shape under the shape itself.
 */
#include "paint/small_painters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/paint_hash.h"
#include "sim/monster/colour.h"

namespace wendle {
namespace {

struct TuftSeason {
  float hue, saturation, lightness;
};
// Spring, Summer, Fall, Winter: fresh, deeper, straw, pale and grey.
constexpr std::array<TuftSeason, 4> tuft_seasons{{{0.25f, 0.5f, 0.42f},
                                                   {0.27f, 0.45f, 0.36f},
                                                   {0.15f, 0.42f, 0.45f},
                                                   {0.11f, 0.25f, 0.6f}}};

}  // namespace

// Only bit 0 of the list's space is kept, and the additive flag is joined to it; the other bits of
// space do not reach the instance.
void push_glow(DrawList& list, const ShapeDesc& desc, const Rgba& colour, float softness) {
  list.instances.push_back(
      make_shape_instance(desc, colour, colour, (list.space & 1u) | ShapeFlags::additive, softness));
}

void draw_flower(DrawList& list, std::uint32_t kind, float sway, float x, float y) {
  constexpr std::array<float, 5> hues{0.0f, 0.13f, 0.8f, 0.58f, 0.95f};
  const Rgba petal = hsl_to_rgba(hues[kind % 5], 0.75f, 0.75f);
  // The stem goes first so that the petals cover its upper end; sway moves the top and leaves the
  // foot in place.
  push_plain(list, capsule_desc(x, y, x + sway, y - 12.0f, 1.2f, 1.2f), rgb8(79, 138, 60));
  for (int i = 0; i < 5; ++i) {
    const float a = two_pi * static_cast<float>(i) / 5.0f;
    // Petals sit 4 from the centre, 72 degrees apart, which puts neighbours about 4.7 apart; with
    // radius 3 they overlap into a closed ring.
    push_plain(list, circle_desc(x + sway + 4.0f * std::cos(a), y - 14.0f + 4.0f * std::sin(a), 3.0f), petal);
  }
  push_plain(list, circle_desc(x + sway, y - 14.0f, 2.4f), rgb8(255, 224, 102));
}

void draw_grass_tuft(DrawList& list, std::uint32_t variant, float sway, std::uint8_t season, float x, float y) {
  const std::uint32_t e = hash_lowbias(variant * 977u + 11u);
  const TuftSeason& look = tuft_seasons[std::min<std::size_t>(season, tuft_seasons.size() - 1)];
  // For units from 0 to 1 the hue moves by at most 0.03 either way and the lightness rises by at
  // most 0.08.
  const Rgba colour = hsl_to_rgba(look.hue + (lowbias_unit(e + 3u) - 0.5f) * 0.06f, look.saturation,
                                  look.lightness + lowbias_unit(e + 4u) * 0.08f);
  for (int i = -1; i <= 1; ++i) {
    const float fi = static_cast<float>(i);
    // j runs 0 to 2, so the blades' hash offsets stay clear of 3 and 4, which the colour uses.
    const auto j = static_cast<std::uint32_t>(i + 1);
    const float tip_y = y - 17.0f - 4.0f * lowbias_unit(e + j);
    push_plain(list, capsule_desc(x + 5.0f * fi, y, x + 11.0f * fi + sway, tip_y, 2.2f, 0.5f), colour);
  }
}

void draw_pebble(DrawList& list, float x, float y, float radius, const Rgba& fill, const Rgba& ring) {
  const ShapeDesc oval{ShapeTag::ellipse, {0.0f, x, y, radius, 0.6f * radius}};
  // The rim is a fixed 2 units whatever the radius, and must go under the fill.
  push_plain(list, inflate_shape(oval, 2.0f), ring);
  push_plain(list, oval, fill);
}

void draw_buckeye(DrawList& list, float x, float y, float scale) {
  const float c = scale;
  // Here the rim scales with the nut: 9.0 against 7.5 leaves 1.5 x scale.
  push_plain(list, circle_desc(x, y, 9.0f * c), outline_colour);
  push_plain(list, circle_desc(x, y, 7.5f * c), rgb8(154, 90, 44), rgb8(90, 48, 22));
  push_plain(list, {ShapeTag::ellipse, {0.0f, x, y + 2.5f * c, 4.5f * c, 3.0f * c}}, rgb8(217, 192, 142));
  push_plain(list, circle_desc(x - 2.5f * c, y - 3.0f * c, 1.8f * c), {1.0f, 1.0f, 1.0f, 0.6f});
}

void draw_heart(DrawList& list, float x, float y, float size, const Rgba& colour) {
  const float c = size;
  // The lobes reach 0.5 + 0.62 = 1.12 x size to either side, just past the triangle's upper
  // corners at 1.08.
  push_plain(list, circle_desc(x - 0.5f * c, y - 0.2f * c, 0.62f * c), colour);
  push_plain(list, circle_desc(x + 0.5f * c, y - 0.2f * c, 0.62f * c), colour);
  push_plain(list,
             {ShapeTag::triangle,
              {0.05f * c, x - 1.08f * c, y - 0.05f * c, x + 1.08f * c, y - 0.05f * c, x, y + 1.05f * c}},
             colour);
}

void draw_pot(DrawList& list, float x, float y, float scale) {
  const float c = scale;
  const ShapeDesc body = box_desc(x, y - 6.0f * c, 11.0f * c, 8.0f * c, std::min({3.0f * c, 11.0f * c, 8.0f * c}));
  push_plain(list, inflate_shape(body, 2.0f), outline_colour);
  push_plain(list, body, rgb8(217, 119, 74), rgb8(164, 80, 44));
  push_plain(list, box_desc(x, y - 14.0f * c, 13.0f * c, 3.0f * c, std::min({2.0f * c, 13.0f * c, 3.0f * c})),
             rgb8(229, 138, 90));
}

void draw_music_note(DrawList& list, float x, float y, float scale, const Rgba& colour) {
  const float c = scale;
  // The stem stands 7.5 x scale right of the head's centre, and the flag starts at the stem's top,
  // 30 x scale up; move one and the others must follow.
  const std::array<ShapeDesc, 3> parts{
      ShapeDesc{ShapeTag::ellipse, {-0.35f, x, y, 9.0f * c, 6.5f * c}},
      capsule_desc(x + 7.5f * c, y - 2.0f * c, x + 7.5f * c, y - 30.0f * c, 2.0f * c, 2.0f * c),
      ShapeDesc{ShapeTag::bezier,
                {2.4f * c, 1.2f * c, x + 7.5f * c, y - 30.0f * c, x + 18.0f * c, y - 22.0f * c, x + 15.0f * c,
                 y - 12.0f * c}}};
  // All outlines first, so the three parts share one outline.
  for (const ShapeDesc& p : parts) push_plain(list, inflate_shape(p, 1.6f * c), outline_colour);
  for (const ShapeDesc& p : parts) push_plain(list, p, colour);
}

}  // namespace wendle
