// The pictures of a run go where their check found them: another user who, while the run draws,
// renames the output's folder out of a parent anyone may write and puts a link to a folder of the
// player's at its name, gets no picture written through it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/modes/png_writer.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST(HeldOutputs, ThePicturesGoToTheFolderTheirCheckFound) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  testing::TempFolder dir;
  fs::permissions(dir.path, fs::perms(0777));
  const fs::path art = dir.path / "art";
  const fs::path mine = dir.path / "mine";
  fs::create_directories(art);
  fs::create_directories(mine);
  fs::permissions(mine, fs::perms(0700));
  const std::vector<std::string> outputs{(art / "icon.png").string(), (art / "icon-fg.png").string()};
  const std::vector<CheckedOutput> checked = require_png_outputs(outputs);

  const std::string swapped = test::as_other_user([&] {
    if (std::rename(art.c_str(), (dir.path / "moved").c_str()) != 0) return "no rename";
    if (::symlink(mine.c_str(), art.c_str()) != 0) return "no link";
    return "";
  });
  ASSERT_EQ(swapped, "");

  const std::string picture = png_file_bytes(2, 2, std::vector<std::uint8_t>(16, 200));
  write_png_files(std::vector<PngFile>{{outputs[0], picture, outputs[0], &checked[0].at},
                                       {outputs[1], picture, outputs[1], &checked[1].at}});
  EXPECT_EQ(testing::file_bytes(dir.path / "moved" / "icon.png"), picture);
  EXPECT_EQ(testing::file_bytes(dir.path / "moved" / "icon-fg.png"), picture);
  EXPECT_EQ(testing::files_under(mine), std::vector<std::string>{});
}

}  // namespace
}  // namespace wendle
