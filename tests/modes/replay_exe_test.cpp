// The replay and its video through the real executable: recordings written by the tests' recorder,
// the exact lines, the status, the encoder through the real ffmpeg and through stand-ins.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "recording_writer.h"
#include "run_program.h"
#include "shell/modes/scenario.h"
#include "sim/save/save.h"
#include "sim/step/offline.h"
#include "support/in_the_way.h"
#include "support/needs_root.h"
#include "support/other_user.h"
#include "support/small_disk.h"
#include "ui/build_info.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::files_under;
using testing::ProgramResult;
using testing::run_program;
using testing::TempFolder;
using testing::WrittenRecording;

void make_home(const TempFolder& home) { fs::create_directories(home.path / "Downloads"); }

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

void expect_ended(const ProgramResult& r, int status) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, status) << r.err;
}

// Nothing of a player's game appears: no game folder, nothing in Downloads.
void expect_game_untouched(const TempFolder& home) {
  EXPECT_TRUE(fs::is_empty(home.path / "Downloads"));
  EXPECT_FALSE(fs::exists(home.path / "DurivovWendle"));
  EXPECT_FALSE(fs::exists(home.path / ".local"));
}

// What the program wrote, without the GPU driver's own shader cache: every regular file, and every hidden
// folder as "NAME/", so that a video's own folder left behind shows even when it is empty.
std::vector<std::string> own_files(const TempFolder& home) {
  std::vector<std::string> files = files_under(home.path);
  std::erase_if(files, [](const std::string& f) { return f.starts_with(".cache/"); });
  for (auto it = fs::recursive_directory_iterator(home.path); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (!it->is_directory() || it->is_symlink() || !name.starts_with('.')) continue;
    if (name == ".cache") {
      it.disable_recursion_pending();
      continue;
    }
    files.push_back(fs::relative(it->path(), home.path).string() + "/");
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The last line of standard error; the GPU driver may warn before it.
std::string last_err_line(const ProgramResult& r) {
  std::string_view err = r.err;
  if (err.ends_with('\n')) err.remove_suffix(1);
  const std::size_t newline = err.rfind('\n');
  return std::string(newline == std::string_view::npos ? err : err.substr(newline + 1)) + "\n";
}

testing::Script script(bool harvest = true) {
  return [harvest](const GameState& s, std::uint64_t t) { return testing::village_script(s, t, harvest); };
}

WrittenRecording new_village_recording(bool harvest = true, const std::string& build = std::string(build_id)) {
  return testing::write_recording(new_game(9), testing::start_new_lines(9), testing::village_script_steps,
                                  script(harvest), build);
}

const WrittenRecording& recorded() {
  static const WrittenRecording rec = new_village_recording();
  return rec;
}

// The recording replayed as "play.rec" in a home of its own; the game's folders stay untouched.
ProgramResult replay(const std::string& text) {
  TempFolder home;
  make_home(home);
  write_file(home.path / "play.rec", text);
  const ProgramResult r = run_program({"--replay", "play.rec"}, home.path);
  expect_ended(r, 0);
  EXPECT_EQ(own_files(home), std::vector<std::string>{"play.rec"});
  expect_game_untouched(home);
  return r;
}

std::string matched_lines(const std::string& path) {
  return fmt::format("{}: 4.0 s of play\nreplay matched the recording (9 checks)\n", path);
}

TEST(ReplayExe, ANewVillageReplaysToTheSameState) {
  ASSERT_EQ(recorded().checkpoints.size(), 9u);
  EXPECT_EQ(replay(recorded().text).out, matched_lines("play.rec"));
}

TEST(ReplayExe, TheScriptReachesTheVillage) {
  // The fixture's own check: the first tap harvests (the checkpoints differ without its release), the
  // tab tap opens a tab and the drag and keys move the camera.
  const auto a = testing::write_recording(new_game(9), testing::start_new_lines(9), 30, script(true), "x");
  const auto b = testing::write_recording(new_game(9), testing::start_new_lines(9), 30, script(false), "x");
  EXPECT_NE(a.checkpoints.back().hash, b.checkpoints.back().hash);
  EXPECT_NE(a.end.ui.open_tab, PanelTab::None);
  const GameState& end = recorded().end;
  EXPECT_NE(end.camera.x, new_game(9).camera.x);
  EXPECT_EQ(end.camera.view_width, 1280.0f);
}

TEST(ReplayExe, ASavedVillageReplaysToTheSameState) {
  const GameState scenario = build_scenario(7, "village");
  const std::string save = save_text_at(scenario, 1.0e9);
  std::variant<ParsedSave, std::string> parsed = parse_save(save);
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(parsed));
  GameState start = std::move(std::get<ParsedSave>(parsed).state);
  apply_offline_progress(start, 90.0);
  const WrittenRecording rec = testing::write_recording(std::move(start), testing::start_save_lines(90.0, save),
                                                        testing::village_script_steps, script(), std::string(build_id));
  EXPECT_EQ(replay(rec.text).out, matched_lines("play.rec"));
}

TEST(ReplayExe, AChangedHashIsTheFirstDrift) {
  const WrittenRecording& rec = recorded();
  const testing::Checkpoint cp = rec.checkpoints[3];
  ASSERT_EQ(cp.tick, 90u);
  std::string text = rec.text;
  const std::string line = fmt::format("90 h {:x}\n", cp.hash);
  text.replace(text.find(line), line.size(), "90 h 00000000000000ab\n");
  EXPECT_EQ(replay(text).out, fmt::format("play.rec: 4.0 s of play\nreplay drifted at 1.5 s (tick 90): state {:016x}, "
                               "recorded 00000000000000ab\n",
                               cp.hash));
}

TEST(ReplayExe, AChangedInputIsTheFirstDrift) {
  const WrittenRecording& rec = recorded();
  const WrittenRecording other = new_village_recording(false);
  // The recording with only the tap's release line taken from the play without it.
  const auto line_at = [](const std::string& text, std::uint64_t tick) {
    const std::string start = fmt::format("\n{} i ", tick);
    const std::size_t at = text.find(start) + 1;
    return text.substr(at, text.find('\n', at) - at + 1);
  };
  const std::string recorded_line = line_at(rec.text, testing::harvest_tap_tick);
  const std::string changed_line = line_at(other.text, testing::harvest_tap_tick);
  ASSERT_NE(recorded_line, changed_line);
  std::string text = rec.text;
  text.replace(text.find(recorded_line), recorded_line.size(), changed_line);
  std::size_t first = 0;
  while (first < rec.checkpoints.size() && rec.checkpoints[first].hash == other.checkpoints[first].hash) ++first;
  // The harvest at tick 6 shows in the stock from the checkpoint of tick 30 on.
  ASSERT_EQ(first, 1u);
  EXPECT_EQ(replay(text).out, fmt::format("play.rec: 4.0 s of play\nreplay drifted at 0.5 s (tick 30): state {:016x}, "
                                          "recorded {:016x}\n",
                                          other.checkpoints[1].hash, rec.checkpoints[1].hash));
}

TEST(ReplayExe, ABuildLineOfAnotherBuildGivesANote) {
  struct Case {
    std::string build;
    std::string first_line;
  };
  const std::vector<Case> cases{
      {"1234567", fmt::format("note: recorded with build 1234567, replaying with {}; the game may play out "
                              "differently\n",
                              build_id)},
      {std::string(build_id) + "++", ""},
  };
  for (const Case& c : cases) {
    TempFolder home;
    write_file(home.path / "play.rec", fmt::format("wd_rec 1\nbuild {}\nstart new 3\n30 h 0\n", c.build));
    const ProgramResult r = run_program({"--replay", "play.rec"}, home.path);
    expect_ended(r, 0);
    const std::string rest = r.out.substr(c.first_line.size());
    EXPECT_EQ(r.out.substr(0, c.first_line.size()), c.first_line);
    EXPECT_TRUE(rest.starts_with("play.rec: 0.5 s of play\nreplay drifted at 0.5 s (tick 30): state ")) << r.out;
  }
}

// Each bad input: one line on standard error naming what failed, a failure status, no signal.
// The sample recording kept with the tests (the README's example plays it) still plays out as it was
// recorded; made by the tests' recorder, from a build of its own, so a note comes first.
TEST(ReplayExe, TheSampleRecordingReplays) {
  TempFolder home;
  make_home(home);
  fs::copy_file(WD_SAMPLE_RECORDING, home.path / "play.rec");
  const ProgramResult r = run_program({"--replay", "play.rec"}, home.path);
  expect_ended(r, 0);
  EXPECT_TRUE(r.out.ends_with("\n" + matched_lines("play.rec")) || r.out == matched_lines("play.rec")) << r.out;
  EXPECT_EQ(own_files(home), std::vector<std::string>{"play.rec"});
}

TEST(ReplayExe, BadInputStops) {
  struct Case {
    std::vector<std::string> args;
    std::string text;  // the recording "play.rec", when there is one
    std::string err_start;
  };
  const std::string ok = "wd_rec 1\nbuild x\nstart new 3\n1 v 64 32\n";
  const std::vector<Case> cases{
      {{"--replay", "missing.rec"}, "", "fatal: can't read missing.rec: "},
      {{"--replay", "play.rec"}, "wd_rec 2\n", "fatal: play.rec: not a Durivov Wendle recording\n"},
      {{"--replay", "play.rec"}, "wd_rec 1\nbuild x\nstart new 3\n2 v x\n", "fatal: play.rec: bad event line 1: 2 v x\n"},
      {{"--replay", "play.rec"}, "wd_rec 1\nbuild x\nstart save 0 3\nabc", "fatal: play.rec: "},
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "0x0"}, ok, "fatal: bad size 0x0 from --size"},
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "640x0"}, ok, "fatal: bad size 640x0 from --size"},
      {{"--replay", "play.rec", "--video", "o.mp4"},
       "wd_rec 1\nbuild x\nstart new 3\n0 v 0 0\n",
       "fatal: bad size 0x0 from the recording's first viewport (give --size)"},
      // Refused before ffmpeg starts: sides the encoder would refuse, and outputs it could not write.
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "65x32"}, ok,
       "fatal: bad size 65x32 from --size: the H.264 video needs even sides\n"},
      {{"--replay", "play.rec", "--video", "o.mp4"}, "wd_rec 1\nbuild x\nstart new 3\n0 v 64 33\n",
       "fatal: bad size 64x33 from the recording's first viewport (give --size): the H.264 video needs even sides\n"},
      {{"--replay", "play.rec", "--video", "absent/o.mp4", "--size", "64x32"}, ok,
       "fatal: can't write absent/o.mp4: No such file or directory\n"},
      {{"--replay", "play.rec", "--video", "play.rec/o.mp4", "--size", "64x32"}, ok,
       "fatal: can't write play.rec/o.mp4: Not a directory\n"},
      {{"--replay", "play.rec", "--video", "Downloads", "--size", "64x32"}, ok,
       "fatal: can't write Downloads: it is a folder, not a file\n"},
      // A zoom that is no positive number would make a video of the interface without its world.
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "64x32", "--zoom", "nan"}, ok,
       "fatal: bad zoom nan from --zoom: not a positive finite number\n"},
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "64x32", "--zoom", "0"}, ok,
       "fatal: bad zoom 0 from --zoom: not a positive finite number\n"},
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "64x32", "--zoom", "inf"}, ok,
       "fatal: bad zoom inf from --zoom: not a positive finite number\n"},
      {{"--replay", "play.rec", "--video", "o.mp4", "--size", "64x32", "--zoom", "-2"}, ok,
       "fatal: bad zoom -2 from --zoom: not a positive finite number\n"},
      // A line that does not read is shown whole, however long, a terminal's codes as escapes.
      {{"--replay", "play.rec"}, "wd_rec 1\nbuild x\nstart new 3\n2 v \x1b[2J" + std::string(1 << 20, 'x') + "\n",
       "fatal: play.rec: bad event line 1: 2 v \\u{1b}[2J" + std::string(1 << 20, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    if (!c.text.empty()) write_file(home.path / "play.rec", c.text);
    const ProgramResult r = run_program(c.args, home.path, {{"WD_FFMPEG", "/nowhere/ffmpeg"}}, 60.0);
    expect_ended(r, 1);
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << c.args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 1000);
    // No video was begun: no file of the run's own, nothing in the output's place.
    EXPECT_EQ(own_files(home), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{"play.rec"});
    expect_game_untouched(home);
  }
}

