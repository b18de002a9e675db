// A piece of a test run in a child process, for the stops that end a process (a fatal message, an exit,
// an abort), in place of GoogleTest's death tests: they catch the child's standard error in a file of
// /tmp whatever TMPDIR says. Here the child's standard output and error come through pipes, read while
// it runs, so that nothing is made on disk and a child that writes much never waits on a full pipe.
//
//   WD_EXPECT_DEATH(statement, regex): the child did not exit with 0 (it died or exited otherwise) and its
//     standard error matches regex, as EXPECT_DEATH;
//   WD_EXPECT_EXIT(statement, code, regex): the child exited with code and its standard error matches, as
//     EXPECT_EXIT with ExitedWithCode(code).
// A statement that comes back, or lets an exception out, passes neither, as with GoogleTest. The regex is
// POSIX extended and found anywhere in the text, as GoogleTest's on Linux.
//
// ChildStart::Fork forks the test process as it is (GoogleTest's "fast" style). ChildStart::Fresh starts
// the test's executable again for the running test alone and runs the piece in that new process, as the
// "threadsafe" style does: for a piece that must not inherit another test's threads (a GPU driver's).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <regex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

extern char** environ;

namespace wendle::test {

struct Exited {
  int code;
  friend bool operator==(const Exited&, const Exited&) = default;
};
struct Killed {
  int signal;
  friend bool operator==(const Killed&, const Killed&) = default;
};
// The piece came back: nothing stopped the child.
struct Returned {
  friend bool operator==(const Returned&, const Returned&) = default;
};
// An exception left the piece.
struct Threw {
  friend bool operator==(const Threw&, const Threw&) = default;
};
// The fresh process never reached the piece (its test was left out or ended first).
struct NeverRan {
  friend bool operator==(const NeverRan&, const NeverRan&) = default;
};
using Ending = std::variant<Exited, Killed, Returned, Threw, NeverRan>;

struct ChildRun {
  Ending ending;
  std::string out;  // its standard output
  std::string err;  // its standard error
};

enum class ChildStart { Fork, Fresh };

namespace death_detail {

// What the child says of the piece, in memory it shares with the test: no descriptor, so a piece that
// closes every descriptor it did not make still tells whether it came back.
enum class Mark : char { NotStarted, Started, Returned, Threw };

inline constexpr const char* fresh_variable = "WD_DEATH_CHILD";

[[noreturn]] inline void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

inline volatile Mark* map_mark(int fd) {
  void* page = ::mmap(nullptr, sizeof(Mark), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED) fail("map the child's mark");
  return static_cast<volatile Mark*>(page);
}

// In the child: run the piece and end. The exit status of a piece that comes back says nothing; the mark
// says it came back.
[[noreturn]] inline void run_piece(const std::function<void()>& piece, volatile Mark* mark) {
  *mark = Mark::Started;
  try {
    piece();
  } catch (...) {
    *mark = Mark::Threw;
    std::fflush(nullptr);
    ::_exit(1);
  }
  *mark = Mark::Returned;
  std::fflush(nullptr);
  ::_exit(0);
}

// The pieces started fresh in the running test, counted from its start: the fresh process runs the
// test again up to the piece of the same number.
struct FreshCount : ::testing::EmptyTestEventListener {
  int calls = 0;
  void OnTestStart(const ::testing::TestInfo&) override { calls = 0; }
};

inline int next_fresh_call() {
  static FreshCount* count = [] {
    auto* made = new FreshCount;  // the listeners own it
    ::testing::UnitTest::GetInstance()->listeners().Append(made);
    return made;
  }();
  return count->calls++;
}

// The piece number and the mark's descriptor when this process is a fresh child, else -1 and -1.
inline std::array<int, 2> fresh_child() {
  const char* value = std::getenv(fresh_variable);
  std::array<int, 2> asked{-1, -1};
  if (value == nullptr || std::sscanf(value, "%d:%d", &asked[0], &asked[1]) != 2) return {-1, -1};
  return asked;
}

inline std::string running_test() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) throw std::logic_error("a fresh child is started from within a test");
  return std::string(info->test_suite_name()) + "." + info->name();
}

// The fresh process's environment: this one's without what would make it write a report or run another
// share of the tests, and with the piece to run.
inline std::vector<std::string> fresh_environment(int call, int mark_fd) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    if (name == "GTEST_OUTPUT" || name == "GTEST_TOTAL_SHARDS" || name == "GTEST_SHARD_INDEX" ||
        name == "GTEST_SHARD_STATUS_FILE" || name == fresh_variable) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.push_back(std::string(fresh_variable) + "=" + std::to_string(call) + ":" + std::to_string(mark_fd));
  return env;
}

inline std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

inline bool read_some(int fd, std::string& text) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) fail("read the child's output");
    return false;  // the end, or nothing more for now
  }
}

// Reads both pipes while the child runs, whichever it writes, until it ends; then what is left in them.
// A process the child started may hold the pipes longer: its end is not waited for, as the child's is.
inline int read_until_the_end(pid_t pid, int out_fd, int err_fd, std::string& out, std::string& err) {
  const int child = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (child < 0) fail("hold the child");
  std::array<pollfd, 3> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {child, POLLIN, 0}}};
  const std::array<std::string*, 2> texts{&out, &err};
  for (bool ended = false; !ended;) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      fail("wait for the child's output");
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0 && !read_some(fds[i].fd, *texts[i])) fds[i].fd = -1;
    }
    ended = fds[2].revents != 0;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) fail("wait for the child");
  }
  ::close(child);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int fd = i == 0 ? out_fd : err_fd;
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    while (read_some(fd, *texts[i])) {
    }
    ::close(fd);
  }
  return status;
}

