// A village as the shell sees it: a 2000 x 900 window at fit scale 1 and zoom 1, camera at the origin.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/village/state.h"
#include "support/removed_at_end.h"

namespace wendle::test {

inline GameState shell_village(std::uint64_t seed = 7) {
  GameState s = new_world(seed);
  s.camera.view_width = 2000.0f;
  s.camera.view_height = 900.0f;
  s.camera.ui_scale = 1.0f;
  s.settings.interface_size = 1.0f;
  s.camera.zoom = 1.0f;
  s.camera.x = 0.0f;
  s.camera.y = 0.0f;
  s.sound_cues.clear();
  return s;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A planted tree added to the map, so that its dig-up question stays open until something answers it.
inline std::uint32_t add_planted_tree(GameState& game) {
  WorldNode tree;
  tree.kind = WorldNodeKind::Tree;
  tree.id = 0x10000001;
  tree.planter = "Pip";
  tree.planted = 1;
  game.map.nodes.push_back(tree);
  return tree.id;
}

}  // namespace wendle::test
