// The window's icon: the icon mode's picture at the window's side, its SDL surface, and the real game
// window under a private X server carrying it once the first resume has built the GPU state.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "shell/app.h"
#include "shell/event_loop.h"
#include "shell/modes/png_writer.h"
#include "shell/window_icon.h"
#include "sim/save/save.h"
#include "support/xserver.h"

// Last: Xlib's macros clash with ordinary names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wendle {
namespace {

// Follows the icon through three stages: bytes put into an SDL surface, the picture the renderer
// draws, and the property the X server holds for the game's window. The last two stages are probed
// at the same spots, a corner that must be clear and the centre that must be opaque.
constexpr std::uint32_t side = window_icon_side;

// Rows are packed without padding and alpha is the last of four bytes: pixel (2, 0) has it at 2 *
// 4 + 3 = 11.
std::size_t alpha_index(std::uint32_t x, std::uint32_t y) { return (std::size_t{y} * side + x) * 4 + 3; }

TEST(WindowIcon, SurfaceHoldsTheBytesAsRgba) {
  std::vector<std::uint8_t> rgba(3 * 3 * 4);
  // An odd step keeps all 36 bytes different after the cast (i = 15 gives 258, stored as 2), so a
  // swapped channel or shifted row shows.
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(17 * i + 3);
  const SurfaceOwner surface = icon_surface(rgba, 3);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->w, 3);
  EXPECT_EQ(surface->h, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Rows are stepped by pitch, which SDL allows to be wider than the pixels.
      const auto* px = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      // Lowest byte first, as a little-endian machine reads the pixel. The last byte is widened
      // because shifting 128 or more by 24 does not fit an int.
      const std::uint32_t value = px[0] | px[1] << 8 | px[2] << 16 | std::uint32_t{px[3]} << 24;
      std::uint8_t c[4];
      SDL_GetRGBA(value, surface->format, &c[0], &c[1], &c[2], &c[3]);
      const std::size_t at = (static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(x)) * 4;
      const std::vector<std::uint8_t> given(rgba.begin() + at, rgba.begin() + at + 4);
      EXPECT_EQ(std::vector<std::uint8_t>(c, c + 4), given) << x << "," << y;
    }
  }
  // One byte short of 3x3, or a side of zero, gives no surface.
  EXPECT_FALSE(icon_surface(std::span(rgba).first(rgba.size() - 1), 3));
  EXPECT_FALSE(icon_surface({}, 0));
}

// The icon mode's picture on the tile: its rounded corners clear, the tile opaque, the monster on it.
TEST(WindowIcon, TheGameIconAtTheWindowSide) {
  std::unique_ptr<GpuRenderer> renderer = headless_gpu();
  ASSERT_TRUE(renderer) << "no GPU adapter";
  const std::optional<std::vector<std::uint8_t>> pixels = game_icon_pixels(*renderer, side);
  ASSERT_TRUE(pixels.has_value());
  ASSERT_EQ(pixels->size(), std::size_t{side} * side * 4);
  std::filesystem::create_directories(WD_TEST_OUTPUT_DIR);
  // Written before the pixel checks, so the picture is there to look at when one fails.
  write_png(std::filesystem::path(WD_TEST_OUTPUT_DIR) / "window_icon_64.png", side, side, *pixels);
  EXPECT_EQ((*pixels)[alpha_index(0, 0)], 0);
  EXPECT_EQ((*pixels)[alpha_index(side - 1, side - 1)], 0);
  EXPECT_EQ((*pixels)[alpha_index(side / 2, 2)], 255);
  EXPECT_EQ((*pixels)[alpha_index(side / 2, side / 2)], 255);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < pixels->size(); i += 4) {
    colours.insert(std::uint32_t{(*pixels)[i]} | (*pixels)[i + 1] << 8 | (*pixels)[i + 2] << 16);
  }
  EXPECT_GE(colours.size(), 40u) << "a flat picture: no monster on the tile";
}

// The window's _NET_WM_ICON: width, height, then one ARGB value a pixel. Empty when it has none.
std::vector<unsigned long> net_wm_icon(SDL_Window* window) {
  SDL_SysWMinfo wm;
  // SDL checks the version the caller fills in; without it the query below fails.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
  Display* display = wm.info.x11.display;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Asks for the whole property from offset 0 and leaves it in place. A window without one reports
  // format 0, so the list stays empty.
  const int rc = XGetWindowProperty(display, wm.info.x11.window, icon, 0, LONG_MAX, False, XA_CARDINAL, &type,
                                    &format, &count, &after, &data);
  std::vector<unsigned long> values;
  if (rc == Success && data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    values.assign(longs, longs + count);
  }
  // Xlib owns the buffer's allocation, so it goes back through XFree, after the values are copied
  // out and whatever the format was.
  if (data != nullptr) XFree(data);
  return values;
}

TEST(WindowIcon, TheGameWindowCarriesItFromTheFirstResume) {
  // Declared before the app so that it is destroyed after it: the window needs its server until
  // the end.
  test::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
  std::unique_ptr<App> app = app_new(new_world(3), new_mixer(), 0.0);
  LoopControl control;
  on_resume(*app, control, 1000.0);
  ASSERT_TRUE(app->window.has_value());
  const std::vector<unsigned long> icon = net_wm_icon(app->window->window);
  // Guards the indexing below: two size values come first, so pixel (0, 0) is icon[2].
  ASSERT_EQ(icon.size(), 2 + std::size_t{side} * side) << "the window has no icon of the right size";
  EXPECT_EQ(icon[0], side);
  EXPECT_EQ(icon[1], side);
  // Alpha is the top byte of the 32-bit value; the mask drops whatever a 64-bit long holds above
  // it.
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return (icon[2 + y * side + x] >> 24) & 0xff; };
  EXPECT_EQ(alpha(0, 0), 0u);
  EXPECT_EQ(alpha(side / 2, side / 2), 255u);
}

}  // namespace
}  // namespace wendle
