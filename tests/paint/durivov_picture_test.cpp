// Monsters through the real renderer: one picture per gait, class, wing style and pattern, three genomes
// a row and one pose a column (walking, idle, asleep, carrying each good, highlighted, detail 0 and 1).
// Every cell must show its monster's outline colour, so a monster that vanishes fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "paint/monster/durivov_painter.h"
#include "paint_picture.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"
#include "sim/rng.h"

namespace wendle {
namespace {

// Expresses seeded random genomes as body plans, puts each plan through a series of poses by
// running the rig's own update, and paints every combination into one draw list that is rendered
// once as a grid. The finished picture is read back cell by cell for pixels near the plan's
// outline colour, so the layout used for painting and the one used for reading must agree. The
// seeds are fixed, so a test draws the same genomes on each run.
constexpr float ppu = 0.8f;  // picture pixels per world unit
constexpr std::size_t genomes_per_picture = 3;
constexpr float dt = 1.0f / 60.0f;

// The callback replaces the rig outright but only adjusts the style, so what the caller put in the
// style beforehand stays unless the pose changes it.
struct Pose {
  const char* name;
  std::function<void(Rig&, const BodyPlan&, float x, float y, DurivovStyle&)> make;
};

// Walks right at 0.8 of its top speed for 1.5 s and arrives at (x, y).
void walk_into(Rig& rig, const BodyPlan& plan, float x, float y) {
  const float vx = 0.8f * plan.speed;
  constexpr int steps = 90;
  // Starts back by the whole distance the loop covers, so the last step lands on x up to rounding.
  // A speed of 50 gives vx 40 and a start 60 units to the left.
  float px = x - vx * dt * static_cast<float>(steps);
  rig = rig_new(plan, px, y);
  for (int i = 0; i < steps; ++i) {
    px += vx * dt;
    update_rig(rig, plan, px, y, vx, 0.0f, dt);
  }
}

// Stands still until an idle animation is well under way (or 12 s have passed).
void idle_at(Rig& rig, const BodyPlan& plan, float x, float y) {
  rig = rig_new(plan, x, y);
  for (int i = 0; i < 720; ++i) {
    update_rig(rig, plan, x, y, 0.0f, 0.0f, dt);
    // Kind 0 counts as no idle animation. One of length 2 is caught once its progress passes 0.8;
    // if none starts in time, the rig is simply left standing.
    if (rig.idle_kind != 0 && rig.idle_progress > 0.4f * idle_lengths[rig.idle_kind]) return;
  }
}

void rest_at(Rig& rig, const BodyPlan& plan, float x, float y) {
  rig = rig_new(plan, x, y);
  for (int i = 0; i < 30; ++i) update_rig(rig, plan, x, y, 0.0f, 0.0f, dt);
}

std::vector<Pose> poses() {
  std::vector<Pose> p = {
      {"walking", [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle&) { walk_into(r, b, x, y); }},
      {"idle", [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle&) { idle_at(r, b, x, y); }},
      {"sleeping",
       [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle& s) {
         rest_at(r, b, x, y);
         s.sleeping = 1;
       }},
  };
  for (const std::uint8_t goods : {0, 1, 2, 3}) {
    // The good is captured by value because the pose runs long after this loop variable has gone.
    p.push_back({"carrying", [goods](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle& s) {
                   walk_into(r, b, x, y);
                   s.carried = goods;
                 }});
  }
  p.push_back({"highlighted", [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle& s) {
                 rest_at(r, b, x, y);
                 s.highlight = 1;
               }});
  p.push_back({"detail 0", [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle& s) {
                 rest_at(r, b, x, y);
                 // Only the scale the painter is told changes, not the size on the picture. The
                 // detail fade starts at 22 pixels of radius, so a monster of radius 40 counts as
                 // 8 pixels here and as 400 in the next pose.
                 s.screen_scale = 0.2f;
               }});
  p.push_back({"detail 1", [](Rig& r, const BodyPlan& b, float x, float y, DurivovStyle& s) {
                 rest_at(r, b, x, y);
                 s.screen_scale = 10.0f;
               }});
  return p;
}

// Genomes whose bodies pass the test, drawn from a stream of their own.
std::vector<BodyPlan> plans_where(std::uint64_t seed, const std::function<bool(const BodyPlan&)>& wanted) {
  Pcg32 rng = pcg32_new(seed);
  std::vector<BodyPlan> found;
  // The cap ends the search when a wanted body is too rare. The list then comes back short, and
  // paint_gallery fails on its size.
  for (int i = 0; i < 20000 && found.size() < genomes_per_picture; ++i) {
    BodyPlan plan = express_genome(random_genome(rng));
    if (wanted(plan)) found.push_back(std::move(plan));
  }
  return found;
}

std::size_t outline_pixels_in(const test::Picture& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                              std::uint32_t y1, const Rgba& c) {
  // Colour channels from 0 to 1 become the nearest byte, so 0.5 turns into 128, to match the
  // picture's own bytes.
  const int want[3] = {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                       static_cast<int>(c.b * 255.0f + 0.5f)};
  std::size_t n = 0;
  for (std::uint32_t y = y0; y < y1 && y < p.h; ++y) {
    for (std::uint32_t x = x0; x < x1 && x < p.w; ++x) {
      const std::uint8_t* px = p.at(x, y);
      if (std::abs(px[0] - want[0]) <= 10 && std::abs(px[1] - want[1]) <= 10 && std::abs(px[2] - want[2]) <= 10) ++n;
    }
  }
  return n;
}

// Square cells wide enough that no monster reaches into its neighbour's cell.
float cell_size(const std::vector<BodyPlan>& plans) {
  float widest = 0.0f;
  for (const BodyPlan& p : plans) widest = std::max(widest, durivov_visual_radius(p));
  // The factor leaves 1.2 radii on each side of a monster's centre. A widest radius of 100 gives
  // cells of 240, while one of 80 stays at the minimum of 220.
  return std::max(220.0f, 2.4f * widest);
}

// One row per plan, one column per pose; each cell's monster stands a little below the cell's middle.
void paint_gallery(const std::string& name, const std::vector<BodyPlan>& plans) {
  // A failed ASSERT leaves only this function, so the caller still goes on to its next gallery.
  ASSERT_EQ(plans.size(), genomes_per_picture) << name << ": not enough genomes found";
  const std::vector<Pose> all = poses();
  const float cell = cell_size(plans);
  const float width = cell * static_cast<float>(all.size());
  const float height = cell * static_cast<float>(plans.size());
  DrawList list;
  list.space = 0;
  // One group serves all the monsters in turn, which relies on draw_durivov leaving it empty after
  // each call.
  OutlineGroup group;
  for (std::size_t row = 0; row < plans.size(); ++row) {
    for (std::size_t col = 0; col < all.size(); ++col) {
      const float x = (static_cast<float>(col) + 0.5f) * cell;
      const float y = (static_cast<float>(row) + 0.75f) * cell;
      Rig rig;
      DurivovStyle style;
      // Must be set before the pose runs, because the two detail poses overwrite it.
      style.screen_scale = ppu;
      all[col].make(rig, plans[row], x, y, style);
      draw_durivov(list, group, plans[row], rig, x, y, style);
    }
  }
  const auto w = static_cast<std::uint32_t>(width * ppu);
  const auto h = static_cast<std::uint32_t>(height * ppu);
  // Centring the view on half the width and height puts world (0, 0) at the picture's top left
  // corner, so a cell's pixels start at its column and row times the cell's side.
  const test::Picture picture = test::render_picture(list, name, w, h, width / 2.0f, height / 2.0f, ppu);
  ASSERT_FALSE(picture.rgba.empty());
  test::expect_drawn(picture, name);
  // Cutting to whole pixels makes the cells read drift from the cells painted by less than a pixel
  // per column or row. A cell of 220 gives exactly 176.
  const auto side = static_cast<std::uint32_t>(cell * ppu);
  for (std::size_t row = 0; row < plans.size(); ++row) {
    for (std::size_t col = 0; col < all.size(); ++col) {
      const auto x0 = static_cast<std::uint32_t>(col) * side;
      const auto y0 = static_cast<std::uint32_t>(row) * side;
      EXPECT_GT(outline_pixels_in(picture, x0, y0, x0 + side, y0 + side, plans[row].outline_colour), 3u)
          << name << ": no outline in row " << row << ", " << all[col].name;
    }
  }
}

struct Subject {
  const char* name;
  std::function<bool(const BodyPlan&)> wanted;
};

void paint_subjects(const std::vector<Subject>& subjects, std::uint64_t seed) {
  // Each subject searches a stream of its own, with seeds counting up from the caller's, so how
  // long one search runs does not change the monsters of the next.
  for (const Subject& s : subjects)
    paint_gallery(std::string("paint_durivov_") + s.name, plans_where(seed++, s.wanted));
}

TEST(DurivovPictures, EveryGait) {
  const auto gait_is = [](Gait g) { return [g](const BodyPlan& p) { return p.gait == g; }; };
  paint_subjects({{"gait_walker", gait_is(Gait::Walker)},
                  {"gait_tentacled", gait_is(Gait::Tentacled)},
                  {"gait_flier", gait_is(Gait::Flier)},
                  {"gait_wriggler", gait_is(Gait::Wriggler)},
                  {"gait_inchworm", gait_is(Gait::Inchworm)},
                  {"gait_hopper", gait_is(Gait::Hopper)},
                  {"gait_goo", gait_is(Gait::Goo)}},
                 100);
}

TEST(DurivovPictures, EachClass) {
  const struct {
    const char* name;
    DurivovClass wanted;
  } classes[] = {{"paint_durivov_class_land", DurivovClass::Land},
                 {"paint_durivov_class_water", DurivovClass::Water},
                 {"paint_durivov_class_winged", DurivovClass::Winged}};
  // All three classes draw from this one stream in order, so adding or moving a class changes the
  // monsters of those after it.
  Pcg32 rng = pcg32_new(200);
  for (const auto& c : classes) {
    std::vector<BodyPlan> plans;
    for (std::size_t i = 0; i < genomes_per_picture; ++i) {
      plans.push_back(express_genome(random_genome_of_class(rng, c.wanted)));
    }
    paint_gallery(c.name, plans);
  }
}

bool has_wings(const BodyPlan& p) {
  for (const Limb& l : p.limbs)
    if (l.kind == LimbKind::Wings) return true;
  return false;
}

TEST(DurivovPictures, EachWingStyle) {
  const auto style_is = [](std::uint8_t s) {
    // The wing style is a field of every plan, with or without wings, so the limbs have to be
    // checked as well.
    return [s](const BodyPlan& p) { return !p.goo && has_wings(p) && p.wing_style == s; };
  };
  paint_subjects({{"wings_membrane", style_is(0)}, {"wings_feathered", style_is(1)}, {"wings_insect", style_is(2)}},
                 300);
}

TEST(DurivovPictures, EachPattern) {
  const auto pattern_is = [](Pattern k) { return [k](const BodyPlan& p) { return !p.goo && p.pattern == k; }; };
  paint_subjects({{"pattern_plain", pattern_is(Pattern::Plain)},
                  {"pattern_spots", pattern_is(Pattern::Spots)},
                  {"pattern_stripes", pattern_is(Pattern::Stripes)},
                  {"pattern_patches", pattern_is(Pattern::Patches)}},
                 400);
}

}  // namespace
}  // namespace wendle
