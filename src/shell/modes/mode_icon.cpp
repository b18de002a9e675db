#include "shell/modes/mode_icon.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/numeric.h"
#include "base/shown_text.h"
#include "paint/monster/durivov_painter.h"
#include "shell/compose.h"
#include "shell/modes/headless_frame.h"
#include "shell/modes/mode_args.h"
#include "shell/modes/modes.h"
#include "shell/modes/png_writer.h"
#include "shell/modes/scenario.h"
#include "sim/monster/genome.h"
#include "sim/monster/rig.h"

namespace wendle {
namespace {

constexpr Rgba tile_top{159.0f / 255.0f, 216.0f / 255.0f, 106.0f / 255.0f, 1.0f};
constexpr Rgba tile_bottom{93.0f / 255.0f, 158.0f / 255.0f, 62.0f / 255.0f, 1.0f};
constexpr std::uint8_t drawn_alpha = 9;

std::vector<std::uint8_t> render_durivov_on(IconPainter& p, bool tile, IconPlacement at, const Rgba& clear) {
  DrawList& list = p.list;
  draw_list_clear(list);
  list.space = 1;  // design-canvas units from here on
  const DesignRect& r = p.rect;
  if (tile) push_rounded_rect_gradient(list, r.x0, r.y0, r.w, r.h, 0.2f * r.w, tile_top, tile_bottom);
  DurivovStyle style;
  style.position = std::pair{at.x, at.y};
  style.growth = 1.0f;
  style.outline_scale = 1.6f;
  style.scale = at.scale;
  style.screen_scale = 100.0f;
  OutlineGroup scratch;
  draw_durivov(list, scratch, p.monster.plan, p.rig, p.monster.x, p.monster.y, style);
  const Globals globals = scene_uniforms(p.canvas_state);
  return render_to_rgba(*p.renderer, p.side, p.side, globals, list, clear.r, clear.g, clear.b);
}

// The renderer's read-back has no usable alpha, so the coverage comes from a black and a white rendering.
std::vector<std::uint8_t> render_durivov_alpha(IconPainter& p, bool tile, IconPlacement at) {
  const std::vector<std::uint8_t> black = render_durivov_on(p, tile, at, Rgba{0, 0, 0, 1});
  const std::vector<std::uint8_t> white = render_durivov_on(p, tile, at, Rgba{1, 1, 1, 1});
  return recover_alpha(black, white);
}

Durivov settled_monster(const GameState& world, std::optional<std::string_view> wanted) {
  const std::variant<std::size_t, std::string> choice = choose_icon_monster(world.village.monsters, wanted);
  if (const std::string* error = std::get_if<std::string>(&choice)) fatal_stop(*error);
  return world.village.monsters[std::get<std::size_t>(choice)];
}

// Scale and position that frame the measured drawing to `fill` of the square.
IconPlacement framed(const DesignRect& r, const PixelBounds& b, std::uint32_t side, IconPlacement measured,
                     float fill) {
  const float p = r.w / static_cast<float>(side);
  const float left = r.x0 + static_cast<float>(b.c0) * p;
  const float right = r.x0 + static_cast<float>(b.c1 + 1) * p;
  const float top = r.y0 + static_cast<float>(b.r0) * p;
  const float bottom = r.y0 + static_cast<float>(b.r1 + 1) * p;
  const float extent = std::max(right - left, bottom - top);
  const float k = fill * r.w / extent;
  return {r.x0 + r.w / 2.0f + k * (measured.x - (left + right) / 2.0f),
          r.y0 + r.h / 2.0f + k * (measured.y - (top + bottom) / 2.0f), measured.scale * k};
}

std::string names_list(const std::vector<Durivov>& monsters) {
  std::string list = "[";
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    if (i > 0) list += ", ";
    list += quoted_text(monsters[i].name);
  }
  return list + "]";
}

}  // namespace

DesignRect icon_design_rect(std::uint32_t side, float ui_scale) {
  Camera camera;
  camera.view_width = static_cast<float>(side);
  camera.view_height = static_cast<float>(side);
  camera.ui_scale = ui_scale;
  const float s = fit_scale(camera);
  const float n = static_cast<float>(side);
  return {-(n - 2000.0f * s) / (2.0f * s), -(n - 900.0f * s) / (2.0f * s), n / s, n / s};
}

std::string foreground_path(std::string_view icon_path) {
  if (icon_path.ends_with(".png")) icon_path.remove_suffix(4);
  return fmt::format("{}-fg.png", icon_path);
}

std::variant<std::size_t, std::string> choose_icon_monster(const std::vector<Durivov>& monsters,
                                                           std::optional<std::string_view> wanted) {
  std::optional<std::size_t> found;
  if (!wanted) {
    if (!monsters.empty()) found = 0;
  } else if (wanted->starts_with('#')) {
    const std::variant<std::uint64_t, std::string> k = parse_u64_reason(wanted->substr(1));
    if (const std::string* reason = std::get_if<std::string>(&k)) return fmt::format("index: {}", *reason);
    if (std::get<std::uint64_t>(k) < monsters.size()) found = static_cast<std::size_t>(std::get<std::uint64_t>(k));
  } else {
    const auto it = std::find_if(monsters.begin(), monsters.end(),
                                 [&](const Durivov& d) { return d.name == *wanted; });
    if (it != monsters.end()) found = static_cast<std::size_t>(it - monsters.begin());
  }
  if (found) return *found;
  const std::string x = wanted ? fmt::format("Some({})", quoted_text(*wanted)) : std::string("None");
  return fmt::format("no monster {}; have {}", x, names_list(monsters));
}

