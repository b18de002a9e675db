// What an ordinary player does with the real executable, as root and as a player who is not root: every
// output written into a group's shared folder (set-group-id, 2775), whose new folders carry that bit,
// every output written where /proc is not mounted, on a USB disk whose modes the mount fixes, and under a
// umask that takes the owner's own bits. Each exits 0, writes its files whole and leaves none of its
// hidden folders behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/temporary_file.h"
#include "run_program.h"
#include "support/in_the_way.h"
#include "support/other_user.h"
#include "support/umask_for.h"
#include "support/usb_disk.h"
#include "support/without_proc.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::RunAs;
using testing::TempFolder;

struct Output {
  const char* mode;
  std::string out;                 // in the folder the case gives
  std::vector<std::string> args;   // besides the output's own
  std::vector<std::string> files;  // what it writes there
};

const std::vector<Output>& outputs() {
  static const std::vector<Output> all{
      {"--write-save", "a.wdsave", {"--seed", "7"}, {"a.wdsave"}},
      {"--snapshot", "a.png", {"--size", "64x32", "--ticks", "0", "--seed", "7"}, {"a.png"}},
      {"--icon", "a.png", {"--size", "32", "--seed", "7"}, {"a-fg.png", "a.png"}},
      {"--video", "a.mp4", {"--replay", "play.rec", "--size", "64x32", "--to", "1"}, {"a.mp4"}},
      {"--music-wav",
       "tunes",
       {},
       {"tunes/1 - Buckeye Hoedown.wav", "tunes/2 - Firefly Waltz.wav", "tunes/3 - Bubble Bop.wav",
        "tunes/4 - Sunny Shuffle.wav"}},
  };
  return all;
}

// The replay comes first and names its video; every other mode is named first.
std::vector<std::string> args_for(const Output& o, const std::string& folder) {
  std::vector<std::string> args = o.args;
  const std::vector<std::string> output{o.mode, folder + "/" + o.out};
  args.insert(o.mode == std::string("--video") ? args.end() : args.begin(), output.begin(), output.end());
  return args;
}

struct Player {
  const char* who;
  RunAs as;
};

const Player players[] = {{"root", RunAs::Tester}, {"an ordinary player", RunAs::Player}};

void give_to_player(const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), test::player_uid, test::player_gid), 0) << p; }

// A home with the recording and an encoder that writes what it is fed into the name it is given (its
// last argument), the home and `folder` in it being the player's when the player is not root.
struct Home {
  TempFolder home;
  fs::path folder;
  Home(const std::string& name, RunAs as) : folder(home.path / name) {
    fs::permissions(home.path, fs::perms(0755));
    std::ofstream(home.path / "play.rec") << "wd_rec 1\nbuild x\nstart new 3\n1 v 64 32\n";
    std::ofstream(home.path / "encoder") << "#!/bin/sh\nfor out; do :; done\ncat > \"$out\"\n";
    fs::permissions(home.path / "encoder", fs::perms(0755));
    fs::create_directory(folder);
    if (as == RunAs::Player) {
      for (const fs::path& p : {home.path, home.path / "play.rec", folder}) give_to_player(p);
    }
  }
  std::vector<testing::EnvChange> env() const { return {{"WD_FFMPEG", (home.path / "encoder").string()}}; }
};

// Every name under `folder`, folders too, none followed.
std::vector<std::string> names_under(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    names.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The output's files, each whole (more than a few bytes), and nothing else in its folder: no hidden
// folder of the run's own, emptied or not.
void expect_written(const ProgramResult& r, const Output& o, const fs::path& folder) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected = o.files;
  if (o.mode == std::string("--music-wav")) expected.insert(expected.begin(), "tunes");
  EXPECT_EQ(names_under(folder), expected) << r.err;
  for (const std::string& f : o.files) {
    std::error_code ec;
    EXPECT_GT(fs::file_size(folder / f, ec), 16u) << f;
  }
}

// The output of this mode.
const Output& output_of(const std::string& mode) {
  return *std::find_if(outputs().begin(), outputs().end(), [&](const Output& o) { return o.mode == mode; });
}

