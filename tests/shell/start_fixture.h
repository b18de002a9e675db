// A home folder whose save folder holds a save that does not read, for the real program's start.
#pragma once

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "modes/run_program.h"

namespace wendle {

struct StartOnAFolder : ::testing::Test {
  testing::TempFolder home;
  std::filesystem::path saves = home.path / "DurivovWendle";

  void SetUp() override {
    std::filesystem::create_directories(saves);
    std::ofstream(saves / "save.txt", std::ios::binary) << "garbage";
  }
  // The start without a display: the program stops at the window.
  testing::ProgramResult start() const {
    return testing::run_program({}, home.path, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 60.0);
  }
};

}  // namespace wendle
