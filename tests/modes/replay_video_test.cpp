// The video's derived values: frame rate, step and rate, seconds to ticks, the size and its default,
// the zoom that keeps the recorded view, and the encoder's argument list. Then its output: what is
// refused before the encoder starts, and the encoder's own file beside the output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/temporary_file.h"
#include "run_program.h"
#include "shell/modes/ffmpeg_pipe.h"
#include "shell/modes/replay_video.h"
#include "shell/modes/video_output.h"
#include "shell/modes/video_stop.h"
#include "support/death.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/other_user.h"

namespace wendle {
namespace {

CommandLine line_of(std::vector<std::string> args) { return CommandLine{std::move(args)}; }

// The encoder's file for an output that passed its check, as the run makes it.
std::variant<VideoFile, std::string> video_file_for(const std::filesystem::path& out) {
  std::variant<CheckedOutput, std::string> checked = video_output_check(out.string());
  if (std::string* why = std::get_if<std::string>(&checked)) return *why;
  return video_file_new(std::get<CheckedOutput>(checked));
}

// What an encoder started as the run starts it writes: `bytes` into the name it is given, from the folder
// it works in. Whether it ended with exit code 0.
bool encode(const VideoFile& file, const std::string& bytes) {
  const std::string out = ffmpeg_arguments({64, 32}, 30, file.name).back();
  std::variant<EncoderChild, std::string> child =
      encoder_start("sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", bytes, out}, {}, file.folder.fd.fd);
  return std::holds_alternative<EncoderChild>(child) && encoder_finish(std::get<EncoderChild>(child)) == std::nullopt;
}

// Reading the options checks that the video could be written at its output, so the output is in a folder
// of the test's own, wherever the test runs and whoever runs it.
struct Output {
  testing::TempFolder dir;
  std::string path = (dir.path / "out.mp4").string();
};

TEST(ReplayVideo, FrameRateStepAndRate) {
  const Output out;
  struct Case {
    std::vector<std::string> args;
    std::uint32_t fps, step, rate;
  };
  const std::vector<Case> cases{
      {{}, 30, 2, 30},
      {{"--fps", "0"}, 1, 60, 1},
      {{"--fps", "200"}, 60, 1, 60},
      {{"--fps", "abc"}, 30, 2, 30},
      {{"--fps"}, 30, 2, 30},
      {{"--fps", "29.97"}, 29, 2, 30},
      {{"--fps", "25"}, 25, 2, 30},
      {{"--fps", "7"}, 7, 8, 7},
      {{"--fps", "-5"}, 1, 60, 1},
      {{"--fps", "1e30"}, 60, 1, 60},
  };
  for (const Case& c : cases) {
    const VideoTiming t = read_video_options(line_of(c.args), out.path, {}).timing;
    EXPECT_EQ(t.fps, c.fps) << (c.args.empty() ? "" : c.args.back());
    EXPECT_EQ(t.step, c.step);
    EXPECT_EQ(t.rate, c.rate);
  }
}

TEST(ReplayVideo, SecondsLandOnTicks) {
  const Output out;
  struct Case {
    float seconds;
    std::uint64_t tick;
  };
  const std::vector<Case> cases{{0.0f, 0},   {1.0f, 59},  {9.0f, 540}, {10.0f, 599}, {-1.0f, 0},
                                {std::nanf(""), 0}, {1e30f, std::numeric_limits<std::uint64_t>::max()}};
  for (const Case& c : cases) EXPECT_EQ(seconds_to_tick(c.seconds), c.tick) << c.seconds;
  const VideoOptions o = read_video_options(line_of({"--from", "1", "--to", "10"}), out.path, {});
  EXPECT_EQ(o.from_tick, 59u);
  EXPECT_EQ(o.to_tick, 599u);
  const VideoOptions none = read_video_options(line_of({"--to"}), out.path, {});
  EXPECT_EQ(none.from_tick, 0u);
  EXPECT_EQ(none.to_tick, std::nullopt);
}

TEST(ReplayVideo, SizeFromTheOptionTheRecordingOrTheDefault) {
  const Output out;
  const std::vector<RecordedEvent> events{{3, ResumeEvent{1.0}},
                                          {4, ViewportEvent{1280.9f, 720.2f}},
                                          {9, ViewportEvent{640.0f, 360.0f}}};
  EXPECT_EQ(read_video_options(line_of({}), out.path, {}).size, (PixelSize{2000, 900}));
  EXPECT_EQ(read_video_options(line_of({}), out.path, events).size, (PixelSize{1280, 720}));
  EXPECT_EQ(read_video_options(line_of({"--size", "64x32"}), out.path, events).size, (PixelSize{64, 32}));
  EXPECT_EQ(read_video_options(line_of({"--size", "1280"}), out.path, events).size, (PixelSize{1280, 720}));
  EXPECT_EQ(read_video_options(line_of({"--size", "+8x+6"}), out.path, {}).size, (PixelSize{8, 6}));
  EXPECT_EQ(recorded_video_size(std::vector<RecordedEvent>{{0, ViewportEvent{1280.9f, -3.0f}}}),
            (PixelSize{1280, 0}));
  EXPECT_EQ(recorded_video_size(std::vector<RecordedEvent>{{0, ViewportEvent{1e20f, 5.0f}}}),
            (PixelSize{std::numeric_limits<std::uint32_t>::max(), 5}));
}

TEST(ReplayVideo, FollowAndZoomOptions) {
  const Output out;
  const VideoOptions o = read_video_options(line_of({"--follow", "Bo Bo", "--zoom", "2"}), out.path, {});
  EXPECT_EQ(o.follow, "Bo Bo");
  EXPECT_EQ(o.zoom, 2.0f);
  EXPECT_EQ(read_video_options(line_of({"--zoom", "x"}), out.path, {}).zoom, 1.0f);
}

TEST(ReplayVideo, ZoomShowsWhatTheWindowShowed) {
  struct Case {
    float window_w, window_h, zoom, ui_scale;
    PixelSize size;
    float factor;
    float expected;
  };
  const std::vector<Case> cases{
      {2000, 900, 1.0f, 1.0f, {1000, 450}, 1.0f, 1.0f},
      {2000, 900, 0.9f, 1.0f, {64, 32}, 1.0f, 0.9f},
      {1280, 720, 0.8f, 1.0f, {640, 360}, 2.0f, 1.6f},
      {2000, 900, 1.0f, 1.5f, {1000, 900}, 1.0f, 1.0f},
      {0, 900, 0.7f, 1.0f, {64, 32}, 1.0f, 0.7f},  // minimised: as if the window had the video's size
      {2000, 0, 0.7f, 1.0f, {64, 32}, 3.0f, 2.1f},
  };
  for (const Case& c : cases) {
    Camera cam;
    cam.view_width = c.window_w;
    cam.view_height = c.window_h;
    cam.zoom = c.zoom;
    cam.ui_scale = c.ui_scale;
    const float z = video_zoom(cam, c.size, c.factor);
    EXPECT_TRUE(std::isfinite(z));
    EXPECT_NEAR(z, c.expected, 1e-5f) << c.window_w << "x" << c.window_h;
  }
}

TEST(ReplayVideo, FollowCentresTheFirstMonsterOfThatName) {
  GameState state = new_game(4);
  ASSERT_GE(state.village.monsters.size(), 2u);
  state.village.monsters[1].name = state.village.monsters[0].name;
  state.village.monsters[0].x = 120.0f;
  state.village.monsters[0].y = -30.0f;
  state.camera.x = 7.0f;
  state.camera.y = 8.0f;
  VideoOptions o;
  o.size = {64, 32};
  o.follow = state.village.monsters[0].name;
  const Camera followed = video_camera(state, o);
  EXPECT_EQ(followed.x, 120.0f);
  EXPECT_EQ(followed.y, -70.0f);
  EXPECT_EQ(followed.view_width, 64.0f);
  EXPECT_EQ(followed.view_height, 32.0f);
  o.follow = "Nobody Here";
  const Camera unchanged = video_camera(state, o);
  EXPECT_EQ(unchanged.x, 7.0f);
  EXPECT_EQ(unchanged.y, 8.0f);
}

TEST(ReplayVideo, EncoderArgumentsInOrder) {
  const std::vector<std::string> expected{"-y",      "-xerror", "-loglevel", "error",   "-f",   "rawvideo",
                                          "-pix_fmt", "rgba",   "-s",        "64x32",   "-r",   "30",
                                          "-i",      "-",       "-c:v",      "libx264", "-pix_fmt", "yuv420p",
                                          "-crf",    "18",      "./a b'c;d.mp4"};
  EXPECT_EQ(ffmpeg_arguments({64, 32}, 30, "a b'c;d.mp4"), expected);
  EXPECT_EQ(ffmpeg_arguments({64, 32}, 30, "/tmp/clips/.out.mp4.Ab12cd.mp4").back(), "/tmp/clips/.out.mp4.Ab12cd.mp4");
}

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::files_under;
using testing::TempFolder;

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

using test::names_in;

// A path under `dir` as files_under gives it.
std::string under(const fs::path& dir, const fs::path& p) { return fs::relative(p, dir).string(); }

TEST(VideoOutput, RefusedBeforeTheEncoderStarts) {
  TempFolder dir;
  const fs::path rec = dir.path / "play.rec";
  write_file(rec, "wd_rec 1\n");
  write_file(dir.path / "copy.rec", "wd_rec 1\n");
  write_file(dir.path / "notes.txt", "notes\n");
  fs::create_hard_link(rec, dir.path / "hard.rec");
  fs::create_symlink(rec, dir.path / "soft.mp4");
  fs::create_directory(dir.path / "clips");
  ASSERT_EQ(::mkfifo((dir.path / "pipe.mp4").c_str(), 0600), 0);
  struct Case {
    std::string out;
    std::optional<std::string> problem;
  };
  const std::string recording = "it is the recording being replayed";
  const std::vector<Case> cases{
      {"new.mp4", std::nullopt},
      {"notes.txt", std::nullopt},
      {"copy.rec", std::nullopt},  // the same bytes in another file
      {"play.rec", recording},
      {"hard.rec", recording},
      {"soft.mp4", recording},
      {"pipe.mp4", "it is a pipe, not a file"},
      {"/dev/null", "it is a device, not a file"},
      {"clips", "it is a folder, not a file"},
      {"absent/o.mp4", "No such file or directory"},
      {"play.rec/o.mp4", "Not a directory"},
  };
  for (const Case& c : cases) {
    if (c.out == "/dev/null" && !test::running_as_root()) continue;  // /dev is root's to write in
    const fs::path out = c.out.starts_with('/') ? fs::path(c.out) : dir.path / c.out;
    EXPECT_EQ(video_output_problem(out.string(), rec.string()), c.problem) << c.out;
  }
  // Without a recording to compare, the recording's name is an output like any other file.
  EXPECT_EQ(video_output_problem(rec.string()), std::nullopt);
  EXPECT_EQ(file_bytes(rec), "wd_rec 1\n");
  WD_SKIP_UNLESS_ROOT("write in /dev for the device row (/dev/null); the other rows were checked");
}

// The run's folder is beside the output, under the temporary name every written file gets; the
// encoder's file in it has the output's own name.
TEST(VideoOutput, TheEncodersFolderIsBesideTheOutputWithItsExtension) {
  struct Case {
    std::string out, temp;
  };
  const std::vector<Case> cases{
      {"out.mp4", ".out.mp4.Ab12cd.mp4"},
      {"clips/out.mp4", "clips/.out.mp4.Ab12cd.mp4"},
      {"/tmp/a b.c.mkv", "/tmp/.a b.c.mkv.Ab12cd.mkv"},
      {"video", ".video.Ab12cd"},
      {".webm", "..webm.Ab12cd.webm"},
  };
  for (const Case& c : cases) EXPECT_EQ(temporary_path(c.out, "Ab12cd"), fs::path(c.temp)) << c.out;
}

// Each run makes a file of its own in a folder of its own; a discarded one goes alone with its folder, a
// finished one takes the output's place with the old file's mode and leaves nothing else. The encoder,
// working in the held folder, reaches the file by its name there.
TEST(VideoOutput, OnlyTheRunsOwnFileIsRemovedOrRenamed) {
  TempFolder dir;
  const fs::path out = dir.path / "out.mp4";
  write_file(out, "old video");
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  std::variant<VideoFile, std::string> first = video_file_for(out);
  std::variant<VideoFile, std::string> second = video_file_for(out);
  ASSERT_TRUE(std::holds_alternative<VideoFile>(first));
  ASSERT_TRUE(std::holds_alternative<VideoFile>(second));
  VideoFile& a = std::get<VideoFile>(first);
  VideoFile& b = std::get<VideoFile>(second);
  EXPECT_NE(a.temp, b.temp);
  EXPECT_EQ(a.temp.parent_path(), a.folder.path);
  EXPECT_EQ(a.folder.path.parent_path(), dir.path);
  EXPECT_EQ(a.temp.filename(), "out.mp4");
  EXPECT_EQ(b.name, "out.mp4");
  EXPECT_EQ(files_under(dir.path).size(), 3u);

  video_file_discard(a);
  EXPECT_EQ(files_under(dir.path), (std::vector<std::string>{under(dir.path, b.temp), "out.mp4"}));
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{b.folder.name, "out.mp4"}));
  EXPECT_EQ(file_bytes(out), "old video");

  ASSERT_TRUE(encode(b, "new video"));
  EXPECT_EQ(video_file_commit(b), std::nullopt);
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.mp4"});
  EXPECT_EQ(file_bytes(out), "new video");
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms(0640));
}

