// The place a test's path leads to, found as the game finds it (find_place, base/place.h), the last name
// not followed; the test fails where it can't be found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "base/place.h"

namespace wendle::test {

inline Place place_of(const std::filesystem::path& p) {
  std::variant<FoundPlace, PlaceRefusal> found = find_place(walk_start(p), p, Links::NotFollowed);
  if (const PlaceRefusal* why = std::get_if<PlaceRefusal>(&found)) {
    ADD_FAILURE() << p << ": " << why->text;
    return Place{};
  }
  return std::move(std::get<FoundPlace>(found).end);
}

}  // namespace wendle::test
