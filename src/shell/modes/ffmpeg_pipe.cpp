#include "shell/modes/ffmpeg_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "base/platform.h"

extern char** environ;

namespace wendle {
namespace {

// Everything a posix_spawn needs released whatever happens.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// A program named by a relative path ("./encoder") is found from this program's working folder, not
// from the one the child changes to before its exec.
std::string program_path(const std::string& program, int working_folder) {
  if (working_folder < 0 || program.find('/') == std::string::npos) return program;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(program, ec);
  return ec ? program : absolute.string();
}

}  // namespace

std::variant<EncoderChild, std::string> encoder_start(const std::string& program, const std::vector<std::string>& args,
                                                      std::span<const int> inherited, int working_folder) {
  int fds[2] = {-1, -1};
  // Close-on-exec on both ends: the child gets the read end only as its standard input, and holding the
  // write end itself would keep it from ever seeing the end of its input.
  if (::pipe2(fds, O_CLOEXEC) != 0) return os_error_text(errno);
  // A dead reader must give EPIPE on the write, not a silent death by SIGPIPE.
  const KeptSignal pipe_signal = keep_signal(SIGPIPE);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, fds[0], STDIN_FILENO);
  // A descriptor put onto its own number loses its close-on-exec in the child alone, as POSIX asks and
  // glibc does: no other child started meanwhile gets it.
  for (const int fd : inherited) posix_spawn_file_actions_adddup2(&setup.actions, fd, fd);
  // The change of folder is made in the child between its fork and its exec, by the descriptor alone: no
  // name is walked, and a folder it may not enter fails the start with the reason.
  if (working_folder >= 0) posix_spawn_file_actions_addfchdir_np(&setup.actions, working_folder);
  // ffmpeg catches SIGINT and SIGTERM whatever it was given, so a terminal's Ctrl-C to the whole group
  // would end it behind this program's back. In a group of its own it hears only what this program
  // decides to send it.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  short flags = POSIX_SPAWN_SETPGROUP;
  // Ignored signals stay ignored across exec: the one ignored here for the pipe gets back the default
  // unless this program was given it ignored.
  if (!kept_ignored(pipe_signal)) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  posix_spawnattr_setflags(&setup.attr, flags);

  std::vector<char*> argv;
  std::string name = program;
  const std::string path = program_path(program, working_folder);
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  // A background group that writes to a terminal set to `tostop` is stopped by SIGTTOU, and would wait
  // there for ever; the ignored action is what the child keeps across exec.
  const KeptSignal tty_output_signal = keep_signal(SIGTTOU);
  ::sigaction(SIGTTOU, &ignore, nullptr);
  const int err = ::posix_spawnp(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  restore_signal(tty_output_signal);
  ::close(fds[0]);
  if (err != 0) {
    ::close(fds[1]);
    restore_signal(pipe_signal);
    return os_error_text(err);
  }
  return EncoderChild{pid, fds[1], pipe_signal};
}

std::optional<std::string> encoder_write(EncoderChild& child, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(child.input, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error_text(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

namespace {

// With no pipe left to write to, SIGPIPE is the caller's again.
void close_input(EncoderChild& child) {
  if (child.input < 0) return;
  ::close(child.input);
  child.input = -1;
  restore_signal(child.pipe_signal);
}

}  // namespace

void encoder_await_end(EncoderChild& child) {
  close_input(child);
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

std::optional<std::string> encoder_finish(EncoderChild& child) {
  close_input(child);
  int status = 0;
  pid_t done = -1;
  do {
    done = ::waitpid(child.pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return fmt::format("waiting for it failed: {}", os_error_text(errno));
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return fmt::format("exit code {}", WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
  return std::string("an unknown status");
}

}  // namespace wendle
