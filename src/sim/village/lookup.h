// Records by id in the state's lists. Ids are unique within a list; should a damaged save repeat one,
// the first match wins.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/village/placement.h"
#include "sim/village/state.h"

namespace wendle {

template <class T>
T* find_by_id(std::vector<T>& list, std::uint32_t id) {
  for (T& r : list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

template <class T>
const T* find_by_id(const std::vector<T>& list, std::uint32_t id) {
  for (const T& r : list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

inline Durivov* find_monster(std::vector<Durivov>& list, std::uint32_t id) { return find_by_id(list, id); }
inline const Durivov* find_monster(const std::vector<Durivov>& list, std::uint32_t id) { return find_by_id(list, id); }
inline Durivov* find_monster(GameState& s, std::uint32_t id) { return find_by_id(s.village.monsters, id); }
inline const Durivov* find_monster(const GameState& s, std::uint32_t id) { return find_by_id(s.village.monsters, id); }

inline Building* find_building(std::vector<Building>& list, std::uint32_t id) { return find_by_id(list, id); }
inline const Building* find_building(const std::vector<Building>& list, std::uint32_t id) {
  return find_by_id(list, id);
}
inline Building* find_building(GameState& s, std::uint32_t id) { return find_by_id(s.village.buildings, id); }
inline const Building* find_building(const GameState& s, std::uint32_t id) {
  return find_by_id(s.village.buildings, id);
}

inline WorldNode* find_node(std::vector<WorldNode>& list, std::uint32_t id) { return find_by_id(list, id); }
inline const WorldNode* find_node(const std::vector<WorldNode>& list, std::uint32_t id) {
  return find_by_id(list, id);
}

// Where the village's middle is: the first Hearth, else the origin.
inline Point hearth_point(const std::vector<Building>& buildings) {
  for (const Building& b : buildings) {
    if (b.kind == BuildingKind::Hearth) return {b.x, b.y};
  }
  return {0.0f, 0.0f};
}

}  // namespace wendle