// The video tests render on the GPU (the software adapter in CI).
struct Probe {
  std::string width, height, rate, frames, format;
};

Probe probe(const fs::path& video) {
  const TempFolder scratch;
  const fs::path out = scratch.path / "probe.txt";
  const std::string command = fmt::format(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=width,height,r_frame_rate,"
      "nb_read_frames:format=format_name -of default=noprint_wrappers=1 '{}' > '{}'",
      video.string(), out.string());
  EXPECT_EQ(std::system(command.c_str()), 0);
  Probe p;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "width") p.width = value;
    if (key == "height") p.height = value;
    if (key == "r_frame_rate") p.rate = value;
    if (key == "nb_read_frames") p.frames = value;
    if (key == "format_name") p.format = value;
  }
  return p;
}

// The video's last frame decoded back to RGBA by ffmpeg.
std::string last_frame(const fs::path& video) {
  const fs::path raw = video.parent_path() / "last.rgba";
  const std::string command = fmt::format("ffmpeg -v error -sseof -0.1 -i '{}' -frames:v 1 -f rawvideo -pix_fmt rgba '{}'",
                                          video.string(), raw.string());
  EXPECT_EQ(std::system(command.c_str()), 0);
  return testing::file_bytes(raw);
}

std::size_t distinct_colours(const std::string& rgba) {
  std::vector<std::string> colours;
  for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) colours.push_back(rgba.substr(i, 3));
  std::sort(colours.begin(), colours.end());
  return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

std::string video_lines(const std::string& status, const std::string& out, int frames, int checks = 9,
                        const std::string& size = "64x32") {
  return fmt::format("play.rec: 4.0 s of play\n{} {}: {} frames, {} at 30 fps\nreplay matched the recording ({} "
                     "checks)\n",
                     status, out, frames, size, checks);
}

