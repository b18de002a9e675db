// Pictures of the expedition view on the real adapter (build/test-output/paint_expedition_*.png): each
// site's scene, made the simulation's way from a real trip and stepped until the party has dug
// something up, seen whole and close up round the first find, with scenery, props, explorers, clods and
// the find's label.
#include <gtest/gtest.h>

#include <string>

#include "expedition_fixture.h"
#include "paint/expedition_view.h"
#include "paint_picture.h"

namespace wendle {
namespace {

struct Site {
  Destination destination;
  const char* name;
  Rgba ground;                    // the site's first ground colour, which no scenery hides everywhere
  std::array<int, 3> signature;   // a colour only this site's scenery or props show
};

test::Picture shoot(const ExpeditionScene& scene, const Site& site, const std::string& name, float cx, float cy,
                    float ppu) {
  constexpr std::uint32_t w = 1024, h = 640;
  const WorldView view = test::scene_view(cx, cy, w, h, ppu);
  DrawList list;
  draw_expedition_view(scene, list, view, test::shown_rect(view), scene.scene_clock);
  const test::Picture p = test::render_picture(list, name, w, h, cx, cy, ppu, site.ground);
  test::expect_drawn(p, name);
  return p;
}

TEST(ExpeditionPictures, EachSiteWholeAndCloseUpRoundTheFirstFind) {
  const Site sites[] = {
      {Destination::DeepWoods, "deep_woods", {0.310f, 0.510f, 0.251f, 1.0f}, {63, 138, 74}},   // pine tiers
      {Destination::Riverbank, "riverbank", {0.498f, 0.729f, 0.388f, 1.0f}, {216, 199, 154}},  // the bank
      {Destination::Cliffs, "cliffs", {0.612f, 0.569f, 0.471f, 1.0f}, {154, 154, 160}},        // the ridge
  };
  for (const Site& site : sites) {
    SCOPED_TRACE(site.name);
    GameState s = test::village_on_trip(site.destination, 20261216, true);
    const ExpeditionScene& scene = test::dig_until_found(s, 60.0f);
    ASSERT_FALSE(scene.labels.empty());
    ASSERT_FALSE(scene.particles.empty());
    const std::string base = std::string("paint_expedition_") + site.name;
    const test::Picture whole = shoot(scene, site, base, 0, 0, 0.39f);
    EXPECT_GT(whole.pixels_near(site.signature[0], site.signature[1], site.signature[2], 10), 200u);
    const FindLabel& label = scene.labels.front();
    const test::Picture close = shoot(scene, site, base + "_find", label.x, label.y + 80.0f, 1.25f);
    // The label's text: cream, grey when storage is full, gold for the egg.
    EXPECT_GT(close.pixels_near(255, 246, 216, 16) + close.pixels_near(154, 154, 146, 10) +
                  close.pixels_near(255, 226, 122, 16),
              50u);
  }
}

}  // namespace
}  // namespace wendle
