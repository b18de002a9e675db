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

enum class ActionTag : std::uint8_t {
  SelectDurivov = 0,
  SelectBuilding = 1,
  SetJob = 2,
  ToggleTab = 3,
  StartPlacing = 4,
  CancelPlacing = 5,
  PlaceHere = 6,
  StartPlanting = 7,
  PlantHere = 8,
  BuyUpgrade = 9,
  UpgradeBuilding = 10,
  TogglePairPick = 11,
  Breed = 12,
  ClearPair = 13,
  ViewVisitor = 14,
  InviteVisitor = 15,
  InviteVisitorToMeadow = 16,
  CloseVisitor = 17,
  AutoAssignJobs = 18,
  ShowHelp = 19,
  DismissReport = 20,
  ScrollBy = 21,
  SetScrollMax = 22,
  SetInterfaceSize = 23,
  SetEffects = 24,
  SetSoundLevel = 25,
  SetHelpOut = 26,
  GrantWish = 27,
  ToggleExplorer = 28,
  ChooseSite = 29,
  ShowExpedition = 30,
  SetOff = 31,
  ShowSettings = 32,
  SetResolution = 33,
  SetFrameRate = 34,
  SetPerfStats = 35,
  StartTreat = 36,
  EnlargePond = 37,
  BuildDock = 38,
  BuildSplashPad = 39,
  ShowFishBook = 40,
  ShowTreeBook = 41,
  ShowFarMeadow = 42,
  ShowSeasonDialog = 43,
  ScrollPanelTo = 44,
  ChangeSeason = 45,
  ConfirmSend = 46,
  SendToMeadow = 47,
  CallHome = 48,
  ShowSaves = 49,
  SwitchSlot = 50,
  NewVillage = 51,
  ExportSave = 52,
  ImportHint = 53,
  SelectTree = 54,
  ConfirmDigUp = 55,
  DigUpTree = 56,
  ConfirmSell = 57,
  SellBuilding = 58,
};
inline constexpr std::size_t action_tag_count = 59;

// Copied by value, 12 bytes. `value` holds a u32 id, the bits of an f32 number, or the presence flag
// of an optional id whose id is in `second`; `second` is also the second monster of Breed.
struct Action {
  ActionTag tag = ActionTag::CloseVisitor;
  std::uint8_t small = 0;  // a kind, tab, flag, job, species, season or scroll selector
  std::uint32_t value = 0;
  std::uint32_t second = 0;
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
constexpr Action byte_action(ActionTag tag, std::uint8_t small) { return Action{tag, small, 0, 0}; }
constexpr Action byte_number_action(ActionTag tag, std::uint8_t small, float number) {
  return Action{tag, small, std::bit_cast<std::uint32_t>(number), 0};
}
constexpr Action byte_id_action(ActionTag tag, std::uint8_t small, std::uint32_t id) {
  return Action{tag, small, id, 0};
}
constexpr Action pair_action(ActionTag tag, std::uint32_t first, std::uint32_t second) {
  return Action{tag, 0, first, second};
}

// Readers of the same shapes.
constexpr std::optional<std::uint32_t> action_optional_id(const Action& a) {
  return a.value != 0 ? std::optional<std::uint32_t>(a.second) : std::nullopt;
}
constexpr float action_number(const Action& a) { return std::bit_cast<float>(a.value); }

// Applies one action at once. A handler's refusal becomes a toast; an action naming a missing monster,
// building or tree does nothing, and so does a tag or kind byte past its table.
void apply_action(GameState& state, const Action& action);

}  // namespace wendle
