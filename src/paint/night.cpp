/*
 * Pushes the late layers into one draw list in a fixed order: building lights and fireflies,
 * lanterns, fireworks, snow, then music notes, so later layers cover earlier ones.
 * paint_night_and_weather is the way in and hands each lantern and burst to its own painter.
 * Nothing is remembered between frames: positions and fades are worked out afresh from a clock, an
 * age or a hash of a seed, so the same state gives the same picture. The night level scales the
 * lights and fireflies only.
 */
#include "paint/night.h"

#include <cmath>

#include "base/numeric.h"
#include "gfx/shape_words.h"
#include "paint/paint_hash.h"
#include "paint/small_painters.h"
#include "sim/monster/colour.h"
#include "sound/music/tunes.h"

namespace wendle {
namespace {

void glow_circle(DrawList& list, float x, float y, float r, const Rgba& c, float softness) {
  push_glow(list, circle_desc(x, y, r), c, softness);
}

// The Hearth glows in any state, while the other three kinds stay dark until finished. Every alpha
// carries n, so the lights come up gradually with the night.
void paint_building_light(DrawList& list, const Building& b, float n) {
  const float x = b.x, y = b.y;
  switch (b.kind) {
    case BuildingKind::Hearth: glow_circle(list, x, y - 30.0f, 50.0f, Rgba{1.0f, 0.75f, 0.3f, 0.6f * n}, 40.0f); break;
    case BuildingKind::Den:
      if (!is_finished(b)) return;
      // The offset grows with the den, so the glow stays at the same place on a den of any size.
      glow_circle(list, x + 11.6f * b.size, y - 11.6f * b.size, 30.0f, Rgba{1.0f, 0.7f, 0.3f, 0.5f * n}, 22.0f);
      break;
    case BuildingKind::LampPost:
      if (!is_finished(b)) return;
      glow_circle(list, x, y - 108.0f, 34.0f, Rgba{1.0f, 0.85f, 0.5f, 0.55f * n}, 30.0f);
      push_glow(list, ellipse_desc(x, y, 90.0f, 34.0f), Rgba{1.0f, 0.8f, 0.45f, 0.28f * n}, 30.0f);
      break;
    case BuildingKind::Campfire:
      if (!is_finished(b)) return;
      glow_circle(list, x, y - 18.0f, 44.0f, Rgba{1.0f, 0.7f, 0.3f, 0.55f * n}, 34.0f);
      push_glow(list, ellipse_desc(x, y, 150.0f, 60.0f), Rgba{1.0f, 0.65f, 0.3f, 0.25f * n}, 40.0f);
      break;
    default: break;
  }
}

// The hash numbers fix each firefly's place, speed and phase. Places are fractions of the visible
// rectangle, so the swarm follows the camera and its density on screen stays the same at any zoom.
void paint_fireflies(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const WorldRect v = visible_world_rect(state.camera);
  for (std::uint32_t i = 0; i < 60; ++i) {
    const std::uint32_t k = frame.seed_lo + 977u * i;
    const float a = two_pi * key_unit(k, 3) + (0.4f + 0.6f * key_unit(k, 2)) * frame.t;
    const float x = v.x + v.w * key_unit(k, 0) + 30.0f * std::sin(a);
    const float y = v.y + v.h * key_unit(k, 1) + 20.0f * std::cos(1.3f * a);
    const float blink = 0.5f * std::sin(2.0f * a) + 0.5f;
    // Cubing the blink keeps a firefly dim for much of its cycle with short bright peaks: a
    // half-way value of 0.5 gives only 0.125.
    glow_circle(list, x, y, 3.0f, Rgba{0.85f, 1.0f, 0.45f, blink * blink * blink * frame.night}, 6.0f);
  }
}

void paint_night(const GameState& state, const WorldFrame& frame, DrawList& list) {
  const float n = frame.night;
  if (!(n > 0.01f)) return;
  for (const Building& b : state.village.buildings) {
    if (inside_rect(frame.cull, b.x, b.y)) paint_building_light(list, b, n);
  }
  if (!frame.effects_low) paint_fireflies(state, frame, list);
}

void paint_lantern(const WorldFrame& frame, DrawList& list, const Lantern& l) {
  const float a = l.age, p = l.phase, c = l.tint;
  const float px = l.x + 14.0f * std::sin(0.8f * a + p) + l.drift * a;
  const float py = l.y - l.height;
  // The lantern shrinks as it ages, from 1.6 at release to 1.04 at age 26, and every size below is
  // multiplied by z so its parts stay in proportion.
  const float z = 1.6f * (1.0f - 0.35f * a / 26.0f);
  const float g = lantern_fade(a);
  // The flicker stays between 0.7 and 1, and the lantern's own phase keeps several of them from
  // flickering in step.
  const float f = 0.15f * std::sin(p + 11.0f * frame.t) + 0.85f;
  glow_circle(list, px, py, 46.0f * z, Rgba{1.0f, 0.65f, 0.25f, 0.45f * g * f}, 34.0f * z);
  const ShapeDesc paper = box_desc(px, py - z, 14.0f * z, 17.0f * z, 9.0f * z);
  push_plain(list, paper, with_alpha(hsl_to_rgba(c + 0.03f, 0.85f, 0.62f), g));
  push_glow(list, paper, Rgba{1.0f, 0.55f, 0.2f, 0.35f * g * f}, 4.0f * z);
  const Rgba rib = with_alpha(hsl_to_rgba(c + 0.02f, 0.8f, 0.45f), g);
  for (float o : {-6.0f, 4.0f}) {
    push_plain(list, capsule_desc(px - 13.0f * z, py + o * z, px + 13.0f * z, py + o * z, 1.2f * z, 1.2f * z), rib);
  }
  glow_circle(list, px, py + 6.0f * z, 9.0f * z, Rgba{1.0f, 0.9f, 0.5f, 0.9f * g * f}, 6.0f * z);
}

void paint_rocket(DrawList& list, const Burst& b) {
  for (int j = 0; j < 5; ++j) {
    const float fj = static_cast<float>(j);
    // Each dot shows the rocket 0.05 further back in time. The clamp at 0 gathers the tail at the
    // launch point until the rocket is old enough to have one.
    const float p = std::fmin(std::fmax(b.age - 0.05f * fj, 0.0f) / b.fuse, 1.0f);
    // The climb slows towards the top: half-way through the fuse it has covered 0.75 of the rise.
    // At p = 1 it reaches exactly the centre paint_burst uses, so changing one formula alone would
    // make the explosion jump.
    glow_circle(list, b.x + b.drift * p, b.y - b.rise * (1.0f - (1.0f - p) * (1.0f - p)), 5.0f - 0.8f * fj,
                Rgba{1.0f, 0.85f, 0.5f, 0.9f - 0.17f * fj}, 3.0f);
  }
}

float spark_hue(std::uint8_t colour, float h, std::uint32_t k) {
  switch (colour) {
    case 1: return 0.12f;
    // Every other spark takes the opposite hue; fract_f32 brings the sum back into range, so 0.7
    // becomes 0.2.
    case 2: return k % 2u == 0 ? fract_f32(h + 0.5f) : h;
    default: return h;
  }
}

void paint_burst(DrawList& list, const Burst& b) {
  const float cx = b.x + b.drift, cy = b.y - b.rise;
  const float q = b.age - b.fuse;
  const BurstScheme sc = burst_scheme(b.colour);
  // Must agree with the fallback in burst_scheme, or an unknown colour would mix one scheme's
  // numbers with another's hues.
  const std::uint8_t scheme = b.colour <= 3 ? b.colour : 0;
  const float v = nan_clamp(1.0f - q / 2.2f, 0.0f, 1.0f);
  // Sparks shoot out fast and then stall: after 0.5 they have covered about 0.67 of the spread,
  // 173 of 260 in the default scheme, while gravity has pulled them down by 20.
  const float d = (1.0f - std::exp(-2.2f * q)) * sc.spread;
  const float drop = sc.gravity * q * q;
  const float r = std::fmax(4.5f - 2.5f * q / 2.2f, 1.0f);
  for (std::uint32_t k = 0; k < sc.sparks; ++k) {
    const float a = two_pi * static_cast<float>(k) / static_cast<float>(sc.sparks) + 7.0f * b.hue;
    const Rgba e = hsl_to_rgba(spark_hue(scheme, b.hue, k), 0.95f, 0.65f);
    const float px = cx + d * std::cos(a), py = cy + 0.8f * d * std::sin(a) + drop;
    glow_circle(list, px, py, 2.2f * r, with_alpha(e, 0.45f * v), 2.0f * r);
    push_plain(list, circle_desc(px, py, 0.7f * r), Rgba{1.0f, 1.0f, 0.95f, 0.9f * v});
    if (scheme == 1) {
      // The streak begins at 0.8 of the spark's distance; 0.64 is that same 0.8 times the vertical
      // squash of 0.8 used for py.
      push_glow(list, capsule_desc(cx + 0.8f * d * std::cos(a), cy + 0.64f * d * std::sin(a) + 0.7f * drop, px, py, 1.5f, 2.5f),
                with_alpha(e, 0.3f * v), 3.0f);
    }
  }
  // The flash shrinks from 60 to 0 over the first 0.25, and the condition also keeps its radius
  // positive.
  if (q < 0.25f) glow_circle(list, cx, cy, 60.0f * (1.0f - 4.0f * q), Rgba{1.0f, 0.95f, 0.8f, 0.5f}, 40.0f);
}

void paint_snowfall(const WorldFrame& frame, DrawList& list) {
  if (!frame.snow || frame.effects_low) return;
  const WorldRect& v = frame.visible;
  const std::uint32_t n = snowflake_count(frame.seed_lo, frame.t);
  for (std::uint32_t i = 0; i < n; ++i) {
    // A flake's looks depend on its index, not on the count, so when n changes only the
    // highest-numbered flakes come or go.
    const std::uint32_t k = frame.seed_lo ^ (7919u * i);
    const float sway = 14.0f * std::sin(two_pi * key_unit(k, 3) + 0.7f * frame.t);
    const float x = v.x + wrap_into(sway + v.w * key_unit(k, 0), v.w);
    const float fall = (22.0f + 22.0f * key_unit(k, 2)) * frame.t;
    // Wrapping brings a flake that falls out at the bottom back in at the top, so the fall needs
    // no stored positions.
    const float y = v.y + wrap_into(fall + v.h * key_unit(k, 1), v.h);
    const float r = 1.8f + 2.0f * key_unit(k, 4);
    // A darker disc 0.8 wider goes underneath, giving the flake a rim that shows against pale
    // ground.
    push_plain(list, circle_desc(x, y, r + 0.8f), Rgba{0.55f, 0.65f, 0.78f, 0.45f});
    push_plain(list, circle_desc(x, y, r), white_at(0.92f));
  }
}

void paint_dance_notes(const GameState& state, DrawList& list) {
  const std::optional<SongPosition> song = dance_party_song(state.treats);
  if (!song) return;
  const ActiveTreat* party = nullptr;
  for (const ActiveTreat& t : state.treats) {
    if (t.kind == TreatKind::DanceParty) {
      party = &t;
      break;
    }
  }
  if (party == nullptr) return;
  const auto& tunes = tune_table();
  const float bpm = tunes[song->tune % tunes.size()].bpm;
  const auto g = static_cast<std::uint32_t>(song->tune);
  for (std::uint32_t k = 0; k < 10; ++k) {
    // A quarter of the beat count makes one rise last four beats, 2 seconds at 120 bpm, and k / 10
    // spaces the notes evenly through it.
    const float r = fract_f32(static_cast<float>(k) / 10.0f + song->seconds * bpm / 60.0f * 0.25f);
    const float a = two_pi * key_unit(g + 7919u * k, 0);
    const float x = party->x + 330.0f * std::cos(a) + 18.0f * std::sin(6.0f * r + static_cast<float>(k));
    const float y = party->y + 180.0f * std::sin(a) - 160.0f * r - 60.0f;
    // The alpha is 0 at both ends of the rise and peaks at r = 1/6, which hides the jump from the
    // top back to the start.
    const Rgba c = with_alpha(hsl_to_rgba(key_unit(99u + k, 0), 0.75f, 0.68f),
                              nan_clamp(std::fmin(5.0f * r, 1.0f - r), 0.0f, 1.0f));
    draw_music_note(list, x, y, 1.3f, c);
  }
}

}  // namespace

BurstScheme burst_scheme(std::uint8_t colour) {
  switch (colour) {
    case 3: return {40, 330.0f, 70.0f};
    case 1: return {28, 200.0f, 140.0f};
    default: return {32, 260.0f, 80.0f};  // schemes 2 and 0, and any colour past the table
  }
}

std::uint32_t snowflake_count(std::uint32_t seed_lo, float t) {
  // The wave runs between 0.1 and 1, so it never reaches zero; one full swell takes about 483
  // units of t.
  const float wave = 0.45f * std::sin(0.001f * static_cast<float>(seed_lo) + 0.013f * t) + 0.55f;
  return saturate_cast<std::uint32_t>(std::floor(wave * 150.0f));
}

float wrap_into(float v, float m) {
  // fmod keeps the sign of v, so -3 in a width of 10 gives -3 and is then raised to 7. m must not
  // be 0, which has no remainder.
  const float r = std::fmod(v, m);
  return r < 0.0f ? r + std::fabs(m) : r;
}

float lantern_fade(float age) {
  // Fully visible from age 0.5 to 20, then down evenly: 0.5 at 23 and 0 from 26 on.
  return std::fmin(2.0f * age, 1.0f) * nan_clamp(1.0f - (age - 20.0f) / 6.0f, 0.0f, 1.0f);
}

void paint_night_and_weather(const GameState& state, const WorldFrame& frame, DrawList& list) {
  paint_night(state, frame, list);
  for (const Lantern& l : state.lanterns) paint_lantern(frame, list, l);
  for (const Burst& b : state.bursts) {
    // A burst with no fuse goes straight to paint_burst from age 0, so paint_rocket's division by
    // the fuse is not reached.
    if (b.age < b.fuse) {
      paint_rocket(list, b);
    } else {
      paint_burst(list, b);
    }
  }
  paint_snowfall(frame, list);
  paint_dance_notes(state, list);
}

}  // namespace wendle