// Each of `which` (every output when none is given) as root and as an ordinary player, each in a home
// of its own with `folder` in it.
template <typename Check>
void for_every_case(const std::string& folder, Check check, const std::vector<Output>& which = outputs()) {
  for (const Player& p : players) {
    for (const Output& o : which) {
      SCOPED_TRACE(fmt::format("{} as {}", o.mode, p.who));
      const Home h(folder, p.as);
      check(p, o, h);
    }
  }
}

// The group's folder is the player's, its group the player's, 2775: every folder made in it gets the
// set-group-id bit, the run's own private folder too, which must still count as the one it made, and
// every file written takes the folder's group, root's outputs too. Under a umask that takes the
// owner's write, the run's private folder is given its mode back, and keeps the bit.
TEST(OrdinaryFoldersExe, EveryOutputIsWrittenInAGroupsSharedFolder) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  const auto check = [](const Player& p, const Output& o, const Home& h) {
    give_to_player(h.folder);
    ASSERT_EQ(::chmod(h.folder.c_str(), 02775), 0);
    const ProgramResult r = testing::run_program(args_for(o, "sg"), h.home.path, h.env(), 60.0, p.as);
    expect_written(r, o, h.folder);
    for (const std::string& f : o.files) {
      struct stat st {};
      ASSERT_EQ(::stat((h.folder / f).c_str(), &st), 0) << f;
      EXPECT_EQ(st.st_gid, test::player_gid) << f;
    }
    if (o.mode != std::string("--music-wav")) return;
    struct stat st {};
    ASSERT_EQ(::stat((h.folder / "tunes").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_ISGID, 0u);
    EXPECT_EQ(st.st_gid, test::player_gid);
  };
  for_every_case("sg", check);
  SCOPED_TRACE("umask 0277");
  const test::UmaskFor narrowed(0277);
  for_every_case("sg", check, {output_of("--write-save")});
}

// Where /proc is not mounted, nothing a player writes needs it. The umask is read where /proc is not, so
// a new file gets the mode it gets anywhere else, under the usual umask and under a player's narrower one.
TEST(OrdinaryFoldersExe, EveryOutputIsWrittenWithoutProc) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  const auto check = [](const Player& p, const Output& o, const Home& h) {
    const ProgramResult r =
        testing::run_program(args_for(o, "plain"), h.home.path, h.env(), 60.0, p.as, testing::Proc::Hidden);
    expect_written(r, o, h.folder);
    EXPECT_EQ(r.err.find("/proc"), std::string::npos) << r.err;
    for (const std::string& f : o.files) EXPECT_EQ(test::mode_of(h.folder / f), new_file_mode()) << f;
  };
  for_every_case("plain", check);
  SCOPED_TRACE("umask 077");
  const test::UmaskFor narrowed(077);
  for_every_case("plain", check, {output_of("--write-save")});
}

// A USB disk as it usually comes, exFAT or NTFS through FUSE with folders of 0755 (umask=022) or 0777
// (umask=0): every folder made there has the disk's mode, and chmod changes nothing. Each format both
// ways, one as root and the other as the ordinary player whose disk it is (uid=4242), every output on it.
struct UsbDiskRow {
  const char* options;
  Player player;
};

void expect_every_output_on(test::DiskFormat format, const char* name, const std::vector<UsbDiskRow>& rows) {
  for (const UsbDiskRow& d : rows) {
    const Home h("usb", d.player.as);
    const test::UsbDisk disk(h.folder, format, d.options);
    ASSERT_TRUE(disk.mounted);
    for (const Output& o : outputs()) {
      SCOPED_TRACE(fmt::format("{} on {} ({}) as {}", o.mode, name, d.options, d.player.who));
      const ProgramResult r = testing::run_program(args_for(o, "usb"), h.home.path, h.env(), 60.0, d.player.as);
      expect_written(r, o, h.folder);
      for (const fs::directory_entry& e : fs::directory_iterator(h.folder)) fs::remove_all(e.path());
    }
  }
}

TEST(OrdinaryFoldersExe, EveryOutputIsWrittenOnAnExfatUsbDisk) {
  WD_SKIP_UNLESS_USB_DISK(test::DiskFormat::Exfat);
  expect_every_output_on(test::DiskFormat::Exfat, "exFAT",
                         {{"umask=022", players[0]}, {"umask=0,uid=4242,gid=4242", players[1]}});
}

