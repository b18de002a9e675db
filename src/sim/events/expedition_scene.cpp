// The expedition scene: scenery and finds from the trip's seed, explorers that roam, dig and bring the
// finds home, and the walk off the left edge that ends the trip.
#include "sim/events/expedition_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/numeric.h"
#include "sim/village/state.h"

namespace wendle {
namespace {

constexpr float dig_time = 3.0f;
constexpr float homeward_time = 22.0f;  // before the trip's end
// Also the mark of the homeward phase: move_rally_point compares rally_x with it to see whether
// the switch has been made.
constexpr float home_rally_x = -1456.0f;
constexpr float label_life = 2.2f;
constexpr float clod_life = 0.8f;
constexpr float clod_gravity = 420.0f;
constexpr float prop_spacing = 90.0f;

struct PropRow {
  std::uint8_t kind;
  std::uint32_t count;
  float scale_min;
  float scale_max;
};

// Scattered in this order per site: the order fixes the draws and who gets the room.
constexpr std::array<PropRow, 6> deep_woods_props{{
    {pine_prop_kind, 34, 0.9f, 1.4f}, {tree_prop_kind, 12, 0.8f, 1.1f}, {toadstool_prop_kind, 8, 0.8f, 1.2f},
    {fern_prop_kind, 30, 0.7f, 1.2f}, {rock_prop_kind, 4, 0.7f, 1.0f},  {log_prop_kind, 3, 0.8f, 1.1f},
}};
constexpr std::array<PropRow, 6> riverbank_props{{
    {lily_pad_prop_kind, 10, 0.7f, 1.2f}, {reeds_prop_kind, 10, 0.8f, 1.2f}, {log_prop_kind, 5, 0.8f, 1.1f},
    {rock_prop_kind, 6, 0.7f, 1.1f},      {tree_prop_kind, 5, 0.8f, 1.0f},   {fern_prop_kind, 6, 0.7f, 1.0f},
}};
constexpr std::array<PropRow, 5> cliffs_props{{
    {boulder_prop_kind, 12, 0.8f, 1.4f}, {rock_prop_kind, 8, 0.6f, 1.0f}, {berry_bush_prop_kind, 6, 0.7f, 1.0f},
    {log_prop_kind, 3, 0.7f, 1.0f},      {crystal_prop_kind, 3, 0.8f, 1.1f},
}};

// An unknown destination gets the Deep Woods, in step with site_index and destination_info.
std::span<const PropRow> site_props(Destination d) {
  switch (d) {
    case Destination::Riverbank: return riverbank_props;
    case Destination::Cliffs: return cliffs_props;
    default: return deep_woods_props;
  }
}

// The prop kind each good's finds lie on, by site (Deep Woods, Riverbank, Cliffs).
constexpr std::array<std::array<std::uint8_t, destination_count>, resource_count> find_kinds{{
    {toadstool_prop_kind, reeds_prop_kind, berry_bush_prop_kind},  // Food
    {tree_prop_kind, log_prop_kind, log_prop_kind},                // Wood
    {rock_prop_kind, rock_prop_kind, boulder_prop_kind},           // Stone
    {crystal_prop_kind, crystal_prop_kind, crystal_prop_kind},     // Essence
}};

std::size_t site_index(Destination d) {
  const auto i = static_cast<std::size_t>(d);
  return i < destination_count ? i : 0;
}

// Lily pads lie only in the Riverbank's water, y from -100 to 90. Everything else there keeps
// clear of the wider band from -170 to 140, so that nothing stands at the waterline. At the Cliffs
// y must be above -140.
bool accepted_at(Destination d, std::uint8_t kind, float y) {
  if (kind == lily_pad_prop_kind) return d == Destination::Riverbank && y > -100.0f && y < 90.0f;
  if (d == Destination::Riverbank) return y < -170.0f || y > 140.0f;
  if (d == Destination::Cliffs) return y > -140.0f;
  return true;
}

// Measures against every prop placed so far, so props scattered earlier take room from later ones.
bool spaced(const std::vector<SceneProp>& props, float x, float y) {
  return std::all_of(props.begin(), props.end(),
                     [&](const SceneProp& p) { return std::hypot(p.x - x, p.y - y) > prop_spacing; });
}

// The kinds that scatter_props sets along the bank at y 160 to 440 three times out of four.
bool on_river_bank(Destination d, std::uint8_t kind) {
  return d == Destination::Riverbank && (kind == rock_prop_kind || kind == reeds_prop_kind || kind == log_prop_kind);
}

std::vector<std::uint32_t> props_of_kind(const std::vector<SceneProp>& props, std::uint8_t kind) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < props.size(); ++i) {
    if (props[i].kind == kind) out.push_back(static_cast<std::uint32_t>(i));
  }
  return out;
}

