#include "shell/hangup.h"

#include <signal.h>

#include <atomic>

#include "shell/modes/signal_keep.h"

namespace wendle {
namespace {

// All a signal handler may touch: a lock-free atomic.
std::atomic<bool> hangup_noted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void note_hangup(int) { hangup_noted.store(true, std::memory_order_relaxed); }

}  // namespace

void install_hangup_close() {
  if (kept_ignored(keep_signal(SIGHUP))) return;
  struct sigaction action {};
  action.sa_handler = note_hangup;
  sigemptyset(&action.sa_mask);
  // Whichever thread takes the signal (the sound's, the GPU driver's), its calls carry on rather than
  // fail with EINTR; the loop's wait on the window is a poll, which a signal interrupts all the same.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &action, nullptr);
}

std::optional<WindowEvent> take_hangup() {
  if (!hangup_noted.exchange(false, std::memory_order_relaxed)) return std::nullopt;
  return win::CloseRequested{};
}

}  // namespace wendle
