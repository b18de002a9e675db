/*
 * Turns a tap at a world position into a change of the game state. One handler is picked by mode:
 * planting and placing write a point or a problem text into the interface state, while plain play
 * runs a chain of handlers that return true once they have taken the tap, so the order of the
 * calls is the precedence. The hit tests further down only read the state and give a distance or a
 * score where lower is better; the handlers turn the winner into a cue, an action or a direct
 * change. Smaller y is higher up throughout.
 */
#include "sim/player/world_taps.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/numeric.h"
#include "sim/events/treats.h"
#include "sim/player/actions.h"
#include "sim/village/buildings.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr std::uint8_t tap_cue = 0;
constexpr std::uint8_t thud_cue = 1;
constexpr std::uint8_t monster_cue = 2;
constexpr std::uint8_t goo_cue = 3;
constexpr std::uint8_t rustle_cue = 4;
constexpr std::uint8_t visitor_cue = 8;

// The search for a building spot ends 30 x 30 = 900 world units from the tap.
constexpr std::uint32_t placement_rings = 30;
constexpr float ring_step = 30.0f;
constexpr std::size_t max_puffs = 8;
constexpr float shake_reach = 220.0f;

// A leading 1 goes with a world position; cue_here passes 0 and leaves the coordinates at zero.
void cue_at(GameState& state, float x, float y, std::uint8_t kind) { push_cue(state, SoundCue{1, x, y, kind}); }
void cue_here(GameState& state, std::uint8_t kind) { push_cue(state, SoundCue{0, 0.0f, 0.0f, kind}); }

// ----- modes that only choose -----

void tap_expedition_view(GameState& state, float x, float y) {
  if (!state.expedition_scene) return;
  for (SceneExplorer& e : state.expedition_scene->explorers) {
    const float r = durivov_visual_radius(e.plan);
    // Two circles count, one at the explorer's own point and a smaller one lifted by the rig's
    // ground height. The first explorer in list order that is hit takes the tap, even if a later
    // one is nearer.
    const bool hit = distance(x, y, e.x, e.y) < r + 30.0f || distance(x, y, e.x, e.y - e.rig.ground) < r + 20.0f;
    if (!hit) continue;
    rig_bounce(e.rig);
    cue_at(state, x, y, monster_cue);
    return;
  }
}

// Sets either the point or the problem and clears the other, so a result from an earlier tap never
// stays beside the new one.
void tap_planting(GameState& state, float x, float y) {
  if (const std::optional<Point> spot = find_free_spot(state, x, y)) {
    state.ui.place_point = std::pair{spot->x, spot->y};
    state.ui.placement_problem.reset();
    cue_here(state, tap_cue);
    return;
  }
  state.ui.place_point.reset();
  state.ui.placement_problem = placement_problem(state, x, y);
}

// Tries the tapped point itself, then rings of growing radius (30, 60, 90 and so on), stopping at
// the first ring that yields a spot, so the building stays close to the tap.
std::optional<Point> building_spot_near(const GameState& state, BuildingKind kind, float x, float y) {
  if (can_place_building(state, kind, x, y)) return Point{x, y};
  const auto fits = [&](float px, float py) { return can_place_building(state, kind, px, py); };
  for (std::uint32_t k = 1; k <= placement_rings; ++k) {
    const float radius = ring_step * static_cast<float>(k);
    if (auto p = ring_point_search(x, y, radius, tap_search_point_count(k), fits)) return p;
  }
  return std::nullopt;
}

void tap_placing(GameState& state, BuildingKind kind, float x, float y) {
  if (const std::optional<Point> spot = building_spot_near(state, kind, x, y)) {
    state.ui.place_point = std::pair{spot->x, spot->y};
    state.ui.placement_problem.reset();
    cue_here(state, tap_cue);
    return;
  }
  state.ui.place_point.reset();
  // Explains the tapped point only, not the ring points that were tried too. It can come back
  // empty, which leaves neither a point nor a text.
  state.ui.placement_problem = tap_placement_problem(state, kind, x, y);
}

// ----- plain play, in order of precedence -----