// Splits one good into piles of about 12, at most five. For 29 this makes ceil(29 / 12) = 3 piles
// with per = 9, and the last takes the rest: 9, 9 and 11. For 100 the limit of five gives 20 each.
void place_finds_of(ExpeditionScene& scene, Pcg32& stream, std::size_t good, double remaining) {
  const double n = round_half_away(remaining);
  // Also a haul that is not finite (a damaged save): an endless pile would split into NaN amounts.
  if (!(n >= 1.0) || !std::isfinite(n)) return;
  const auto piles = std::min(saturate_cast<std::uint32_t>(std::ceil(n / 12.0)), 5u);
  const std::uint8_t kind = find_kinds[good][site_index(scene.destination)];
  // A site without props of this kind gets up to two of them now. If there is no room even for
  // those, the good has no finds and expedition_return brings it home in full.
  if (props_of_kind(scene.props, kind).empty()) scatter_props(scene.destination, stream, scene.props, kind, 2, 0.8f, 1.1f);
  const std::vector<std::uint32_t> candidates = props_of_kind(scene.props, kind);
  if (candidates.empty()) return;
  const double per = std::floor(n / piles);
  for (std::uint32_t k = 0; k < piles; ++k) {
    const double amount = k + 1 == piles ? n - (piles - 1) * per : per;
    // Drawn with repetition, so several piles may share a prop until they are claimed.
    const std::size_t j = table_index(next_unit(stream) * static_cast<float>(candidates.size()), candidates.size());
    // The 0 for due is filled in by build_expedition_scene once the finds are shuffled.
    scene.finds.push_back({amount, candidates[j], 0.0f, static_cast<std::uint8_t>(good), false});
  }
}

// A Fisher-Yates shuffle from the end, with one draw for each find but the first. It mixes the
// goods, which place_finds_of adds one after another, over the length of the trip.
void shuffle_finds(std::vector<SceneFind>& finds, Pcg32& stream) {
  for (std::size_t k = finds.size(); k >= 2; --k) {
    const std::size_t j = table_index(next_unit(stream) * static_cast<float>(k), k);
    std::swap(finds[k - 1], finds[j]);
  }
}

void add_explorers(const GameState& state, const Expedition& e, ExpeditionScene& scene) {
  const float river = e.destination == Destination::Riverbank ? 260.0f : 0.0f;
  for (std::uint32_t id : e.members) {
    std::optional<ExpeditionMember> m = expedition_member_snapshot(state, id);
    if (!m) continue;
    // Counts the explorers added, not the members, so a missing member leaves no gap in the row.
    const auto i = static_cast<float>(scene.explorers.size());
    SceneExplorer ex;
    ex.x = -1105.0f + 60.0f * i;
    ex.y = 90.0f * (i - 1.0f) + river;
    // Must come before the next line, which moves the plan out of m.
    ex.rig = rig_new(m->plan, ex.x, ex.y);
    ex.plan = std::move(m->plan);
    // Starts with a walk of 380 to the right and no wait, which brings the party into the scene
    // from the left.
    ex.task = ExplorerRoam{0.0f, ex.x + 380.0f, ex.y};
    ex.id = m->id;
    scene.explorers.push_back(std::move(ex));
  }
}