// The output's folder stands in a folder that any user may write in and that has no sticky bit (the
// player's, or the other user's own, whose links the walk follows). Between the check and the making of
// the encoder's file (while the GPU starts), another user (uid 65534) moves the output's folder aside
// and puts a link to the player's private folder at its name: the video goes where the check looked.
TEST(VideoOutput, TheFolderCheckedIsTheOneWrittenWhateverIsSwappedInMeanwhile) {
  WD_SKIP_UNLESS_ROOT(test::be_another_user);
  for (const bool shared_theirs : {false, true}) {
    SCOPED_TRACE(shared_theirs ? "in the other user's folder" : "in the player's folder");
    TempFolder dir;
    fs::permissions(dir.path, fs::perms(0755));
    const fs::path shared = dir.path / "shared";
    const fs::path mine = dir.path / "mine";
    fs::create_directories(shared / "clips");
    fs::permissions(shared, fs::perms(0777));
    if (shared_theirs) test::give_to_other_user(shared);
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms(0700));
    write_file(mine / "own.mp4", "the player's own");
    const fs::path out = shared / "clips" / "own.mp4";
    write_file(out, "old video");
    const VideoOptions o = read_video_options(line_of({}), out.string(), {});
    const std::string swapped = test::as_other_user([&] {
      const bool done = ::rename((shared / "clips").c_str(), (shared / "moved").c_str()) == 0 &&
                        ::symlink(mine.c_str(), (shared / "clips").c_str()) == 0;
      return std::string(done ? "swapped" : "not swapped");
    });
    ASSERT_EQ(swapped, "swapped");
    std::variant<VideoFile, std::string> made = video_file_new(o.output);
    ASSERT_TRUE(std::holds_alternative<VideoFile>(made)) << std::get<std::string>(made);
    VideoFile& file = std::get<VideoFile>(made);
    ASSERT_TRUE(encode(file, "new video"));
    EXPECT_EQ(video_file_commit(file), std::nullopt);
    EXPECT_EQ(file_bytes(shared / "moved" / "own.mp4"), "new video");
    EXPECT_EQ(names_in(shared / "moved"), std::vector<std::string>{"own.mp4"});
    EXPECT_EQ(names_in(mine), std::vector<std::string>{"own.mp4"});
    EXPECT_EQ(file_bytes(mine / "own.mp4"), "the player's own");
  }
}