bool tap_bubble(GameState& state, float x, float y, float s) {
  std::optional<std::size_t> best;
  float best_d = 0.0f;
  for (std::size_t i = 0; i < state.bubbles.size(); ++i) {
    const Bubble& b = state.bubbles[i];
    if (b.popped) continue;
    const float d = distance(x, y, b.x, bubble_drawn_y(b));
    // The second term is a minimum reach on screen: at a view scale of 0.5 a bubble of radius 20
    // is caught within max(23, 52) = 52 world units. The negated comparison also skips a distance
    // that is NaN.
    if (!(d < std::max(b.radius * 1.15f, 26.0f / s))) continue;
    if (!best || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  if (!best) return false;
  // Popping waits until the loop is over, so the list isn't handed out for change while it is
  // being walked.
  pop_bubble(state, *best, false);
  return true;
}

// An empty candidate changes nothing, and on equal distance the one already held stays.
void keep_nearer(std::optional<PickedMonster>& best, const std::optional<PickedMonster>& candidate) {
  if (candidate && (!best || candidate->distance < best->distance)) best = candidate;
}

// Kites and balloon riders compete in one search by distance; as kites go first, a rider has to be
// strictly nearer to win.
bool tap_kite_or_balloon(GameState& state, float x, float y, float pick) {
  std::optional<PickedMonster> best;
  for (const ActiveTreat& t : state.treats) {
    if (t.kind == TreatKind::KiteDay) keep_nearer(best, nearest_kite(state, t, x, y, pick));
  }
  for (const ActiveTreat& t : state.treats) {
    if (t.kind != TreatKind::BalloonDay) continue;
    keep_nearer(best, nearest_balloon_rider(floating_durivov_positions(t, state), x, y, pick));
  }
  if (!best) return false;
  auto& reactions = state.tap_reactions;
  const bool reacting =
      std::any_of(reactions.begin(), reactions.end(), [&](const TapReaction& r) { return r.monster == best->id; });
  // A monster still reacting gets no second entry and no cue, yet the tap counts as taken and
  // doesn't reach what lies behind.
  if (!reacting) {
    reactions.push_back(TapReaction{best->id, 0.0f});
    cue_at(state, x, y, tap_cue);
  }
  return true;
}

// Runs from 0.55 at age 0 to 1 at grown_age and stays there; halfway it is 0.55 + 0.45 x 0.5 =
// 0.775.
float growth_scale(const Durivov& d, float grown_age) {
  return 0.55f + 0.45f * nan_clamp(d.age / grown_age, 0.0f, 1.0f);
}

struct MonsterPick {
  std::optional<std::size_t> monster;  // index into the village list
  bool visitor = false;
};

// One pass of a hit test over the monsters at home, then the visitor, which must score strictly lower.
template <class Test>
MonsterPick pick_monster(const GameState& state, float x, float y, Test test) {
  // With neither member set, nothing was hit. At most one of them is set, since a visitor's win
  // replaces the whole pick.
  MonsterPick pick;
  float best = 0.0f;
  const auto& monsters = state.village.monsters;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const Durivov& d = monsters[i];
    // Depends on the order of the activity tags: monsters whose tag comes after JumpingInLeaves
    // can't be tapped, so where a new activity is put in that order matters here.
    if (activity_tag(d.activity) > activity_tag_of<JumpingInLeaves>) continue;
    const HitScore h = test(d, growth_scale(d, state.tuning.grown_age), x, y);
    // The initial best of 0 means nothing until a monster is held, hence the test of pick.monster
    // before the scores are compared.
    if (h.hit && (!pick.monster || h.score < best)) {
      pick.monster = i;
      best = h.score;
    }
  }
  if (state.visitor) {
    const HitScore h = test(state.visitor->durivov, 1.0f, x, y);
    if (h.hit && (!pick.monster || h.score < best)) pick = MonsterPick{std::nullopt, true};
  }
  return pick;
}

bool tap_monster(GameState& state, float x, float y) {
  MonsterPick pick = pick_monster(state, x, y, durivov_hit_test);
  // The raised bodies are tried only when no feet were hit at all, so a tap on one monster's feet
  // isn't stolen by another's body in front of it.
  if (!pick.monster && !pick.visitor) pick = pick_monster(state, x, y, durivov_hit_test_raised);
  if (pick.visitor) {
    cue_at(state, state.visitor->durivov.x, state.visitor->durivov.y, visitor_cue);
    apply_action(state, plain_action(ActionTag::ViewVisitor));
    return true;
  }
  if (!pick.monster) return false;
  const Durivov& d = state.village.monsters[*pick.monster];
  const std::uint32_t id = d.id;
  cue_at(state, d.x, d.y, d.plan.goo ? goo_cue : monster_cue);
  apply_action(state, optional_id_action(ActionTag::SelectDurivov, id));
  return true;
}

// The node may be an element of the map's own list: only the cooldown, the stock and the floating
// texts change here.
void harvest_node(GameState& state, const WorldNode& node) {
  const bool planted_tree = node.planter.has_value();
  if (!(node.amount >= 1.0f)) return;
  // A tree with a planter yields only once it is planted and its growth has reached 1; other nodes
  // skip this test.
  if (planted_tree && (node.planted == 0 || !(node.growth >= 1.0f))) return;
  if (state.tap_cooldown > 0.0f) return;
  // Set only after every refusal above, so tapping a bare or unripe node doesn't start the
  // cooldown.
  state.tap_cooldown = state.tuning.tap_interval;
  // The node kind doubles as the index into the stock, so the order of WorldNodeKind must agree
  // with the order of the goods.
  const auto good = static_cast<std::size_t>(node.kind);
  double& stock = state.village.stock[good];
  const double before = stock;
  const double a = state.tuning.tap_yield;
  stock = capped_gain(stock, a, storage_capacity(state.village.buildings, state.tuning.base_storage));
  FloatingText text;
  text.x = node.x;
  text.y = node.y - 80.0f * node.scale;
  text.amount = a;
  text.goods = static_cast<std::uint8_t>(good);
  // Marked full only if the stock didn't rise at all; a gain cut short by the capacity still
  // counts as a gain.
  text.full = stock > before ? 0 : 1;
  state.floating_texts.push_back(text);
}

bool tap_node(GameState& state, float x, float y, float s) {
  const std::optional<std::size_t> i = node_at(state.map.nodes, x, y, 30.0f / s);
  if (!i) return false;
  // The wiggle and the cue come with any hit, even when harvest_node then refuses.
  state.map.nodes[*i].wiggle = 1.0f;
  if (state.map.nodes[*i].planter) apply_action(state, optional_id_action(ActionTag::SelectTree, state.map.nodes[*i].id));
  // Looked up by index after the action, so no reference into the node list is held across a call
  // that may change the state.
  const WorldNode& node = state.map.nodes[*i];
  cue_at(state, node.x, node.y, node.kind == WorldNodeKind::Rock ? thud_cue : rustle_cue);
  harvest_node(state, node);
  return true;
}

bool tap_building(GameState& state, float x, float y) {
  const std::optional<BuildingHit> hit = building_at(state.village.buildings, x, y);
  if (!hit) return false;
  cue_here(state, tap_cue);
  apply_action(state, optional_id_action(ActionTag::SelectBuilding, hit->id));
  return true;
}

// The end of the chain: it takes whatever is left, and so also serves to drop every selection and
// close the visitor card.
void tap_ground(GameState& state, float x, float y) {
  state.ui.selected_durivov.reset();
  state.ui.selected_building.reset();
  state.ui.selected_tree.reset();
  state.ui.visitor_card = 0;
  state.puffs.push_back(Puff{x, y, 0.0f});
  while (state.puffs.size() > max_puffs) state.puffs.erase(state.puffs.begin());
  cue_at(state, x, y, thud_cue);
  for (WorldNode& n : state.map.nodes) {
    if (n.kind == WorldNodeKind::Rock) continue;
    const float d = distance(x, y, n.x, n.y);
    // Fades in a straight line from 0.45 at the tap to 0 at the reach: 110 units away gives 0.225.
    // Taking the maximum keeps a stronger wiggle already under way.
    if (d < shake_reach) n.wiggle = std::max(n.wiggle, 0.45f * (1.0f - d / shake_reach));
  }
}

void tap_plain(GameState& state, float x, float y) {
  const float s = view_scale(state.camera);
  // The floor of 52 world units applies once the view scale is above about 0.58; at 0.5 the reach
  // is 60.
  const float pick = std::max(30.0f / s, 52.0f);
  if (tap_bubble(state, x, y, s)) return;
  if (tap_kite_or_balloon(state, x, y, pick)) return;
  if (tap_monster(state, x, y)) return;
  if (tap_node(state, x, y, s)) return;
  if (tap_building(state, x, y)) return;
  tap_ground(state, x, y);
}

// The box reaches half_width to each side of the building's x and height upwards from its y.
struct BodyBox {
  float half_width;
  float height;
};

// The drawn body above the base line, by kind, for a footprint radius r.
BodyBox body_box(BuildingKind kind, float r) {
  switch (kind) {
    case BuildingKind::Hearth: return {r, 80.0f};
    case BuildingKind::Den:
    case BuildingKind::Storehouse: return {r, 1.6f * r};
    case BuildingKind::Nest: return {r, 2.3f * r + 20.0f};
    case BuildingKind::Farm:
    case BuildingKind::Pond: return {r, 0.5f * r};
    case BuildingKind::Hatchery: return {1.25f * r, 2.2f * r};
    case BuildingKind::WishingWell: return {75.0f, 215.0f};
    case BuildingKind::TrailPost: return {1.2f * r, 2.3f * r};
    case BuildingKind::Slide: return {170.0f, 320.0f};
    case BuildingKind::SwingSet: return {200.0f, 300.0f};
    case BuildingKind::Seesaw: return {175.0f, 90.0f};
    case BuildingKind::Tetherball: return {60.0f, 350.0f};
    case BuildingKind::Sandbox: return {255.0f, 130.0f};
    case BuildingKind::PotteryWheel: return {200.0f, 200.0f};
    case BuildingKind::TreeNursery: return {1.2f * r, 1.9f * r};
    case BuildingKind::LampPost: return {24.0f, 145.0f};
    case BuildingKind::Campfire: return {48.0f, 60.0f};
    case BuildingKind::BirdFeeder: return {28.0f, 115.0f};
    case BuildingKind::None: break;
  }
  return {r, r};
}

// The article is part of the text because it completes "Too close to ...".
std::string_view node_thing(WorldNodeKind kind) {
  switch (kind) {
    case WorldNodeKind::Bush: return "a berry bush";
    case WorldNodeKind::Tree: return "a tree";
    case WorldNodeKind::Rock: return "a rock";
  }
  return "a rock";
}

}  // namespace