float rally_start_y(Destination d) {
  switch (d) {
    case Destination::Riverbank: return 310.0f;
    case Destination::Cliffs: return 60.0f;
    default: return 80.0f;
  }
}

// ---- The step ------------------------------------------------------------------------------------

struct DugFind {
  double amount;
  std::uint8_t good;
  float x;
  float y;
  // Index into scene.labels. It holds until age_effects next erases old labels, and bring_home
  // uses it before then.
  std::size_t label;
};

// What the explorers share during one step. The generator is the game's live_rng, not the scene's
// own stream, and homeward is settled once so that all of them act on the same phase. dug gathers
// the finished finds for bring_home.
struct SceneStep {
  ExpeditionScene& scene;
  Pcg32& rng;
  float dt;
  bool homeward;
  std::vector<DugFind> dug;
};

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

bool prop_used_by_claimed(const ExpeditionScene& scene, std::uint32_t prop) {
  return std::any_of(scene.finds.begin(), scene.finds.end(),
                     [&](const SceneFind& f) { return f.claimed && f.prop == prop; });
}

// The find goes to the prop of its kind that suits this explorer and the rally point best; the find
// being claimed is not claimed yet, so its own prop stays eligible.
void move_find_to_best_prop(ExpeditionScene& scene, SceneFind& find, const SceneExplorer& ex) {
  const std::uint8_t kind = scene.props[find.prop].kind;
  std::optional<std::uint32_t> best;
  float best_cost = 0.0f;
  for (std::size_t i = 0; i < scene.props.size(); ++i) {
    const SceneProp& p = scene.props[i];
    const auto pi = static_cast<std::uint32_t>(i);
    // A claim is never taken back, so a prop that was dug at is not chosen again for another find.
    if (p.kind != kind || prop_used_by_claimed(scene, pi)) continue;
    // The walk counts in full and the distance to the rally point at 0.8. A prop 100 from the
    // explorer and 200 from the rally point costs 260 and loses to one at 200 and 50, which costs
    // 240.
    const float cost = distance(p.x, p.y, ex.x, ex.y) + 0.8f * distance(p.x, p.y, scene.rally_x, scene.rally_y);
    if (!best || cost < best_cost) {
      best = pi;
      best_cost = cost;
    }
  }
  // With no free prop of the kind, the find stays where it was.
  if (best) find.prop = *best;
}

ExplorerRoam roam_target(SceneStep& st) {
  ExpeditionScene& scene = st.scene;
  std::vector<const SceneProp*> near;
  for (const SceneProp& p : scene.props) {
    if (p.kind != lily_pad_prop_kind && distance(p.x, p.y, scene.rally_x, scene.rally_y) < 380.0f) near.push_back(&p);
  }
  float x = 0.0f;
  float y = 0.0f;
  // Two times in three, roughly, the target is just below a prop near the rally point, otherwise a
  // spot in a 520 x 300 box around that point. Without a prop nearby the first draw is skipped.
  if (!near.empty() && next_unit(st.rng) < 0.65f) {
    const SceneProp& p = *near[table_index(next_unit(st.rng) * static_cast<float>(near.size()), near.size())];
    x = p.x + 140.0f * next_unit(st.rng) - 70.0f;
    y = p.y + 30.0f * next_unit(st.rng) + 20.0f;
  } else {
    x = scene.rally_x + 520.0f * next_unit(st.rng) - 260.0f;
    y = scene.rally_y + 300.0f * next_unit(st.rng) - 150.0f;
  }
  y = std::clamp(y, scene.destination == Destination::Cliffs ? -120.0f : -570.0f, 646.0f);
  // Nobody stands in the river.
  if (scene.destination == Destination::Riverbank && y > -160.0f && y < 130.0f) y = 170.0f;
  x = std::clamp(x, -1170.0f, 1170.0f);
  // The wait of 0.8 to 3.5 seconds comes before the walk, as step_explorer counts it down first.
  return {0.8f + 2.7f * next_unit(st.rng), x, y};
}

