// The real program started without its standard descriptors, as some launchers and service managers
// start programs: the files it opens never take 0, 1 or 2, so no report or log line goes into an output,
// and a fatal stop with nowhere to write still ends with status 1, not by a signal. Beside them, the
// program started as usual still reports on its streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "run_program.h"
#include "sim/save/save.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::Closed;
using testing::ProgramResult;

TEST(ClosedDescriptorsExe, AModeEndsWithItsStatusAndWritesOnlyItsOutput) {
  struct Case {
    const char* what;
    Closed closed;
    const char* out;  // where the save goes: "missing/" has no folder, and the mode stops
    int status;
    const char* said;  // standard error, captured only when it is open
  };
  const std::vector<Case> cases{
      {"started as usual", Closed::None, "a.wdsave", 0, ""},
      {"with 0, 1 and 2 closed", Closed::All, "a.wdsave", 0, ""},
      {"a fatal stop, started as usual", Closed::None, "missing/a.wdsave", 1,
       "fatal: write save: missing/a.wdsave: No such file or directory\n"},
      {"a fatal stop with 2 closed", Closed::Error, "missing/a.wdsave", 1, ""},
      {"a fatal stop with 0, 1 and 2 closed", Closed::All, "missing/a.wdsave", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempFolder home;
    const ProgramResult r = testing::run_program({"--write-save", c.out, "--seed", "7"}, home.path, {}, 60.0,
                                                 testing::RunAs::Tester, testing::Proc::Mounted, c.closed);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(r.out, c.closed == Closed::All || c.status != 0 ? "" : "wrote a.wdsave\n");
    if (c.status != 0) {
      EXPECT_EQ(testing::files_under(home.path), std::vector<std::string>{});
      continue;
    }
    EXPECT_EQ(testing::files_under(home.path), std::vector<std::string>{"a.wdsave"});
    const std::string saved = testing::file_bytes(home.path / "a.wdsave");
    EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(saved))) << saved;
    EXPECT_EQ(saved.find("wrote"), std::string::npos) << saved;
  }
}

}  // namespace
}  // namespace wendle
