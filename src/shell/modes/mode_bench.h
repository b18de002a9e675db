// The benchmarks: --bench N (step, frame build and GPU draw of N monsters on an open grid),
// --build-bench [word] (the frame build of the large stress village) and --fill-bench [word] (an upper
// bound on the pixels a frame's shapes cover, by kind, effect, layer and monster). Here: their worlds,
// their geometry and the lines they print; the modes themselves are in shell/modes/modes.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/draw_list.h"
#include "sim/village/state.h"

namespace wendle {

// --bench N: the grid and the camera that frames it.
struct BenchGrid {
  std::uint64_t columns = 1;  // ceil(sqrt(N)), at least 1 so that an empty grid still has a camera
  std::uint64_t rows = 1;     // floor(N / columns) + 1
  float centre_x = 0;
  float centre_y = 0;
  float zoom = 1;
};
BenchGrid bench_grid(std::uint64_t monsters, float interface_scale);

// The gallery emptied and refilled with N wandering monsters on the grid, the camera on 1920 x 1080.
GameState bench_world(std::uint64_t monsters);

std::string bench_line(std::uint64_t monsters, std::size_t shapes, double sim_ms, double build_ms, double gpu_ms);

// --build-bench: "night" or no word gives the night village, any other word the day.
bool build_bench_night(std::optional<std::string_view> word);
std::string build_bench_line(double ms, std::size_t shapes);

// --fill-bench: "demo" the demo village; "night" or no word the night stress village; else by day.
GameState fill_bench_world(std::string_view word);

// The pixels the instances' fitted quads (one-pixel margin) cover inside `view`, at s pixels per world
// unit: each quad's area counts by the share of the shape's bounds (1.5-pixel margin) inside the view.
double quad_coverage_area(std::span<const ShapeInstance> instances, float s, const WorldRect& view);

// One monster drawn alone, counted on a pixel grid over its bounds: every quad of a shape without the
// additive flag adds one to each cell whose centre it covers.
struct MonsterCoverage {
  std::uint64_t shapes = 0;      // every shape, additive ones too
  std::uint64_t quad_pixels = 0;  // the sum of the cells
  std::uint64_t covered_pixels = 0;  // cells covered at least once
};
MonsterCoverage monster_coverage(std::span<const ShapeInstance> instances, float s);

// How many times a covered pixel is drawn over on average; 0 when nothing is covered.
double overdraw_ratio(double quad_pixels, double covered_pixels);

inline constexpr double screen_pixels = 2400.0 * 1080.0;

std::string fill_head_line(std::string_view word, std::size_t shapes, double screens);
std::string fill_kind_line(std::string_view kind, std::size_t shapes, double screens);
std::string fill_effect_line(std::string_view label, std::size_t shapes, double screens);
std::string fill_layer_line(std::string_view label, std::int64_t shapes, double screens);
// One shape of a measured monster: its kind, flags, outline width and softness words, and its quad.
std::string fill_shape_row(const ShapeInstance& s, double quad_pixels);
std::string fill_monster_line(std::uint64_t monsters, std::uint64_t shapes, double quad_pixels,
                              double covered_pixels, double overdraw);

}  // namespace wendle