ExplorerTask next_task(SceneStep& st, std::size_t i) {
  ExpeditionScene& scene = st.scene;
  const SceneExplorer& ex = scene.explorers[i];
  const auto fi = static_cast<float>(i);
  // Tested before the finds, so nobody starts on a new one once the party heads home. The offsets
  // by index keep the explorers apart.
  if (st.homeward) return ExplorerRoam{0.0f, scene.rally_x + 50.0f * fi, scene.rally_y + 60.0f * (fi - 1.0f)};
  // Takes the first unclaimed find in list order that is due. Setting claimed keeps two explorers
  // from the same find. The egg stays at its nest, while other finds may move to a better prop.
  for (std::size_t f = 0; f < scene.finds.size(); ++f) {
    SceneFind& find = scene.finds[f];
    if (find.claimed || !(find.due <= scene.scene_clock)) continue;
    if (find.good != egg_find) move_find_to_best_prop(scene, find, ex);
    find.claimed = true;
    return ExplorerGoToFind{static_cast<std::uint32_t>(f)};
  }
  return roam_target(st);
}

// The caller must not pass the explorer's own position, as d would be zero. step_explorer walks
// only while the target is at least 8 or 10 away.
void walk(SceneExplorer& ex, float tx, float ty, float pace, float dt) {
  const float d = distance(tx, ty, ex.x, ex.y);
  ex.vx = (tx - ex.x) / d * pace;
  ex.vy = (ty - ex.y) / d * pace;
  ex.x += ex.vx * dt;
  ex.y += ex.vy * dt;
}

void throw_clod(SceneStep& st, const SceneProp& prop) {
  const ClodLook look = clod_look(prop.kind);
  DigParticle c;
  c.colour = look.colour;
  c.size = look.size;
  c.x = prop.x + 40.0f * next_unit(st.rng) - 20.0f;
  c.y = prop.y - 30.0f * prop.scale;
  // Upwards, because y grows downwards here. A clod starting at -210 is turned by clod_gravity
  // after 0.5 of its 0.8 seconds.
  c.vx = 240.0f * next_unit(st.rng) - 120.0f;
  c.vy = 120.0f * next_unit(st.rng) - 260.0f;
  st.scene.particles.push_back(c);
}

// True when the explorer is done with its task and picks the next one.
bool dig(SceneStep& st, SceneExplorer& ex, ExplorerDig& task) {
  ExpeditionScene& scene = st.scene;
  ex.vx = 0.0f;
  ex.vy = 0.0f;
  SceneFind& find = scene.finds[task.find];
  SceneProp& prop = scene.props[find.prop];
  prop.shake = 1.0f;
  // Scaled by dt to give about nine clods a second at any frame rate: at 1/60 s the chance is 0.15
  // per step.
  if (next_unit(st.rng) < 9.0f * st.dt) throw_clod(st, prop);
  task.time_left -= st.dt;
  if (task.time_left > 0.0f) return false;
  scene.labels.push_back({prop.x, prop.y - 70.0f, find.amount, 0.0f, find.good, false});
  // The label was added just above, so it is the last one. The stock is left to bring_home.
  st.dug.push_back({find.amount, find.good, prop.x, prop.y, scene.labels.size() - 1});
  if (find.good == egg_find) {
    ex.carries_egg = true;
    prop.taken = true;
  }
  return true;
}

