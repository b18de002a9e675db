// A private X server for tests that open real windows: Xvfb on a display number of its own choosing,
// programs started from argument lists (never through a shell), screenshots of the root window, and
// waits for a condition with a deadline instead of fixed delays.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/png_image.h"

extern char** environ;

namespace wendle::test {

struct SpawnOptions {
  int stdout_fd = -1;  // -1: /dev/null
  std::vector<std::string> extra_env;  // "NAME=value", added to this process's environment
};

// Runs a program from an argument list. Its output goes nowhere unless asked, so that a server left
// behind cannot hold the test's output open. Returns the child's PID or -1.
inline pid_t spawn(const std::vector<std::string>& args, const SpawnOptions& options = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text(options.extra_env);
  for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the child died by a signal (or could not be waited for).
inline int wait_exit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's standard output and its exit status.
struct Captured {
  int status = -1;
  std::string out;
};
inline Captured run_capture(const std::vector<std::string>& args) {
  Captured c;
  int fds[2];
  if (pipe(fds) != 0) return c;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const pid_t pid = spawn(args, SpawnOptions{fds[1], {}});
  close(fds[1]);
  char buf[256];
  ssize_t n = 0;
  while (pid > 0 && (n = read(fds[0], buf, sizeof buf)) > 0) c.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  if (pid > 0) c.status = wait_exit(pid);
  return c;
}

// One xdotool command on the server in DISPLAY; its standard output.
inline std::string xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> line{"xdotool"};
  line.insert(line.end(), args.begin(), args.end());
  return run_capture(line).out;
}

// True as soon as the condition holds; false when the deadline passed first.
inline bool wait_for(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

namespace detail {
// The server to end if the test dies or hangs before the owner's destructor runs.
inline volatile sig_atomic_t xvfb_pid_to_end = 0;

extern "C" inline void end_xvfb_and_exit(int sig) {
  if (xvfb_pid_to_end > 0) kill(static_cast<pid_t>(xvfb_pid_to_end), SIGTERM);
  signal(sig, SIG_DFL);
  raise(sig);
}
}  // namespace detail

// Owns the server: declared before the windows that use it, it ends after them on every path.
struct XvfbServer {
  pid_t pid = -1;
  std::string display;  // ":N"

  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server, points DISPLAY at it and arms a guard: a hung present or screenshot must not
  // hold the test run forever, nor leave the server behind. The number comes on the pipe once the
  // server serves clients. It never resets (-noreset): a server resets whenever its last client leaves,
  // and refuses whoever connects meanwhile, so a test's own poll (xdotool, a screenshot) that ended as
  // the program started made the program's connection fail, and SDL took its offscreen driver.
  bool start(unsigned guard_seconds = 120) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to Xvfb
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x900x24", "-nolisten", "tcp",
                 "-noreset"});
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (pid <= 0 || number.empty()) return false;
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    detail::xvfb_pid_to_end = pid;
    for (int sig : {SIGSEGV, SIGABRT, SIGALRM, SIGTERM, SIGINT}) signal(sig, detail::end_xvfb_and_exit);
    alarm(guard_seconds);
    return true;
  }

  ~XvfbServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    wait_exit(pid);
    detail::xvfb_pid_to_end = 0;
    alarm(0);
    unsetenv("DISPLAY");
  }
};

// A screenshot of the whole screen through ImageMagick's import.
inline std::optional<test::RgbaImage> screenshot(const std::string& display, const std::filesystem::path& file) {
  std::filesystem::remove(file);
  const pid_t import = spawn({"import", "-display", display, "-window", "root", file.string()});
  if (import <= 0 || wait_exit(import) != 0) return std::nullopt;
  return test::read_png_rgba(file);
}

inline const std::uint8_t* pixel_at(const test::RgbaImage& image, int x, int y) {
  return image.pixels.data() + (std::size_t(y) * image.width + std::size_t(x)) * 4;
}

}  // namespace wendle::test
