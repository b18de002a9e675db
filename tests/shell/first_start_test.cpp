// A first start on the machines players have, in a real window closed as a player closes it (the close
// saves the village): under a umask that takes the owner's own bits, on a USB disk whose modes the mount
// fixes with two levels of the save folder missing, and started with its standard descriptors closed.
// Each makes every missing folder, saves a save that reads, and leaves nothing else in the save folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "modes/run_program.h"
#include "shell/game_window.h"
#include "sim/save/save.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/umask_for.h"
#include "support/usb_disk.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::RunAs;

// Every name under `folder`, folders too, none followed.
std::vector<std::string> names_under(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    names.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct FirstStart : ::testing::Test {
  test::XvfbServer xvfb;  // before the program: it ends after it
  void SetUp() override { ASSERT_TRUE(xvfb.start(240)) << "cannot start Xvfb"; }

  // The game started in `home` with its saves under `data` (XDG_DATA_HOME), played and closed.
  testing::ProgramResult played_once(const fs::path& home, const fs::path& data, RunAs as = RunAs::Tester,
                                     testing::Closed closed = testing::Closed::None) const {
    const testing::StartedProgram program =
        testing::start_program({}, home, {{"SDL_AUDIODRIVER", "dummy"}, {"APPDATA", std::nullopt},
                                          {"XDG_DATA_HOME", data.string()}},
                               {}, testing::ProcessGroup::Shared, -1, as, testing::Proc::Mounted, closed);
    testing::ProgramResult r = test::closed_by_its_window(xvfb, program);
    EXPECT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("was not saved"), std::string::npos) << r.err;
    return r;
  }
};

// The save folder holds the village saved and its lock, and nothing else: a save that reads, no log line
// in either.
void expect_saved(const fs::path& saves) {
  EXPECT_EQ(names_under(saves), (std::vector<std::string>{"save.lock", "save.txt"}));
  const std::string saved = testing::file_bytes(saves / "save.txt");
  EXPECT_TRUE(std::holds_alternative<ParsedSave>(parse_save(saved))) << saved;
  for (const std::string& held : {saved, testing::file_bytes(saves / "save.lock")}) {
    EXPECT_EQ(held.find("wendle::"), std::string::npos) << held;
  }
}

void give_to_player(const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), test::player_uid, test::player_gid), 0) << p; }

// Root reads and enters any folder, a player only what its mode lets: a player whose umask takes the
// owner's read or search still gets every folder of the save folder's way at 0700, and the save. Without
// root the test's own user is that player.
TEST_F(FirstStart, AnOrdinaryPlayerSavesWhateverTheUmask) {
  const RunAs player = test::running_as_root() ? RunAs::Player : RunAs::Tester;
  for (const mode_t mask : {mode_t{0777}, mode_t{0177}}) {
    SCOPED_TRACE(fmt::format("umask {:04o}", mask));
    const testing::TempFolder home;
    fs::permissions(home.path, fs::perms(0755));
    if (player == RunAs::Player) give_to_player(home.path);
    const fs::path data = home.path / ".local" / "share";
    const test::UmaskFor umask(mask);
    played_once(home.path, data, player);
    for (const fs::path& p : {home.path / ".local", data, data / "DurivovWendle"}) {
      EXPECT_EQ(test::mode_of(p), 0700u) << p;
    }
    EXPECT_EQ(test::mode_of(data / "DurivovWendle" / "save.txt"), 0600u);
    EXPECT_EQ(test::mode_of(data / "DurivovWendle" / "save.lock"), 0600u);
    expect_saved(data / "DurivovWendle");
  }
}

// A USB disk as it usually comes: every folder made there has the mode the mount fixes, and chmod
// changes nothing. The share folder and the save folder are both missing and made in one start.
TEST_F(FirstStart, MakesEveryMissingFolderOnAUsbDisk) {
  struct Disk {
    const char* what;
    test::DiskFormat format;
    const char* options;
    RunAs as;
  };
  const std::vector<Disk> disks{
      {"exFAT, umask=022, as root", test::DiskFormat::Exfat, "umask=022", RunAs::Tester},
      {"exFAT, umask=0, as an ordinary player", test::DiskFormat::Exfat, "umask=0,uid=4242,gid=4242", RunAs::Player},
      {"NTFS, umask=0, as root", test::DiskFormat::Ntfs, "umask=0", RunAs::Tester},
      {"NTFS, umask=022, as an ordinary player", test::DiskFormat::Ntfs, "umask=022,uid=4242,gid=4242",
       RunAs::Player},
  };
  for (const Disk& d : disks) {
    SCOPED_TRACE(d.what);
    WD_SKIP_UNLESS_USB_DISK(d.format);
    const testing::TempFolder home;
    fs::permissions(home.path, fs::perms(0755));
    if (d.as == RunAs::Player) give_to_player(home.path);
    const test::UsbDisk disk(home.path / "usb", d.format, d.options);
    ASSERT_TRUE(disk.mounted);
    played_once(home.path, disk.dir / "share", d.as);
    expect_saved(disk.dir / "share" / "DurivovWendle");
    EXPECT_EQ(names_under(disk.dir), (std::vector<std::string>{"share", "share/DurivovWendle",
                                                                "share/DurivovWendle/save.lock",
                                                                "share/DurivovWendle/save.txt"}));
  }
}

// Started without 0, 1 and 2, the files the game opens would take them and the log would be written into
// them (the lock, the save); started as usual, the log goes to standard error.
TEST_F(FirstStart, WithItsStandardDescriptorsClosedSavesAndLogsNothingIntoItsFiles) {
  for (const testing::Closed closed : {testing::Closed::None, testing::Closed::All}) {
    SCOPED_TRACE(closed == testing::Closed::All ? "0, 1 and 2 closed" : "as usual");
    const testing::TempFolder home;
    const testing::ProgramResult r = played_once(home.path, home.path / "share", RunAs::Tester, closed);
    expect_saved(home.path / "share" / "DurivovWendle");
    EXPECT_EQ(r.err.find("wendle::") != std::string::npos, closed == testing::Closed::None) << r.err;
  }
}

}  // namespace
}  // namespace wendle
