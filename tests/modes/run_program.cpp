/*
 * Runs an executable in a forked child and hands back its output and how it ended. start_program
 * builds the argument and environment texts in the parent, forks, and lets exec_child shape the
 * child before execve. wait_program then polls the child, reads the two stream files named after
 * the folder, and deletes them. A started program goes to one wait, which reaps the process and
 * takes its files away.
 */
#include "run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

#include "support/call_filter.h"
#include "support/removed_at_end.h"
#include "support/unique_test_folder.h"
#include "support/without_proc.h"

extern char** environ;

namespace wendle::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> child_environment(const fs::path& folder, const std::vector<EnvChange>& env) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // Set before the loop over env, so a test can still replace or remove HOME and the other three.
  for (const char* home : {"APPDATA", "XDG_DATA_HOME", "USERPROFILE", "HOME"}) vars[home] = folder.string();
  for (const auto& [name, value] : env) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  return vars;
}

// Everything the child needs is made before fork, so the child only redirects and execs.
[[noreturn]] void exec_child(const fs::path& folder, const fs::path& out, const fs::path& err,
                             std::vector<char*>& argv, std::vector<char*>& envp, const std::vector<int>& ignored,
                             ProcessGroup group, int given_out, RunAs as, Proc proc, Closed closed,
                             DescriptorCalls calls) {
  if (group == ProcessGroup::Own) ::setpgid(0, 0);
  // While the child is still root, which alone may mount.
  if (proc == Proc::Hidden && !test::hide_proc_here()) ::_exit(124);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // An ignored signal stays ignored across execve, while a handler would be reset to the default.
  for (const int sig : ignored) ::sigaction(sig, &ignore, nullptr);
  const int out_fd = given_out >= 0 ? given_out : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  // Each failing step has its own exit status, which reaches the test as ProgramResult::status:
  // 123 the call filter, 124 hiding /proc, 125 the change of user, 126 the streams or the folder,
  // 127 execve.
  if (out_fd < 0 || err_fd < 0 || null_fd < 0) ::_exit(126);
  // The streams are opened first, as the test's own files.
  // The other user and the ordinary player of tests/support/other_user.h.
  const auto become = [](uid_t uid) {
    // Groups and gid go first, since a process that has given up uid 0 may no longer change them.
    // Setting the real, effective and saved ids together leaves no saved root id to return to.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0;
  };
  if (as == RunAs::OtherUser && !become(65534)) ::_exit(125);
  if (as == RunAs::Player && !become(4242)) ::_exit(125);
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  ::dup2(null_fd, 0);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  if (closed == Closed::All) {
    ::close(0);
    ::close(1);
  }
  if (closed != Closed::None) ::close(2);
  // Last, so that the child's own steps never meet it.
  const int refusal = calls == DescriptorCalls::Refused ? EPERM : ENOSYS;
  if (calls != DescriptorCalls::There && !test::refuse_descriptor_calls_here(refusal)) ::_exit(123);
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

}  // namespace

TempFolder::TempFolder() : path(test::unique_test_folder("wd_modes_")) {}

TempFolder::~TempFolder() {
  test::remove_everything(path);
  // The error_code overload keeps a failed removal from throwing out of the destructor; after
  // wait_program the files are usually gone already, which is no error.
  std::error_code ec;
  // A program started in it and never waited for (its test failed first) left its streams beside it.
  fs::remove(path.string() + ".stdout", ec);
  fs::remove(path.string() + ".stderr", ec);
}

StartedProgram start_program(const std::vector<std::string>& args, const fs::path& folder,
                             const std::vector<EnvChange>& env, const std::vector<int>& ignored,
                             ProcessGroup group, int out_fd, RunAs as, Proc proc, Closed closed,
                             DescriptorCalls calls) {
  // The captured streams live beside the folder so that they never show up among its files.
  StartedProgram program{-1, fs::path(folder.string() + ".stdout"), fs::path(folder.string() + ".stderr")};
  std::vector<std::string> arg_texts{WD_PROGRAM_PATH};
  arg_texts.insert(arg_texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers into arg_texts are taken only once it is complete, since growing the vector could
  // move its strings. The same holds for env_texts and envp, and execve needs the null at the end
  // of both lists.
  for (std::string& a : arg_texts) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : child_environment(folder, env)) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    exec_child(folder, program.out_file, program.err_file, argv, envp, ignored, group, out_fd, as, proc, closed,
               calls);
  }
  // Made on both sides, so that the group exists before the test can signal it, whichever runs first.
  if (group == ProcessGroup::Own) ::setpgid(pid, pid);
  // A failed fork leaves -1 here, and wait_program then returns a default result at once.
  program.pid = pid;
  return program;
}

ProgramResult wait_program(const StartedProgram& program, double limit_secs) {
  ProgramResult result;
  if (program.pid < 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_secs);
  int wstatus = 0;
  // Polls every 5 ms, as waitpid itself has no time limit. The child is looked at before the
  // clock, so one that has already ended is not counted as late.
  for (;;) {
    const pid_t done = ::waitpid(program.pid, &wstatus, WNOHANG);
    if (done == program.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(program.pid, SIGKILL);
      ::waitpid(program.pid, &wstatus, 0);
      // The second waitpid blocks until the kill has taken effect, so no zombie stays; the result
      // then normally carries SIGKILL in signal as well as timed_out.
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.out = file_bytes(program.out_file);
  result.err = file_bytes(program.err_file);
  std::error_code ec;
  fs::remove(program.out_file, ec);
  fs::remove(program.err_file, ec);
  return result;
}

ProgramResult run_program(const std::vector<std::string>& args, const fs::path& folder,
                          const std::vector<EnvChange>& env, double limit_secs, RunAs as, Proc proc, Closed closed,
                          DescriptorCalls calls) {
  return wait_program(start_program(args, folder, env, {}, ProcessGroup::Shared, -1, as, proc, closed, calls),
                      limit_secs);
}

std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string text;
  // The last read comes up short and fails, but gcount still tells what arrived: 70000 bytes come
  // as 65536 and then 4464, and the next read gives 0 and ends the loop.
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  return text;
}

std::string last_log_message(const std::string& err) {
  std::string message;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // "[TIME LEVEL TARGET] MESSAGE"
    const std::size_t end = line.find("] ");
    if (line.empty() || line.front() != '[' || end == std::string::npos) continue;
    const std::string_view head = std::string_view(line).substr(0, end);
    // In "[12:00 INFO wendle::app] ready" the head stops before the "] ", and the text after its
    // last space is the target, wendle::app.
    const std::size_t target = head.rfind(' ');
    if (target == std::string_view::npos || !head.substr(target + 1).starts_with("wendle::")) continue;
    message = line.substr(end + 2);
  }
  return message;
}

std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
  // what was found so far.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace wendle::testing