float view_scale(const Camera& camera) { return fit_scale(camera) * camera.zoom; }

// Expedition view goes before planting, and planting before placing. A planting with species None
// counts as none, so the tap falls through to the later modes.
void on_world_tap(GameState& state, float x, float y) {
  if (state.ui.expedition_view != 0) {
    tap_expedition_view(state, x, y);
  } else if (state.ui.planting && state.ui.planting->species != TreeSpecies::None) {
    tap_planting(state, x, y);
  } else if (state.ui.placing_kind != BuildingKind::None) {
    tap_placing(state, state.ui.placing_kind, x, y);
  } else {
    tap_plain(state, x, y);
  }
}

float node_hit_score(const WorldNode& node, float x, float y, float min_radius) {
  const float s = node.scale;
  float d = 0.0f;
  float radius = 0.0f;
  switch (node.kind) {
    case WorldNodeKind::Bush:
      d = distance(x, y, node.x, node.y - 22.0f * s);
      radius = 46.0f * s;
      break;
    case WorldNodeKind::Tree: {
      // The trunk and crown as one upright capsule from just above the roots to the crown's middle.
      const float top = node.y - 120.0f * s;
      const float bottom = node.y - 15.0f * s;
      // The nearest point of the capsule's spine. For scale 1 at y = 0 the spine runs from -120 to
      // -15, so a tap 31 to the side at y = -60 scores 31 / 62 = 0.5. Ordering the bounds keeps
      // std::clamp valid whatever the sign of the scale.
      const float cy = std::clamp(y, std::min(top, bottom), std::max(top, bottom));
      d = distance(x, y, node.x, cy);
      radius = 62.0f * s;
      break;
    }
    case WorldNodeKind::Rock:
      d = distance(x, y, node.x, node.y - 16.0f * s);
      radius = 40.0f * s;
      break;
  }
  return d / std::max(min_radius, radius);
}

