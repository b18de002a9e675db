// The real program under its own X server: it opens "Durivov Wendle", runs the village, takes a drag
// and wheel notches synthesised through the server, closes on a window-manager close request, and
// leaves a save whose camera the drag and the wheel moved.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <set>
#include <sstream>

#include "modes/run_program.h"
#include "shell/app.h"
#include "shell/event_loop.h"
#include "sim/save/save.h"
#include "support/removed_at_end.h"
#include "support/x11_close.h"
#include "support/xserver.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

using test::xdotool;

// The running game under the server; killed if a check fails before it has ended.
struct Game {
  pid_t pid = -1;
  unsigned long window = 0;
  std::optional<int> status;

  ~Game() {
    if (pid > 0 && !status) {
      kill(pid, SIGKILL);
      test::wait_exit(pid);
    }
  }

  bool start(const fs::path& appdata) {
    pid = test::spawn({WD_PROGRAM_PATH}, test::SpawnOptions{-1, {"APPDATA=" + appdata.string(), "SDL_AUDIODRIVER=dummy"}});
    if (pid <= 0) return false;
    return test::wait_for(
        [&] {
          const std::string out = xdotool({"search", "--name", "^Durivov Wendle$"});
          window = std::strtoul(out.c_str(), nullptr, 10);
          return window != 0;
        },
        60.0);
  }

  bool wait_end(double seconds) {
    return test::wait_for(
        [&] {
          int raw = 0;
          if (waitpid(pid, &raw, WNOHANG) != pid) return false;
          status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
          return true;
        },
        seconds);
  }
};

struct EndToEnd : ::testing::Test {
  test::RemovedAtEnd removed = test::fresh_test_folder("wd_e2e_");  // after the game and its server end
  fs::path appdata = removed.path;
  test::XvfbServer xvfb;  // before the game: it ends after it
  Game game;

  void SetUp() override {
    ASSERT_TRUE(xvfb.start(280)) << "cannot start Xvfb";
    ASSERT_TRUE(game.start(appdata)) << "the game window did not appear";
  }

  // A screenshot once the window shows something other than black.
  std::optional<test::RgbaImage> drawn_screenshot(const char* name) {
    std::optional<test::RgbaImage> image;
    test::wait_for(
        [&] {
          image = test::screenshot(xvfb.display, fs::path(WD_TEST_OUTPUT_DIR) / name);
          if (!image || image->width != 1600) return false;
          const std::uint8_t* px = test::pixel_at(*image, 800, 450);
          return px[0] + px[1] + px[2] > 30;
        },
        60.0);
    return image;
  }

  // Waits until the window has shown `count` new pictures, each different from the one before: then
  // at least one frame began after everything sent so far had arrived, and its steps have seen it.
  // The village is never still (monsters breathe and blink), so every drawn frame changes the picture.
  bool wait_for_new_pictures(int count) {
    const fs::path file = fs::path(WD_TEST_OUTPUT_DIR) / "end_to_end_wait.png";
    std::optional<test::RgbaImage> last = test::screenshot(xvfb.display, file);
    for (int seen = 0; seen < count; ++seen) {
      const bool changed = test::wait_for(
          [&] {
            std::optional<test::RgbaImage> now = test::screenshot(xvfb.display, file);
            if (!now || (last && now->pixels == last->pixels)) return false;
            last = std::move(now);
            return true;
          },
          60.0);
      if (!changed) return false;
    }
    return true;
  }

  void close_and_wait() {
    ASSERT_TRUE(test::send_close_request(xvfb.display, game.window));
    ASSERT_TRUE(game.wait_end(60.0)) << "the game did not end after the close request";
  }
};