int refuse_rename(int, const char*, int, const char*) {
  errno = EINVAL;
  return -1;
}

int refuse_link(int, const char*, int, const char*) {
  errno = EPERM;
  return -1;
}

// A file system that can neither rename without replacing nor make a hard link (vfat) lets no visible
// name take a finished video: it stays whole where the encoder wrote it, in the run's folder.
struct VideoOutputWithoutLinks : ::testing::Test {
  TempFolder dir;
  fs::path out = dir.path / "out.mp4";
  VideoFile file;
  void SetUp() override {
    file = std::get<VideoFile>(video_file_for(out));
    write_file(file.temp, "new video");
    // Where the output was, a folder that no rename can replace.
    fs::create_directory(out);
    write_file(out / "x", "x");
    set_file_calls(FileCalls{.rename_no_replace = refuse_rename, .link = refuse_link});
  }
  void TearDown() override {
    set_file_calls({});
  }
};

TEST_F(VideoOutputWithoutLinks, TheFinishedVideoStaysWhereItIs) {
  EXPECT_EQ(video_file_commit(file), (CommitFailure{"Is a directory", file.temp}));
  EXPECT_EQ(files_under(dir.path), (std::vector<std::string>{under(dir.path, file.temp), "out.mp4/x"}));
  EXPECT_EQ(file_bytes(file.temp), "new video");
}

