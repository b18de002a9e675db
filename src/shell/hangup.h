// A hangup (the terminal that started the game closed, or the session it ran in ended) ends the game as
// closing its window does: the village is saved and the process ends with status 0. SDL turns SIGINT
// and SIGTERM into its quit event by itself; SIGHUP's default action would end the process at once and
// lose everything played since the last autosave, a new village whole.
#pragma once

#include <optional>

#include "shell/window_events.h"

namespace wendle {

// Once, where the game starts; the developer modes keep their own handling. A hangup that was ignored
// when the game started (nohup) stays ignored. The handler only notes the hangup: the run loop takes it
// on its next turn, which the frame pacing never puts further off than its deadline, and which a wait
// on the window's events reaches at once when the signal interrupts it, as SDL's own quit relies on.
void install_hangup_close();

// The close request of a hangup noted since the last call, once.
std::optional<WindowEvent> take_hangup();

}  // namespace wendle