inline Ending ending_of(int status, Mark mark) {
  if (mark == Mark::NotStarted) return NeverRan{};
  if (mark == Mark::Returned) return Returned{};
  if (mark == Mark::Threw) return Threw{};
  if (WIFSIGNALED(status)) return Killed{WTERMSIG(status)};
  return Exited{WEXITSTATUS(status)};
}

inline ChildRun run(const std::function<void()>& piece, ChildStart start) {
  const int call = start == ChildStart::Fresh ? next_fresh_call() : -1;
  const std::array<int, 2> asked = start == ChildStart::Fresh ? fresh_child() : std::array<int, 2>{-1, -1};
  if (asked[0] >= 0) {
    // This is the fresh process: the piece asked for runs here; the others before it are passed over.
    if (asked[0] == call) run_piece(piece, map_mark(asked[1]));
    return ChildRun{NeverRan{}, "", ""};
  }
  const int mark_fd = ::memfd_create("wd_death_mark", MFD_CLOEXEC);
  if (mark_fd < 0) fail("make the child's mark");
  if (::ftruncate(mark_fd, sizeof(Mark)) != 0) fail("size the child's mark");
  volatile Mark* mark = map_mark(mark_fd);
  *mark = Mark::NotStarted;
  // Made before the fork: a child of a process with threads makes nothing but its descriptors.
  std::vector<std::string> env = fresh_environment(call, mark_fd);
  std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=" + (call >= 0 ? running_test() : ""),
                                "--gtest_repeat=1"};
  std::vector<char*> env_pointers = pointers_to(env);
  std::vector<char*> arg_pointers = pointers_to(args);
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) fail("make the child's output pipe");
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) fail("make the child's error pipe");
  std::fflush(nullptr);  // what the test wrote is not written again by the child
  const pid_t pid = ::fork();
  if (pid < 0) fail("start the child");
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    for (const int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    if (start == ChildStart::Fork) run_piece(piece, mark);
    ::fcntl(mark_fd, F_SETFD, 0);  // the fresh process maps the same mark
    ::execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(mark_fd);
  ChildRun result{NeverRan{}, "", ""};
  const int status = read_until_the_end(pid, out_pipe[0], err_pipe[0], result.out, result.err);
  result.ending = ending_of(status, *mark);
  ::munmap(const_cast<Mark*>(mark), sizeof(Mark));
  return result;
}

inline std::string described(const Ending& ending) {
  struct Describe {
    std::string operator()(Exited e) const { return "exited with " + std::to_string(e.code); }
    std::string operator()(Killed k) const {
      return "was killed by signal " + std::to_string(k.signal) + " (" + ::strsignal(k.signal) + ")";
    }
    std::string operator()(Returned) const { return "came back from the piece"; }
    std::string operator()(Threw) const { return "let an exception out of the piece"; }
    std::string operator()(NeverRan) const { return "never ran the piece"; }
  };
  return std::visit(Describe{}, ending);
}

inline bool regex_found(const std::string& text, const std::string& pattern) {
  regex_t compiled;
  if (::regcomp(&compiled, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    throw std::invalid_argument("bad regex: " + pattern);
  }
  const bool found = ::regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
  ::regfree(&compiled);
  return found;
}

inline ::testing::AssertionResult judged(const ChildRun& run, bool ended_as_wanted, const std::string& pattern) {
  const bool matched = regex_found(run.err, pattern);
  if (ended_as_wanted && matched) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the child " << described(run.ending) << "; its standard error "
                                     << (matched ? "matches " : "does not match ") << pattern << ":\n"
                                     << run.err;
}

}  // namespace death_detail

// Runs the piece in a child process and gives back how the child ended and what it wrote.
inline ChildRun run_in_child(const std::function<void()>& piece, ChildStart start = ChildStart::Fork) {
  return death_detail::run(piece, start);
}

// EXPECT_DEATH's meaning: the child died or exited with anything but 0, and its standard error matches.
inline ::testing::AssertionResult died_with(const ChildRun& run, const std::string& pattern) {
  const bool ended = std::holds_alternative<Killed>(run.ending) ||
      (std::holds_alternative<Exited>(run.ending) && std::get<Exited>(run.ending).code != 0);
  return death_detail::judged(run, ended, pattern);
}

// EXPECT_EXIT's with ExitedWithCode(code): the child exited with code, and its standard error matches.
inline ::testing::AssertionResult exited_with(const ChildRun& run, int code, const std::string& pattern) {
  const bool ended = std::holds_alternative<Exited>(run.ending) && std::get<Exited>(run.ending).code == code;
  return death_detail::judged(run, ended, pattern);
}

}  // namespace wendle::test

#define WD_EXPECT_DEATH(statement, pattern) \
  EXPECT_TRUE(::wendle::test::died_with(::wendle::test::run_in_child([&] { statement; }), pattern))
#define WD_EXPECT_EXIT(statement, code, pattern) \
  EXPECT_TRUE(::wendle::test::exited_with(::wendle::test::run_in_child([&] { statement; }), code, pattern))