std::optional<std::size_t> node_at(const std::vector<WorldNode>& nodes, float x, float y, float min_radius) {
  std::optional<std::size_t> best;
  // Starting at 1 makes the search for the best double as the hit limit: a score of exactly 1 is a
  // miss.
  float best_score = 1.0f;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const float score = node_hit_score(nodes[i], x, y, min_radius);
    if (score < best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

HitScore building_hit_score(const Building& building, float x, float y) {
  const float r = footprint_radius(building);
  const float dx = x - building.x;
  const float dy = y - building.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float n = d / (10.0f + r);
  const BodyBox box = body_box(building.kind, r);
  if (n < 1.0f) return {true, n};
  if (dy <= 12.0f && std::abs(dx) <= box.half_width && dy >= -box.height) {
    // For a Den with r = 50 a tap 70 straight above the base misses the footprint (70 / 60) but
    // lies in the 80 high box, and scores 1 + 70 / 130, about 1.54.
    return {true, 1.0f + d / (box.half_width + box.height)};
  }
  return {};
}

std::optional<BuildingHit> building_at(const std::vector<Building>& buildings, float x, float y) {
  std::optional<BuildingHit> best;
  for (const Building& b : buildings) {
    const HitScore h = building_hit_score(b, x, y);
    if (h.hit && (!best || h.score < best->score)) best = BuildingHit{b.id, h.score};
  }
  return best;
}

HitScore durivov_hit_test(const Durivov& monster, float k, float x, float y) {
  const float v = durivov_visual_radius(monster.plan) * 0.75f * k;
  const float ex = (x - monster.x) / (v + 18.0f);
  const float ey = (y - monster.y) / (0.32f * v + 18.0f);
  // A squared ratio, unlike the plain one of the raised test, so scores of the two tests must not
  // be compared; pick_monster uses a single test per pass.
  const float score = ex * ex + ey * ey;
  return {score <= 1.0f, score};
}

HitScore durivov_hit_test_raised(const Durivov& monster, float k, float x, float y) {
  const float v = durivov_visual_radius(monster.plan) * k;
  const float ratio = distance(x, y, monster.x, monster.y - 0.7f * monster.rig.ground) / (v + 20.0f);
  return {ratio < 1.0f, ratio};
}

std::optional<float> kite_hit(const GameState& state, const Durivov& monster, float x, float y, float pick) {
  if (is_away(monster)) return std::nullopt;
  const KitePoint kite = kite_position(state, monster);
  const float d = distance(x, y, kite.x, kite.y);
  if (!(d < pick)) return std::nullopt;
  return d;
}

std::optional<PickedMonster> nearest_kite(const GameState& state, const ActiveTreat& treat, float x, float y,
                                          float pick) {
  std::optional<PickedMonster> best;
  for (const std::uint32_t id : treat.participants) {
    const Durivov* d = find_monster(state, id);
    // A participant whose id is no longer found is passed over.
    if (d == nullptr) continue;
    if (const std::optional<float> hit = kite_hit(state, *d, x, y, pick)) keep_nearer(best, PickedMonster{id, *hit});
  }
  return best;
}

std::optional<PickedMonster> nearest_balloon_rider(const std::vector<BalloonRider>& riders, float x, float y,
                                                   float pick) {
  const float reach = std::max(pick, 80.0f);
  std::optional<PickedMonster> best;
  for (const BalloonRider& r : riders) {
    const float d = distance(x, y, r.x, r.y - r.height);
    if (d < reach) keep_nearer(best, PickedMonster{r.monster, d});
  }
  return best;
}

// The first check that fails names the problem, so the order decides which text the player sees
// when several apply.
std::optional<std::string> tap_placement_problem(const GameState& state, BuildingKind kind, float x, float y) {
  const float r = building_info(kind).radius;
  // The village is a circle around the world's origin.
  if (std::sqrt(x * x + y * y) > village_radius(state)) {
    return std::string("That's outside the village. Upgrading the Hearth makes it bigger.");
  }
  if (inside_any_pond(state.map.natural_ponds, r, x, y)) return std::string("Too close to the water.");
  for (const Building& b : state.village.buildings) {
    // Keeps a gap of 16 between footprints: radii 50 and 40 need a slant distance above 106. Nodes
    // below get no such gap.
    if (slant_distance(x - b.x, y - b.y) <= footprint_radius(b) + r + 16.0f) {
      return fmt::format("Too close to the {}.", building_info(b.kind).name);
    }
  }
  for (const WorldNode& n : state.map.nodes) {
    if (slant_distance(x - n.x, y - n.y) <= n.scale * 40.0f + r) {
      return fmt::format("Too close to {}.", node_thing(n.kind));
    }
  }
  for (const Building& b : state.village.buildings) {
    if (!splash_pad_clear(b, x, y, r)) return std::string("Too close to a splash pad.");
  }
  return std::nullopt;
}

}  // namespace wendle