std::vector<std::uint8_t> recover_alpha(std::span<const std::uint8_t> on_black,
                                        std::span<const std::uint8_t> on_white) {
  std::vector<std::uint8_t> out(on_black.begin(), on_black.end());
  const std::size_t pixels = std::min(on_black.size(), on_white.size()) / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t at = 4 * i;
    float g = 0.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      g += (static_cast<float>(on_white[at + c]) - static_cast<float>(on_black[at + c])) / 255.0f;
    }
    const float a = std::clamp(1.0f - g / 3.0f, 0.0f, 1.0f);
    for (std::size_t c = 0; c < 3; ++c) {
      const float colour = a > 0.0f ? round_half_away(static_cast<float>(on_black[at + c]) / a) : 0.0f;
      out[at + c] = saturate_cast<std::uint8_t>(std::clamp(colour, 0.0f, 255.0f));
    }
    out[at + 3] = saturate_cast<std::uint8_t>(std::clamp(round_half_away(255.0f * a), 0.0f, 255.0f));
  }
  return out;
}

std::optional<PixelBounds> drawn_bounds(std::span<const std::uint8_t> rgba, std::uint32_t side) {
  std::optional<PixelBounds> b;
  const std::size_t pixels = std::min<std::size_t>(rgba.size() / 4, std::size_t{side} * side);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (rgba[4 * i + 3] < drawn_alpha) continue;
    const auto col = static_cast<std::uint32_t>(i % side);
    const auto row = static_cast<std::uint32_t>(i / side);
    if (!b) {
      b = PixelBounds{col, col, row, row};
      continue;
    }
    b->c0 = std::min(b->c0, col);
    b->c1 = std::max(b->c1, col);
    b->r0 = std::min(b->r0, row);
    b->r1 = std::max(b->r1, row);
  }
  if (!b || b->c0 >= b->c1) return std::nullopt;
  return b;
}

std::optional<IconPainter> icon_painter_new(GpuRenderer& renderer, const Durivov& monster, std::uint32_t side) {
  IconPainter p;
  p.renderer = &renderer;
  p.monster = monster;
  // Settled into its standing pose; the world itself is not stepped.
  p.rig = rig_new(monster.plan, monster.x, monster.y);
  for (int i = 0; i < 40; ++i) update_rig(p.rig, monster.plan, monster.x, monster.y, 0.0f, 0.0f, 1.0f / 60.0f);
  p.canvas_state = new_world(1);
  p.canvas_state.camera.view_width = static_cast<float>(side);
  p.canvas_state.camera.view_height = static_cast<float>(side);
  p.rect = icon_design_rect(side, p.canvas_state.camera.ui_scale);
  p.side = side;
  p.measured = {p.rect.x0 + p.rect.w / 2.0f, p.rect.y0 + p.rect.h / 2.0f,
                0.3f * p.rect.w / std::max(durivov_visual_radius(monster.plan), 1.0f)};
  const std::optional<PixelBounds> bounds = drawn_bounds(render_durivov_alpha(p, false, p.measured), side);
  if (!bounds) return std::nullopt;
  p.bounds = *bounds;
  return p;
}

std::vector<std::uint8_t> paint_icon(IconPainter& p, IconLayer layer) {
  const bool tile = layer == IconLayer::OnTile;
  return render_durivov_alpha(p, tile, framed(p.rect, p.bounds, p.side, p.measured, tile ? 0.8f : 0.58f));
}

void run_icon_mode(const CommandLine& line, std::uint64_t seed) {
  const std::optional<std::string_view> icon = option_value(line, "--icon");
  if (!icon) return;
  const std::string_view scenario = option_value(line, "--scenario").value_or("village");
  const std::uint32_t side = u32_option(line, "--size", 1024);
  require_drawable_size(PixelSize{side, side}, "--size");
  const std::string foreground = foreground_path(*icon);
  // Both files are judged before anything is drawn, so that a run refused either of them writes neither.
  const std::vector<std::string> outputs{std::string(*icon), foreground};
  const std::vector<CheckedOutput> checked = require_png_outputs(outputs);
  const GameState world = build_scenario(seed, scenario);
  const Durivov monster = settled_monster(world, option_value(line, "--durivov"));
  HeadlessFrame frame = headless_frame_new("no GPU adapter for icon");
  require_drawable_size(PixelSize{side, side}, "--size", draw_limits(*frame.renderer));
  std::optional<IconPainter> painter = icon_painter_new(*frame.renderer, monster, side);
  if (!painter) fatal_stop("durivov drew nothing");
  // Both pictures are drawn and encoded first, and written together: no stop of the drawing, of the
  // encoder or of a write leaves one new file beside one old.
  const PngFile files[] = {
      {path_from_text(*icon), png_file_bytes(side, side, paint_icon(*painter, IconLayer::OnTile)), std::string(*icon),
       &checked[0].at},
      {path_from_text(foreground), png_file_bytes(side, side, paint_icon(*painter, IconLayer::Foreground)),
       foreground, &checked[1].at},
  };
  write_png_files(files);
  fmt::print("wrote {} and {} ({}); adaptive background #9fd86a\n", *icon, foreground, monster.name);
}

}  // namespace wendle
