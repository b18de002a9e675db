// Every change the player asks of the village arrives as one small Action and goes through
// apply_action, whether it came from the interface, a tap on the world, a developer scenario or the
// dispatcher itself (AutoAssignJobs feeds SetJob back in).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace wendle {

struct GameState;

// The Food a snack wish costs: the card's button and the handler both read it.
inline constexpr double snack_food = 8.0;

// What each tag reads from its Action; tags without a note carry nothing. "optional id" is the pair
// optional_id_action writes: payload 1 and the id in second_id, or payload 0 for none.
enum class ActionTag : std::uint8_t {
  SelectDurivov = 0,      // optional id: the monster, or none to clear
  SelectBuilding = 1,     // optional id: the building, or none to clear
  SetJob = 2,             // payload: monster id; choice: job
  ToggleTab = 3,          // choice: tab (None closes the panel)
  StartPlacing = 4,       // choice: building kind
  CancelPlacing = 5,
  PlaceHere = 6,
  StartPlanting = 7,      // choice: tree species; payload: nursery id
  PlantHere = 8,
  BuyUpgrade = 9,         // choice: upgrade kind
  UpgradeBuilding = 10,   // payload: building id
  TogglePairPick = 11,    // payload: monster id
  Breed = 12,             // payload, second_id: the two parents
  ClearPair = 13,
  ViewVisitor = 14,
  InviteVisitor = 15,
  InviteVisitorToMeadow = 16,
  CloseVisitor = 17,
  AutoAssignJobs = 18,
  ShowHelp = 19,          // choice: 1 opens, 0 closes
  DismissReport = 20,
  ScrollBy = 21,          // choice: 0 side panel, else dialog; payload: f32 delta
  SetScrollMax = 22,      // choice: 0 side panel, else dialog; payload: f32 overflow
  SetInterfaceSize = 23,  // payload: f32 size
  SetEffects = 24,        // choice: 0 High, 1 Low
  SetSoundLevel = 25,     // choice: 0 Off, 1 Quiet, 2 Normal
  SetHelpOut = 26,        // choice: flag
  GrantWish = 27,         // payload: monster id
  ToggleExplorer = 28,    // payload: monster id
  ChooseSite = 29,        // choice: destination
  ShowExpedition = 30,    // choice: 1 opens the view, 0 closes it
  SetOff = 31,
  ShowSettings = 32,      // choice: 1 opens, 0 closes
  SetResolution = 33,     // payload: f32 scale
  SetFrameRate = 34,      // payload: 30, anything else is 60
  SetPerfStats = 35,      // choice: flag
  StartTreat = 36,        // choice: treat kind
  EnlargePond = 37,       // payload: pond id
  BuildDock = 38,         // payload: pond id
  BuildSplashPad = 39,    // payload: pond id
  ShowFishBook = 40,      // choice: 1 opens, 0 closes
  ShowTreeBook = 41,      // choice: 1 opens, 0 closes
  ShowFarMeadow = 42,     // choice: 1 opens, 0 closes
  ShowSeasonDialog = 43,  // choice: 1 opens, 0 closes
  ScrollPanelTo = 44,     // payload: f32 side-panel scroll
  ChangeSeason = 45,      // choice: season
  ConfirmSend = 46,       // optional id: the monster to ask about, or none
  SendToMeadow = 47,      // payload: monster id
  CallHome = 48,          // payload: monster id
  ShowSaves = 49,         // choice: 1 opens, 0 closes
  SwitchSlot = 50,        // payload: slot id
  NewVillage = 51,
  ExportSave = 52,
  ImportHint = 53,
  SelectTree = 54,        // optional id: the tree, or none to clear
  ConfirmDigUp = 55,      // optional id: the tree to ask about, or none
  DigUpTree = 56,         // payload: tree id
  ConfirmSell = 57,       // optional id: the building to ask about, or none
  SellBuilding = 58,      // payload: building id
};
inline constexpr std::size_t action_tag_count = 59;

// Copied by value, 12 bytes; the builders below fill the fields by position.
struct Action {
  ActionTag tag = ActionTag::CloseVisitor;
  std::uint8_t choice = 0;      // a kind, tab, flag, job, species, season or scroll selector
  std::uint32_t payload = 0;    // a u32 id, the bits of an f32 number, or an optional id's presence flag
  std::uint32_t second_id = 0;  // an optional id's id, or Breed's second parent
  friend bool operator==(const Action&, const Action&) = default;
};
static_assert(sizeof(Action) == 12);

// Builders, one per payload shape.
constexpr Action plain_action(ActionTag tag) { return Action{tag, 0, 0, 0}; }
constexpr Action id_action(ActionTag tag, std::uint32_t id) { return Action{tag, 0, id, 0}; }
constexpr Action optional_id_action(ActionTag tag, std::optional<std::uint32_t> id) {
  return Action{tag, 0, id ? 1u : 0u, id.value_or(0)};
}
constexpr Action number_action(ActionTag tag, float number) {
  return Action{tag, 0, std::bit_cast<std::uint32_t>(number), 0};
}
constexpr Action byte_action(ActionTag tag, std::uint8_t choice) { return Action{tag, choice, 0, 0}; }
constexpr Action byte_number_action(ActionTag tag, std::uint8_t choice, float number) {
  return Action{tag, choice, std::bit_cast<std::uint32_t>(number), 0};
}
constexpr Action byte_id_action(ActionTag tag, std::uint8_t choice, std::uint32_t id) {
  return Action{tag, choice, id, 0};
}
constexpr Action pair_action(ActionTag tag, std::uint32_t first, std::uint32_t second) {
  return Action{tag, 0, first, second};
}

// Readers of the same shapes.
constexpr std::optional<std::uint32_t> action_optional_id(const Action& a) {
  return a.payload != 0 ? std::optional<std::uint32_t>(a.second_id) : std::nullopt;
}
constexpr float action_number(const Action& a) { return std::bit_cast<float>(a.payload); }

// Applies one action at once. A handler's refusal becomes a toast; an action naming a missing monster,
// building or tree does nothing, and so does a tag or kind byte past its table.
void apply_action(GameState& state, const Action& action);

}  // namespace wendle
