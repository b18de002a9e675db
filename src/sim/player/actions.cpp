/*
 * Carries out the player's actions on the game state. apply_action decodes the number and the
 * optional id, then its switch sends the tag either to a handler here or straight to the village,
 * event or save operation that does the work. The handlers share state.ui: choosing one thing
 * clears rival selections, and a stored target, place point or pick list waits there until a later
 * action uses it. Placing, planting and setting off therefore take several actions in order: start
 * or pick, then confirm. Operations that can refuse hand back an optional text, which is shown as
 * a toast.
 */
#include "sim/player/actions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/log.h"
#include "base/numeric.h"
#include "sim/events/expedition.h"
#include "sim/events/treats.h"
#include "sim/events/visitors.h"
#include "sim/monster/social.h"
#include "sim/save/import_export.h"
#include "sim/save/slot_index.h"
#include "sim/save/slot_switch.h"
#include "sim/step/step_context.h"
#include "sim/village/building_ops.h"
#include "sim/village/buildings.h"
#include "sim/village/grove.h"
#include "sim/village/lookup.h"
#include "sim/village/pond.h"
#include "sim/village/state.h"
#include "sim/village/upgrades.h"

namespace wendle {
namespace {

constexpr std::string_view log_target = "wendle::game::actions";
// The fade starts from this value both when the expedition view opens and when it closes.
constexpr float view_fade = 0.45f;
constexpr float unlock_highlight_time = 9.0f;
constexpr std::size_t pair_size = 2;
constexpr std::size_t max_explorers = 3;
constexpr std::size_t destination_count = 3;
constexpr std::uint8_t season_count = 4;

// A refusal about a monster holds where its name stands, for the interface to cut.
template <class Refusal>
void toast_if(GameState& state, std::optional<Refusal> refusal) {
  // An empty optional pushes nothing. The refusal is owned by this call, so its text can be moved
  // out, and its type picks the push_toast overload; a ToastText keeps the places of its names
  // that way.
  if (refusal) push_toast(state, *std::move(refusal));
}

void close_tab(GameState& state) { state.ui.open_tab = PanelTab::None; }

// Leaves open_tab alone on purpose of its callers' order: toggle_tab still compares the old tab
// after this has run. It also drops the kind being placed, so changing tabs ends placing.
void clear_panel(GameState& state) {
  UiState& ui = state.ui;
  ui.selected_durivov.reset();
  ui.selected_building.reset();
  ui.visitor_card = 0;
  ui.side_scroll = 0.0f;
  ui.placing_kind = BuildingKind::None;
}

// The point and the problem are dropped together, so that no problem outlives the point it was
// reported for.
void clear_place_point(GameState& state) {
  state.ui.place_point.reset();
  state.ui.placement_problem.reset();
}

// Ids in a pick list: toggled off when present.
bool remove_id(std::vector<std::uint32_t>& list, std::uint32_t id) {
  const auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// ----- selection and the panel -----

void select_durivov(GameState& state, std::optional<std::uint32_t> id) {
  UiState& ui = state.ui;
  // Compared before the new id is stored: picking the same monster again keeps the panel's scroll,
  // while another monster, or none, starts at the top.
  if (ui.selected_durivov != id) ui.side_scroll = 0.0f;
  if (id) {
    if (Durivov* d = find_monster(state, *id)) rig_bounce(d->rig);
  }
  ui.selected_durivov = id;
  // The camera follows a chosen monster and stops following when the selection is cleared.
  ui.camera_follow = id ? 1 : 0;
  ui.selected_building.reset();
  ui.selected_tree.reset();
  ui.visitor_card = 0;
  // Picking parents from the Breed tab keeps it open.
  if (id && ui.open_tab != PanelTab::Breed) close_tab(state);
}

void select_building(GameState& state, std::optional<std::uint32_t> id) {
  state.ui.side_scroll = 0.0f;
  state.ui.selected_building = id;
  state.ui.selected_durivov.reset();
  state.ui.visitor_card = 0;
  close_tab(state);
}

void select_tree(GameState& state, std::optional<std::uint32_t> id) {
  state.ui.selected_tree = id;
  state.ui.selected_durivov.reset();
  state.ui.selected_building.reset();
  state.ui.visitor_card = 0;
  close_tab(state);
  state.ui.side_scroll = 0.0f;
}

// Whether the unlock list names something the opened tab shows: buildings other than the decorations
// under Build; decorations and treats under Essence.
bool tab_has_unlock(const GameState& state, PanelTab tab) {
  // The kind byte is read as a BuildingKind only when item_class is 0. The && stops before the
  // cast for a treat, whose kind byte counts in another table.
  const auto shows = [tab](const UnlockHighlight& h) {
    const bool decoration = h.item_class == 0 && is_decoration(static_cast<BuildingKind>(h.kind));
    if (tab == PanelTab::Build) return h.item_class == 0 && !decoration;
    if (tab == PanelTab::Essence) return decoration || h.item_class == 1;
    return false;
  };
  const auto& list = state.ui.unlock_highlights;
  return std::any_of(list.begin(), list.end(), shows);
}

void toggle_tab(GameState& state, std::uint8_t payload) {
  // None is the highest value let through, and it means closing the panel; a larger byte is not a
  // tab and changes nothing.
  if (payload > static_cast<std::uint8_t>(PanelTab::None)) return;
  UiState& ui = state.ui;
  const auto tab = static_cast<PanelTab>(payload);
  if (tab == PanelTab::None) {
    ui.open_tab = PanelTab::None;
    clear_panel(state);
    return;
  }
  ui.selected_tree.reset();
  clear_panel(state);
  // Asking for the tab that is already open closes it. The selections were cleared just before, so
  // both outcomes leave the panel without an old monster or building.
  if (tab == ui.open_tab) {
    ui.open_tab = PanelTab::None;
    return;
  }
  ui.open_tab = tab;
  if (tab == PanelTab::Build) ui.build_glow = 0.0f;
  if (tab == PanelTab::Essence) ui.essence_glow = 0.0f;
  // The highlight and the scroll request start only if this tab shows an unlocked item; an unlock
  // that belongs under Essence does not set them off when Build is opened.
  if (tab_has_unlock(state, tab)) {
    ui.highlight_timer = unlock_highlight_time;
    ui.scroll_pending = 1;
  }
}

void view_visitor(GameState& state) {
  state.ui.side_scroll = 0.0f;
  if (state.visitor) rig_bounce(state.visitor->durivov.rig);
  state.ui.visitor_card = 1;
  state.ui.selected_durivov.reset();
  state.ui.selected_building.reset();
  close_tab(state);
}

// ----- jobs and wishes -----

// A monster busy with one of these finishes it before it looks for work in its new job.
bool keeps_activity_on_job_change(const Activity& a) {
  const std::uint8_t t = activity_tag(a);
  return t == activity_tag_of<GoingToEat> || t == activity_tag_of<Eating> || t == activity_tag_of<Sleeping> ||
         t == activity_tag_of<GoingToHatchery> || t == activity_tag_of<SettingOff> ||
         t == activity_tag_of<Exploring> || t == activity_tag_of<GoingToMeadow> ||
         t == activity_tag_of<LeavingForMeadow>;
}

// Choosing the job a monster already has returns early, so its current activity is not
// interrupted. A job byte outside the table or an unknown id also changes nothing.
void set_job(GameState& state, std::uint32_t id, std::uint8_t job) {
  if (job >= job_count) return;
  Durivov* d = find_monster(state, id);
  if (d == nullptr || d->job == static_cast<Job>(job)) return;
  d->job = static_cast<Job>(job);
  // Age is measured as a share of the grown age: with a grown age of 200, an age of 150 gives 0.75
  // and is still young, and 200 gives 1.0 and is grown. A young monster gets the job but keeps its
  // activity.
  const bool grown = d->age / state.tuning.grown_age >= 1.0f;
  if (grown && !keeps_activity_on_job_change(d->activity)) d->activity = Loafing{0.1f};
}

// Each choice goes back through apply_action as a SetJob, so the rules of set_job hold here too:
// monsters already in their best job are left undisturbed. The nesting is one level deep, since
// SetJob dispatches nothing further.
void auto_assign_jobs(GameState& state) {
  for (const JobChoice& c : best_jobs_for_all(state.village.monsters)) {
    apply_action(state, byte_id_action(ActionTag::SetJob, static_cast<std::uint8_t>(c.job), c.monster));
  }
  push_toast_str(state, "Everyone took the job they're best at.");
}

// The price is checked before anything is taken, so a refused snack leaves stock, hunger and wish
// as they were. Wishes other than Snack and Pat are not granted from here.
void grant_wish_action(GameState& state, std::uint32_t id) {
  Durivov* d = find_monster(state, id);
  if (d == nullptr) return;
  if (d->wish == WishKind::Snack) {
    const Goods price{snack_food, 0.0, 0.0, 0.0};
    if (!can_afford(state.village.stock, price)) {
      push_toast(state, fmt::format("A snack needs {} food.", snack_food));
      return;
    }
    // Slot 0 is the food, the same slot the price fills first. A store of 10 goes down to 2, and
    // the hunger drops to 0 whatever it was.
    state.village.stock[0] -= snack_food;
    d->hunger = 0.0f;
    grant_wish(state, id);
  } else if (d->wish == WishKind::Pat) {
    rig_bounce(d->rig);
    grant_wish(state, id);
  }
}

// ----- placing and planting -----

void start_placing(GameState& state, std::uint8_t kind) {
  if (kind >= building_kind_count) return;
  state.ui.placing_kind = static_cast<BuildingKind>(kind);
  // A point chosen for an earlier kind must not carry over, or place_here could build the new kind
  // there at once.
  clear_place_point(state);
  close_tab(state);
}

void cancel_placing(GameState& state) {
  state.ui.placing_kind = BuildingKind::None;
  state.ui.planting.reset();
  clear_place_point(state);
}

// Needs both a kind and a point. Success clears only the point and leaves the kind, so the next
// point can take another building of that kind; a failed attempt keeps the point as well.
void place_here(GameState& state) {
  const BuildingKind kind = state.ui.placing_kind;
  const auto point = state.ui.place_point;
  if (kind == BuildingKind::None || !point) return;
  if (place_building_site(state, kind, point->first, point->second)) clear_place_point(state);
}

void start_planting(GameState& state, std::uint8_t species, std::uint32_t nursery) {
  // Real species lie below None, so this one comparison refuses None and every byte past it.
  if (species >= static_cast<std::uint8_t>(TreeSpecies::None)) return;
  // Checked before any interface state changes: a refusal leaves the open tab, the selection and a
  // placing in progress untouched.
  if (std::optional<std::string> refusal = tree_planting_check(state, nursery)) {
    push_toast(state, std::move(*refusal));
    return;
  }
  // The nursery is kept with the species because PlantHere carries no data of its own. Placing is
  // switched off next, so the two modes do not compete for the one place point.
  state.ui.planting = Planting{nursery, static_cast<TreeSpecies>(species)};
  state.ui.placing_kind = BuildingKind::None;
  clear_place_point(state);
  close_tab(state);
  state.ui.selected_building.reset();
}

// Unlike place_here, success also ends the mode: each tree needs its own StartPlanting. If
// plant_tree fails, the planting and the point stay for another try.
void plant_here(GameState& state) {
  const std::optional<Planting> planting = state.ui.planting;
  const auto point = state.ui.place_point;
  if (!planting || planting->species == TreeSpecies::None || !point) return;
  if (plant_tree(state, planting->nursery, planting->species, point->first, point->second)) {
    state.ui.planting.reset();
    clear_place_point(state);
  }
}

// ----- pair and explorer picks, the expedition view -----

void toggle_pair_pick(GameState& state, std::uint32_t id) {
  auto& pair = state.ui.breeding_pair;
  if (remove_id(pair, id)) return;
  // A third pick pushes out the earlier of the two: with 4 and 9 picked, choosing 12 leaves 9 and
  // 12. Choosing 9 again would instead have left only 4.
  if (pair.size() >= pair_size) pair.erase(pair.begin());
  pair.push_back(id);
}

// A full party ignores a further pick rather than replacing an earlier one, so one explorer has to
// be toggled off first.
void toggle_explorer(GameState& state, std::uint32_t id) {
  auto& picks = state.ui.chosen_explorers;
  if (remove_id(picks, id)) return;
  if (picks.size() < max_explorers) picks.push_back(id);
}

void set_off(GameState& state) {
  // The picks are taken out before the start, and the explicit clear is needed because a
  // moved-from vector has no promised content. On a refusal they are put back, so the player can
  // change the party instead of choosing it again.
  std::vector<std::uint32_t> picks = std::move(state.ui.chosen_explorers);
  state.ui.chosen_explorers.clear();
  // The cast relies on choose_site, which stores only values below destination_count.
  const auto site = static_cast<Destination>(state.ui.chosen_site);
  if (std::optional<ToastText> refusal = start_expedition(state, picks, site)) {
    push_toast(state, *std::move(refusal));
    state.ui.chosen_explorers = std::move(picks);
  }
}

void open_expedition_view(GameState& state) {
  UiState& ui = state.ui;
  // Nothing to watch until the party has left the Trail Post.
  if (ui.expedition_view != 0 || !state.expedition || state.expedition->setting_off) return;
  Camera& cam = state.camera;
  // Saved before the zoom and centre are overwritten below. The early return for a view that is
  // already open protects this too: a second open would save the expedition's camera and lose the
  // village's.
  ui.saved_camera = CameraSpot{cam.x, cam.y, cam.zoom};
  ui.expedition_view = 1;
  ui.fade = view_fade;
  ui.camera_follow = 1;
  ui.selected_durivov.reset();
  ui.selected_building.reset();
  close_tab(state);
  cam.zoom = 1.0f;
  float sx = 0.0f;
  float sy = 0.0f;
  std::size_t n = 0;
  if (state.expedition_scene) {
    for (const SceneExplorer& e : state.expedition_scene->explorers) {
      sx += e.x;
      sy += e.y;
      ++n;
    }
  }
  // Centres on the mean of the explorers' positions: x values of 2, 4 and 9 give 15 / 3 = 5.
  // Without a scene or explorers n is 0, and the camera goes to the origin instead of dividing by
  // zero.
  cam.x = n > 0 ? sx / static_cast<float>(n) : 0.0f;
  cam.y = n > 0 ? sy / static_cast<float>(n) : 0.0f;
}

// Does nothing unless the view is open, so a repeated close neither restarts the fade nor moves
// the camera. Following is turned off, whatever it was before the view opened.
void close_expedition_view(GameState& state) {
  UiState& ui = state.ui;
  if (ui.expedition_view == 0) return;
  ui.expedition_view = 0;
  ui.fade = view_fade;
  ui.camera_follow = 0;
  if (ui.saved_camera) {
    state.camera.x = ui.saved_camera->x;
    state.camera.y = ui.saved_camera->y;
    state.camera.zoom = ui.saved_camera->zoom;
  }
  // The saved spot serves one return only; the next opening writes a fresh one.
  ui.saved_camera.reset();
}

// ----- scrolling and settings -----

float& scroll_of(UiState& ui, std::uint8_t which) { return which == 0 ? ui.side_scroll : ui.dialog_scroll; }
// Selector 0 is the side panel and any other value the dialog. This has to match scroll_of, or a
// scroll would be limited by the other area's maximum.
float& scroll_max_of(UiState& ui, std::uint8_t which) { return which == 0 ? ui.side_scroll_max : ui.dialog_scroll_max; }

void scroll_by(GameState& state, std::uint8_t which, float delta) {
  // One NaN added to the scroll would stay in it through every later addition, so such a delta is
  // dropped.
  if (std::isnan(delta)) return;
  float& scroll = scroll_of(state.ui, which);
  scroll = clamp_scroll(scroll + delta, scroll_max_of(state.ui, which));
}

// The interface floors the overflow at 0; a negative or NaN maximum would leave the clamp without a
// range, so it is floored here too.
void set_scroll_max(GameState& state, std::uint8_t which, float number) {
  float& max = scroll_max_of(state.ui, which);
  max = nan_max(number, 0.0f);
  float& scroll = scroll_of(state.ui, which);
  // When the content shrinks, a scroll past the new end is pulled back: at 150 with a maximum
  // falling from 200 to 120, it becomes 120. A growing maximum leaves the scroll where it is.
  scroll = std::min(scroll, max);
}

// std::clamp would return a NaN unchanged, because its comparisons are all false, so the field
// keeps its old value then. Other numbers are limited: an interface size of 2.0 is stored as 1.5.
void set_clamped(float& field, float number, float lo, float hi) {
  if (!std::isnan(number)) field = std::clamp(number, lo, hi);
}

// Closes as well as opens, depending on the value. The dialogs share one scroll, which returns to
// the top so that a dialog does not start at the place where the last one was left.
void open_dialog(GameState& state, std::uint8_t& flag, std::uint8_t value) {
  flag = value;
  state.ui.dialog_scroll = 0.0f;
}

void show_settings(GameState& state, std::uint8_t value) {
  open_dialog(state, state.ui.settings_open, value);
  // Opening the settings closes the help; closing them leaves it alone.
  if (value != 0) state.ui.help_open = 0;
}

// ----- handed to the operations that own them -----

void start_treat_action(GameState& state, std::uint8_t kind) {
  // An unknown kind starts nothing, yet the tab closes in either case.
  if (kind < treat_kind_count) start_treat(state, static_cast<TreatKind>(kind));
  close_tab(state);
}

void change_season_action(GameState& state, std::uint8_t season) {
  if (season >= season_count) return;
  // A refusal returns before the flag is cleared, so the dialog stays open for another choice.
  if (std::optional<std::string> refusal = change_season(state, season)) {
    push_toast(state, std::move(*refusal));
    return;
  }
  state.ui.season_dialog_open = 0;
}

void send_to_meadow(GameState& state, std::uint32_t id) {
  // The target goes first, so the question closes whether or not the sending is refused.
  state.ui.send_target.reset();
  toast_if(state, send_to_far_meadow(state, id));
}

void dig_up(GameState& state, std::uint32_t id) {
  state.ui.dig_up_target.reset();
  // The selection is dropped before the tree is removed, so the panel is not left pointing at an
  // id that is gone.
  state.ui.selected_tree.reset();
  dig_up_tree(state, id);
}

void sell(GameState& state, std::uint32_t id) {
  state.ui.sell_target.reset();
  sell_building(state, id);
}

void show_saves(GameState& state, std::uint8_t flag) {
  if (flag != 0) {
    // The summaries are gathered when the list opens, and closing drops them, so each opening
    // gathers them afresh.
    state.ui.saves_list = slot_summaries(state);
  } else {
    state.ui.saves_list.reset();
  }
  state.ui.dialog_scroll = 0.0f;
}

void set_scroll_to(GameState& state, float number) {
  // Only the lower bound is applied here; the upper one comes from set_scroll_max, which pulls the
  // scroll back when it next runs. Clearing scroll_pending answers the request made by toggle_tab.
  state.ui.side_scroll = nan_max(number, 0.0f);
  state.ui.scroll_pending = 0;
}

void show_expedition(GameState& state, std::uint8_t flag) {
  if (flag != 0) {
    open_expedition_view(state);
  } else {
    close_expedition_view(state);
  }
}

void buy_upgrade_action(GameState& state, std::uint8_t kind) {
  if (kind < upgrade_kind_count) buy_upgrade(state, static_cast<UpgradeKind>(kind));
}

void choose_site(GameState& state, std::uint8_t site) {
  if (site < destination_count) state.ui.chosen_site = site;
}

}  // namespace

// Both readings of the payload are made for every action, but each means something only for tags
// built in that shape. Frame rate 30, for example, is a plain integer, and its reading as a float
// goes unused.
void apply_action(GameState& state, const Action& a) {
  UiState& ui = state.ui;
  Settings& settings = state.settings;
  const std::optional<std::uint32_t> opt = action_optional_id(a);
  const float number = action_number(a);
  // Every case returns, so only a tag without a case reaches the warning at the end. With no
  // default label, a compiler can still warn when a new tag is not handled.
  switch (a.tag) {
    case ActionTag::SelectDurivov: select_durivov(state, opt); return;
    case ActionTag::SelectBuilding: select_building(state, opt); return;
    case ActionTag::SetJob: set_job(state, a.payload, a.choice); return;
    case ActionTag::ToggleTab: toggle_tab(state, a.choice); return;
    case ActionTag::StartPlacing: start_placing(state, a.choice); return;
    case ActionTag::CancelPlacing: cancel_placing(state); return;
    case ActionTag::PlaceHere: place_here(state); return;
    case ActionTag::StartPlanting: start_planting(state, a.choice, a.payload); return;
    case ActionTag::PlantHere: plant_here(state); return;
    case ActionTag::BuyUpgrade: buy_upgrade_action(state, a.choice); return;
    case ActionTag::UpgradeBuilding: upgrade_building(state, a.payload); return;
    case ActionTag::TogglePairPick: toggle_pair_pick(state, a.payload); return;
    case ActionTag::Breed: toast_if(state, breed_pair(state, a.payload, a.second_id)); return;
    case ActionTag::ClearPair: ui.breeding_pair.clear(); return;
    case ActionTag::ViewVisitor: view_visitor(state); return;
    case ActionTag::InviteVisitor: toast_if(state, invite_visitor(state)); return;
    case ActionTag::InviteVisitorToMeadow: toast_if(state, invite_visitor_to_meadow(state)); return;
    case ActionTag::CloseVisitor: ui.visitor_card = 0; return;
    case ActionTag::AutoAssignJobs: auto_assign_jobs(state); return;
    case ActionTag::ShowHelp: open_dialog(state, ui.help_open, a.choice); return;
    case ActionTag::DismissReport: ui.report.reset(); return;
    case ActionTag::ScrollBy: scroll_by(state, a.choice, number); return;
    case ActionTag::SetScrollMax: set_scroll_max(state, a.choice, number); return;
    case ActionTag::SetInterfaceSize: set_clamped(settings.interface_size, number, 1.0f, 1.5f); return;
    case ActionTag::SetEffects: settings.effects = a.choice; return;
    // Levels above 2 count as 2, so a byte of 7 is stored as Normal.
    case ActionTag::SetSoundLevel: settings.sound_level = std::min<std::uint8_t>(a.choice, 2); return;
    case ActionTag::SetHelpOut: settings.help_out = a.choice; return;
    case ActionTag::GrantWish: grant_wish_action(state, a.payload); return;
    case ActionTag::ToggleExplorer: toggle_explorer(state, a.payload); return;
    case ActionTag::ChooseSite: choose_site(state, a.choice); return;
    case ActionTag::ShowExpedition: show_expedition(state, a.choice); return;
    case ActionTag::SetOff: set_off(state); return;
    case ActionTag::ShowSettings: show_settings(state, a.choice); return;
    case ActionTag::SetResolution: set_clamped(settings.resolution_scale, number, 0.5f, 1.0f); return;
    case ActionTag::SetFrameRate: settings.fps_cap = a.payload == 30 ? 30 : 60; return;
    case ActionTag::SetPerfStats: settings.perf_stats = a.choice; return;
    case ActionTag::StartTreat: start_treat_action(state, a.choice); return;
    case ActionTag::EnlargePond: enlarge_pond(state, a.payload); return;
    case ActionTag::BuildDock: build_fishing_dock(state, a.payload); return;
    case ActionTag::BuildSplashPad: build_splash_pad(state, a.payload); return;
    case ActionTag::ShowFishBook: open_dialog(state, ui.fish_book_open, a.choice); return;
    case ActionTag::ShowTreeBook: open_dialog(state, ui.tree_book_open, a.choice); return;
    case ActionTag::ShowFarMeadow: open_dialog(state, ui.meadow_list_open, a.choice); return;
    case ActionTag::ShowSeasonDialog: ui.season_dialog_open = a.choice; return;
    case ActionTag::ScrollPanelTo: set_scroll_to(state, number); return;
    case ActionTag::ChangeSeason: change_season_action(state, a.choice); return;
    // Only records whom to ask about, and an empty id withdraws the question; the monster is sent
    // by SendToMeadow. Digging up and selling are split into the same two steps.
    case ActionTag::ConfirmSend: ui.send_target = opt; return;
    case ActionTag::SendToMeadow: send_to_meadow(state, a.payload); return;
    case ActionTag::CallHome: toast_if(state, call_home(state, a.payload)); return;
    case ActionTag::ShowSaves: show_saves(state, a.choice); return;
    case ActionTag::SwitchSlot: switch_slot(state, a.payload); return;
    case ActionTag::NewVillage: new_village(state); return;
    case ActionTag::ExportSave: export_save(state); return;
    case ActionTag::ImportHint: push_toast_str(state, "Drop a .wdsave file onto the window to import it."); return;
    case ActionTag::SelectTree: select_tree(state, opt); return;
    case ActionTag::ConfirmDigUp: ui.dig_up_target = opt; return;
    case ActionTag::DigUpTree: dig_up(state, a.payload); return;
    case ActionTag::ConfirmSell: ui.sell_target = opt; return;
    case ActionTag::SellBuilding: sell(state, a.payload); return;
  }
  log_warn(log_target, "ignored an action with tag {}", static_cast<unsigned>(a.tag));
}

}  // namespace wendle
