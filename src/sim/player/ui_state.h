// The interface fields of the game state. Written by the player actions, by the step where it announces
// unlocks, and by the interface's input pass; never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/player/effects.h"
#include "sim/save/slots.h"
#include "sim/village/building_kind.h"
#include "sim/village/world.h"

namespace wendle {

enum class PanelTab : std::uint8_t { Build = 0, Essence = 1, Durivovs = 2, Breed = 3, Upgrades = 4, None = 5 };

struct SeenItem {
  PanelTab tab = PanelTab::None;
  std::uint64_t item = 0;
  friend bool operator==(const SeenItem&, const SeenItem&) = default;
};

// What the last unlock toast named: class 0 a building kind, 1 a treat kind, 2 the season dialog.
struct UnlockHighlight {
  std::uint8_t item_class = 0;
  std::uint8_t kind = 0;
  friend bool operator==(const UnlockHighlight&, const UnlockHighlight&) = default;
};

struct CameraSpot {
  float x = 0.0f;
  float y = 0.0f;
  float zoom = 0.0f;
};

struct Planting {
  std::uint32_t nursery = 0;
  TreeSpecies species = TreeSpecies::None;
};

struct UiState {
  std::vector<SeenItem> seen_items;
  std::vector<std::uint32_t> breeding_pair;     // at most 2
  std::vector<std::uint32_t> chosen_explorers;  // at most 3
  std::vector<Toast> toasts;                    // at most 4
  std::vector<UnlockHighlight> unlock_highlights;
  std::optional<std::string> placement_problem;
  std::optional<std::vector<SlotSummary>> saves_list;
  std::optional<std::string> report;
  std::optional<std::uint32_t> selected_durivov;
  std::optional<std::uint32_t> selected_building;
  std::optional<CameraSpot> saved_camera;  // to return to after a dialog moved it
  std::optional<std::uint32_t> sell_target;
  std::optional<std::uint32_t> selected_tree;
  std::optional<std::uint32_t> dig_up_target;
  std::optional<CameraSpot> fly_to;  // set by the simulation, e.g. where a treat starts
  std::optional<std::uint32_t> send_target;
  std::optional<Planting> planting;
  std::optional<std::pair<float, float>> place_point;
  std::optional<std::pair<float, float>> pointer_world;
  float fade = 0.0f;
  float side_scroll = 0.0f;
  float side_scroll_max = 0.0f;
  float dialog_scroll = 0.0f;
  float dialog_scroll_max = 0.0f;
  float build_glow = 0.0f;    // seconds left
  float essence_glow = 0.0f;
  float highlight_timer = 0.0f;  // age of unlock_highlights
  std::uint8_t visitor_card = 0;
  std::uint8_t expedition_view = 0;
  std::uint8_t press_on_interface = 0;
  std::uint8_t camera_follow = 0;
  std::uint8_t help_open = 0;
  std::uint8_t fish_book_open = 0;
  std::uint8_t tree_book_open = 0;
  std::uint8_t meadow_list_open = 0;
  std::uint8_t season_dialog_open = 0;
  std::uint8_t scroll_pending = 0;
  std::uint8_t settings_open = 0;
  std::uint8_t interface_hidden = 0;
  std::uint8_t chosen_site = 0;  // Destination
  PanelTab open_tab = PanelTab::None;
  BuildingKind placing_kind = BuildingKind::None;
};

// A scroll offset kept within [0, max]; a negative maximum (content shorter than the view) counts as 0.
float clamp_scroll(float offset, float max);

}  // namespace wendle