void step_explorer(SceneStep& st, std::size_t i) {
  ExpeditionScene& scene = st.scene;
  SceneExplorer& ex = scene.explorers[i];
  // A speed of 60 walks at 60, at 75 on the way home, and 1.1 times that towards a find.
  const float pace = std::clamp(ex.plan.speed, 35.0f, 90.0f) * (st.homeward ? 1.25f : 1.0f);
  bool pick_next = false;
  if (auto* roam = std::get_if<ExplorerRoam>(&ex.task)) {
    if (roam->wait > 0.0f) {
      roam->wait -= st.dt;
      ex.vx = ex.vy = 0.0f;
    } else if (distance(roam->target_x, roam->target_y, ex.x, ex.y) < 10.0f) {
      ex.vx = ex.vy = 0.0f;
      pick_next = true;
    } else {
      walk(ex, roam->target_x, roam->target_y, pace, st.dt);
    }
  } else if (auto* go = std::get_if<ExplorerGoToFind>(&ex.task)) {
    const SceneProp& prop = scene.props[scene.finds[go->find].prop];
    // Explorers with an even index dig from the left of the prop, those with an odd one from the
    // right.
    const float sx = prop.x + (i % 2 == 0 ? -48.0f : 48.0f);
    const float sy = prop.y + 18.0f;
    if (distance(sx, sy, ex.x, ex.y) < 8.0f) {
      // go->find is read before the assignment replaces the task that go points into; go must not
      // be used after this line.
      ex.task = ExplorerDig{dig_time, go->find};
      ex.vx = ex.vy = 0.0f;
      rig_bounce(ex.rig);
    } else {
      walk(ex, sx, sy, pace * 1.1f, st.dt);
    }
  } else if (auto* digging = std::get_if<ExplorerDig>(&ex.task)) {
    pick_next = dig(st, ex, *digging);
  }
  // Waits until the branches are done, since a new task ends the life of the one that roam, go or
  // digging points to.
  if (pick_next) ex.task = next_task(st, i);
  update_rig(ex.rig, ex.plan, ex.x, ex.y, ex.vx, ex.vy, st.dt);
}

void age_effects(ExpeditionScene& scene, float dt) {
  // A prop shaken at 1 comes to rest in two thirds of a second once the digging stops.
  for (SceneProp& p : scene.props) p.shake = std::max(p.shake - 1.5f * dt, 0.0f);
  for (FindLabel& l : scene.labels) l.age += dt;
  std::erase_if(scene.labels, [](const FindLabel& l) { return l.age >= label_life; });
  for (DigParticle& c : scene.particles) {
    c.age += dt;
    c.vy += clod_gravity * dt;
    c.x += c.vx * dt;
    c.y += c.vy * dt;
  }
  std::erase_if(scene.particles, [](const DigParticle& c) { return c.age >= clod_life; });
}

void move_rally_point(SceneStep& st) {
  ExpeditionScene& scene = st.scene;
  if (st.homeward) {
    // An exact comparison works because the value is only ever assigned from this constant, and
    // the wandering below is held within 910 of the middle.
    if (scene.rally_x == home_rally_x) return;
    scene.rally_x = home_rally_x;
    for (std::size_t i = 0; i < scene.explorers.size(); ++i) {
      SceneExplorer& ex = scene.explorers[i];
      const auto fi = static_cast<float>(i);
      // Those who only roam turn for home at once. An explorer on the way to a find or digging
      // finishes that first, and next_task then sends it after the others.
      if (std::holds_alternative<ExplorerRoam>(ex.task)) {
        ex.task = ExplorerRoam{0.0f, home_rally_x + 50.0f * fi, scene.rally_y + 60.0f * (fi - 1.0f)};
      }
    }
    return;
  }
  if (scene.rally_timer > 0.0f) return;
  scene.rally_timer = 18.0f + 12.0f * next_unit(st.rng);
  // b is the lowest y of the rally point and a the range above it: -418 to 456 in the Deep Woods,
  // 260 to 410 at the Riverbank, -40 to 220 at the Cliffs.
  float a = 874.0f;
  float b = -418.0f;
  if (scene.destination == Destination::Riverbank) {
    a = 150.0f;
    b = 260.0f;
  } else if (scene.destination == Destination::Cliffs) {
    a = 260.0f;
    b = -40.0f;
  }
  scene.rally_y = b + a * next_unit(st.rng);
  const float d = 250.0f + 400.0f * next_unit(st.rng);
  // Three moves in four go right, so the party tends to cross the scene away from where it came
  // in.
  const float moved = next_unit(st.rng) < 0.75f ? scene.rally_x + d : scene.rally_x - d;
  scene.rally_x = std::clamp(moved, -910.0f, 910.0f);
}

