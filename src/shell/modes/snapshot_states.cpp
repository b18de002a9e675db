/*
 * Brings a game state to a named screen by writing its fields directly, calling the game's own
 * actions and running its ticks. apply_ui_state is the way in: names with the expedition prefix go
 * to expedition_state, the rest are looked up in the recipes table, whose entries call the helpers
 * above it. Each recipe works in place on the one GameState, so the order inside it matters: time
 * is run first where later values must still hold in the picture, and toasts are cleared last.
 */
#include "shell/modes/snapshot_states.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/numeric.h"
#include "paint/view.h"
#include "shell/explorer_centre.h"
#include "shell/frame_input.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/scenario.h"
#include "shell/step_update.h"
#include "sim/events/expedition.h"
#include "sim/events/treats.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"
#include "sim/monster/social.h"
#include "sim/player/actions.h"
#include "sim/player/world_taps.h"
#include "sim/step/tick.h"
#include "sim/village/building_ops.h"
#include "sim/village/lookup.h"
#include "sim/village/placement.h"

namespace wendle {
namespace {

constexpr float step_30 = 1.0f / 30.0f;
constexpr float step_60 = 1.0f / 60.0f;

double day_length(const GameState& s) { return static_cast<double>(s.tuning.day_length); }

void steps(GameState& s, std::uint32_t n, float dt) {
  for (std::uint32_t i = 0; i < n; ++i) game_tick(s, dt);
}

void set_stock(GameState& s, double food, double wood, double stone, double essence) {
  s.village.stock = Goods{food, wood, stone, essence};
}

void look_at(GameState& s, float x, float y, float zoom) {
  s.camera.x = x;
  s.camera.y = y;
  s.camera.zoom = zoom;
}

// The pointer leads into the village's own building list, so it must not be used after that list
// changes. Null when no building matches.
template <class Pick>
const Building* first_building(const GameState& s, Pick pick) {
  const auto& list = s.village.buildings;
  const auto it = std::find_if(list.begin(), list.end(), pick);
  return it == list.end() ? nullptr : &*it;
}

const Building* first_of_kind(const GameState& s, BuildingKind kind) {
  return first_building(s, [kind](const Building& b) { return b.kind == kind; });
}

// A missing building becomes an empty id, so a recipe that assigns the result clears the old
// selection instead of keeping it.
std::optional<std::uint32_t> id_of(const Building* b) {
  return b ? std::optional<std::uint32_t>(b->id) : std::nullopt;
}

// Searches from the back, so of several dens the one latest in the list is taken.
std::optional<std::uint32_t> last_den(const GameState& s) {
  const auto& list = s.village.buildings;
  const auto it = std::find_if(list.rbegin(), list.rend(), [](const Building& b) {
    return b.kind == BuildingKind::Den;
  });
  return it == list.rend() ? std::nullopt : std::optional<std::uint32_t>(it->id);
}

std::optional<std::uint32_t> second_monster(const GameState& s) {
  const auto& m = s.village.monsters;
  return m.size() >= 2 ? std::optional<std::uint32_t>(m[1].id) : std::nullopt;
}

// IEEE total order as an unsigned key: negatives reversed below the positives, NaN above infinity.
std::uint32_t total_order_key(float v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  // 1.0 (0x3f800000) becomes 0xbf800000 and -1.0 (0xbf800000) becomes 0x407fffff, so plain
  // unsigned comparison puts -1.0 first. Negative zero lands just below positive zero.
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The planted tree that has grown most; the later one of equal growths.
std::optional<std::uint32_t> most_grown_planted_tree(const GameState& s) {
  std::optional<std::uint32_t> best;
  std::uint32_t best_key = 0;
  for (const WorldNode& n : s.map.nodes) {
    if (!n.planter || n.planted == 0) continue;
    const std::uint32_t key = total_order_key(n.growth);
    // Keys are compared instead of the growths because a NaN growth would make every float
    // comparison false, and the result would then depend on where it stands in the list.
    if (!best || key >= best_key) {
      best = n.id;
      best_key = key;
    }
  }
  return best;
}

// With no planted tree the empty id is still passed to the action, and `dig` then empties the dig
// target too.
void select_planted_tree(GameState& s, bool dig) {
  const std::optional<std::uint32_t> tree = most_grown_planted_tree(s);
  apply_action(s, optional_id_action(ActionTag::SelectTree, tree));
  if (dig) s.ui.dig_up_target = tree;
}

// Steps on until the night treats would start: their own rule, so the wait never ends a step early.
void night_wait(GameState& s, float dt) {
  while (!dark_for_night_treats(s)) game_tick(s, dt);
}

// Seconds from the environment as steps of 1/30 s, from 0 (the start) to `longest` seconds: a moment
// past the end is the end, so a huge value can't ask for billions of steps.
std::uint32_t env_step_count(const char* name, std::uint32_t fallback, float longest) {
  // The fallback is counted in steps while the variable is in seconds: 2100 steps are reported as
  // 70 seconds, and a setting of 1.5 gives 45 steps.
  const float fallback_seconds = static_cast<float>(fallback) / 30.0f;
  const std::optional<float> seconds = env_f32_within(name, 0.0f, longest, fmt::format("using {}", fallback_seconds));
  return seconds ? saturate_cast<std::uint32_t>(*seconds * 30.0f) : fallback;
}

void give_wishes(GameState& s) {
  auto& m = s.village.monsters;
  constexpr std::array<WishKind, 4> wishes{WishKind::Snack, WishKind::Splash, WishKind::Friend, WishKind::Pat};
  // Bounded by both lists: a village of three gets the first three wishes, and from the fifth
  // monster on none is changed here.
  for (std::size_t i = 0; i < m.size() && i < wishes.size(); ++i) {
    m[i].wish = wishes[i];
    m[i].wish_age = 100.0f;
  }
  // Without a pond the wishes and the selection are still set, but no monster is moved and the
  // camera stays where it was.
  if (const Building* pond = first_of_kind(s, BuildingKind::Pond)) {
    const float px = pond->x;
    const float py = pond->y;
    if (m.size() >= 5) {
      m[4].activity = Splashing{pond->id, 3.0f};
      m[4].x = px + 90.0f;
      m[4].y = py + 30.0f;
    }
    look_at(s, px, py, 1.3f);
    for (std::size_t i = 0; i < m.size() && i < 4; ++i) {
      // Spreads the first four in a row around the pond, at -260, -90, 80 and 250 from its x.
      m[i].x = px - 260.0f + 170.0f * static_cast<float>(i);
      m[i].y = py + 190.0f;
    }
    // The rigs are built from the positions, so this comes after every move; a rig made earlier
    // would still stand at the old place.
    for (std::size_t i = 0; i < m.size() && i < 5; ++i) m[i].rig = rig_new(m[i].plan, m[i].x, m[i].y);
    s.emotes.push_back(Emote{px - 120.0f, py + 60.0f, 0.4f});
  }
  s.ui.selected_durivov = m.empty() ? std::nullopt : std::optional<std::uint32_t>(m[0].id);
  s.ui.camera_follow = 0;
}

// The stock is filled after the wait, so the ticks until dark can't use it up before the treat
// starts. The count is in steps of 1/60 s: 1500 steps are 25 seconds.
void run_treat_at_night(GameState& s, TreatKind kind, std::uint32_t n) {
  night_wait(s, 0.5f);
  set_stock(s, 2000, 2000, 2000, 5000);
  start_treat(s, kind);
  steps(s, n, step_60);
}

void decorations(GameState& s, bool at_night) {
  set_stock(s, 500, 500, 500, 20000);
  constexpr std::array<std::pair<BuildingKind, Point>, 4> decor{{
      {BuildingKind::Campfire, {260, 260}},
      {BuildingKind::BirdFeeder, {-520, 260}},
      {BuildingKind::LampPost, {-170, 170}},
      {BuildingKind::LampPost, {120, -180}},
  }};
  for (const auto& [kind, wanted] : decor) {
    // The listed points are only wishes: the nearest free spot search decides, and a decoration
    // without a spot is left out.
    const std::optional<Point> spot = free_spot_near(s, kind, wanted.x, wanted.y);
    // The last building is taken to be the site just placed, so it is finished only when placing
    // succeeded; otherwise an older building would be changed.
    if (spot && place_building_site(s, kind, spot->x, spot->y)) s.village.buildings.back().progress = 1.0f;
  }
  for (Durivov& d : s.village.monsters) d.job = Job::Loaf;
  // 2700 steps are 90 seconds, run after every monster has been given the loafing job.
  steps(s, 2700, step_30);
  if (at_night) night_wait(s, 0.25f);
  clear_toasts(s);
}

// The shortened interval stays in the state's tuning afterwards. A visitor already present ends
// the wait at once, unless `meadow_only` turns it away.
void visitor_wait(GameState& s, bool meadow_only) {
  s.tuning.visitor_interval = 1.0f;
  s.visitor_timer = 0.0f;
  for (std::uint32_t n = 0;; ++n) {
    // Dropped before the check below, so a visitor from elsewhere never ends a wait for one from
    // the meadow.
    if (meadow_only && s.visitor && !s.visitor->from_meadow) s.visitor.reset();
    if (s.visitor) break;
    // Tested after the visitor check, so one who comes on the very last permitted tick still
    // counts.
    if (n == visitor_wait_limit) fatal_stop("no visitor came");
    game_tick(s, step_30);
  }
  steps(s, 120, step_30);
  s.ui.visitor_card = 1;
}

void meadow_departures(GameState& s) {
  const auto& m = s.village.monsters;
  // The first two monsters always stay and at most three leave: a village of 2 sends none, 4 sends
  // two and 9 sends three.
  const std::size_t k = std::min<std::size_t>(m.size() > 2 ? m.size() - 2 : 0, 3);
  // The ids are gathered before anyone is sent, so the second loop doesn't depend on the list
  // keeping its order or its addresses.
  std::vector<std::uint32_t> leaving;
  for (std::size_t i = 2; i < 2 + k; ++i) leaving.push_back(m[i].id);
  for (const std::uint32_t id : leaving) {
    (void)send_to_far_meadow(s, id);
    // Looked up afresh by id, and marked as leaving whatever the send returned, so that the move
    // below finds them without any ticks being run.
    if (Durivov* d = find_monster(s, id)) d->activity = LeavingForMeadow{};
  }
  move_departing_to_far_meadow(s);
  clear_toasts(s);
}

// Every other name, explore_village included, goes to the deep woods.
Destination destination_of(std::string_view name) {
  if (name == "explore_cliffs") return Destination::Cliffs;
  if (name == "explore_river") return Destination::Riverbank;
  return Destination::DeepWoods;
}

void expedition_state(GameState& s, std::string_view name) {
  const Destination where = destination_of(name);
  const std::vector<std::uint32_t> explorers =
      grown_durivov_ids(s.village.monsters, s.tuning.grown_age, max_explorers);
  s.village.stock[static_cast<std::size_t>(Resource::Food)] += 100.0;
  // A true result ends the recipe here, before the expedition is dereferenced below.
  if (start_expedition(s, explorers, where)) return;
  // The destination's number is used directly as the class number, so reordering either enum
  // changes which egg is found.
  s.expedition->egg = random_genome_of_class(s.live_rng, static_cast<DurivovClass>(where));
  s.expedition->egg_found = true;
  // Together with the Exploring activity set below, this puts the explorers on the expedition at
  // once instead of having them walk out first.
  s.expedition->setting_off = false;
  for (const std::uint32_t id : explorers) {
    if (Durivov* d = find_monster(s, id)) d->activity = Exploring{};
  }
  if (env_text("WD_EXPLORE_NIGHT")) s.clock += 0.55 * day_length(s);
  const std::uint32_t n = env_step_count("WD_EXPLORE_T", 2100, s.expedition->time_left);
  // Only the expedition is advanced, not the whole game tick, and the step count was capped by the
  // time it had left.
  for (std::uint32_t i = 0; i < n; ++i) update_expedition(s, step_30);
  // This one shows the village while the expedition is away, so the view is not switched and the
  // camera is not moved.
  if (name == "explore_village") return;
  apply_action(s, byte_action(ActionTag::ShowExpedition, 1));
  s.ui.fade = 0.0f;
  if (s.expedition_scene) {
    const Point c = explorer_centre(*s.expedition_scene);
    s.camera.x = c.x;
    s.camera.y = c.y - 70.0f;
  }
  clamp_camera(s);
}

void open_tab(GameState& s, PanelTab tab) { s.ui.open_tab = tab; }

// Takes the larger value, so a state that has been played longer keeps its own time.
void played_at_least(GameState& s, double days, PanelTab tab) {
  s.played = std::max(s.played, days * day_length(s));
  open_tab(s, tab);
}

void fill_perf_sample(GameState& s) {
  s.ui.settings_open = 1;
  s.settings.perf_stats = 1;
  // Fixed figures, so the picture doesn't depend on the speed of the machine that makes it.
  s.perf = PerfStats{.shape_count = 4400,
                     .render_width = 1500,
                     .render_height = 675,
                     .frame_ms = 16.7f,
                     .cpu_step_ms = 0.2f,
                     .cpu_build_ms = 0.6f,
                     .gpu_ms = 3.1f,
                     .gpu_time_valid = false,
                     .software_adapter = false,
                     .gpu_clock = GpuClockSample{0.42f, 315.0f, 840.0f}};
}

void fresh_village(GameState& s) {
  // Starts 0.2 seconds short of five days; the twelve frames below add up to 0.4 seconds, twice
  // what is left.
  s.played = 5.0 * day_length(s) - 0.2;
  for (int i = 0; i < 12; ++i) frame_update(s, step_30, FrameInput{});
  apply_action(s, byte_action(ActionTag::ToggleTab, static_cast<std::uint8_t>(PanelTab::Build)));
  s.ui.side_scroll = 690.0f;
  clear_toasts(s);
}

void start_planting_tap(GameState& s) {
  const Building* nursery = first_of_kind(s, BuildingKind::TreeNursery);
  if (!nursery) return;
  apply_action(s, byte_id_action(ActionTag::StartPlanting, 4, nursery->id));
  // The tap is placed relative to the camera, so it keeps the same distance from the view's
  // position wherever the camera is. It follows the action because it is meant for the planting
  // mode that starts there.
  on_world_tap(s, s.camera.x + 250.0f, s.camera.y + 60.0f);
}

void start_placing_tap(GameState& s) {
  // Essence is read and written back unchanged; only the other three goods are set.
  set_stock(s, 500, 500, 500, s.village.stock[static_cast<std::size_t>(Resource::Essence)]);
  apply_action(s, byte_action(ActionTag::StartPlacing, static_cast<std::uint8_t>(BuildingKind::SwingSet)));
  on_world_tap(s, 60.0f, 40.0f);
}

// Without a trail post the selection is emptied and the camera stays, but up to two grown
// explorers are still chosen.
void trail_state(GameState& s) {
  const Building* post = first_of_kind(s, BuildingKind::TrailPost);
  s.ui.selected_building = id_of(post);
  if (post) look_at(s, post->x + 260.0f, post->y - 60.0f, 1.4f);
  s.ui.chosen_explorers = grown_durivov_ids(s.village.monsters, s.tuning.grown_age, 2);
}

void plop_state(GameState& s) {
  constexpr std::array<float, 4> ages{0.05f, 0.2f, 0.4f, 0.65f};
  // Four puffs at x -300, -100, 100 and 300 with rising ages, so one picture shows four moments of
  // the same effect.
  for (std::size_t i = 0; i < ages.size(); ++i) {
    s.puffs.push_back(Puff{-300.0f + 200.0f * static_cast<float>(i), 360.0f, ages[i]});
  }
  look_at(s, 0.0f, 330.0f, 1.8f);
}

void dance_state(GameState& s) {
  set_stock(s, 500, 500, 500, 5000);
  start_treat(s, TreatKind::DanceParty);
  // The default of 600 steps is 20 seconds; a time from the environment can't go past the treat's
  // own duration.
  steps(s, env_step_count("WD_DANCE_AT", 600, treat_duration(s.tuning, TreatKind::DanceParty)), step_30);
}

using Recipe = void (*)(GameState&);

// A plain function pointer, so a lambda in the table can't capture anything: all a recipe needs
// must come from the state.
struct NamedRecipe {
  std::string_view name;
  Recipe apply;
};

// clang-format off
constexpr std::array<NamedRecipe, 43> recipes{{
  {"build", [](GameState& s) { open_tab(s, PanelTab::Build); }},
  {"monsters", [](GameState& s) { open_tab(s, PanelTab::Durivovs); }},
  {"upgrades", [](GameState& s) { open_tab(s, PanelTab::Upgrades); }},
  {"breed", [](GameState& s) {
    open_tab(s, PanelTab::Breed);
    s.ui.breeding_pair = first_durivov_ids(s.village.monsters, 2);
  }},
  {"pulse", [](GameState& s) { s.ui.build_glow = 4.5f; }},
  {"help", [](GameState& s) { s.ui.help_open = 1; }},
  {"fishbook", [](GameState& s) { s.ui.fish_book_open = 1; }},
  {"treebook", [](GameState& s) { s.ui.tree_book_open = 1; }},
  {"season", [](GameState& s) { s.ui.season_dialog_open = 1; }},
  {"welcome", [](GameState& s) {
    s.ui.report = "Your monsters kept busy for 2.5 hours.\n+340 food, +120 wood, +40 stone";
  }},
  {"durivov", [](GameState& s) { s.ui.selected_durivov = second_monster(s); }},
  {"hearth", [](GameState& s) { s.ui.selected_building = id_of(first_of_kind(s, BuildingKind::Hearth)); }},
  {"building", [](GameState& s) { s.ui.selected_building = id_of(first_of_kind(s, BuildingKind::Den)); }},
  {"pond", [](GameState& s) { s.ui.selected_building = id_of(first_of_kind(s, BuildingKind::Pond)); }},
  {"nursery", [](GameState& s) {
    s.ui.selected_building = id_of(first_of_kind(s, BuildingKind::TreeNursery));
  }},
  {"sell", [](GameState& s) { s.ui.sell_target = last_den(s); }},
  {"tree", [](GameState& s) { select_planted_tree(s, false); }},
  {"dig", [](GameState& s) { select_planted_tree(s, true); }},
  {"trail", trail_state},
  {"pondall", [](GameState& s) {
    // Changes the first pond only. The loop is written out because first_of_kind returns a const
    // building.
    for (Building& b : s.village.buildings) {
      if (b.kind != BuildingKind::Pond) continue;
      b.has_dock = true;
      b.has_splash_pad = true;
      return;
    }
  }},
  {"night", [](GameState& s) { s.clock += 0.55 * day_length(s); }},
  {"nightzoom", [](GameState& s) {
    s.clock += 0.55 * day_length(s);
    look_at(s, 0.0f, -40.0f, 2.2f);
  }},
  {"plop", plop_state},
  {"poke", [](GameState& s) {
    for (Durivov& d : s.village.monsters) {
      d.rig.bounce = 0.9f;
      d.rig.bounce_clock = 0.1f;
    }
  }},
  {"stretch", [](GameState& s) {
    // The wake-up stretch, which the painter's squash draws.
    for (Durivov& d : s.village.monsters) {
      // 1.15 of 2.4 is just short of halfway through the stretch.
      d.rig.stretch_clock = 1.15f;
      d.rig.stretch_length = 2.4f;
    }
    look_at(s, 0.0f, 60.0f, 2.0f);
  }},
  {"wish", give_wishes},
  {"fresh", fresh_village},
  {"treats", [](GameState& s) { played_at_least(s, 40.0, PanelTab::Essence); }},
  {"essence", [](GameState& s) { played_at_least(s, 70.0, PanelTab::Essence); }},
  {"decor-build", [](GameState& s) { played_at_least(s, 60.0, PanelTab::Essence); }},
  {"placing", start_placing_tap},
  {"planting", start_planting_tap},
  {"settings", fill_perf_sample},
  {"dance", dance_state},
  {"lanterns", [](GameState& s) { run_treat_at_night(s, TreatKind::LanternFestival, 1500); }},
  {"fireworks", [](GameState& s) { run_treat_at_night(s, TreatKind::FireworksBonanza, 1800); }},
  {"decor", [](GameState& s) { decorations(s, false); }},
  {"decor-night", [](GameState& s) { decorations(s, true); }},
  {"visitor", [](GameState& s) { visitor_wait(s, false); }},
  {"visitor-full", [](GameState& s) {
    // Eggs count towards the limit as well: 6 monsters and 2 eggs set it to 8, so the village is
    // exactly full when the wait begins.
    std::size_t eggs = 0;
    for (const Building& b : s.village.buildings) eggs += b.eggs.size();
    s.tuning.max_monsters = saturate_cast<std::uint32_t>(static_cast<double>(eggs + s.village.monsters.size()));
    visitor_wait(s, false);
  }},
  {"meadow", [](GameState& s) {
    meadow_departures(s);
    s.ui.meadow_list_open = 1;
  }},
  {"farewell", [](GameState& s) {
    meadow_departures(s);
    s.ui.send_target = second_monster(s);
  }},
  {"meadow-visit", [](GameState& s) {
    // The departures come first so that someone is in the meadow to visit. A village of two or
    // fewer sends nobody, and the wait can then end in the fatal stop unless the meadow already
    // had monsters.
    meadow_departures(s);
    visitor_wait(s, true);
  }},
}};
// clang-format on

}  // namespace

void apply_ui_state(GameState& state, std::string_view name) {
  // Every expedition destination shares one recipe, so these go by prefix.
  if (name.starts_with("explore_")) {
    expedition_state(state, name);
    return;
  }
  for (const NamedRecipe& r : recipes) {
    if (r.name == name) {
      r.apply(state);
      return;
    }
  }
}

std::vector<std::uint32_t> first_durivov_ids(const std::vector<Durivov>& monsters, std::size_t n) {
  std::vector<std::uint32_t> ids;
  for (const Durivov& d : monsters) {
    // Checked before adding, so n = 0 gives an empty list; a list shorter than n gives all its
    // ids.
    if (ids.size() >= n) break;
    ids.push_back(d.id);
  }
  return ids;
}

// Monsters not yet grown are passed over without using up a place in n. With a grown age of 0 a
// positive age divides to infinity and counts as grown, while 0 / 0 is NaN and doesn't.
std::vector<std::uint32_t> grown_durivov_ids(const std::vector<Durivov>& monsters, float grown_age,
                                             std::size_t n) {
  std::vector<std::uint32_t> ids;
  for (const Durivov& d : monsters) {
    if (ids.size() >= n) break;
    // clamp(age / grown age, 0, 1) == 1; a NaN ratio is not grown.
    if (d.age / grown_age >= 1.0f) ids.push_back(d.id);
  }
  return ids;
}

}  // namespace wendle
