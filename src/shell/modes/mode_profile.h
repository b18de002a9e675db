// The GPU profile (--profile): 23 variants of one frame (the whole frame, the world or the interface
// alone, the world without a shape kind, an effect or a layer, at night, with reduced effects, empty),
// each drawn many times. Here: the cases, how they are built, and the lines the mode prints.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/renderer.h"
#include "shell/modes/mode_args.h"
#include "sim/village/state.h"

namespace wendle {

inline constexpr std::size_t profile_case_count = 23;
// In table order.
extern const std::array<std::string_view, profile_case_count> profile_case_names;

// WD_PROFILE_ONLY: the names containing the text (exact, case-sensitive); all of them without one.
bool profile_case_kept(std::string_view name, std::optional<std::string_view> only);

struct ProfileCase {
  std::string_view name;
  DrawList list;
  Globals globals;
};

// One frame's draw: the renderer, the off-screen target and the clear colour, as the mode has them.
using ProfileSubmit = std::function<void(const DrawList&, const Globals&)>;

// A frame of `state` composed into a fresh list that borrows `cache_owner`'s layer cache for the time
// of the compose and one submit (so new pieces reach the sprite cache). Returns the fresh list.
DrawList profile_render_case(GameState& state, DrawList& cache_owner, const ProfileSubmit& submit);

// All 23 cases in table order: `warm` is the warmed list (its layer cache lent to the cases that compose
// afresh), `uncached` the frame composed with the cache off, `base` the warm frame's uniform block. The
// effects setting and the layer mask are back to High and 0 afterwards.
std::vector<ProfileCase> build_profile_cases(GameState& state, DrawList& warm, DrawList uncached, const Globals& base,
                                             const ProfileSubmit& submit);

std::string profile_pieces_line(std::size_t pieces);
std::string profile_title(PixelSize size, std::string_view label);
std::string profile_case_line(std::string_view name, std::size_t shapes, float gpu_ms, double frame_ms);
// The warm frame's world shapes in nine kind buckets, ground and anything past it last.
std::string profile_kinds_line(const std::array<std::uint64_t, 9>& counts);

// The profile's world from WD_PROFILE_SCENARIO, and the label the title shows.
struct ProfileWorld {
  GameState state;
  std::string label;
};
ProfileWorld profile_world(std::optional<std::string_view> scenario);

void run_profile(PixelSize size);

}  // namespace wendle
