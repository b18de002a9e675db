// A real window under a private Xvfb: SDL2 window, its GPU state from the window's X11 handles, frames
// cleared to a known colour and presented, then a screenshot of the screen checked inside the window.
// The server, the window and the GPU state are owners declared in that order, so they end in reverse
// on every path, a failed assertion included.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>

#include "gfx/renderer.h"
#include "shell/window_gpu.h"
#include "support/xserver.h"

namespace wendle {
namespace {

using test::pixel_at;

struct WindowOwner {
  ShellWindow shell;
  explicit WindowOwner(const WindowSpec& spec) : shell(open_shell_window(spec)) {}
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;
  ~WindowOwner() { close_shell_window(shell); }
};

std::filesystem::path output(const char* name) { return std::filesystem::path(WD_TEST_OUTPUT_DIR) / name; }

bool near(const std::uint8_t* px, int r, int g, int b, int tolerance) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

// Presents frames until a screenshot shows the colour at the probe, or a few seconds passed; the last
// screenshot comes back for the detailed checks.
std::optional<test::RgbaImage> present_until_seen(GpuState& gpu, const std::string& display,
                                                  const std::filesystem::path& shot,
                                                  const std::function<int()>& draw_frame, int probe_x, int probe_y,
                                                  const std::array<int, 3>& colour, int& drawn) {
  std::optional<test::RgbaImage> image;
  test::wait_for(
      [&] {
        SDL_PumpEvents();
        drawn += draw_frame();
        wait_queue_idle(gpu.instance, gpu.gpu.queue);
        image = test::screenshot(display, shot);
        return image && image->width == 1600 &&
               near(pixel_at(*image, probe_x, probe_y), colour[0], colour[1], colour[2], 3);
      },
      20.0);
  return image;
}

TEST(WindowCheck, WithoutDisplayTheWindowIsRefusedClearly) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  WindowOwner w(WindowSpec{});
  EXPECT_EQ(w.shell.window, nullptr);
  EXPECT_NE(w.shell.error.find("needs a display"), std::string::npos) << w.shell.error;
}

TEST(WindowCheck, SurfaceChoiceTakesNonSrgbFifoAndTheFirstAlpha) {
  using F = WGPUTextureFormat;
  using P = WGPUPresentMode;
  using A = WGPUCompositeAlphaMode;
  const A alphas[] = {WGPUCompositeAlphaMode_Opaque, WGPUCompositeAlphaMode_Premultiplied};
  struct Row {
    std::vector<F> formats;
    std::vector<P> presents;
    F format;
    P present;
  };
  const Row rows[] = {
      {{WGPUTextureFormat_BGRA8UnormSrgb, WGPUTextureFormat_BGRA8Unorm}, {WGPUPresentMode_Mailbox, WGPUPresentMode_Fifo},
       WGPUTextureFormat_BGRA8Unorm, WGPUPresentMode_Fifo},
      {{WGPUTextureFormat_RGBA8UnormSrgb}, {WGPUPresentMode_Immediate}, WGPUTextureFormat_RGBA8UnormSrgb,
       WGPUPresentMode_Immediate},
  };
  for (const Row& r : rows) {
    const std::optional<SurfaceChoice> c = choose_surface(r.formats, r.presents, alphas);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->format, r.format);
    EXPECT_EQ(c->present, r.present);
    EXPECT_EQ(c->alpha, WGPUCompositeAlphaMode_Opaque);
  }
  const F one_format[] = {WGPUTextureFormat_BGRA8Unorm};
  const P one_present[] = {WGPUPresentMode_Fifo};
  EXPECT_FALSE(choose_surface({}, one_present, alphas));
  EXPECT_FALSE(choose_surface(one_format, {}, alphas));
  EXPECT_FALSE(choose_surface(one_format, one_present, {}));
}

TEST(WindowCheck, ClearedFramesShowInAScreenshot) {
  test::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
  constexpr int wx = 200;
  constexpr int wy = 150;
  WindowOwner window(WindowSpec{"Durivov Wendle", wx, wy, 320, 240});
  ASSERT_NE(window.shell.window, nullptr) << window.shell.error;
  EXPECT_STREQ(SDL_GetWindowTitle(window.shell.window), "Durivov Wendle");
  std::unique_ptr<GpuState> gpu = gpu_state_new(window.shell.window);
  EXPECT_FALSE(is_srgb_format(gpu->config.format));
  EXPECT_EQ(gpu->config.width, 320u);
  EXPECT_EQ(gpu->config.height, 240u);

  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window.shell.window, &x, &y);
  int drawn = 0;
  const std::optional<test::RgbaImage> image = present_until_seen(
      *gpu, xvfb.display, output("window_check.png"),
      [&] { return gpu_state_clear_and_present(*gpu, 0.2, 0.4, 0.8) ? 1 : 0; }, x + 160, y + 120, {51, 102, 204},
      drawn);
  EXPECT_GE(drawn, 1);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->height, 900u);
  const int probes[][2] = {{x + 5, y + 5}, {x + 160, y + 120}, {x + 314, y + 234}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << "screen pixel " << p[0] << "," << p[1]);
    EXPECT_TRUE(near(pixel_at(*image, p[0], p[1]), 51, 102, 204, 2));
  }
  // Outside the window the screen stays black.
  const std::uint8_t* outside = pixel_at(*image, 0, 0);
  EXPECT_LT(outside[0] + outside[1] + outside[2], 30);
}