// Once it is the run's result, no fatal stop that follows takes it away.
TEST_F(VideoOutputWithoutLinks, AFatalStopAfterwardsLeavesIt) {
  WD_EXPECT_EXIT(
      {
        video_stop_begin("out.mp4");
        video_stop_watch_file(file);
        video_stop_arm();
        video_stop_finish();
        const std::optional<CommitFailure> failure = video_file_commit(file);
        fatal_stop(failure && failure->kept ? under(dir.path, *failure->kept) : "nothing kept");
      },
      1, "^fatal: \\.out\\.mp4\\.[A-Za-z0-9]{6}\\.mp4/out\\.mp4\n$");
  EXPECT_EQ(files_under(dir.path), (std::vector<std::string>{under(dir.path, file.temp), "out.mp4/x"}));
  EXPECT_EQ(file_bytes(file.temp), "new video");
}

TEST(VideoOutput, LinksAreFollowedToWhereTheyPoint) {
  TempFolder dir;
  const fs::path d = dir.path;
  fs::create_directory(d / "clips");
  write_file(d / "plain.mp4", "a video");
  write_file(d / "clips/real.mp4", "a video");
  fs::create_symlink("clips/real.mp4", d / "rel.mp4");
  fs::create_symlink("../plain.mp4", d / "clips/up.mp4");
  fs::create_symlink(d / "rel.mp4", d / "abs.mp4");
  fs::create_symlink("clips/none.mp4", d / "dangling.mp4");
  fs::create_symlink("clips", d / "folder");
  fs::create_symlink("loop.mp4", d / "loop.mp4");
  struct Case {
    fs::path out, target;
  };
  const std::vector<Case> cases{
      {d / "plain.mp4", d / "plain.mp4"},
      {d / "new.mp4", d / "new.mp4"},
      {d / "rel.mp4", d / "clips/real.mp4"},         // relative to the link's folder
      {d / "clips/up.mp4", d / "clips/../plain.mp4"},
      {d / "abs.mp4", d / "clips/real.mp4"},         // a chain
      {d / "dangling.mp4", d / "clips/none.mp4"},    // the file to make
      {d / "folder/real.mp4", d / "clips/real.mp4"},   // a linked folder of the player's is followed too
  };
  // Where the run's check holds the output is where the video goes.
  const auto held_at = [](const fs::path& out) {
    std::variant<CheckedOutput, std::string> checked = video_output_check(out.string());
    if (const std::string* why = std::get_if<std::string>(&checked)) return fs::path(*why);
    return std::get<CheckedOutput>(checked).at.shown;
  };
  for (const Case& c : cases) EXPECT_EQ(held_at(c.out), c.target) << c.out;
  EXPECT_EQ(held_at(d / "absent/new.mp4"), fs::path("No such file or directory"));
  EXPECT_EQ(held_at(d / "loop.mp4"), fs::path("Too many levels of symbolic links"));
}

