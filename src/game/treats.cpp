/*
 * Turns a treat kind into its display name through a switch and into its unlock day through a scan
 * of treat_unlocks; no state is kept.
 */
#include "game/treats.h"

namespace wendle {

std::string_view treat_name(TreatKind kind) {
  switch (kind) {
    case TreatKind::BubbleMachine: return "Bubble Machine";
    case TreatKind::LanternFestival: return "Lantern Festival";
    case TreatKind::Fireworks: return "Fireworks";
    case TreatKind::FireworksBonanza: return "Fireworks Bonanza";
    case TreatKind::DanceParty: return "Dance Party";
    case TreatKind::KiteDay: return "Kite Day";
    case TreatKind::SnowDurivovDay: return "Snow Durivov Day";
    case TreatKind::PumpkinPatch: return "Pumpkin Patch";
    case TreatKind::BalloonDay: return "Balloon Day";
  }
  // Only a value outside the enumerators gets here.
  return "";
}

std::uint32_t treat_unlock_day(TreatKind kind) {
  for (const TreatUnlock& u : treat_unlocks) {
    if (u.kind == kind) return u.day;
  }
  // Fallback for a kind with no row in the table.
  return 1;
}

}  // namespace wendle
