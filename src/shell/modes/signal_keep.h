// A signal's action as the caller set it up (handler, flags and mask), read before a mode changes it and
// given back exactly afterwards: a run started with a signal ignored (by nohup, or as a script's
// background job) or handled keeps it so.
#pragma once

#include <signal.h>

namespace wendle {

struct KeptSignal {
  int sig = 0;
  struct sigaction action {};
};

KeptSignal keep_signal(int sig);

// The signal was ignored when it was kept.
bool kept_ignored(const KeptSignal& kept);

void restore_signal(const KeptSignal& kept);

}  // namespace wendle