// Within a folder's name limit the encoder's file and the kept video keep what they need of the output's
// name: the extension that chooses the container, the unique part, the ".new" mark.
TEST(VideoOutput, NamesKeepWithinTheFoldersLimit) {
  struct Case {
    std::string out;
    std::size_t limit;
    std::string temp, kept, second_kept;
  };
  const std::string e = "\xc3\xa9";  // é, two bytes
  const std::vector<Case> cases{
      {"abcdefghij.mp4", 255, ".abcdefghij.mp4.Ab12cd.mp4", "abcdefghij.new.mp4", "abcdefghij.new-2.mp4"},
      {"abcdefghij.mp4", 19, ".abcdefg.Ab12cd.mp4", "abcdefghij.new.mp4", "abcdefghi.new-2.mp4"},
      {"clips/abcdefghij.mp4", 16, "clips/.abcd.Ab12cd.mp4", "clips/abcdefgh.new.mp4", "clips/abcdef.new-2.mp4"},
      // Never half a character.
      {e + e + e + e + e + ".mp4", 19, "." + e + e + e + ".Ab12cd.mp4", e + e + e + e + e + ".new.mp4",
       e + e + e + e + ".new-2.mp4"},
      {"video", 12, ".vide.Ab12cd", "video.new", "video.new-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(temporary_path(c.out, "Ab12cd", c.limit), fs::path(c.temp)) << c.out << " " << c.limit;
    EXPECT_EQ(video_kept_path(c.out, 1, c.limit), fs::path(c.kept)) << c.out << " " << c.limit;
    EXPECT_EQ(video_kept_path(c.out, 2, c.limit), fs::path(c.second_kept)) << c.out << " " << c.limit;
  }
  TempFolder dir;
  EXPECT_EQ(name_limit(dir.path), 255u);
}

// Any fatal stop once the encoder's file exists (a failed read-back from the GPU, say, which knows
// nothing of the video) ends the encoder and removes its file and the run's folder before the process
// ends.
TEST(VideoStop, AFatalStopEndsTheEncoderAndRemovesItsFile) {
  TempFolder dir;
  const fs::path out = dir.path / "out.mp4";
  write_file(out, "old video");
  const fs::path pid_file = dir.path / "encoder.pid";
  WD_EXPECT_EXIT(
      {
        // The death test's own pipe is not the encoder's to hold: the test would wait for it to close.
        ::close_range(3, ~0U, 0);
        video_stop_begin("out.mp4");
        const VideoFile file = std::get<VideoFile>(video_file_for(out));
        video_stop_watch_file(file);
        const EncoderChild child = std::get<EncoderChild>(encoder_start("sleep", {"600"}));
        video_stop_watch_encoder(child.pid);
        write_file(pid_file, std::to_string(child.pid));
        video_stop_arm();
        fatal_stop("map readback");
      },
      1, "^fatal: map readback\n$");
  const int encoder = std::stoi(file_bytes(pid_file));
  const bool gone = ::kill(encoder, 0) != 0 && errno == ESRCH;
  EXPECT_TRUE(gone);
  if (!gone) ::kill(encoder, SIGKILL);
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"encoder.pid", "out.mp4"}));
  EXPECT_EQ(file_bytes(out), "old video");
}

