// --fill-bench [word]: how many pixels a frame's quads cover at 2400 x 1080 (an upper bound on the
// fragment work), by kind, effect, world layer and monster. No GPU: the geometry is the shader's own,
// repeated on the CPU.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "base/numeric.h"
#include "gfx/shape_geometry.h"
#include "paint/monster/durivov_painter.h"
#include "paint/view.h"
#include "shell/compose.h"
#include "shell/modes/mode_bench.h"
#include "shell/modes/mode_bench_shared.h"
#include "shell/modes/modes.h"
#include "shell/modes/scenario.h"
#include "shell/modes/shape_filters.h"
#include "sim/player/world_taps.h"

namespace wendle {
namespace {

constexpr int settle_steps = 300;
// Enough builds at one view for the layer cache to settle, so the last one is a steady frame.
constexpr int settle_builds = 400;
constexpr std::size_t most_monsters = 60;
constexpr std::uint64_t detailed_monsters = 3;
constexpr float bounds_margin_px = 1.5f;
constexpr float quad_margin_px = 1.0f;

constexpr std::array<std::string_view, 10> kind_names{"ellipse", "capsule", "box",  "triangle", "bezier",
                                                      "glyph",   "arc",     "goo",  "ground",   "sprite"};

struct EffectRow {
  std::string_view label;
  ShapeFilter filter;
};
constexpr std::array<EffectRow, 4> effect_rows{{{"outlines with an opaque fill", ShapeFilter::opaque_outline},
                                                {"rounded shading (monster fills)", ShapeFilter::rounded_shading},
                                                {"rim light (outlines)", ShapeFilter::rim_light},
                                                {"additive glows", ShapeFilter::additive}}};

struct LayerRow {
  std::string_view label;
  std::uint32_t bit;
};
constexpr std::array<LayerRow, 4> layer_rows{{{"grass", 1}, {"plants+rocks", 2}, {"buildings", 4}, {"monsters", 8}}};

double area(const WorldRect& r) { return static_cast<double>(r.w) * static_cast<double>(r.h); }

// The overlap of two rectangles; zero-sized when they miss.
WorldRect overlap(const WorldRect& a, const WorldRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

WorldRect united(const WorldRect& a, const WorldRect& b) {
  const float x0 = std::min(a.x, b.x);
  const float y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

double quad_pixels(const FittedQuad& q, float s) {
  return static_cast<double>(q.hi_x - q.lo_x) * static_cast<double>(q.hi_y - q.lo_y) * static_cast<double>(s) *
         static_cast<double>(s);
}

bool point_in_quad(const FittedQuad& q, float x, float y) {
  const float dx = x - q.origin_x;
  const float dy = y - q.origin_y;
  const float u = dx * q.axis_x + dy * q.axis_y;
  const float v = -dx * q.axis_y + dy * q.axis_x;
  return u >= q.lo_x && u <= q.hi_x && v >= q.lo_y && v <= q.hi_y;
}

// The world-axis box round the quad's four corners.
WorldRect quad_box(const FittedQuad& q) {
  float x0 = std::numeric_limits<float>::max();
  float y0 = x0;
  float x1 = std::numeric_limits<float>::lowest();
  float y1 = x1;
  for (const float u : {q.lo_x, q.hi_x}) {
    for (const float v : {q.lo_y, q.hi_y}) {
      const float x = q.origin_x + u * q.axis_x - v * q.axis_y;
      const float y = q.origin_y + u * q.axis_y + v * q.axis_x;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Cells of a grid of `count` cells starting at `origin`, `cell` wide, whose centres may lie in [lo, hi];
// one cell of slack each side, the exact test decides.
std::pair<std::size_t, std::size_t> cell_span(float lo, float hi, float origin, float cell, std::size_t count) {
  const float first = std::floor((lo - origin) / cell) - 1.0f;
  const float last = std::ceil((hi - origin) / cell) + 1.0f;
  const std::size_t a = std::min(saturate_cast<std::size_t>(first), count);
  const std::size_t b = std::min(saturate_cast<std::size_t>(last), count);
  return {a, b};
}

struct CoverageGrid {
  WorldRect bounds;
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<std::uint16_t> cells;
};

CoverageGrid coverage_grid(std::span<const ShapeInstance> instances, float s) {
  CoverageGrid g;
  if (instances.empty()) return g;
  g.bounds = shape_bounds(instances.front(), bounds_margin_px / s);
  for (const ShapeInstance& i : instances) g.bounds = united(g.bounds, shape_bounds(i, bounds_margin_px / s));
  g.columns = saturate_cast<std::size_t>(std::ceil(g.bounds.w * s));
  g.rows = saturate_cast<std::size_t>(std::ceil(g.bounds.h * s));
  g.cells.assign(g.columns * g.rows, 0);
  return g;
}

void cover_quad(CoverageGrid& g, const FittedQuad& q, float s) {
  const float cell = 1.0f / s;
  const WorldRect box = quad_box(q);
  const auto [c0, c1] = cell_span(box.x, box.x + box.w, g.bounds.x, cell, g.columns);
  const auto [r0, r1] = cell_span(box.y, box.y + box.h, g.bounds.y, cell, g.rows);
  for (std::size_t row = r0; row < r1; ++row) {
    const float y = g.bounds.y + (static_cast<float>(row) + 0.5f) * cell;
    for (std::size_t col = c0; col < c1; ++col) {
      const float x = g.bounds.x + (static_cast<float>(col) + 0.5f) * cell;
      std::uint16_t& n = g.cells[row * g.columns + col];
      // A pile of shapes this deep is absurd; stopping there keeps the count from wrapping to 0.
      if (point_in_quad(q, x, y) && n < std::numeric_limits<std::uint16_t>::max()) ++n;
    }
  }
}

bool inside_view(const WorldRect& view, float x, float y) {
  return x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
}

struct FillFrame {
  std::vector<ShapeInstance> world;
  double covered = 0;  // pixels
};

FillFrame settled_frame(GameState& state, DrawList& list, float s, const WorldRect& view) {
  for (int i = 0; i < settle_builds; ++i) compose_frame(state, list);
  FillFrame f;
  f.world = plain_instances(list.instances);
  f.covered = quad_coverage_area(f.world, s, view);
  return f;
}

void print_set(std::string (*line)(std::string_view, std::size_t, double), std::string_view label,
               std::span<const ShapeInstance> set, float s, const WorldRect& view) {
  fmt::print("{}\n", line(label, set.size(), quad_coverage_area(set, s, view) / screen_pixels));
}

void print_kinds(const FillFrame& frame, float s, const WorldRect& view) {
  for (std::uint32_t k = 0; k < kind_names.size(); ++k) {
    std::vector<ShapeInstance> of_kind;
    for (const ShapeInstance& i : frame.world) {
      if (shape_kind_word(i) == k) of_kind.push_back(i);
    }
    if (!of_kind.empty()) print_set(fill_kind_line, kind_names[k], of_kind, s, view);
  }
}

void print_layers(GameState& state, DrawList& list, const FillFrame& frame, float s, const WorldRect& view) {
  for (const LayerRow& row : layer_rows) {
    state.layer_skip = row.bit;
    const FillFrame without = settled_frame(state, list, s, view);
    const std::int64_t shapes =
        static_cast<std::int64_t>(frame.world.size()) - static_cast<std::int64_t>(without.world.size());
    fmt::print("{}\n", fill_layer_line(row.label, shapes, (frame.covered - without.covered) / screen_pixels));
  }
}

DurivovStyle measured_style(const Durivov& d, float growth_age, float s) {
  DurivovStyle style;
  style.growth = nan_clamp(d.age / growth_age, 0.0f, 1.0f);
  style.screen_scale = s;
  style.sleeping = activity_eq(d.activity, Activity{Sleeping{}}) ? 1 : 0;
  return style;
}

void print_monsters(const GameState& state, float s, const WorldRect& view, bool detail) {
  MonsterCoverage sum;
  std::uint64_t measured = 0;
  DrawList scratch;
  OutlineGroup group;
  for (const Durivov& d : state.village.monsters) {
    if (measured == most_monsters) break;
    if (!inside_view(view, d.x, d.y)) continue;
    draw_list_clear(scratch);
    scratch.space = 0;
    draw_durivov(scratch, group, d.plan, d.rig, d.x, d.y, measured_style(d, state.tuning.grown_age, s));
    const MonsterCoverage one = monster_coverage(scratch.instances, s);
    if (detail && measured < detailed_monsters) {
      for (const ShapeInstance& i : scratch.instances) {
        fmt::print("{}\n", fill_shape_row(i, quad_pixels(shape_fitted_quad(i, quad_margin_px / s), s)));
      }
      fmt::print("    --\n");
    }
    ++measured;
    sum.shapes += one.shapes;
    sum.quad_pixels += one.quad_pixels;
    sum.covered_pixels += one.covered_pixels;
  }
  if (measured == 0) return;
  const double n = static_cast<double>(measured);
  fmt::print("{}\n", fill_monster_line(measured, sum.shapes / measured, static_cast<double>(sum.quad_pixels) / n,
                                       static_cast<double>(sum.covered_pixels) / n,
                                       overdraw_ratio(static_cast<double>(sum.quad_pixels),
                                                      static_cast<double>(sum.covered_pixels))));
}

}  // namespace

GameState fill_bench_world(std::string_view word) {
  if (word == "demo") return demo_world(5);
  return stress_world(400, 400, word == "night");
}

double quad_coverage_area(std::span<const ShapeInstance> instances, float s, const WorldRect& view) {
  double total = 0.0;
  for (const ShapeInstance& i : instances) {
    const WorldRect b = shape_bounds(i, bounds_margin_px / s);
    const double inside = area(overlap(b, view));
    if (inside <= 0.0) continue;
    total += inside / std::max(area(b), 1e-6) * quad_pixels(shape_fitted_quad(i, quad_margin_px / s), s);
  }
  return total;
}

MonsterCoverage monster_coverage(std::span<const ShapeInstance> instances, float s) {
  MonsterCoverage c;
  c.shapes = instances.size();
  CoverageGrid g = coverage_grid(instances, s);
  for (const ShapeInstance& i : instances) {
    if ((shape_flags_word(i) & ShapeFlags::additive) == 0) cover_quad(g, shape_fitted_quad(i, quad_margin_px / s), s);
  }
  for (const std::uint16_t n : g.cells) {
    c.quad_pixels += n;
    c.covered_pixels += n != 0 ? 1 : 0;
  }
  return c;
}

double overdraw_ratio(double quad_pixels, double covered_pixels) {
  return covered_pixels > 0.0 ? quad_pixels / covered_pixels : 0.0;
}

std::string fill_head_line(std::string_view word, std::size_t shapes, double screens) {
  return fmt::format("fill-bench {}: {} world shapes, quads cover {:.1f} screens at 2400x1080 (upper bound on fragments)",
                     word, shapes, screens);
}

std::string fill_kind_line(std::string_view kind, std::size_t shapes, double screens) {
  return fmt::format("  {:<9} {:>6} shapes {:>6.2f} screens", kind, shapes, screens);
}

std::string fill_effect_line(std::string_view label, std::size_t shapes, double screens) {
  return fmt::format("  {:<34} {:>6} shapes {:>6.2f} screens", label, shapes, screens);
}

std::string fill_layer_line(std::string_view label, std::int64_t shapes, double screens) {
  return fmt::format("  from {:<29} {:>6} shapes {:>6.2f} screens", label, shapes, screens);
}

std::string fill_shape_row(const ShapeInstance& s, double quad_pixels) {
  return fmt::format("    kind {} flags {:>2} fx.w {:.1f} soft {:.1f} quad {:>6.0f} px", s.info[0], s.info[1], s.fx[3],
                     s.info[3], quad_pixels);
}

std::string fill_monster_line(std::uint64_t monsters, std::uint64_t shapes, double quad_pixels,
                              double covered_pixels, double overdraw) {
  return fmt::format("  per monster ({} on screen): {} shapes, {:.0f} px of quads over {:.0f} px covered = {:.1f}x overdraw",
                     monsters, shapes, quad_pixels, covered_pixels, overdraw);
}

void run_fill_bench_mode(const CommandLine& line, std::uint64_t) {
  const std::string_view word = option_value(line, "--fill-bench").value_or("night");
  const bool detail = env_switch("WD_FILL_DETAIL");
  GameState state = fill_bench_world(word);
  set_camera_window(state.camera, large_screen);
  run_steps(state, settle_steps);
  const WorldRect view = visible_world_rect(state.camera);
  const float s = view_scale(state.camera);

  DrawList list;
  bind_bookkeeping_cache(list.layer_cache);
  state.layer_skip = 0;
  const FillFrame frame = settled_frame(state, list, s, view);
  fmt::print("{}\n", fill_head_line(word, frame.world.size(), frame.covered / screen_pixels));
  print_kinds(frame, s, view);
  for (const EffectRow& row : effect_rows) {
    print_set(fill_effect_line, row.label, filtered_instances(frame.world, row.filter), s, view);
  }
  print_layers(state, list, frame, s, view);
  print_monsters(state, s, view, detail);
}

}  // namespace wendle