TEST(OrdinaryFoldersExe, EveryOutputIsWrittenOnAnNtfsUsbDisk) {
  WD_SKIP_UNLESS_USB_DISK(test::DiskFormat::Ntfs);
  expect_every_output_on(test::DiskFormat::Ntfs, "NTFS",
                         {{"umask=0", players[0]}, {"umask=022,uid=4242,gid=4242", players[1]}});
}

// An ordinary player whose umask takes the owner's own bits: root reads and enters any folder, a player
// only what its mode lets. Every output is written with the mode README.md gives a new file (0666 less the
// umask: 0000 under 0777, 0400 under 0277), the video's too, whose encoder opens its file by name while it
// writes it; the folder --music-wav makes keeps its owner's read, write and search, and no folder is left
// at 0000. Under 022 the video is 0644, as anywhere. Without root the test's own user is that player.
TEST(OrdinaryFoldersExe, EveryOutputIsWrittenUnderAUmaskThatTakesTheOwnersBits) {
  const RunAs player = test::running_as_root() ? RunAs::Player : RunAs::Tester;
  for (const mode_t mask : {mode_t{0777}, mode_t{0177}, mode_t{0277}, mode_t{022}}) {
    for (const Output& o : outputs()) {
      if (mask == 022 && o.mode != std::string("--video")) continue;
      SCOPED_TRACE(fmt::format("{} under umask {:04o}", o.mode, mask));
      const Home h("plain", player);
      const test::UmaskFor umask(mask);
      const ProgramResult r = testing::run_program(args_for(o, "plain"), h.home.path, h.env(), 60.0, player);
      expect_written(r, o, h.folder);
      for (const std::string& f : o.files) EXPECT_EQ(test::mode_of(h.folder / f), 0666u & ~mask) << f;
      if (o.mode == std::string("--music-wav")) {
        EXPECT_EQ(test::mode_of(h.folder / "tunes"), (0777u & ~mask) | 0700u);
      }
    }
  }
}

struct System {
  const char* what;
  testing::DescriptorCalls calls;
};

// A container runtime whose filter predates the calls refuses them; an older kernel lacks them.
const System older_systems[] = {{"the descriptor calls refused", testing::DescriptorCalls::Refused},
                                {"the descriptor calls missing", testing::DescriptorCalls::Missing}};

// Where the system refuses the calls that ask a right and give a mode through a descriptor itself, or
// lacks them, the outputs are written through /proc/self/fd with the mode they get anywhere else. A
// umask that takes its owner's write (0277) gives the run's own folder beside the file less than 0700,
// which is given back by that way too.
TEST(OrdinaryFoldersExe, TheSaveAndThePictureAreWrittenWithoutTheDescriptorCalls) {
  for (const System& sys : older_systems) {
    for (const mode_t mask : {mode_t{022}, mode_t{0277}}) {
      for (const Output& o : outputs()) {
        if (o.mode != std::string("--write-save") && o.mode != std::string("--snapshot")) continue;
        SCOPED_TRACE(fmt::format("{}, {}, umask {:03o}", o.mode, sys.what, mask));
        const Home h("plain", RunAs::Tester);
        const test::UmaskFor umask(mask);
        const ProgramResult r = testing::run_program(args_for(o, "plain"), h.home.path, h.env(), 60.0, RunAs::Tester,
                                                     testing::Proc::Mounted, testing::Closed::None, sys.calls);
        expect_written(r, o, h.folder);
        for (const std::string& f : o.files) EXPECT_EQ(test::mode_of(h.folder / f), 0666u & ~mask) << f;
      }
    }
  }
}

// Where neither the calls nor /proc are there (an older kernel in a chroot), the line says why.
TEST(OrdinaryFoldersExe, WithoutTheDescriptorCallsOrProcTheLineSaysSo) {
  WD_SKIP_UNLESS_ROOT(test::hide_proc);
  for (const System& sys : older_systems) {
    SCOPED_TRACE(sys.what);
    const Home h("plain", RunAs::Tester);
    const ProgramResult r = testing::run_program(args_for(outputs().front(), "plain"), h.home.path, h.env(), 60.0,
                                                 RunAs::Tester, testing::Proc::Hidden, testing::Closed::None, sys.calls);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("/proc is not mounted, and the system has no other way to do it"), std::string::npos) << r.err;
    EXPECT_EQ(names_under(h.folder), std::vector<std::string>{}) << r.err;
  }
}

}  // namespace
}  // namespace wendle
