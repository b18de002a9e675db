// The fixed rules that live inside every village (`Tuning`), the player's `Settings`, the `Camera` and
// the profiler numbers of the performance line.
#pragma once

#include <cstdint>
#include <optional>

#include "base/numeric.h"
#include "sim/village/resource.h"

namespace wendle {

// Never changed by the game itself; developer modes may change single fields for their scenarios.
struct Tuning {
  Goods dock_cost{0.0, 40.0, 10.0, 0.0};
  Goods splash_pad_cost{0.0, 20.0, 45.0, 0.0};
  float land_half_width = 2600.0f;  // at ring level 1
  float land_half_height = 1600.0f;
  float land_grow_x = 260.0f;  // per ring level
  float land_grow_y = 170.0f;
  double meal_size = 4.0;
  double breed_food = 40.0;
  double invite_food = 30.0;    // for a village of at most three monsters
  double invite_growth = 1.1;   // raised to the monsters beyond three
  std::uint64_t max_critters = 30;  // alive plus waiting
  double harvest_food = 22.0;
  double offline_cap = 28800.0;
  double offline_factor = 0.5;
  double base_storage = 150.0;
  double tap_yield = 1.0;
  double treat_essence = 300.0;
  double bubble_goods = 3.0;
  double seasonal_treat_essence = 500.0;
  double fish_food = 2.0;
  float radius_base = 1250.0f;  // village radius at Hearth level 1
  float radius_step = 150.0f;
  std::uint32_t radius_levels = 10;  // where radius and land stop growing
  float day_length = 300.0f;
  float hunger_rate = 1.0f / 150.0f;
  float energy_rate = 1.0f / 260.0f;
  float hatch_time = 60.0f;
  float grown_age = 150.0f;
  float mutation_chance = 0.14f;
  float carry_load = 5.0f;
  float gather_time = 3.5f;
  float bush_regrow = 2700.0f;
  float tree_regrow = 4200.0f;  // half for a planted tree
  float rock_regrow = 3000.0f;
  float critter_interval = 6.0f;
  float prey_delay = 1500.0f;
  float hunt_food = 9.0f;
  float crop_time = 70.0f;
  float build_time = 14.0f;
  float visitor_interval = 70.0f;
  float autosave_interval = 20.0f;
  std::uint32_t max_monsters = 50;
  float tap_interval = 1.0f;
  float bubble_machine_time = 120.0f;
  float bubble_goods_chance = 0.2f;
  float lantern_time = 60.0f;
  float kite_time = 90.0f;
  float snow_time = 90.0f;
  float pumpkin_time = 90.0f;
  float balloon_time = 90.0f;
  float fireworks_time = 25.0f;
  float bonanza_time = 70.0f;
  float nursery_time = 600.0f;
  float tree_grow_time = 900.0f;
  float winter_growth = 0.35f;
  std::uint8_t nursery_capacity = 3;
};

// The player's choices, saved with the village.
struct Settings {
  float resolution_scale = 1.0f;   // 0.5 to 1
  std::uint32_t fps_cap = 60;      // 30 or 60
  float interface_size = 1.0f;     // 1 to 1.5
  std::uint8_t sound_level = 1;    // 0 Off, 1 Quiet, 2 Normal
  std::uint8_t perf_stats = 0;     // show the performance line
  std::uint8_t effects = 0;        // 0 High, 1 Low
  std::uint8_t help_out = 1;       // a monster whose job is full helps elsewhere
};

// Only the centre and the zoom are saved; the view size follows the window and survives a reload.
struct Camera {
  float view_width = 2000.0f;  // window pixels
  float view_height = 900.0f;
  float x = 0.0f;
  float y = 0.0f;
  float zoom = 0.9f;
  float ui_scale = 1.0f;
};

// Window pixels per design-canvas unit: interface size (at least 0.5) x the fit of the window to the
// 2000 x 900 canvas, never below 0.001. The interface, the world view and world taps all use this one,
// so a tap and the picture never disagree. A NaN size is passed over rather than spread.
inline float fit_scale(const Camera& camera) {
  const float fit = nan_max(camera.ui_scale, 0.5f) *
                    nan_min(camera.view_width / 2000.0f, camera.view_height / 900.0f);
  return nan_max(fit, 0.001f);
}

// How hard the GPU works and at what clock. This platform has no way to read it, so only the
// snapshot fixture fills it in (to picture the performance line's GPU row); the window never does.
struct GpuClockSample {
  float busy = 0.0f;           // share of the time busy, 0..1
  float clock_mhz = 0.0f;      // current clock
  float max_clock_mhz = 0.0f;  // highest clock
};

struct PerfStats {
  std::uint64_t shape_count = 0;
  std::uint32_t render_width = 0;
  std::uint32_t render_height = 0;
  float frame_ms = 0.0f;
  float cpu_step_ms = 0.0f;
  float cpu_build_ms = 0.0f;
  float gpu_ms = 0.0f;
  bool gpu_time_valid = false;
  bool software_adapter = false;
  std::optional<GpuClockSample> gpu_clock;
};

// The moving average of the performance line; a value of exactly 0 has no history yet and takes the
// sample as it is.
constexpr float perf_average(float value, float sample) {
  return value == 0.0f ? sample : value + (sample - value) * 0.05f;
}

}  // namespace wendle
