// The one callback the run loop calls for every event: window events, the lifecycle (resume builds the
// window and its GPU state, suspend saves and lets them go), and the pacing of frames by deadlines.
#pragma once

#include <variant>

#include "shell/window_events.h"

namespace wendle {

struct App;

namespace loop {
struct Resumed {};
struct Suspended {};
struct AboutToWait {};
}  // namespace loop

using LoopEvent = std::variant<WindowEvent, loop::Resumed, loop::Suspended, loop::AboutToWait>;

void run_event_loop_callback(App& app, LoopControl& control, const LoopEvent& event);

// Resume without a window or GPU state builds them; every resume restarts the frame clock and credits
// the time suspended. `now_unix` is the wall clock in seconds.
void on_resume(App& app, LoopControl& control, double now_unix);
void on_suspend(App& app, double now_unix);
void pace_frames(App& app, LoopControl& control, double now);

// The run loop: one resume at the start (a desktop has no other), then events until a close request.
void run_event_loop(App& app);

// Sleeps until the deadline or the first pending event, whichever is first; never spins.
void wait_until_deadline(double deadline);

}  // namespace wendle
