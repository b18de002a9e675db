// A piece of a test run in a child (support/death.h) tells how the child ended and what it wrote, judges
// it as GoogleTest's death tests do, and makes no file anywhere: neither in TMPDIR's folder nor in /tmp,
// where GoogleTest's own death tests make one whatever TMPDIR says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/death.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST(ChildRun, TellsHowTheChildEndedAndWhatItWrote) {
  struct Case {
    const char* what;
    std::function<void()> piece;
    test::Ending ending;
    std::string out;
    std::string err;
  };
  const std::string much(1 << 20, 'x');  // many times what a pipe holds
  const std::vector<Case> cases{
      {"an exit",
       [] {
         std::fputs("said", stdout);
         std::fputs("fatal: a message\n", stderr);
         std::exit(3);
       },
       test::Exited{3}, "said", "fatal: a message\n"},
      {"an exit with 0", [] { std::exit(0); }, test::Exited{0}, "", ""},
      {"a signal", [] { ::raise(SIGKILL); }, test::Killed{SIGKILL}, "", ""},
      {"an abort", [] { std::abort(); }, test::Killed{SIGABRT}, "", ""},
      {"a return", [] { std::fputs("back", stderr); }, test::Returned{}, "", "back"},
      {"an exception", [] { throw std::runtime_error("out"); }, test::Threw{}, "", ""},
      {"much output", [&] { std::fputs(much.c_str(), stderr); std::_Exit(1); }, test::Exited{1}, "", much},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::ChildRun run = test::run_in_child(c.piece);
    EXPECT_EQ(run.ending, c.ending);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The checks mean what EXPECT_DEATH and EXPECT_EXIT with ExitedWithCode meant: a child that comes back,
// exits otherwise or writes something else fails them.
TEST(ChildRun, IsJudgedAsADeathTestIs) {
  struct Case {
    test::Ending ending;
    const char* pattern;
    bool died;      // died_with's verdict
    bool exited_1;  // exited_with(1)'s
  };
  const Case cases[] = {
      {test::Exited{1}, "^fatal: bad size 0x0\n$", true, true},
      {test::Exited{1}, "bad size", true, true},
      {test::Exited{1}, "^bad size", false, false},
      {test::Exited{1}, "^fatal: bad size 0x\n$", false, false},
      {test::Exited{2}, "bad size", true, false},
      {test::Exited{0}, "bad size", false, false},
      {test::Killed{SIGABRT}, "bad size", true, false},
      {test::Returned{}, "bad size", false, false},
      {test::Threw{}, "bad size", false, false},
      {test::NeverRan{}, "bad size", false, false},
      {test::Exited{1}, "size [0-9]{1}x[0-9]+\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const test::ChildRun run{c.ending, "", "fatal: bad size 0x0\n"};
    EXPECT_EQ(static_cast<bool>(test::died_with(run, c.pattern)), c.died);
    EXPECT_EQ(static_cast<bool>(test::exited_with(run, 1, c.pattern)), c.exited_1);
  }
}

// A fresh child is the test's executable again, run for this test alone, up to the piece asked for.
TEST(ChildRun, AFreshChildRunsOnlyThePieceAskedFor) {
  const test::ChildRun first = test::run_in_child([] { std::fputs("fatal: first\n", stderr); std::exit(4); },
                                                  test::ChildStart::Fresh);
  const test::ChildRun second = test::run_in_child([] { std::fputs("fatal: second\n", stderr); std::abort(); },
                                                   test::ChildStart::Fresh);
  EXPECT_EQ(first.ending, (test::Ending{test::Exited{4}}));
  EXPECT_EQ(first.err, "fatal: first\n");
  EXPECT_EQ(second.ending, (test::Ending{test::Killed{SIGABRT}}));
  EXPECT_EQ(second.err, "fatal: second\n");
}

// /tmp as a tmpfs that this thread alone sees, for as long as it lives: whatever is made in it is this
// test's. The thread's own mount namespace comes back at the end.
struct PrivateTmp {
  int was = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  PrivateTmp() {
    if (was < 0 || ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("wd_tmp", "/tmp", "tmpfs", 0, "size=1m") != 0) {
      throw std::system_error(errno, std::generic_category(), "give the test a /tmp of its own");
    }
  }
  ~PrivateTmp() {
    ::setns(was, CLONE_NEWNS);
    ::close(was);
  }
  PrivateTmp(const PrivateTmp&) = delete;
  PrivateTmp& operator=(const PrivateTmp&) = delete;
};

struct TmpdirSet {
  std::optional<std::string> was;
  explicit TmpdirSet(const fs::path& folder) {
    if (const char* value = std::getenv("TMPDIR")) was = value;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TmpdirSet() {
    if (was) {
      ::setenv("TMPDIR", was->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TmpdirSet(const TmpdirSet&) = delete;
  TmpdirSet& operator=(const TmpdirSet&) = delete;
};

// The names made in the watched folders since the watch began, however soon they were removed.
std::vector<std::string> made_names(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t n = ::read(watch, events, sizeof events);
    if (n <= 0) return names;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      names.emplace_back(e->len > 0 ? e->name : "");
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

TEST(ChildRun, MakesNoFileInTmpdirsFolderNorInTmp) {
  WD_SKIP_UNLESS_ROOT("give the test a /tmp of its own");
  const PrivateTmp tmp;
  const fs::path own = "/tmp/wd_own_tmpdir";
  fs::create_directory(own);
  const TmpdirSet tmpdir(own);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, "/tmp", IN_CREATE | IN_MOVED_TO), 0);
  ASSERT_GE(::inotify_add_watch(watch, own.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  for (const test::ChildStart start : {test::ChildStart::Fork, test::ChildStart::Fresh}) {
    const test::ChildRun run = test::run_in_child([] { std::fputs("fatal: gone\n", stderr); std::exit(1); }, start);
    EXPECT_TRUE(test::exited_with(run, 1, "^fatal: gone\n$"));
  }
  EXPECT_EQ(made_names(watch), std::vector<std::string>{});
  EXPECT_EQ(test::names_in("/tmp"), std::vector<std::string>{"wd_own_tmpdir"});
  EXPECT_EQ(test::names_in(own), std::vector<std::string>{});
  ::close(watch);
}

}  // namespace
}  // namespace wendle