void bring_home(GameState& state, Expedition& e, ExpeditionScene& scene, const std::vector<DugFind>& dug) {
  const double capacity = storage_capacity(state.village.buildings, state.tuning.base_storage);
  for (const DugFind& f : dug) {
    if (f.good == egg_find) {
      // Only noted, so that a rebuilt scene hides no second egg. The egg itself is handed over by
      // expedition_return.
      e.egg_found = true;
    } else if (f.good < resource_count) {
      // Counts the full amount even when storage takes less, so the return does not deliver the
      // lost part again.
      e.collected[f.good] += f.amount;
      double& stock = state.village.stock[f.good];
      const double before = stock;
      stock = f.good == static_cast<std::uint8_t>(Resource::Essence) ? stock + f.amount
                                                                      : capped_gain(stock, f.amount, capacity);
      // Marked full when less than half went in: of 10 found, a stock that rises by 4 sets it and
      // one that rises by 6 does not.
      scene.labels[f.label].storage_full = 0.5 * f.amount > stock - before;
    }
    if (state.ui.expedition_view != 0) push_cue(state, SoundCue{1, f.x, f.y, f.good == egg_find ? std::uint8_t{6} : std::uint8_t{4}});
  }
}

bool all_gone(const ExpeditionScene& scene) {
  return std::all_of(scene.explorers.begin(), scene.explorers.end(), [](const SceneExplorer& ex) {
    // The body's radius is added so that an explorer counts as gone only when none of it shows.
    // With no explorers the answer is true, and the trip ends as soon as the homeward phase
    // begins.
    return ex.x < -scene_half_width - durivov_visual_radius(ex.plan);
  });
}

// Steps 1 to 8 of the scene; true when the explorers have left it homeward and the trip is over.
bool advance_scene(GameState& state, ExpeditionScene& scene, Expedition& e, float dt) {
  scene.scene_clock += dt;
  // Before the explorers move, so that the label indices they store in dug stay valid until
  // bring_home.
  age_effects(scene, dt);
  scene.rally_timer -= dt;
  // With a trip of 180 seconds the homeward phase starts once the clock passes 158.
  SceneStep st{scene, state.live_rng, dt, scene.scene_clock > scene.trip_length - homeward_time, {}};
  move_rally_point(st);
  // In party order, so an earlier explorer has first pick when several want a find in the same
  // step.
  for (std::size_t i = 0; i < scene.explorers.size(); ++i) step_explorer(st, i);
  bring_home(state, e, scene, st.dug);
  return st.homeward && all_gone(scene);
}

}  // namespace

// Copies the plan, so the scene's explorer does not depend on the village's monster list
// afterwards.
std::optional<ExpeditionMember> expedition_member_snapshot(const GameState& state, std::uint32_t id) {
  for (const Durivov& d : state.village.monsters) {
    if (d.id == id) return ExpeditionMember{d.id, d.plan};
  }
  return std::nullopt;
}

void scatter_props(Destination destination, Pcg32& stream, std::vector<SceneProp>& props, std::uint8_t kind,
                   std::uint32_t count, float scale_min, float scale_max) {
  constexpr float w = scene_half_width;
  constexpr float h = scene_half_height;
  for (std::uint32_t n = 0; n < count; ++n) {
    // After 30 failed attempts the prop is left out, so count is an upper limit and a crowded
    // scene still ends the loop.
    for (int attempt = 0; attempt < 30; ++attempt) {
      float y = 0.0f;
      // Kinds that do not belong on the bank skip this draw, and scale is drawn only for an
      // accepted spot. Both are part of the sequence that makes a seed give the same scenery.
      if (on_river_bank(destination, kind) && next_unit(stream) < 0.75f) {
        y = 160.0f + 280.0f * next_unit(stream);
      } else {
        y = -0.8f * h + 1.7f * h * next_unit(stream);
      }
      const float x = -0.92f * w + 1.84f * w * next_unit(stream);
      if (!accepted_at(destination, kind, y) || !spaced(props, x, y)) continue;
      const float scale = scale_min + (scale_max - scale_min) * next_unit(stream);
      props.push_back({x, y, scale, 0.0f, kind, false});
      break;
    }
  }
}

