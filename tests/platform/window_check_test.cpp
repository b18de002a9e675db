// A real window under a private Xvfb: SDL2 window, WebGPU surface from its X11 handles, a few frames
// cleared to a known colour and presented, then a screenshot of the screen checked inside the window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/png_image.h"
#include "app/window_gpu.h"
#include "gfx/renderer.h"

extern char** environ;

namespace wendle {
namespace {

// Runs a program from an argument list (never through a shell), its output going nowhere, so that a
// server left behind cannot hold the test's output open. Returns the child's PID or -1.
pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The server to end if the test dies or hangs before its destructor runs.
volatile sig_atomic_t xvfb_pid_to_end = 0;

extern "C" void end_xvfb_and_exit(int sig) {
  if (xvfb_pid_to_end > 0) kill(static_cast<pid_t>(xvfb_pid_to_end), SIGTERM);
  signal(sig, SIG_DFL);
  raise(sig);
}

void guard_xvfb(pid_t pid) {
  xvfb_pid_to_end = pid;
  for (int sig : {SIGSEGV, SIGABRT, SIGALRM, SIGTERM, SIGINT}) signal(sig, end_xvfb_and_exit);
  alarm(60);  // a hung present or screenshot must not hold the test run forever
}

int wait_exit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb on a display number of its own choosing, which it writes to the pipe we give it.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (pid <= 0 || number.empty()) return false;
    display = ":" + number;
    guard_xvfb(pid);
    return true;
  }

  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      wait_exit(pid);
      xvfb_pid_to_end = 0;
      alarm(0);
    }
  }
};

TEST(WindowCheck, WithoutDisplayTheWindowIsRefusedClearly) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ShellWindow w = open_shell_window(WindowSpec{});
  EXPECT_EQ(w.window, nullptr);
  EXPECT_NE(w.error.find("needs a display"), std::string::npos) << w.error;
  close_shell_window(w);
}

TEST(WindowCheck, FirstNonSrgbFormatIsChosen) {
  const WGPUTextureFormat offered[] = {WGPUTextureFormat_BGRA8UnormSrgb, WGPUTextureFormat_BGRA8Unorm};
  EXPECT_EQ(first_non_srgb_format(offered), WGPUTextureFormat_BGRA8Unorm);
  const WGPUTextureFormat only_srgb[] = {WGPUTextureFormat_RGBA8UnormSrgb};
  EXPECT_EQ(first_non_srgb_format(only_srgb), WGPUTextureFormat_RGBA8UnormSrgb);
}

TEST(WindowCheck, ClearedFramesShowInAScreenshot) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
  setenv("DISPLAY", xvfb.display.c_str(), 1);

  constexpr int wx = 200;
  constexpr int wy = 150;
  ShellWindow shell = open_shell_window(WindowSpec{"Durivov Wendle", wx, wy, 320, 240});
  ASSERT_NE(shell.window, nullptr) << shell.error;
  EXPECT_STREQ(SDL_GetWindowTitle(shell.window), "Durivov Wendle");
  WindowGpu gpu = window_gpu_new(shell.window);
  ASSERT_TRUE(gpu.error.empty()) << gpu.error;
  EXPECT_FALSE(is_srgb_format(gpu.format));

  int presented = 0;
  for (int frame = 0; frame < 5; ++frame) {
    SDL_PumpEvents();
    if (window_gpu_clear_and_present(gpu, 0.2, 0.4, 0.8)) ++presented;
  }
  EXPECT_GE(presented, 3);
  wait_queue_idle(gpu.instance, gpu.gpu.queue);
  SDL_Delay(100);

  const std::filesystem::path shot = std::filesystem::path(WD_TEST_OUTPUT_DIR) / "window_check.png";
  std::filesystem::remove(shot);
  const pid_t import = spawn({"import", "-display", xvfb.display, "-window", "root", shot.string()});
  ASSERT_GT(import, 0) << "cannot run import";
  ASSERT_EQ(wait_exit(import), 0);
  const std::optional<RgbaImage> image = read_png_rgba(shot);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 1600u);
  ASSERT_EQ(image->height, 900u);

  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(shell.window, &x, &y);
  const int probes[][2] = {{x + 5, y + 5}, {x + 160, y + 120}, {x + 314, y + 234}};
  for (const auto& p : probes) {
    const uint8_t* px = image->pixels.data() + (std::size_t(p[1]) * image->width + std::size_t(p[0])) * 4;
    SCOPED_TRACE(testing::Message() << "screen pixel " << p[0] << "," << p[1]);
    EXPECT_NEAR(px[0], 51, 2);
    EXPECT_NEAR(px[1], 102, 2);
    EXPECT_NEAR(px[2], 204, 2);
  }
  // Outside the window the screen stays black.
  const uint8_t* outside = image->pixels.data();
  EXPECT_LT(outside[0] + outside[1] + outside[2], 30);

  window_gpu_release(gpu);
  close_shell_window(shell);
}

// The shape renderer drawing into the window's own surface (a blue-first format) shows on screen.
TEST(WindowCheck, RendererDrawsIntoTheWindow) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
  setenv("DISPLAY", xvfb.display.c_str(), 1);
  ShellWindow shell = open_shell_window(WindowSpec{"Durivov Wendle", 100, 80, 256, 128});
  ASSERT_NE(shell.window, nullptr) << shell.error;
  WindowGpu gpu = window_gpu_new(shell.window);
  ASSERT_TRUE(gpu.error.empty()) << gpu.error;
  {
    std::unique_ptr<GpuRenderer> r = gpu_renderer_new(gpu.instance, gpu.gpu.device, gpu.gpu.queue, gpu.format);
    DrawList list;
    list.space = 1;
    push_rounded_rect(list, 0, 0, 128, 128, 0, {1, 0, 0, 1});
    Globals globals;
    globals.ui = {2.0f / 256, -2.0f / 128, -1.0f, 1.0f};
    globals.px = {1, 1, 0, 0};
    for (int frame = 0; frame < 3; ++frame) {
      SDL_PumpEvents();
      WindowFrame f = window_gpu_begin_frame(gpu);
      if (f.view == nullptr) continue;
      submit_frame(*r, f.view, gpu.width, gpu.height, globals, list, 0.0f, 0.5f, 0.0f);
      window_gpu_present(gpu, f);
    }
    wait_queue_idle(gpu.instance, gpu.gpu.queue);
  }
  SDL_Delay(100);
  const std::filesystem::path shot = std::filesystem::path(WD_TEST_OUTPUT_DIR) / "window_renderer.png";
  const pid_t import = spawn({"import", "-display", xvfb.display, "-window", "root", shot.string()});
  ASSERT_GT(import, 0) << "cannot run import";
  ASSERT_EQ(wait_exit(import), 0);
  const std::optional<RgbaImage> image = read_png_rgba(shot);
  ASSERT_TRUE(image.has_value());
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(shell.window, &x, &y);
  auto at = [&](int px, int py) {
    return image->pixels.data() + (std::size_t(py) * image->width + std::size_t(px)) * 4;
  };
  EXPECT_GT(at(x + 64, y + 64)[0], 240);  // the red box on the left half
  EXPECT_LT(at(x + 64, y + 64)[2], 15);
  EXPECT_NEAR(at(x + 192, y + 64)[1], 128, 3);  // the green clear colour on the right
  EXPECT_LT(at(x + 192, y + 64)[0], 15);
  window_gpu_release(gpu);
  close_shell_window(shell);
}

}  // namespace
}  // namespace wendle