TEST(ReplayVideoExe, TheRealFfmpegGetsEveryFrame) {
  struct Case {
    std::vector<std::string> extra;
    int frames;
    int checks;
    std::string warning = {};  // a line the log must hold
  };
  // 240 steps, a frame every second step; --from 1 is tick 59, so the first frame is tick 60. --to 1 is
  // tick 59: the replay stops after step 60, with the checkpoints of ticks 0, 30 and 60. A --from or --to
  // that gives no number is its default, and the log says so.
  const std::vector<Case> cases{
      {{}, 120, 9},
      {{"--from", "1"}, 91, 9},
      {{"--from", "2", "--to", "1"}, 0, 3},
      {{"--to", "abc"}, 120, 9, "--to \"abc\" does not read; using the recording's end\n"},
      {{"--from", "1", "--to"}, 91, 9, "--to has no value; using the recording's end\n"},
      {{"--to", "1", "--from"}, 29, 3, "--from has no value; using 0\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    std::vector<std::string> args{"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--fps", "30"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ProgramResult r = run_program(args, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, video_lines("wrote", "out.mp4", c.frames, c.checks));
    if (!c.warning.empty()) {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
    if (c.frames == 0) continue;
    const Probe p = probe(home.path / "out.mp4");
    EXPECT_EQ(p.width, "64");
    EXPECT_EQ(p.height, "32");
    EXPECT_EQ(p.rate, "30/1");
    EXPECT_EQ(p.frames, std::to_string(c.frames));
    if (c.extra.empty()) {
      fs::copy_file(home.path / "out.mp4", fs::path(WD_TEST_OUTPUT_DIR) / "replay-64x32.mp4",
                    fs::copy_options::overwrite_existing);
      EXPECT_GE(distinct_colours(last_frame(home.path / "out.mp4")), 8u) << "an empty or flat video";
      fs::remove(home.path / "last.rgba");
    }
    expect_game_untouched(home);
  }
}

// The real encoder would take an odd side only to refuse it, leaving an empty file: nothing starts.
TEST(ReplayVideoExe, AnOddSideStopsBeforeFfmpegMakesAFile) {
  TempFolder home;
  make_home(home);
  write_file(home.path / "play.rec", recorded().text);
  const ProgramResult r = run_program({"--replay", "play.rec", "--video", "out.mp4", "--size", "65x33"}, home.path);
  expect_ended(r, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(last_err_line(r), "fatal: bad size 65x33 from --size: the H.264 video needs even sides\n");
  EXPECT_EQ(own_files(home), std::vector<std::string>{"play.rec"});
}

// Any name the folder takes reaches the real ffmpeg as the file to write, whose extension still chooses
// the container: a name ffmpeg could read as a protocol's (before a ':') or as an option (a '-' first).
TEST(ReplayVideoExe, AnOutputNameReachesFfmpegAsOneArgument) {
  struct Case {
    std::string out;
    std::string format;
  };
  const std::string mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
  const std::vector<Case> cases{
      {"my video's; touch hacked.mp4", mp4},
      {"clip:1.mp4", mp4},
      {"clips:a/out.mp4", mp4},
      {"-clips/out b.mkv", "matroska,webm"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    const fs::path folder = fs::path(c.out).parent_path();
    if (!folder.empty()) fs::create_directory(home.path / folder);
    const ProgramResult r =
        run_program({"--replay", "play.rec", "--video", c.out, "--size", "64x32", "--to", "1"}, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, video_lines("wrote", c.out, 29, 3));
    EXPECT_EQ(own_files(home), (std::vector<std::string>{c.out, "play.rec"}));
    // The probe's shell line gets a plain name.
    const TempFolder scratch;
    std::error_code ec;
    const bool copied = fs::copy_file(home.path / c.out, scratch.path / "probed", ec);
    EXPECT_TRUE(copied) << c.out << ": " << ec.message();
    if (!copied) continue;
    const Probe p = probe(scratch.path / "probed");
    EXPECT_EQ(p.frames, "29") << c.out;
    EXPECT_EQ(p.format, c.format) << c.out;
  }
}

void write_program(const fs::path& p, const std::string& body) {
  write_file(p, "#!/bin/sh\n" + body + "\n");
  fs::permissions(p, fs::perms::owner_all);
}

TEST(ReplayVideoExe, StandInEncoders) {
  TempFolder home;
  make_home(home);
  write_file(home.path / "play.rec", recorded().text);
  // The two that fail have begun their output file (their last argument), as a real encoder would.
  const std::string begin_output = "for out; do :; done\necho partial > \"$out\"\n";
  write_program(home.path / "fails", begin_output + "cat > /dev/null\nexit 1");
  write_program(home.path / "closes", begin_output + "exec 0<&-\nsleep 1");
  write_program(home.path / "takes",
                "for out; do :; done\nprintf '%s %s' \"$(pwd -P)\" \"$out\" > \"$HOME/last-argument\"\ncat > /dev/null");
  const std::vector<std::string> args{"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32"};
  const std::vector<std::string> no_video{"closes", "fails", "play.rec", "takes"};

  const ProgramResult failed = run_program(args, home.path, {{"WD_FFMPEG", (home.path / "fails").string()}});
  expect_ended(failed, 1);
  EXPECT_EQ(failed.out, video_lines("ffmpeg failed on", "out.mp4", 120));
  EXPECT_EQ(last_err_line(failed), "fatal: ffmpeg ended with exit code 1; out.mp4 was left as it was\n");
  EXPECT_EQ(own_files(home), no_video);

  const ProgramResult closed = run_program(args, home.path, {{"WD_FFMPEG", (home.path / "closes").string()}});
  expect_ended(closed, 1);
  EXPECT_EQ(closed.out, "play.rec: 4.0 s of play\n");
  EXPECT_EQ(last_err_line(closed),
            "fatal: write to ffmpeg: Broken pipe; ffmpeg ended with exit code 0; out.mp4 was left as it was\n");
  EXPECT_EQ(own_files(home), no_video);

  // Unreadable values fall back to their defaults, with a warning naming the option.
  std::vector<std::string> defaults = args;
  defaults.insert(defaults.end(), {"--fps", "abc", "--zoom"});
  const ProgramResult taken = run_program(defaults, home.path, {{"WD_FFMPEG", (home.path / "takes").string()}});
  expect_ended(taken, 0);
  EXPECT_EQ(taken.out, video_lines("wrote", "out.mp4", 120));
  EXPECT_NE(taken.err.find("--fps"), std::string::npos) << taken.err;
  EXPECT_NE(taken.err.find("--zoom"), std::string::npos) << taken.err;
  // It wrote a new file of the run's own under the output's name, in a folder of the run's own that it
  // was started in, which became the output.
  const std::string written = testing::file_bytes(home.path / "last-argument");
  const std::string run_folder = fs::canonical(home.path).string() + "/\\.out\\.mp4\\.[A-Za-z0-9]{6}\\.mp4";
  EXPECT_TRUE(std::regex_match(written, std::regex(run_folder + " \\./out\\.mp4"))) << written;
  EXPECT_EQ(own_files(home),
            (std::vector<std::string>{"closes", "fails", "last-argument", "out.mp4", "play.rec", "takes"}));
}

// However the video fails, the file at the output is left as it was, byte for byte, and no file of the
// run's own stays behind.
TEST(ReplayVideoExe, AFailedVideoLeavesTheOutputAsItWas) {
  enum class Standing : std::uint8_t { Recording, File, Fifo };
  struct Case {
    std::string out;
    Standing standing;
    std::string size;
    std::vector<testing::EnvChange> env;
    std::string out_lines;
    std::string err_line;  // the last line of standard error, or its beginning
  };
  const std::string played = "play.rec: 4.0 s of play\n";
  const std::vector<testing::EnvChange> fails{{"WD_FFMPEG", "false"}};
  const std::vector<Case> cases{
      // The two names swapped: the real ffmpeg would refuse the extension and the next write would fail.
      {"play.rec", Standing::Recording, "64x32", {}, "",
       "fatal: can't write play.rec: it is the recording being replayed\n"},
      {"notes.txt", Standing::File, "64x32", fails, played,
       "fatal: write to ffmpeg: Broken pipe; ffmpeg ended with exit code 1; notes.txt was left as it was\n"},
      // The real ffmpeg knows no container for the extension and ends before it has read the video.
      {"notes.txt", Standing::File, "64x32", {}, played, "fatal: write to ffmpeg: Broken pipe; ffmpeg ended with exit code "},
      {"notes.txt", Standing::File, "64x32", {{"WD_FFMPEG", "./fails"}},
       video_lines("ffmpeg failed on", "notes.txt", 120),
       "fatal: ffmpeg ended with exit code 1; notes.txt was left as it was\n"},
      {"out.mp4", Standing::Fifo, "64x32", fails, "", "fatal: can't write out.mp4: it is a pipe, not a file\n"},
      {"out.mp4", Standing::File, "64x32", {{"VK_ICD_FILENAMES", "/nowhere/icd.json"}}, played,
       "fatal: no GPU adapter for replay\n"},
      {"out.mp4", Standing::File, "100000x32", {}, played,
       "fatal: bad size 100000x32 from --size: the largest side this GPU can draw is "},
      // Sides the device takes, but a read-back past its largest buffer (rows padded to 256 bytes).
      {"out.mp4", Standing::File, "8192x8194", {}, played,
       "fatal: bad size 8192x8194 from --size: its read-back takes 268500992 bytes, and the largest buffer this "
       "GPU takes is 268435456\n"},
      // The GPU is made first, so its driver may warn before this line.
      {"out.mp4", Standing::File, "64x32", {{"WD_FFMPEG", "/nowhere/ffmpeg"}}, played,
       "fatal: can't start /nowhere/ffmpeg: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    // It has begun its output file (its last argument), as a real encoder would, and fails at the end.
    write_program(home.path / "fails", "for out; do :; done\necho partial > \"$out\"\ncat > /dev/null\nexit 1");
    const fs::path out = home.path / c.out;
    if (c.standing == Standing::File) write_file(out, "an old file\n");
    if (c.standing == Standing::Fifo) {
      ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    }
    // A fifo is never opened here: a read would wait for a writer.
    const std::string before = c.standing == Standing::Fifo ? "" : testing::file_bytes(out);
    const std::vector<std::string> files = own_files(home);
    const ProgramResult r =
        run_program({"--replay", "play.rec", "--video", c.out, "--size", c.size}, home.path, c.env);
    expect_ended(r, 1);
    EXPECT_EQ(r.out, c.out_lines) << c.err_line;
    EXPECT_TRUE(last_err_line(r).starts_with(c.err_line)) << r.err;
    EXPECT_EQ(own_files(home), files) << c.err_line;
    expect_game_untouched(home);
    if (c.standing == Standing::Fifo) {
      EXPECT_TRUE(fs::is_fifo(out));
    } else {
      EXPECT_EQ(testing::file_bytes(out), before) << c.err_line;
    }
  }
}

// The names in one folder, links as they are, without the GPU driver's cache.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names = test::names_in(folder);
  std::erase(names, ".cache");
  return names;
}

// How many lines of `text` begin with `start`.
int lines_starting(const std::string& text, const std::string& start) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) n += line.starts_with(start) ? 1 : 0;
  return n;
}

// A disk that fills while ffmpeg writes: ffmpeg fails only on the index it writes last, and says so
// with its exit code only when told to. The video is then a failure: the old output stays as it was,
// the encoder's file goes, and the one fatal line says why. The fill points are shares of the whole
// video, which a disk with room enough makes first.
TEST(ReplayVideoExe, AVideoThatFillsTheDiskFails) {
  WD_SKIP_UNLESS_ROOT(test::mount_a_small_disk);
  const std::string old_video = "an old file\n";
  const std::vector<std::string> args{"--replay", "play.rec", "--video", "disk/out.mp4", "--size", "320x144"};
  const std::string failed_line = "fatal: ffmpeg ended with exit code 1; disk/out.mp4 was left as it was\n";
  // The old output takes a page of the disk of its own.
  constexpr std::size_t old_kib = 4;
  std::size_t whole = 0;
  // The share of the whole video the disk has room for; none for room enough.
  const std::vector<std::optional<double>> cases{std::nullopt, 0.25, 0.5, 0.75};
  for (const std::optional<double>& share : cases) {
    const std::string label = share ? fmt::format("room for {} of it", *share) : "room enough";
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    const std::size_t kib = share ? old_kib + static_cast<std::size_t>(*share * static_cast<double>(whole) / 1024.0)
                                  : std::size_t{64} * 1024;
    const test::SmallDisk disk(home.path / "disk", static_cast<unsigned>(kib));
    ASSERT_TRUE(disk.mounted) << "mount -t tmpfs -o size=" << kib << "k: the test needs root";
    write_file(disk.dir / "out.mp4", old_video);
    const ProgramResult r = run_program(args, home.path);
    EXPECT_EQ(names_in(disk.dir), std::vector<std::string>{"out.mp4"}) << label;
    if (!share) {
      expect_ended(r, 0);
      EXPECT_EQ(r.out, video_lines("wrote", "disk/out.mp4", 120, 9, "320x144"));
      EXPECT_EQ(probe(disk.dir / "out.mp4").frames, "120");
      whole = fs::file_size(disk.dir / "out.mp4");
      // Each fill point must leave the video without room.
      ASSERT_GT(whole, 16u * 1024u);
      continue;
    }
    expect_ended(r, 1);
    EXPECT_EQ(r.out, video_lines("ffmpeg failed on", "disk/out.mp4", 120, 9, "320x144")) << label;
    EXPECT_EQ(last_err_line(r), failed_line) << label;
    EXPECT_EQ(lines_starting(r.err, "fatal: "), 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << label << ": " << r.err;
    // Compared whole, not printed: a broken video in its place would flood the log.
    const std::string now = testing::file_bytes(disk.dir / "out.mp4");
    EXPECT_TRUE(now == old_video) << label << ": out.mp4 now has " << now.size() << " bytes";
  }
}

// A finished video takes the place of the file that was there, and nothing else is left in the folder.
TEST(ReplayVideoExe, AFinishedVideoReplacesAnOldFile) {
  TempFolder home;
  make_home(home);
  write_file(home.path / "play.rec", recorded().text);
  write_file(home.path / "out.mp4", "an old file\n");
  const ProgramResult r =
      run_program({"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path);
  expect_ended(r, 0);
  EXPECT_EQ(r.out, video_lines("wrote", "out.mp4", 29, 3));
  EXPECT_EQ(probe(home.path / "out.mp4").frames, "29");
  EXPECT_EQ(own_files(home), (std::vector<std::string>{"out.mp4", "play.rec"}));
}

bool process_gone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Waits for `done`; a deadline only against a hang.
template <typename Done>
bool wait_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool has_hidden_file(const fs::path& folder) {
  for (const std::string& f : files_under(folder)) {
    if (f.starts_with(".out.mp4.")) return true;
  }
  return false;
}

// A home for a video that a test stops or signals: the recording, an old "out.mp4", and an encoder
// program of `body` that writes its pid to encoder.pid.
void stage_signalled_video(const TempFolder& home, const std::string& body) {
  make_home(home);
  write_file(home.path / "play.rec", recorded().text);
  write_file(home.path / "out.mp4", "an old file\n");
  write_program(home.path / "encoder", body);
}

// The encoder's pid once it has written it whole; 0 when it never does.
int written_encoder_pid(const TempFolder& home) {
  const fs::path file = home.path / "encoder.pid";
  if (!wait_until([&] { return testing::file_bytes(file).ends_with('\n'); })) return 0;
  return std::stoi(testing::file_bytes(file));
}

// A video stopped by `sig` (named `name`): the program ended by that signal with the one line saying
// so, the old output as it was and the encoder gone.
void expect_stopped_by(const ProgramResult& r, int sig, const std::string& name, const TempFolder& home,
                       int encoder) {
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, sig) << name << ": status " << r.status;
  EXPECT_EQ(last_err_line(r), fmt::format("fatal: stopped by {}; out.mp4 was left as it was\n", name));
  EXPECT_EQ(testing::file_bytes(home.path / "out.mp4"), "an old file\n") << name;
  EXPECT_TRUE(process_gone(encoder)) << name;
  if (!process_gone(encoder)) ::kill(encoder, SIGKILL);
}

// A stop while the encoder writes its file: the encoder is ended, its file removed, the output kept, and
// the program ends by the signal with one line saying so.
TEST(ReplayVideoExe, AStoppedVideoLeavesNothingBehind) {
  struct Case {
    int signal;
    std::string name;
    std::string encoder;
  };
  const std::string slow = "while :; do head -c 4096 > /dev/null; sleep 0.05; done";
  // It never reads: the replay waits in a write to a full pipe when the stop comes.
  const std::string stuck = "exec sleep 600";
  const std::vector<Case> cases{
      {SIGTERM, "SIGTERM", slow}, {SIGINT, "SIGINT", slow}, {SIGHUP, "SIGHUP", slow}, {SIGTERM, "SIGTERM", stuck}};
  for (const Case& c : cases) {
    const std::string& name = c.name;
    TempFolder home;
    stage_signalled_video(home, "echo $$ > \"$HOME/encoder.pid\"\n" + c.encoder);
    const testing::StartedProgram program =
        testing::start_program({"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32"}, home.path,
                               {{"WD_FFMPEG", (home.path / "encoder").string()}});
    ASSERT_TRUE(wait_until([&] {
      return has_hidden_file(home.path) && testing::file_bytes(home.path / "encoder.pid").ends_with('\n');
    })) << name;
    const int encoder = std::stoi(testing::file_bytes(home.path / "encoder.pid"));
    ::kill(program.pid, c.signal);
    const ProgramResult r = testing::wait_program(program, 60.0);
    expect_stopped_by(r, c.signal, name, home, encoder);
    EXPECT_EQ(r.out, "play.rec: 4.0 s of play\n") << name;
    EXPECT_EQ(own_files(home), (std::vector<std::string>{"encoder", "encoder.pid", "out.mp4", "play.rec"})) << name;
  }
}

std::uint64_t inode_of(const fs::path& p) {
  struct stat s {};
  return ::stat(p.c_str(), &s) == 0 ? s.st_ino : 0;
}

// Appends what a non-blocking descriptor holds now; false at its end.
bool read_available(int fd, std::string& text) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    return n < 0;
  }
}

// Fills the pipe that `write_fd` writes to until it takes no byte more, through a description of its
// own (the program shares `write_fd`'s, which must stay blocking); the bytes it took.
std::size_t fill_pipe(int write_fd) {
  const int fd = ::open(fmt::format("/proc/self/fd/{}", write_fd).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t filled = 0;
  const std::string page(4096, 'f');
  for (std::size_t size : {page.size(), std::size_t{1}}) {
    for (ssize_t n = 0; (n = ::write(fd, page.data(), size)) > 0;) filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return filled;
}

// The program's main thread waits in a write to its standard output (/proc/PID/syscall: the call's
// number, then its arguments).
bool writing_to_stdout(int pid) {
  return testing::file_bytes(fmt::format("/proc/{}/syscall", pid)).starts_with("1 0x1 ");
}

// Once the finished video has replaced the output, the run has succeeded: a stop that comes while its
// last lines are still being written ends nothing; the lines come whole and the status is 0. The lines
// are held in their write by a full pipe on standard output, so the signal surely comes after the output
// was replaced and before the run has ended.
TEST(ReplayVideoExe, AStopAfterTheOutputWasReplacedEndsNothing) {
  struct Case {
    int signal;
    std::string name;
  };
  const std::vector<Case> cases{{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const Case& c : cases) {
    const std::string& name = c.name;
    TempFolder home;
    // The real ffmpeg, once the test has filled the pipe: till then no frame is taken.
    stage_signalled_video(home, "while [ ! -e \"$HOME/go\" ]; do sleep 0.01; done\nexec ffmpeg \"$@\"");
    const std::uint64_t old_video = inode_of(home.path / "out.mp4");
    int pipe_fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    const testing::StartedProgram program = testing::start_program(
        {"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path,
        {{"WD_FFMPEG", (home.path / "encoder").string()}}, {}, testing::ProcessGroup::Shared, pipe_fds[1]);
    ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    // The first line comes once the encoder has started.
    std::string first;
    EXPECT_TRUE(wait_until([&] { return !read_available(pipe_fds[0], first) || first.ends_with('\n'); })) << name;
    EXPECT_EQ(first, "play.rec: 4.0 s of play\n") << name;
    const std::size_t filled = fill_pipe(pipe_fds[1]);
    EXPECT_GT(filled, 0u) << name;
    write_file(home.path / "go", "");
    EXPECT_TRUE(wait_until([&] { return writing_to_stdout(program.pid); })) << name;
    EXPECT_NE(inode_of(home.path / "out.mp4"), old_video) << name;
    ::kill(program.pid, c.signal);
    ::close(pipe_fds[1]);
    std::string rest;
    EXPECT_TRUE(wait_until([&] { return !read_available(pipe_fds[0], rest); })) << name;
    ::close(pipe_fds[0]);
    const ProgramResult r = testing::wait_program(program, 60.0);
    expect_ended(r, 0);
    EXPECT_EQ(rest.size(), filled + 82) << name;
    EXPECT_EQ(rest.substr(std::min(filled, rest.size())),
              "wrote out.mp4: 29 frames, 64x32 at 30 fps\nreplay matched the recording (3 checks)\n")
        << name;
    EXPECT_EQ(probe(home.path / "out.mp4").frames, "29") << name;
    EXPECT_EQ(own_files(home), (std::vector<std::string>{"encoder", "go", "out.mp4", "play.rec"})) << name;
  }
}

// The standard signals of a line of /proc/PID/status ("SigIgn:\t0000000000000001"), as a mask. The C
// library's own signals above them are its business: it ignores them in a child it starts.
std::uint64_t status_mask(const std::string& status, const std::string& key) {
  const std::size_t at = status.find(key + ":\t");
  if (at == std::string::npos) return ~std::uint64_t{0};
  constexpr std::uint64_t standard = (std::uint64_t{1} << 31) - 1;
  return std::stoull(status.substr(at + key.size() + 2, 16), nullptr, 16) & standard;
}

std::uint64_t signal_bit(int sig) { return std::uint64_t{1} << (sig - 1); }

// A run started with a stop signal ignored, as nohup or a script's background job starts it, makes its
// whole video through that signal, and its encoder ignores what the run was given ignored, and SIGTTOU
// (and blocks what it was given blocked); the stop signals that were not ignored still stop it.
TEST(ReplayVideoExe, ASignalIgnoredAtTheStartStaysIgnored) {
  struct Case {
    int ignored;
    int sent;
    std::string sent_name;
  };
  const std::vector<Case> cases{{SIGHUP, SIGHUP, "SIGHUP"},
                                {SIGINT, SIGINT, "SIGINT"},
                                {SIGHUP, SIGTERM, "SIGTERM"},
                                // Ignored by the run for its pipe as well, and given on as it came.
                                {SIGPIPE, SIGTERM, "SIGTERM"}};
  // What the run is given besides, which its encoder gets too.
  const std::string own = testing::file_bytes("/proc/self/status");
  for (const Case& c : cases) {
    const std::string& name = c.sent_name;
    TempFolder home;
    // The real ffmpeg, once the signal has been sent. The shell reads its own status with its builtins:
    // while it waits for a child it blocks every signal.
    stage_signalled_video(home,
                          "while read -r line; do case $line in Sig*) echo \"$line\";; esac; done < /proc/$$/status"
                          " > \"$HOME/encoder.sig\"\necho $$ > \"$HOME/encoder.pid\"\n"
                          "while [ ! -e \"$HOME/sent\" ]; do sleep 0.01; done\nexec ffmpeg \"$@\"");
    const testing::StartedProgram program = testing::start_program(
        {"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path,
        {{"WD_FFMPEG", (home.path / "encoder").string()}}, {c.ignored});
    const int encoder = written_encoder_pid(home);
    ASSERT_GT(encoder, 0) << name;
    ::kill(program.pid, c.sent);
    write_file(home.path / "sent", "");
    const ProgramResult r = testing::wait_program(program, 60.0);
    const std::vector<std::string> files{"encoder", "encoder.pid", "encoder.sig", "out.mp4", "play.rec", "sent"};
    if (c.sent == c.ignored) {
      expect_ended(r, 0);
      EXPECT_EQ(r.out, video_lines("wrote", "out.mp4", 29, 3)) << name;
      EXPECT_EQ(probe(home.path / "out.mp4").frames, "29") << name;
    } else {
      expect_stopped_by(r, c.sent, name, home, encoder);
    }
    EXPECT_EQ(own_files(home), files) << name;
    const std::string encoder_status = testing::file_bytes(home.path / "encoder.sig");
    EXPECT_EQ(status_mask(encoder_status, "SigIgn"),
              status_mask(own, "SigIgn") | signal_bit(c.ignored) | signal_bit(SIGTTOU))
        << name;
    EXPECT_EQ(status_mask(encoder_status, "SigBlk"), status_mask(own, "SigBlk")) << name;
  }
}

// A process's state letter and process group, from /proc/PID/stat ("PID (NAME) S PPID PGRP ...", the
// name in parentheses may hold anything).
struct ProcessState {
  char state = '?';
  int group = -1;
};

ProcessState process_state(int pid) {
  const std::string stat = testing::file_bytes(fmt::format("/proc/{}/stat", pid));
  ProcessState s;
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return s;
  std::istringstream fields(stat.substr(name_end + 1));
  int parent = 0;
  fields >> s.state >> parent >> s.group;
  return s;
}

// The process runs the real ffmpeg, and ffmpeg has put in its own handlers of SIGINT and SIGTERM.
bool ffmpeg_catches_its_signals(int pid) {
  std::error_code ec;
  if (fs::read_symlink(fmt::format("/proc/{}/exe", pid), ec).filename() != "ffmpeg") return false;
  const std::uint64_t caught = status_mask(testing::file_bytes(fmt::format("/proc/{}/status", pid)), "SigCgt");
  const std::uint64_t wanted = signal_bit(SIGINT) | signal_bit(SIGTERM);
  return (caught & wanted) == wanted;
}

// A terminal's Ctrl-C, Ctrl-Z and the like go to its whole foreground process group. The encoder runs in
// a group of its own, so the run alone hears them and decides: a signal it was started ignoring leaves
// the video to finish whole, a handled one stops it as a signal to the run alone does, and a stop of the
// group lets the video finish once the group is continued. The real ffmpeg catches SIGINT and SIGTERM
// whatever it was given; it is held stopped while the signals come, so that they land mid-video.
TEST(ReplayVideoExe, SignalsToTheWholeGroupReachTheRunAlone) {
  struct Case {
    std::string label;
    std::vector<int> ignored;
    std::vector<int> sent;  // to the group, in turn; each SIGTSTP waits until the run has stopped
    std::string stopped_by;  // the signal that stops the video, else none
  };
  const std::vector<Case> cases{
      {"SIGINT ignored", {SIGINT}, {SIGINT}, ""},
      {"SIGTERM ignored", {SIGTERM}, {SIGTERM}, ""},
      {"SIGINT handled", {}, {SIGINT}, "SIGINT"},
      {"SIGTSTP then SIGCONT", {}, {SIGTSTP, SIGCONT}, ""},
  };
  for (const Case& c : cases) {
    const std::string& label = c.label;
    TempFolder home;
    stage_signalled_video(home, "echo $$ > \"$HOME/encoder.pid\"\nexec ffmpeg \"$@\"");
    const testing::StartedProgram program = testing::start_program(
        {"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path,
        {{"WD_FFMPEG", (home.path / "encoder").string()}}, c.ignored, testing::ProcessGroup::Own);
    const int group = program.pid;
    const int encoder = written_encoder_pid(home);
    ASSERT_GT(encoder, 0) << label;
    const bool held = wait_until([&] { return ffmpeg_catches_its_signals(encoder); }) &&
                      ::kill(encoder, SIGSTOP) == 0 && wait_until([&] { return process_state(encoder).state == 'T'; });
    EXPECT_TRUE(held) << label;
    EXPECT_EQ(process_state(encoder).group, encoder) << label;
    EXPECT_EQ(process_state(program.pid).group, group) << label;
    EXPECT_NE(status_mask(testing::file_bytes(fmt::format("/proc/{}/status", encoder)), "SigIgn") &
                  signal_bit(SIGTTOU),
              0u)
        << label;
    for (const int sig : c.sent) {
      ::kill(-group, sig);
      if (sig == SIGTSTP) {
        EXPECT_TRUE(wait_until([&] { return process_state(program.pid).state == 'T'; })) << label;
      }
    }
    if (c.stopped_by.empty()) ::kill(encoder, SIGCONT);
    const ProgramResult r = testing::wait_program(program, 60.0);
    if (c.stopped_by.empty()) {
      expect_ended(r, 0);
      EXPECT_EQ(r.out, video_lines("wrote", "out.mp4", 29, 3)) << label;
      EXPECT_EQ(probe(home.path / "out.mp4").frames, "29") << label;
    } else {
      expect_stopped_by(r, c.sent.front(), c.stopped_by, home, encoder);
      EXPECT_EQ(r.out, "play.rec: 4.0 s of play\n") << label;
    }
    EXPECT_EQ(own_files(home), (std::vector<std::string>{"encoder", "encoder.pid", "out.mp4", "play.rec"})) << label;
    // Killed with the run, a held encoder would stay stopped.
    if (r.timed_out && !process_gone(encoder)) ::kill(encoder, SIGKILL);
  }
}

// The video goes where a link at the output points, through a chain of links, and the links stay.
TEST(ReplayVideoExe, ALinkedOutputGetsTheVideoWhereItPoints) {
  struct Case {
    std::string made;  // the file the chain ends at
    bool standing;     // a file is there already
  };
  const std::vector<Case> cases{{"clips/real.mp4", true}, {"clips/made.mp4", false}};
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    fs::create_directories(home.path / "clips");
    fs::create_directories(home.path / "hops");
    if (c.standing) write_file(home.path / c.made, "an old file\n");
    // An absolute link to a relative one, which counts from its own folder.
    fs::create_symlink(home.path / "hops" / "hop.mp4", home.path / "out.mp4");
    fs::create_symlink(fs::path("..") / c.made, home.path / "hops" / "hop.mp4");
    const ProgramResult r =
        run_program({"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, video_lines("wrote", "out.mp4", 29, 3));
    ASSERT_TRUE(fs::is_symlink(home.path / "out.mp4")) << c.made;
    EXPECT_EQ(fs::read_symlink(home.path / "out.mp4"), home.path / "hops" / "hop.mp4");
    EXPECT_EQ(fs::read_symlink(home.path / "hops" / "hop.mp4"), fs::path("..") / c.made);
    EXPECT_EQ(probe(home.path / c.made).frames, "29") << c.made;
    // Nothing else is in any of the folders.
    EXPECT_EQ(names_in(home.path), (std::vector<std::string>{"Downloads", "clips", "hops", "out.mp4", "play.rec"}));
    EXPECT_EQ(names_in(home.path / "clips"), std::vector<std::string>{fs::path(c.made).filename().string()});
    EXPECT_EQ(names_in(home.path / "hops"), std::vector<std::string>{"hop.mp4"});
  }
}

// A finished video whose rename fails is kept under a visible name that replaces nothing.
TEST(ReplayVideoExe, AFinishedVideoThatCantTakeItsPlaceIsKept) {
  struct Case {
    std::vector<std::string> standing;  // files beside the output before the run
    std::string kept;
  };
  const std::vector<Case> cases{{{}, "out.new.mp4"}, {{"out.new.mp4"}, "out.new-2.mp4"}};
  for (const Case& c : cases) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    write_file(home.path / "out.mp4", "an old file\n");
    for (const std::string& f : c.standing) write_file(home.path / f, "kept before\n");
    // It writes all it read, then puts a folder with a file in it where the output was, as another
    // program could while the video was made: no rename can replace that.
    write_program(home.path / "encoder",
                  "for out; do :; done\ncat > \"$out\"\nrm \"$HOME/out.mp4\"\nmkdir \"$HOME/out.mp4\"\n"
                  "echo x > \"$HOME/out.mp4/x\"");
    const ProgramResult r =
        run_program({"--replay", "play.rec", "--video", "out.mp4", "--size", "64x32", "--to", "1"}, home.path,
                    {{"WD_FFMPEG", (home.path / "encoder").string()}});
    expect_ended(r, 1);
    EXPECT_EQ(r.out, "play.rec: 4.0 s of play\n");
    EXPECT_EQ(last_err_line(r),
              fmt::format("fatal: can't write out.mp4: Is a directory; the finished video is kept as {}\n", c.kept));
    EXPECT_EQ(testing::file_bytes(home.path / c.kept).size(), std::size_t{29} * 64 * 32 * 4) << c.kept;
    for (const std::string& f : c.standing) EXPECT_EQ(testing::file_bytes(home.path / f), "kept before\n");
    std::vector<std::string> files{"encoder", "out.mp4/x", "play.rec", c.kept};
    files.insert(files.end(), c.standing.begin(), c.standing.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(own_files(home), files);
  }
}

// An output name near the longest a folder takes still makes its video: the encoder's own file beside
// it keeps to the limit.
TEST(ReplayVideoExe, ALongOutputNameMakesItsVideo) {
  const std::vector<std::string> names{std::string(240, 'v') + ".mp4", std::string(251, 'w') + ".mp4"};
  for (const std::string& name : names) {
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    const ProgramResult r =
        run_program({"--replay", "play.rec", "--video", name, "--size", "64x32", "--to", "1"}, home.path);
    expect_ended(r, 0);
    EXPECT_EQ(r.out, video_lines("wrote", name, 29, 3));
    EXPECT_EQ(probe(home.path / name).frames, "29") << name.size();
    EXPECT_EQ(own_files(home), (std::vector<std::string>{"play.rec", name})) << name.size();
  }
}

// How another user replaces the new entry a run made in a folder anyone may write in.
enum class Swap : std::uint8_t { ALink, ThePlayersFolder };
// How the run goes on once the entry is replaced.
enum class RunEnd : std::uint8_t { Encoded, EncoderFails, Stopped };

// Done as the other user: the entry in `shared` that was not there before the run is replaced. A file
// is removed and a link to the player's file put at its name; a folder is moved away to "moved" and a
// link to the player's folder, or the player's own empty folder "empty" from beside it, put at its
// name. What it did, as "file NAME" or "folder NAME", else what went wrong.
std::string swap_the_new_entry(const fs::path& shared, const fs::path& players, Swap swap) {
  for (const fs::directory_entry& e : fs::directory_iterator(shared)) {
    const std::string name = e.path().filename().string();
    if (name == "out.mp4" || name == "empty") continue;
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) return "can't look at " + name;
    if (!S_ISDIR(st.st_mode)) {
      if (::unlink(e.path().c_str()) != 0) return fmt::format("can't remove {}: {}", name, std::strerror(errno));
      if (::symlink((players / "mine.txt").c_str(), e.path().c_str()) != 0) return "can't link " + name;
      return "file " + name;
    }
    if (::rename(e.path().c_str(), (shared / "moved").c_str()) != 0) {
      return fmt::format("can't move {}: {}", name, std::strerror(errno));
    }
    const int put = swap == Swap::ALink ? ::symlink((players / "mine").c_str(), e.path().c_str())
                                        : ::rename((shared / "empty").c_str(), e.path().c_str());
    if (put != 0) return fmt::format("can't put anything at {}: {}", name, std::strerror(errno));
    return "folder " + name;
  }
  return "nothing new";
}

// The one line the encoder writes into the FIFO once it is about to run; empty when none comes.
std::string line_from_fifo(int fd) {
  std::string text;
  while (!text.ends_with('\n')) {
    // A deadline only against a hang: the line comes when the encoder has started.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) <= 0) return text;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) return text;
    text.push_back(c);
  }
  return text;
}

// A folder that any user may write in, and that is not sticky, holds the output: another user (uid
// 65534) who watches it replaces whatever the run made there while the encoder has not yet opened its
// file, with a link to the player's own file or folder outside it, or with the player's own empty
// folder from beside it. The player's files stay byte for byte, the run either makes its video at the
// output or fails as any failed video does, nothing of the other user's or the player's is removed, and
// the run says what it found. The encoder is a stand-in that says through one FIFO that it is about to
// run and reads from another the program it then runs (the real ffmpeg, or one that fails).
TEST(ReplayVideoExe, AnotherUsersSwapInASharedFolderTouchesNoFileOfThePlayers) {
  WD_SKIP_UNLESS_ROOT("run a process as another user");
  struct Case {
    std::string label;
    Swap swap;
    RunEnd end;
  };
  const std::vector<Case> cases{
      {"a link, then the video", Swap::ALink, RunEnd::Encoded},
      {"a link, then a failing encoder", Swap::ALink, RunEnd::EncoderFails},
      {"a link, then SIGTERM", Swap::ALink, RunEnd::Stopped},
      {"the player's folder, then the video", Swap::ThePlayersFolder, RunEnd::Encoded},
      {"the player's folder, then SIGTERM", Swap::ThePlayersFolder, RunEnd::Stopped},
  };
  const std::string mine = "the player's own file\n";
  const std::string inside = "a file in the player's folder\n";
  for (const Case& c : cases) {
    const std::string& label = c.label;
    TempFolder home;
    make_home(home);
    write_file(home.path / "play.rec", recorded().text);
    write_file(home.path / "mine.txt", mine);
    fs::create_directory(home.path / "mine");
    write_file(home.path / "mine" / "inside.txt", inside);
    const fs::path shared = home.path / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(0777));
    write_file(shared / "out.mp4", "an old file\n");
    fs::create_directory(shared / "empty");
    const std::uint64_t empty_folder = inode_of(shared / "empty");
    ASSERT_EQ(::mkfifo((home.path / "ready").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((home.path / "go").c_str(), 0600), 0);
    write_program(home.path / "encoder", "echo ready > \"$HOME/ready\"\nread program < \"$HOME/go\"\nexec \"$program\" \"$@\"");
    const int ready = ::open((home.path / "ready").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ready, 0);
    const testing::StartedProgram program = testing::start_program(
        {"--replay", "play.rec", "--video", "shared/out.mp4", "--size", "64x32", "--to", "1"}, home.path,
        {{"WD_FFMPEG", (home.path / "encoder").string()}});
    const std::string said = line_from_fifo(ready);
    ::close(ready);
    EXPECT_EQ(said, "ready\n") << label;
    const std::string swapped =
        test::as_other_user([&] { return swap_the_new_entry(shared, home.path, c.swap); });
    EXPECT_TRUE(swapped.starts_with("file ") || swapped.starts_with("folder ")) << label << ": " << swapped;
    if (c.end == RunEnd::Stopped) {
      ::kill(program.pid, SIGTERM);
    } else {
      const int go = ::open((home.path / "go").c_str(), O_WRONLY | O_CLOEXEC);
      const std::string word = c.end == RunEnd::Encoded ? "ffmpeg\n" : "false\n";
      EXPECT_EQ(::write(go, word.data(), word.size()), static_cast<ssize_t>(word.size())) << label;
      ::close(go);
    }
    const ProgramResult r = testing::wait_program(program, 60.0);
    // Whatever the run did, the player's own are as they were: compared whole, not printed, as a video
    // in their place would flood the log.
    const std::string now_mine = testing::file_bytes(home.path / "mine.txt");
    EXPECT_TRUE(now_mine == mine) << label << ": mine.txt now has " << now_mine.size() << " bytes";
    EXPECT_EQ(names_in(home.path / "mine"), std::vector<std::string>{"inside.txt"}) << label;
    EXPECT_EQ(testing::file_bytes(home.path / "mine" / "inside.txt"), inside) << label;
    if (c.end == RunEnd::Encoded) {
      expect_ended(r, 0);
      EXPECT_EQ(r.out, video_lines("wrote", "shared/out.mp4", 29, 3)) << label;
      EXPECT_FALSE(fs::is_symlink(shared / "out.mp4")) << label;
      EXPECT_EQ(probe(shared / "out.mp4").frames, "29") << label;
    } else {
      const std::string line = c.end == RunEnd::Stopped
                                   ? "fatal: stopped by SIGTERM; shared/out.mp4 was left as it was\n"
                                   : "fatal: write to ffmpeg: Broken pipe; ffmpeg ended with exit code 1; "
                                     "shared/out.mp4 was left as it was\n";
      EXPECT_FALSE(r.timed_out) << label;
      EXPECT_EQ(r.signal, c.end == RunEnd::Stopped ? SIGTERM : 0) << label;
      EXPECT_EQ(r.status, c.end == RunEnd::Stopped ? -1 : 1) << label;
      EXPECT_EQ(r.out, "play.rec: 4.0 s of play\n") << label;
      EXPECT_EQ(last_err_line(r), line) << label;
      EXPECT_EQ(testing::file_bytes(shared / "out.mp4"), "an old file\n") << label;
    }
    if (!swapped.starts_with("folder ")) continue;
    // The run's folder, moved away, is left with nothing in it; what now stands at its name is left as
    // the other user put it, and the run says it found its folder gone.
    const std::string name = swapped.substr(std::string_view("folder ").size());
    EXPECT_EQ(names_in(shared / "moved"), std::vector<std::string>{}) << label;
    if (c.swap == Swap::ALink) {
      EXPECT_EQ(fs::read_symlink(shared / name), home.path / "mine") << label;
      EXPECT_EQ(names_in(shared), (std::vector<std::string>{name, "empty", "moved", "out.mp4"})) << label;
    } else {
      EXPECT_EQ(inode_of(shared / name), empty_folder) << label;
      if (fs::is_directory(shared / name)) {
        EXPECT_EQ(names_in(shared / name), std::vector<std::string>{}) << label;
      }
      EXPECT_EQ(names_in(shared), (std::vector<std::string>{name, "moved", "out.mp4"})) << label;
    }
    EXPECT_NE(r.err.find(fmt::format("shared/{} was moved or replaced while the video was made", name)),
              std::string::npos)
        << label << ": " << r.err;
  }
}

}  // namespace
}  // namespace wendle