TEST_F(EndToEnd, DragAndWheelMoveTheCameraAndCloseSaves) {
  ASSERT_TRUE(drawn_screenshot("end_to_end_start.png").has_value());
  const std::string w = std::to_string(game.window);
  // Drag the map 300 pixels left and 100 up, then three notches of the wheel towards the player.
  // A drag pans only in steps that see the button held, so the button stays down until the window
  // has drawn after the last move: a press, moves and release all within one frame pan nothing.
  // It starts on open grass right of the founders, clear of the top bar and the tab buttons.
  xdotool({"mousemove", "--window", w, "1000", "250"});
  xdotool({"mousedown", "1"});
  xdotool({"mousemove", "--window", w, "850", "200"});
  xdotool({"mousemove", "--window", w, "700", "150"});
  ASSERT_TRUE(wait_for_new_pictures(2)) << "the window stopped drawing during the drag";
  xdotool({"mouseup", "1"});
  for (int i = 0; i < 3; ++i) xdotool({"click", "4"});
  ASSERT_TRUE(wait_for_new_pictures(2)) << "the window stopped drawing after the wheel";
  close_and_wait();
  EXPECT_EQ(game.status, 0);

  const fs::path save = appdata / "DurivovWendle" / "save.txt";
  ASSERT_TRUE(fs::exists(save));
  std::ifstream in(save, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto parsed = parse_save(text.str());
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(parsed)) << std::get<std::string>(parsed);
  const Camera& cam = std::get<ParsedSave>(parsed).state.camera;
  // A new village starts at the origin at zoom 0.9; the drag moved the centre right and down, the
  // wheel zoomed in about the pointer, which stands above the centre and so keeps x.
  EXPECT_GT(cam.zoom, 0.95f);
  EXPECT_GT(cam.x, 100.0f);
  EXPECT_NE(cam.y, 0.0f);
}

// The picture shows the village: more than a flat colour inside the window.
TEST_F(EndToEnd, TheWindowShowsTheVillage) {
  const std::optional<test::RgbaImage> image = drawn_screenshot("end_to_end_village.png");
  ASSERT_TRUE(image.has_value());
  std::set<std::uint32_t> colours;
  // The window sits centred on the screen: 1400 x 630 at (100, 135).
  for (int y = 140; y < 760; y += 7) {
    for (int x = 105; x < 1495; x += 7) {
      const std::uint8_t* px = test::pixel_at(*image, x, y);
      colours.insert(std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2]);
    }
  }
  EXPECT_GT(colours.size(), 8u) << "the window shows a flat picture";
  close_and_wait();
  EXPECT_EQ(game.status, 0);
}

// Without a display the window cannot open: one line names what failed, the status says so, and the
// program ends by itself rather than by a signal.
TEST(GameStart, WithoutADisplayTheGameStopsWithAMessage) {
  const testing::TempFolder home;
  const testing::ProgramResult r =
      testing::run_program({"--fresh"}, home.path, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 60.0);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  const std::size_t last_line = r.err.rfind('\n', r.err.size() >= 2 ? r.err.size() - 2 : 0);
  const std::string last = r.err.substr(last_line == std::string::npos ? 0 : last_line + 1);
  EXPECT_EQ(last.rfind("fatal: create window: ", 0), 0u) << r.err;
  EXPECT_TRUE(testing::files_under(home.path).empty());
}

// Suspend and resume on a real window: the village is saved, the GPU state goes and comes back for the
// same window, the time away is credited, and the next frame counts one step, not the time that passed.
TEST(Lifecycle, SuspendAndResumeRebuildTheGpuStateForTheSameWindow) {
  test::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.start()) << "cannot start Xvfb";
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const fs::path dir = removed.path / "saves";  // made by the game's first save
  GameState game = new_world(3);
  game.save_path = dir / "save.txt";
  game.slot_folder = dir / "save.txt";
  std::unique_ptr<App> app = app_new(std::move(game), new_mixer(), 0.0);
  LoopControl control;
  on_resume(*app, control, 1000.0);
  ASSERT_TRUE(app->window.has_value());
  ASSERT_NE(app->gpu, nullptr);
  EXPECT_TRUE(control.redraw_requested);
  SDL_Window* window = app->window->window;

  on_suspend(*app, 1000.0);
  EXPECT_EQ(app->gpu, nullptr);
  EXPECT_TRUE(fs::exists(dir / "save.txt"));
  app->timing.last_frame = 5.0;
  app->timing.dirty = 0;
  control = LoopControl{};
  on_resume(*app, control, 1600.0);
  EXPECT_EQ(app->window->window, window);
  ASSERT_NE(app->gpu, nullptr);
  EXPECT_TRUE(control.redraw_requested);
  EXPECT_FALSE(app->timing.last_frame.has_value());
  EXPECT_EQ(app->timing.dirty, 1);
  EXPECT_FALSE(app->suspended_at.has_value());
  EXPECT_TRUE(app->game.ui.report.has_value()) << "ten minutes away are credited";
  // A resume that finds everything in place only restarts the clock.
  control = LoopControl{};
  on_resume(*app, control, 1700.0);
  EXPECT_FALSE(control.redraw_requested);
}

}  // namespace
}  // namespace wendle
