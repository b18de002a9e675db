#include "shell/app.h"

#include <utility>

namespace wendle {

App::~App() {
  gpu.reset();
  if (window) close_shell_window(*window);
}

std::unique_ptr<App> app_new(GameState game, MixerHandle mixer, double now) {
  auto app = std::make_unique<App>();
  app->game = std::move(game);
  app->sound.mixer = std::move(mixer);
  app->timing.start = now;
  return app;
}

}  // namespace wendle
