// A monster's 64 genes and the body they express: segments, head, eyes, horns, limbs, colours, how it
// stands and moves, and the abilities that decide its work. Expression is deterministic and draws nothing;
// the genome is what is saved and bred, the body plan is made again whenever a monster is made or loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/monster/colour.h"
#include "sim/monster/fixed_list.h"
#include "sim/rng.h"
#include "sim/village/building_kind.h"

namespace wendle {

// Defined with the monster record (sim/monster/creature.h), which includes this header.
enum class Job : std::uint8_t;

inline constexpr std::size_t gene_count = 64;

// Every gene is an f32 in [0, 1]. Genes from save files or breeding go through clamp_gene first.
struct Genome {
  std::array<float, gene_count> genes{};
  friend bool operator==(const Genome&, const Genome&) = default;
};

// NaN and infinities become 0, everything else is clamped to [0, 1].
float clamp_gene(float g);
Genome clamp_genome(const Genome& genome);

enum class LimbKind : std::uint8_t { Legs = 0, Arms = 1, Tentacles = 2, Wings = 3 };

enum class Gait : std::uint8_t {
  Walker = 0,     // has legs
  Tentacled = 1,  // tentacles, no legs
  Flier = 2,      // wings only
  Wriggler = 3,   // 2-4 segments, no limbs, gene 29 above 0.4
  Inchworm = 4,   // 2-4 segments, no limbs, gene 29 at most 0.4
  Hopper = 5,     // one segment, no limbs
  Goo = 6,
};

enum class Pattern : std::uint8_t { Plain = 0, Spots = 1, Stripes = 2, Patches = 3 };

enum class DurivovClass : std::uint8_t { Land = 0, Water = 1, Winged = 2 };

// Lengths are world units from the body origin; x points the way the monster faces, y points down.
struct BodySegment {
  float x = 0.0f;
  float y = 0.0f;
  float rx = 0.0f;  // half length along the segment
  float ry = 0.0f;  // half height
  float rotation = 0.0f;
  friend bool operator==(const BodySegment&, const BodySegment&) = default;
};

struct Eye {
  float x = 0.0f;  // from the head centre
  float y = 0.0f;
  float radius = 0.0f;
  float stalk = 0.0f;  // 0 for none
  friend bool operator==(const Eye&, const Eye&) = default;
};

struct Horn {
  float x = 0.0f;  // from the head centre
  float y = 0.0f;
  float length = 0.0f;
  float tilt = 0.0f;  // -1..1
  friend bool operator==(const Horn&, const Horn&) = default;
};

// One record stands for a pair: the near and the far side of the body.
struct Limb {
  float root_x = 0.0f;
  float root_y = 0.0f;
  std::uint64_t pieces = 0;  // bones 2 or 3; tentacle pieces 6-10
  std::uint64_t slot = 0;    // genome slot 0-3 it came from
  float length = 0.0f;
  float thickness = 0.0f;
  float style = 0.0f;  // the slot's seventh gene
  LimbKind kind = LimbKind::Legs;
  friend bool operator==(const Limb&, const Limb&) = default;
};

struct Tail {
  float tail_length = 0.0f;
  float tail_width = 0.0f;
  friend bool operator==(const Tail&, const Tail&) = default;
};

inline constexpr std::size_t max_segments = 4;
inline constexpr std::size_t max_eyes = 4;
inline constexpr std::size_t max_horns = 2;
inline constexpr std::size_t max_limbs = 4;

using LimbList = FixedList<Limb, max_limbs>;

struct BodyPlan {
  FixedList<BodySegment, max_segments> segments;  // 1-4, rear (0) to front
  FixedList<Eye, max_eyes> eyes;                  // 1-4
  FixedList<Horn, max_horns> horns;               // 0-2
  LimbList limbs;                                 // 0-4, sorted by root_x
  // The tipping of a legged body; all zero/false when it does not tip.
  float lean_angle = 0.0f;  // radians
  float lean_pivot_x = 0.0f;
  float lean_pivot_y = 0.0f;
  bool rests_on_ground = false;
  // Abilities.
  float speed = 0.0f;  // world units per second
  float strength = 0.0f;
  float hunt = 0.0f;
  float gather = 0.0f;
  float farm = 0.0f;
  float appetite = 0.0f;
  bool winged = false;
  float stride = 0.0f;  // walk-cycle rate factor
  std::uint8_t walk_style = 0;  // 0-4
  float spine_cos = 1.0f;
  float spine_sin = 0.0f;
  float head_x = 0.0f;
  float head_y = 0.0f;
  float head_width = 0.0f;   // half width
  float head_radius = 0.0f;  // half height
  Rgba body_colour;
  Rgba light_colour;
  Rgba belly_colour;
  Rgba accent_colour;
  Rgba limb_colour;
  Rgba far_limb_colour;
  Rgba outline_colour;
  Rgba eye_colour;
  Rgba pupil_colour;
  Rgba horn_colour;
  std::optional<Tail> tail;
  float size = 0.0f;  // the body unit is 22 x size
  float neck = 0.0f;
  float mouth = 0.0f;  // mouth radius
  float pattern_amount = 0.0f;
  std::uint32_t pattern_seed = 0;
  float ground = 0.0f;  // from the body origin down to the ground line
  bool upright = false;
  bool has_ears = false;
  bool goo = false;
  std::uint8_t wing_style = 0;  // 0-2
  Pattern pattern = Pattern::Plain;
  Gait gait = Gait::Walker;
  std::uint8_t teeth = 0;   // 0-4
  std::uint8_t spines = 0;  // 0 or 2-8
  friend bool operator==(const BodyPlan&, const BodyPlan&) = default;
};

BodyPlan express_genome(const Genome& genome);

DurivovClass durivov_class(const BodyPlan& plan);

// 64 next_unit draws in gene order.
Genome random_genome(Pcg32& rng);

// Up to `tries` genomes until one is accepted, then one more unchecked: always 64 x (tries + 1) draws at
// most, so a rare wish can never stall the caller.
template <class Accept>
Genome random_genome_until(Pcg32& rng, Accept&& accept, int tries = 400) {
  for (int i = 0; i < tries; ++i) {
    Genome g = random_genome(rng);
    if (accept(g)) return g;
  }
  return random_genome(rng);
}

Genome random_genome_of_class(Pcg32& rng, DurivovClass wanted);

// max(ground, 0.5 x ground + the body's widest reach from the origin, segments or head).
float durivov_visual_radius(const BodyPlan& plan);

// "4 legs, 2 wings", or "no limbs".
std::string limb_summary(const BodyPlan& plan);

float job_aptitude(Job job, const BodyPlan& plan);

// Forage, Lumber, Mine, Hunt or Farm; ties go to the later one. Never Loaf or Build.
Job best_job(const BodyPlan& plan);

// Whether a Den, Nest or Pond suits this body; any other kind never does.
bool home_accepts(const BodyPlan& plan, BuildingKind kind);

struct HalfExtents {
  float hx = 0.0f;
  float hy = 0.0f;
};

// Axis-aligned half extents of a turned segment ellipse.
HalfExtents ellipse_half_extents(const BodySegment& segment);

// A body mass for the tipping test: a centre and its half extents.
struct BodyMass {
  float x = 0.0f;
  float y = 0.0f;
  float half_width = 0.0f;
  float half_height = 0.0f;
};

// The largest y + half height over the masses after turning each centre about the pivot by the angle.
float lowest_body_point(std::span<const BodyMass> masses, float pivot_x, float pivot_y, float angle);

// Sorts the limbs by root_x (stable) and moves or drops those whose roots crowd closer than `gap`.
LimbList spread_limbs(const LimbList& limbs, float min_x, float max_x, float gap);

// The six abilities as the monster card shows them: name, the value that gives five stars.
struct AbilityInfo {
  const char* name;
  float scale;
};
inline constexpr std::array<AbilityInfo, 6> ability_table{{
    {"Speed", 80.0f},
    {"Strength", 1.4f},
    {"Hunt", 1.5f},
    {"Gather", 1.5f},
    {"Farm", 1.5f},
    {"Appetite", 1.6f},
}};

// Ability i of ability_table (0 speed .. 5 appetite); 0 for an index past the table.
float ability_value(const BodyPlan& plan, std::size_t index);

// 5 x value / scale rounded half away from zero, clamped to 1..5 (NaN gives 1).
std::uint32_t ability_stars(float value, float scale);

}  // namespace wendle
