// A video run stopped before its end, by SIGINT, SIGTERM or SIGHUP or by any fatal stop, takes its
// unfinished file with it: the encoder is killed and waited for, the encoder's file and the run's folder
// it is in are removed (through the descriptors the run holds, the folder only while it still stands at
// its name; what someone put there instead is left, and a warning line says so), and only then does the
// process end. The output itself is never touched on that road. A stop signal the run was started
// ignoring (nohup, a script's background job) stays ignored throughout.
//
// The run goes through these in order:
//   video_stop_begin    before the encoder's file is made: stops are held (noted, acted on later);
//   video_stop_watch_*  what a stop undoes, as soon as it exists;
//   video_stop_arm      a stop now ends the run at once (one noted while held is acted on here);
//   video_stop_finish   the encoder has ended by itself: the run finishes or discards the file on its
//                       own, and a stop from here on is dropped until the process ends, as nothing is
//                       left to undo and the run's outcome is settled: its lines are written and the
//                       process ends with the status of that outcome, whenever the stop comes.
#pragma once

#include <string_view>

#include "shell/modes/video_output.h"

namespace wendle {

// `out` as written, for the line a signal stop writes: "fatal: stopped by SIGINT; {out} was left as it
// was". Standard output is flushed whenever a stop is armed, as a signal's road can't flush it.
void video_stop_begin(std::string_view out);
void video_stop_watch_file(const VideoFile& file);
void video_stop_watch_encoder(int pid);
void video_stop_arm();
// When a stop has already taken the run (on another thread), this waits for the process to end.
void video_stop_finish();

}  // namespace wendle