// A 256 x 128 window on its own server with its GPU state, and a red box drawn in interface space over
// a green clear colour.
struct BoxInWindow : testing::Test {
  test::XvfbServer xvfb;  // the owners end in reverse: GPU state, window, server
  std::optional<WindowOwner> window;
  std::unique_ptr<GpuState> gpu;
  DrawList list;
  Globals globals;
  int x = 0;
  int y = 0;

  void SetUp() override {
    ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
    window.emplace(WindowSpec{"Durivov Wendle", 100, 80, 256, 128});
    ASSERT_NE(window->shell.window, nullptr) << window->shell.error;
    gpu = gpu_state_new(window->shell.window);
    SDL_GetWindowPosition(window->shell.window, &x, &y);
  }

  // The box covers the left half of a target of this size, from the top down to box_height.
  void box_for_target(float width, float height, float box_height) {
    list.space = 1;
    push_rounded_rect(list, 0, 0, width / 2, box_height, 0, {1, 0, 0, 1});
    globals.ui = {2.0f / width, -2.0f / height, -1.0f, 1.0f};
    globals.px = {1, 1, 0, 0};
  }

  void draw_into(WGPUTextureView view, uint32_t width, uint32_t height) {
    submit_frame(*gpu->renderer, view, width, height, globals, list, 0.0f, 0.5f, 0.0f);
  }

  void TearDown() override { gpu.reset(); }
};

// The shape renderer drawing into the window's own surface (a blue-first format) shows on screen.
TEST_F(BoxInWindow, RendererDrawsIntoTheWindow) {
  box_for_target(256, 128, 128);
  auto draw_frame = [&] {
    WindowFrame f = gpu_state_begin_frame(*gpu);
    if (f.view == nullptr) return 0;
    draw_into(f.view, gpu->config.width, gpu->config.height);
    gpu_state_present(*gpu, f);
    return 1;
  };
  int drawn = 0;
  const std::optional<test::RgbaImage> image = present_until_seen(*gpu, xvfb.display, output("window_renderer.png"),
                                                            draw_frame, x + 192, y + 64, {0, 128, 0}, drawn);
  EXPECT_GE(drawn, 1);
  ASSERT_TRUE(image.has_value());
  EXPECT_GT(pixel_at(*image, x + 64, y + 64)[0], 240);  // the red box on the left half
  EXPECT_LT(pixel_at(*image, x + 64, y + 64)[2], 15);
  EXPECT_NEAR(pixel_at(*image, x + 192, y + 64)[1], 128, 3);  // the green clear colour on the right
  EXPECT_LT(pixel_at(*image, x + 192, y + 64)[0], 15);
}

// A frame drawn at half resolution and stretched over the window by the upscale pass keeps its
// orientation: a box in the top half of the frame's left side shows in the window's top-left quarter.
TEST_F(BoxInWindow, UpscalePassStretchesAReducedFrame) {
  box_for_target(128, 64, 32);
  auto draw_frame = [&] {
    WindowFrame f = gpu_state_begin_frame(*gpu);
    if (f.view == nullptr) return 0;
    const ScaledFrame& target = ensure_scaled_frame(*gpu, 128, 64);
    draw_into(target.view, target.width, target.height);
    submit_upscale(*gpu, f.view);
    gpu_state_present(*gpu, f);
    return 1;
  };
  int drawn = 0;
  const std::optional<test::RgbaImage> image = present_until_seen(*gpu, xvfb.display, output("window_upscale.png"),
                                                            draw_frame, x + 200, y + 100, {0, 128, 0}, drawn);
  EXPECT_GE(drawn, 1);
  ASSERT_TRUE(image.has_value());
  ASSERT_TRUE(gpu->scaled.has_value());
  EXPECT_EQ(gpu->scaled->width, 128u);
  EXPECT_GT(pixel_at(*image, x + 40, y + 20)[0], 240);  // the box, top left
  EXPECT_NEAR(pixel_at(*image, x + 200, y + 100)[1], 128, 3);  // the clear colour, bottom right
  EXPECT_LT(pixel_at(*image, x + 40, y + 100)[0], 15);  // below the box
  EXPECT_LT(pixel_at(*image, x + 200, y + 20)[0], 15);  // right of the box
}

}  // namespace
}  // namespace wendle
