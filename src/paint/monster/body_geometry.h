// Where a monster's body sits this frame: its squash and stretch, the carrying of body-plan points and
// rig points into world units, and the circles of a goo monster's merged silhouette. The monster painter
// uses all of it; the world painter uses the squash and the circles for goo clusters.
#pragma once

#include <cstddef>
#include <utility>

#include "paint/monster/blob.h"
#include "sim/monster/fixed_list.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"

namespace wendle {

// How one monster's body is placed this frame; the caller keeps it (and the rig and plan it points to)
// for the duration of the drawing.
struct BodyView {
  const Rig& rig;
  const BodyPlan& plan;
  float anchor_x = 0.0f;  // the position the rig's world points (feet, tentacles, tail) are measured from
  float anchor_y = 0.0f;
  float x = 0.0f;  // the body origin's drawing point, on the ground line
  float y = 0.0f;
  float squash_x = 1.0f;
  float squash_y = 1.0f;
  float scale = 1.0f;
  float detail = 1.0f;  // 0 draws no fine detail, 1 all of it
};

struct WorldPoint {
  float x = 0.0f;
  float y = 0.0f;
};

inline constexpr std::size_t max_body_blobs = 40;
using BodyBlobs = FixedList<Blob, max_body_blobs>;

// The rig's smoothed speed as a fraction of the plan's top speed, at most 1.
float speed_fraction(const Rig& rig, const BodyPlan& plan);

// (1 + a, 1 - a): x is multiplied by the first, y by the second.
std::pair<float, float> durivov_squash_stretch(const Rig& rig, const BodyPlan& plan);

// A body-plan point (x forward, y down, from the body origin) in world units through the rig's pose.
WorldPoint durivov_point_to_world(const BodyView& view, float px, float py);

// A rig point, already in world units about the anchor, moved with the drawn body.
WorldPoint rig_point_to_world(const BodyView& view, float px, float py);

// Segments, base, head, eye stalks, then every limb's near tentacle chain and then its far one, cut to 40.
BodyBlobs durivov_body_blobs(const BodyView& view);

}  // namespace wendle