Pcg32 scene_stream(std::uint32_t scene_seed) { return pcg32_new(scene_seed ^ 0x5eed0fe7u); }

void build_expedition_scene(GameState& state) {
  if (!state.expedition) return;
  const Expedition& e = *state.expedition;
  ExpeditionScene scene;
  scene.destination = e.destination;
  // The scenery is drawn first and depends only on seed and site, so a scene rebuilt after a load
  // has the same props from the table. The finds drawn after it depend on what is left of the
  // haul.
  Pcg32 stream = scene_stream(e.scene_seed);
  for (const PropRow& row : site_props(e.destination)) {
    scatter_props(e.destination, stream, scene.props, row.kind, row.count, row.scale_min, row.scale_max);
  }
  for (std::size_t g = 0; g < resource_count; ++g) {
    place_finds_of(scene, stream, g, std::max(e.haul[g] - e.collected[g], 0.0));
  }
  shuffle_finds(scene.finds, stream);
  // Spreads the finds from 8 seconds after now to 154, shortly before the way home begins at 158.
  // At the start of a trip, two finds fall due at about 44.5 and 117.5. With 100 seconds left,
  // start is 88 and the finds share the remaining 66.
  const float start = std::min(8.0f + (expedition_trip_length - e.time_left), 154.0f);
  const float span = std::max(154.0f - start, 0.0f);
  const auto count = static_cast<float>(std::max<std::size_t>(scene.finds.size(), 1));
  for (std::size_t k = 0; k < scene.finds.size(); ++k) {
    scene.finds[k].due = start + (static_cast<float>(k) + 0.5f) * span / count;
  }
  // Added after the shuffle and the due times, so it stays last in the list and takes no slot from
  // the goods. It falls due halfway through the span.
  if (e.egg && !e.egg_found) {
    scatter_props(e.destination, stream, scene.props, egg_prop_kind, 1, 1.0f, 1.0f);
    const std::vector<std::uint32_t> nests = props_of_kind(scene.props, egg_prop_kind);
    if (!nests.empty()) scene.finds.push_back({1.0, nests.front(), start + 0.5f * span, egg_find, false});
  }
  add_explorers(state, e, scene);
  scene.rally_x = -585.0f;
  scene.rally_y = rally_start_y(e.destination);
  // The time already spent, so a scene built in mid-trip goes on from there and turns homeward at
  // the right moment.
  scene.scene_clock = expedition_trip_length - e.time_left;
  scene.scene_seed = e.scene_seed;
  scene.rally_timer = 20.0f;
  scene.trip_length = expedition_trip_length;
  state.expedition_scene = std::move(scene);
}

void step_expedition_scene(GameState& state, float dt) {
  if (!state.expedition_scene || !state.expedition) return;
  const bool ended = advance_scene(state, *state.expedition_scene, *state.expedition, dt);
  // Out here, with no reference into the scene left alive: the return drops it.
  if (ended) expedition_return(state);
}

// Soil of the prop's look for throw_clod: the colour and the size. Pines, trees and logs take the
// brown of the default.
ClodLook clod_look(std::uint8_t prop_kind) {
  constexpr auto rgb = [](float r, float g, float b) { return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
  switch (prop_kind) {
    case toadstool_prop_kind: return {rgb(255, 240, 224), 3.0f};
    case fern_prop_kind:
    case berry_bush_prop_kind:
    case reeds_prop_kind:
    case lily_pad_prop_kind: return {rgb(111, 191, 74), 4.0f};
    case rock_prop_kind:
    case boulder_prop_kind: return {rgb(154, 163, 171), 4.5f};
    case crystal_prop_kind: return {rgb(214, 184, 255), 3.5f};
    case egg_prop_kind: return {rgb(255, 226, 122), 3.5f};
    default: return {rgb(176, 122, 69), 4.0f};
  }
}

}  // namespace wendle
