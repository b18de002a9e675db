// The one fatal stop ends the process with status 1 whatever its standard error is: open, closed (a
// program started with `2>&-`) or a disk that is full. A stop that threw there would end by abort, a
// signal, and a script would read a crash where the run only failed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/fatal.h"
#include "support/death.h"

namespace wendle {
namespace {

enum class Stderr { Open, Closed, Full };

TEST(FatalStop, EndsWithStatusOneWhateverStandardErrorIs) {
  struct Case {
    const char* what;
    Stderr err;
    const char* said;  // standard error, as the test reads it
  };
  const std::vector<Case> cases{
      {"open", Stderr::Open, "^fatal: the mode failed\n$"},
      {"closed", Stderr::Closed, "^$"},
      {"a full disk", Stderr::Full, "^$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WD_EXPECT_EXIT(
        {
          if (c.err == Stderr::Closed) ::close(STDERR_FILENO);
          if (c.err == Stderr::Full) {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            if (full < 0 || ::dup2(full, STDERR_FILENO) < 0) ::_exit(3);
          }
          fatal_stop("the mode failed");
        },
        1, c.said);
  }
}

}  // namespace
}  // namespace wendle
