// The developer switches of the shape pipelines, parsed from their texts. The environment is read once
// by the caller; everything here is pure so that it can be checked without a GPU.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace wendle {

struct PipelineConstant {
  std::string_view name;  // a WGSL override of the shapes module
  double value = 0;
};

// WD_OFF: whether its comma-separated list names `name` (items trimmed, case kept).
bool off_list_contains(std::string_view off, std::string_view name);
// The constants WD_OFF turns off, walked in the order goo, bezier, light, shade, rim, thin.
std::vector<PipelineConstant> off_constants(std::string_view off);
// The constants of `off` whose names are not in `list`.
std::vector<PipelineConstant> constants_not_in(std::span<const PipelineConstant> off,
                                               std::span<const PipelineConstant> list);
// "shapes, effects low": shade, rim and thin off, then what WD_OFF adds beyond them.
std::vector<PipelineConstant> effects_low_constants(std::string_view off);

// WD_FLAT (null = not set): fs_main, or fs_flat, or fs_discard for exactly "discard".
std::string_view shapes_fragment_entry(const char* wd_flat);

// The sprite cache's side for the device's largest 2-D texture.
uint32_t sprite_cache_side(uint32_t max_texture_2d);

}  // namespace wendle
