// Parsing of WD_OFF and WD_FLAT, and the sprite-cache size rule.
#include "gfx/gpu_switches.h"

#include <algorithm>

namespace wendle {
namespace {

// Pairs the word a user writes in the list with the shader constant it sets to 0.
struct Switch {
  std::string_view name;
  std::string_view constant;
};
// The order of this table is the order of the constants in off_constants, whatever order the list
// was written in.
constexpr Switch off_switches[] = {{"goo", "USE_GOO"},     {"bezier", "USE_BEZIER"}, {"light", "USE_LIGHT"},
                                   {"shade", "USE_SHADE"}, {"rim", "USE_RIM"},       {"thin", "USE_THIN"}};
constexpr PipelineConstant low_effects[] = {{"USE_SHADE", 0}, {"USE_RIM", 0}, {"USE_THIN", 0}};

std::string_view trim(std::string_view s) {
  // Comparing characters directly avoids std::isspace, which is undefined for negative char values
  // such as UTF-8 bytes.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool off_list_contains(std::string_view off, std::string_view name) {
  if (off.empty()) return false;
  // For "goo, rim" the first round tests "goo" and leaves " rim", which is trimmed and tested as
  // "rim". Without a comma the substr takes the whole rest, and the round is the last.
  for (;;) {
    const std::size_t comma = off.find(',');
    if (trim(off.substr(0, comma)) == name) return true;
    if (comma == std::string_view::npos) return false;
    off.remove_prefix(comma + 1);
  }
}

// Walking the table rather than the list means that repeated words yield one constant and unknown
// words none. The names point at literals, so the result may outlive `off`.
std::vector<PipelineConstant> off_constants(std::string_view off) {
  std::vector<PipelineConstant> out;
  for (const Switch& s : off_switches) {
    if (off_list_contains(off, s.name)) out.push_back({s.constant, 0});
  }
  return out;
}

std::vector<PipelineConstant> constants_not_in(std::span<const PipelineConstant> off,
                                               std::span<const PipelineConstant> list) {
  std::vector<PipelineConstant> out;
  for (const PipelineConstant& c : off) {
    const bool listed = std::any_of(list.begin(), list.end(), [&](const PipelineConstant& l) { return l.name == c.name; });
    if (!listed) out.push_back(c);
  }
  return out;
}

std::vector<PipelineConstant> effects_low_constants(std::string_view off) {
  std::vector<PipelineConstant> out(std::begin(low_effects), std::end(low_effects));
  // Filtering keeps each name unique: "rim,goo" gives USE_SHADE, USE_RIM, USE_THIN and then
  // USE_GOO, with the second USE_RIM dropped.
  const std::vector<PipelineConstant> extra = constants_not_in(off_constants(off), low_effects);
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::string_view shapes_fragment_entry(const char* wd_flat) {
  if (wd_flat == nullptr) return "fs_main";
  // A variable that is set but empty is not null, so it selects fs_flat too.
  return std::string_view(wd_flat) == "discard" ? "fs_discard" : "fs_flat";
}

uint32_t sprite_cache_side(uint32_t max_texture_2d) { return max_texture_2d >= 4096 ? 4096 : 2048; }

}  // namespace wendle
