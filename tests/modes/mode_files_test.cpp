// The file-writing modes: a scenario save that imports, and the four tunes as WAV files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "shell/modes/mode_files.h"
#include "shell/modes/scenario.h"
#include "sim/save/save.h"
#include "sim/save/save_files.h"
#include "sound/music/synth.h"
#include "support/captured_output.h"
#include "support/death.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The text must not be empty and must end with a newline, or the size arithmetic wraps or the last
// character is lost. For "a\nbc\n", `end` is 4 and `start` is 1, so two characters from index 2
// are returned: "bc". A text of one line has no earlier newline and starts at 0.
std::string last_line(const std::string& text) {
  const std::size_t end = text.size() - 1;  // the final newline
  const std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// A path that cannot be made even by root: its folder is a regular file.
fs::path under_a_file(const testing::TempFolder& dir, const char* name) {
  // The temporary stream closes at the end of this statement, so the file exists before its path
  // is used as a folder.
  std::ofstream(dir.path / "plain") << "a file, not a folder";
  return dir.path / "plain" / name;
}

TEST(WriteSave, TheDemoVillageImportsUnderItsName) {
  testing::TempFolder dir;
  const fs::path file = dir.path / "out" / "village.wdsave";
  fs::create_directory(file.parent_path());  // a player's file is never given a folder
  test::capture_stdout();
  run_write_save_mode(CommandLine{{"--write-save", file.string(), "--seed", "7"}}, 7);
  EXPECT_EQ(test::captured_stdout(), "wrote " + file.string() + "\n");

  const std::string text = testing::file_bytes(file);
  EXPECT_EQ(last_line(text), "wendle_name village");
  const auto parsed = parse_save(text);
  ASSERT_TRUE(std::holds_alternative<ParsedSave>(parsed)) << std::get<std::string>(parsed);
  // The time of saving differs from run to run, so it is taken from the file itself. With it, the
  // expected text can be rebuilt and compared whole.
  const double saved_at = std::get<ParsedSave>(parsed).saved_at;
  EXPECT_EQ(text, save_text_at(build_scenario(7, "village"), saved_at) + "wendle_name village\n");

  // The import goes into another world, made from seed 1, whose save path lies in the test's own
  // folder.
  GameState game = new_world(1);
  game.save_path = dir.path / "saves" / "save.txt";
  import_save_file(game, file);
  const SlotIndex index = read_slots({}, *game.save_path);
  // The imported village is the second slot. Its file must match the written one byte for byte,
  // name line included.
  ASSERT_EQ(index.slots.size(), 2u);
  EXPECT_EQ(index.slots[1].name, "village");
  EXPECT_EQ(testing::file_bytes(slot_file_path(*game.save_path, index.slots[1].id)), text);
}

TEST(WriteSave, NamesTheScenarioAsGiven) {
  testing::TempFolder dir;
  const fs::path file = dir.path / "g.wdsave";
  test::capture_stdout();
  // The text is no scenario's name, yet the mode must still write a save and carry the text,
  // spaces included, into the name line.
  run_write_save_mode(CommandLine{{"--scenario", "Not A World", "--write-save", file.string()}}, 3);
  test::captured_stdout();
  const std::string text = testing::file_bytes(file);
  EXPECT_EQ(last_line(text), "wendle_name Not A World");
  EXPECT_EQ(testing::files_under(dir.path), std::vector<std::string>{"g.wdsave"});
}

TEST(WriteSave, UnwritableFileStops) {
  testing::TempFolder dir;
  const fs::path file = under_a_file(dir, "x.wdsave");
  WD_EXPECT_EXIT(run_write_save_mode(CommandLine{{"--write-save", file.string()}}, 3), 1,
                 "^fatal: write save: ");
}

TEST(MusicWav, SampleConversion) {
  EXPECT_EQ(wav_sample(0.0f), 0);
  // The expected values fit 32000 * tanh(x): tanh(1) is 0.76159, which gives 24371. Loud input
  // therefore levels off at 32000 and cannot wrap a 16-bit sample.
  EXPECT_EQ(wav_sample(1.0f), 24371);
  EXPECT_EQ(wav_sample(-1.0f), -24371);
  EXPECT_EQ(wav_sample(100.0f), 32000);
  EXPECT_EQ(wav_sample(-1e30f), -32000);
  // Converting NaN to an integer is undefined in C++, so it needs a defined result, silence.
  EXPECT_EQ(wav_sample(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MusicWav, HeaderBytes) {
  const std::vector<float> samples{0.0f, 1.0f, -1.0f};
  const std::string bytes = wav_bytes(samples, 44100);
  // Three 16-bit samples are 6 bytes of data, and the RIFF size is 36 + 6 = 42, or 0x2a. The byte
  // rate is 44100 * 2 = 88200. The length of 44 is given because the literal holds zero bytes.
  const std::string header("RIFF\x2a\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\x06\0\0\0",
                           44);
  EXPECT_EQ(bytes.substr(0, 44), header);
  // Samples are little-endian: 24371 is 0x5F33 and -24371 is 0xA0CD.
  EXPECT_EQ(bytes.substr(44), std::string("\0\0\x33\x5f\xcd\xa0", 6));
}

TEST(MusicWav, ChunkedRenderingIsOneLongRender) {
  std::vector<float> whole(wav_samples, 0.0f);
  MusicCursor cursor{2, 0, 44100.0f};
  music_render(cursor, whole);
  // The floats are compared exactly, so any state lost or restarted between chunks shows up here.
  EXPECT_EQ(render_tune_samples(2), whole);
}

// Asks the ffprobe program about the first audio stream. If it cannot be run the result is empty,
// and the caller's comparison fails. The quotes keep a file name with spaces as one argument.
std::string ffprobe_line(const fs::path& file) {
  const std::string command = "ffprobe -v error -select_streams a:0 -count_packets -show_entries "
                              "stream=sample_rate,channels,bits_per_sample,duration_ts -of csv=p=0 '" +
                              file.string() + "'";
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    ::pclose(pipe);
  }
  return out;
}

// Kept in name order, because the tests compare this list as a whole with the files found in a
// folder.
const std::vector<std::string> tune_files{"1 - Buckeye Hoedown.wav", "2 - Firefly Waltz.wav", "3 - Bubble Bop.wav",
                                          "4 - Sunny Shuffle.wav"};

// What a run that wrote every tune into `dir` says.
std::string wrote_every_tune(const fs::path& dir) {
  std::string lines;
  for (const std::string& n : tune_files) lines += "wrote " + (dir / n).string() + "\n";
  return lines;
}

// Left in the test output folder for a person to listen to.
TEST(MusicWav, FourTunesOfThirtySeconds) {
  const fs::path dir = fs::path(WD_TEST_OUTPUT_DIR) / "music-wav";
  // The output stays after a run, so an older one must go first or its files would be listed with
  // the new ones.
  fs::remove_all(dir);
  test::capture_stdout();
  run_music_wav_mode(CommandLine{{"--music-wav", dir.string()}}, 0);
  const std::string out = test::captured_stdout();
  const std::vector<std::string>& names = tune_files;
  EXPECT_EQ(out, wrote_every_tune(dir));
  EXPECT_EQ(testing::files_under(dir), names);
  const std::string tune_header(
      "\x52\x49\x46\x46\x14\x60\x28\x00\x57\x41\x56\x45\x66\x6d\x74\x20\x10\x00\x00\x00\x01\x00"
      "\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00\x64\x61\x74\x61\xf0\x5f\x28\x00",
      44);
  for (const std::string& n : names) {
    const std::string bytes = testing::file_bytes(dir / n);
    // 30 seconds at 44100 samples of 2 bytes, plus the 44-byte header. A wrong size ends the test
    // here, before the samples are read.
    ASSERT_EQ(bytes.size(), 2646044u) << n;
    EXPECT_EQ(bytes.substr(0, 44), tune_header)         << n;
    bool any_sound = false;
    int peak = 0;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
      // The low byte comes first. Without the casts to unsigned char, a byte of 0x80 or more could
      // be sign-extended and spoil the other half.
      const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
      any_sound = any_sound || s != 0;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_TRUE(any_sound) << n;
    EXPECT_LE(peak, 32000) << n;
    // The last field is the length in samples: 30 * 44100 = 1323000.
    EXPECT_EQ(ffprobe_line(dir / n), "44100,1,16,1323000\n") << n;
  }
}

// The player's own link as the folder (to where they keep their music, say) is followed: the tunes go
// where it leads, and the link stays.
TEST(MusicWav, ThePlayersOwnLinkAsTheFolderIsFollowed) {
  testing::TempFolder dir;
  const fs::path music = dir.path / "music";
  const fs::path link = dir.path / "tunes";
  const fs::path lines = dir.path / "lines.txt";
  fs::create_directory(music);
  // The link's target is relative, so it is resolved from the folder that holds the link.
  fs::create_directory_symlink("music", link);
  // The printed lines go to a file so that they can be checked afterwards. Status 3 sets a failed
  // redirection apart from the expected 0, and std::exit, unlike _Exit, flushes stdout so that the
  // lines reach the file.
  WD_EXPECT_EXIT(
      {
        if (std::freopen(lines.c_str(), "w", stdout) == nullptr) std::_Exit(3);
        run_music_wav_mode(CommandLine{{"--music-wav", link.string()}}, 0);
        std::exit(0);
      },
      0, "^$");
  // The lines name the path the player gave, through the link, and not the folder it leads to.
  EXPECT_EQ(testing::file_bytes(lines), wrote_every_tune(link));
  EXPECT_EQ(testing::files_under(music), tune_files);
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(MusicWav, UnwritableFolderFailsAfterEveryLine) {
  testing::TempFolder dir;
  const fs::path bad = under_a_file(dir, "tunes");
  // The count of 4 shows that a tune that fails does not stop the ones after it.
  WD_EXPECT_EXIT(run_music_wav_mode(CommandLine{{"--music-wav", bad.string()}}, 0), 1,
                 "^fatal: 4 of 4 tunes not written\n$");
}

}  // namespace
}  // namespace wendle
