// Runs the real durivov_wendle executable as a player or a script would: given arguments and
// environment, in its own temporary folder, with stdout, stderr and the exit status captured.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wendle::testing {

// A fresh folder of the running test's own under the system's temporary folder (unique_test_folder),
// removed with everything in it at the end, and the captured streams of a program started in it with it.
struct TempFolder {
  std::filesystem::path path;
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;       // the exit status when the program exited
  int signal = 0;        // the signal that ended it, else 0
  bool timed_out = false;  // killed after the time limit
};

// name = value to set, or name = none to remove from the environment the test itself runs in.
using EnvChange = std::pair<std::string, std::optional<std::string>>;

// A program started and not yet waited for, for a test that acts on it while it runs.
struct StartedProgram {
  int pid = -1;
  std::filesystem::path out_file;
  std::filesystem::path err_file;
};

// Where the started program's process group is: the test's own, or one of its own, as a shell with job
// control starts a job, whose id is the program's pid (for a test that signals the whole group, as a
// terminal's Ctrl-C does).
enum class ProcessGroup : std::uint8_t { Shared, Own };

// Who the program runs as: the test's own user, an ordinary user, uid and gid 65534, whom a file's mode
// refuses as it refuses a player (the folder must then be that user's to write in), or an ordinary
// player beside that other user, uid and gid 4242 (test::player_uid). Only root can start it as either:
// a test that does starts with WD_SKIP_UNLESS_ROOT(test::be_another_user).
enum class RunAs : std::uint8_t { Tester, OtherUser, Player };

// Whether the program sees /proc, or runs where it is not mounted (test::hide_proc_here,
// support/without_proc.h). Only root can hide it: a test that does starts with
// WD_SKIP_UNLESS_ROOT(test::hide_proc).
enum class Proc : std::uint8_t { Mounted, Hidden };

// Which standard descriptors the program is started without, as some launchers and service managers
// start programs (`prog 2>&-`, `prog <&- >&- 2>&-`); a closed output is not captured.
enum class Closed : std::uint8_t { None, Error, All };

// Whether the system has the calls that act on a descriptor itself (faccessat2, fchmodat2), or refuses
// them as a container's older filter does (EPERM) or lacks them as an older kernel does (ENOSYS): a
// seccomp filter of the child's own (support/call_filter.h), which needs no root.
enum class DescriptorCalls : std::uint8_t { There, Refused, Missing };

// Starts the program with `args` (without the program name) in `folder`, which also becomes APPDATA,
// XDG_DATA_HOME, USERPROFILE and HOME (so nothing of a real player's game is touched) before `env`
// applies. The `ignored` signals are ignored when it starts, as nohup or a script's background job
// starts a program. With `out_fd` its standard output is that descriptor (a pipe the test holds, say)
// instead of a file that wait_program reads.
StartedProgram start_program(const std::vector<std::string>& args, const std::filesystem::path& folder,
                             const std::vector<EnvChange>& env = {}, const std::vector<int>& ignored = {},
                             ProcessGroup group = ProcessGroup::Shared, int out_fd = -1, RunAs as = RunAs::Tester,
                             Proc proc = Proc::Mounted, Closed closed = Closed::None,
                             DescriptorCalls calls = DescriptorCalls::There);

// Waits for it to end, killing it after `limit_secs`.
ProgramResult wait_program(const StartedProgram& program, double limit_secs = 120.0);

// start_program, then wait_program.
ProgramResult run_program(const std::vector<std::string>& args, const std::filesystem::path& folder,
                          const std::vector<EnvChange>& env = {}, double limit_secs = 120.0,
                          RunAs as = RunAs::Tester, Proc proc = Proc::Mounted, Closed closed = Closed::None,
                          DescriptorCalls calls = DescriptorCalls::There);

// The whole file, or an empty text when it cannot be read.
std::string file_bytes(const std::filesystem::path& p);

// The message of the last log record of the program's own (a `wendle::` target) in its standard error,
// or an empty text when it logged none; lines of other libraries (SDL's "ALSA lib", say) do not count.
std::string last_log_message(const std::string& err);

// Every regular file under the folder, as paths relative to it, sorted.
std::vector<std::string> files_under(const std::filesystem::path& folder);

}  // namespace wendle::testing