// The encoder gets the descriptors it is given, under their own numbers, and no other: a folder held
// with close-on-exec stays so in this program.
TEST(FfmpegPipe, TheEncoderGetsTheDescriptorsItIsGivenAlone) {
  TempFolder dir;
  const int given = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int kept = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(given, 0);
  ASSERT_GE(kept, 0);
  const int inherited[] = {given};
  const std::string check = fmt::format("test -d /proc/self/fd/{} && ! test -e /proc/self/fd/{}", given, kept);
  EncoderChild child = std::get<EncoderChild>(encoder_start("sh", {"-c", check}, inherited));
  EXPECT_EQ(encoder_finish(child), std::nullopt);
  EXPECT_EQ(::fcntl(given, F_GETFD), FD_CLOEXEC);
  ::close(given);
  ::close(kept);
}

// The encoder works in the folder held by the descriptor it is given, whatever now stands at that
// folder's name (a folder moved away, another put in its place), and gets no descriptor for it; where
// that can't be entered, it does not start, and the reason says why.
TEST(FfmpegPipe, TheEncoderWorksInTheHeldFolder) {
  TempFolder dir;
  fs::create_directory(dir.path / "held");
  const HeldFd held(::open((dir.path / "held").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(held.fd, 0);
  fs::rename(dir.path / "held", dir.path / "moved");
  fs::create_directory(dir.path / "held");
  const std::string check =
      fmt::format("test \"$(pwd -P)\" = '{}' && ! test -e /proc/self/fd/{}", fs::canonical(dir.path / "moved").string(), held.fd);
  EncoderChild child = std::get<EncoderChild>(encoder_start("sh", {"-c", check}, {}, held.fd));
  EXPECT_EQ(encoder_finish(child), std::nullopt);

  write_file(dir.path / "file", "not a folder");
  const HeldFd file(::open((dir.path / "file").c_str(), O_PATH | O_CLOEXEC));
  std::variant<EncoderChild, std::string> refused = encoder_start("true", {}, {}, file.fd);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_EQ(std::get<std::string>(refused), "Not a directory");
}

void on_test_signal(int, siginfo_t*, void*) {}

struct sigaction now(int sig) {
  struct sigaction a {};
  ::sigaction(sig, nullptr, &a);
  return a;
}

bool same_action(const struct sigaction& a, const struct sigaction& b) {
  if (a.sa_handler != b.sa_handler || a.sa_flags != b.sa_flags) return false;
  for (int sig = 1; sig < 32; ++sig) {
    if (sigismember(&a.sa_mask, sig) != sigismember(&b.sa_mask, sig)) return false;
  }
  return true;
}

// What the caller set up for SIGPIPE and SIGTTOU (ignored only for the encoder's start) is theirs again
// once the encoder has ended, to the flags and mask; a stop signal ignored at the start stays ignored
// throughout; the others are the video's to the process's end, where a stop after the encoder has ended
// no longer cuts the run short. In a process of its own, which keeps the video's actions to its end: what
// it finds wrong is its standard error.
TEST(VideoStop, TheCallersSignalsAreKeptAndTheStopsHeldToTheEnd) {
  WD_EXPECT_EXIT(
      {
        struct sigaction handled {};
        handled.sa_sigaction = on_test_signal;
        handled.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&handled.sa_mask);
        sigaddset(&handled.sa_mask, SIGUSR1);
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        for (const int sig : {SIGINT, SIGPIPE, SIGTTOU}) ::sigaction(sig, &handled, nullptr);
        ::sigaction(SIGHUP, &ignored, nullptr);
        struct sigaction before_pipe {};
        struct sigaction before_tty {};
        ::sigaction(SIGPIPE, nullptr, &before_pipe);
        ::sigaction(SIGTTOU, nullptr, &before_tty);
        std::string wrong;
        const auto expect = [&](bool ok, const char* what) {
          if (!ok) wrong += fmt::format("{}\n", what);
        };
        video_stop_begin("out.mp4");
        EncoderChild child = std::get<EncoderChild>(encoder_start("true", {}));
        expect(now(SIGHUP).sa_handler == SIG_IGN, "SIGHUP is not ignored while the video runs");
        expect(now(SIGPIPE).sa_handler == SIG_IGN, "SIGPIPE is not ignored while the encoder reads");
        expect(now(SIGINT).sa_handler != handled.sa_handler, "SIGINT is still the caller's");
        video_stop_watch_encoder(child.pid);
        video_stop_arm();
        encoder_await_end(child);
        video_stop_finish();
        expect(encoder_finish(child) == std::nullopt, "the encoder failed");
        expect(same_action(now(SIGPIPE), before_pipe), "SIGPIPE is not the caller's again");
        expect(same_action(now(SIGTTOU), before_tty), "SIGTTOU is not the caller's again");
        expect(now(SIGHUP).sa_handler == SIG_IGN, "SIGHUP is not ignored after the video");
        ::raise(SIGINT);
        std::fputs(wrong.c_str(), stderr);
        std::_Exit(0);
      },
      0, "^$");
}

}  // namespace
}  // namespace wendle
