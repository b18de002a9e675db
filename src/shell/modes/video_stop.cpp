#include "shell/modes/video_stop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "base/fatal.h"
#include "shell/modes/signal_keep.h"

namespace wendle {
namespace {

enum class StopState : int { Idle, Held, Armed, Taken };

// Everything a signal handler reads is made beforehand: it may only call what is safe in a handler.
// The records are written only while the state is not Armed, and read on a stop only by whoever moved
// it from Armed (or Held) to Taken, so the one atomic orders them.
std::atomic<StopState> g_state{StopState::Idle};
std::atomic<int> g_noted_signal{0};
pid_t g_encoder = -1;
PrivateFolder g_folder;
std::string g_video;  // the video's name in the folder; empty while there is none to remove
std::string g_replaced_line;
std::string g_not_removed_line;
std::string g_line_end;

constexpr std::array<int, 3> stop_signals{SIGINT, SIGTERM, SIGHUP};

std::string_view signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// Killed rather than asked: its file is removed anyway, and an encoder that no longer reads would never
// get to the end of its input.
void undo_video() {
  if (g_encoder > 0) {
    ::kill(g_encoder, SIGKILL);
    while (::waitpid(g_encoder, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (g_video.empty()) return;
  const FolderRemoved removed = remove_private_folder(g_folder, g_video.c_str());
  if (removed.what == FolderRemoval::Replaced) write_standard_error(g_replaced_line);
  if (removed.what == FolderRemoval::Failed) write_standard_error(g_not_removed_line);
}

void wait_for_the_end() {
  for (;;) ::pause();
}

// The process ends by the signal itself, so that a shell or a make that ran it knows it was stopped.
[[noreturn]] void end_by(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void stop_if_armed(int sig) {
  StopState armed = StopState::Armed;
  if (!g_state.compare_exchange_strong(armed, StopState::Taken)) return;
  undo_video();
  write_standard_error("fatal: stopped by ");
  write_standard_error(signal_name(sig));
  write_standard_error(g_line_end);
  end_by(sig);
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  // Noted first: a run that arms right after this still finds it.
  int none = 0;
  g_noted_signal.compare_exchange_strong(none, sig);
  stop_if_armed(sig);
  errno = saved_errno;
}

void on_fatal_stop() {
  StopState s = g_state.load();
  while (s == StopState::Held || s == StopState::Armed) {
    if (g_state.compare_exchange_weak(s, StopState::Taken)) {
      undo_video();
      return;
    }
  }
  if (s == StopState::Taken) wait_for_the_end();
}

// A signal the run was started ignoring (nohup, a script's background job) is left ignored: whoever
// started it asked for the video to outlive that signal.
void handle_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : stop_signals) sigaddset(&action.sa_mask, sig);
  // The render and the driver's waits go on where a held stop interrupted them.
  action.sa_flags = SA_RESTART;
  for (const int sig : stop_signals) {
    if (!kept_ignored(keep_signal(sig))) ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

void video_stop_begin(std::string_view out) {
  g_line_end = fmt::format("; {} was left as it was\n", out);
  g_encoder = -1;
  g_video.clear();
  g_noted_signal.store(0);
  g_state.store(StopState::Held);
  set_fatal_cleanup(on_fatal_stop);
  handle_stop_signals();
}

// The lines a stop may write are made here: a signal's road can't format them.
void video_stop_watch_file(const VideoFile& file) {
  g_folder = held_again(file.folder);
  g_replaced_line = fmt::format("warning: {}\n", video_folder_left_text(file.folder, {FolderRemoval::Replaced, 0}));
  g_not_removed_line = fmt::format("warning: {}\n", video_folder_left_text(file.folder, {FolderRemoval::Failed, 0}));
  g_video = file.name;
}

void video_stop_watch_encoder(int pid) { g_encoder = pid; }

void video_stop_arm() {
  std::fflush(stdout);
  g_state.store(StopState::Armed);
  if (const int sig = g_noted_signal.load(); sig != 0) stop_if_armed(sig);
}

void video_stop_finish() {
  StopState armed = StopState::Armed;
  if (!g_state.compare_exchange_strong(armed, StopState::Held)) wait_for_the_end();
  g_encoder = -1;
  g_video.clear();
}

}  // namespace wendle
