// A failed write's line names the file and says what the player can do where there is something: a
// right refused or a read-only disk, a full disk or quota; nothing is made up for the other reasons.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/file_calls.h"
#include "base/write_remedy.h"

namespace wendle {
namespace {

TEST(WriteRemedy, SaysWhatThePlayerCanDoAboutTheReasonsTheyCanMend) {
  struct Case {
    std::string reason;
    std::string line;
  };
  const Case cases[] = {
      {os_error_text(EACCES), "out.png: Permission denied; make it or its folder writable"},
      {os_error_text(EPERM), "out.png: Operation not permitted; make it or its folder writable"},
      {os_error_text(EROFS), "out.png: Read-only file system; make it or its folder writable"},
      {os_error_text(ENOSPC), "out.png: No space left on device; free some space on its disk"},
      {os_error_text(EDQUOT), "out.png: Disk quota exceeded; free some space on its disk"},
      // A reason that holds the system's text among its own words.
      {"the save folder can't be made again (Permission denied)",
       "out.png: the save folder can't be made again (Permission denied); make it or its folder writable"},
      {os_error_text(ENOENT), "out.png: No such file or directory"},
      {"it is a folder, not a file", "out.png: it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(failed_write_line("out.png", c.reason), c.line);
  }
}

}  // namespace
}  // namespace wendle
