// The real program as a player hears it: a new village under its own X server, with SDL's disk driver
// standing in for the sound card. The driver writes whatever the output callback gives it, raw and
// without a header, in the configuration the device granted, which the game names in its log.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "modes/run_program.h"
#include "sound/wav.h"
#include "support/x11_close.h"
#include "support/xserver.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The configuration of the game's "audio: {channels} ch, {rate} Hz, {format}" line.
struct Granted {
  int channels = 0;
  int rate = 0;
  std::string format;
};

std::vector<Granted> granted_lines(const std::string& log) {
  static const std::regex line(R"(wendle::audio\] audio: (\d+) ch, (\d+) Hz, (\w+)\n)");
  std::vector<Granted> found;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    found.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), (*it)[3]});
  }
  return found;
}

// The file's samples scaled to -1..1, and the magnitude at which that format clips.
struct Played {
  std::vector<float> samples;
  float full_scale = 1.0f;
  bool whole_frames = false;
};

template <typename T, typename Scale>
std::vector<float> scaled(const std::string& bytes, Scale scale) {
  std::vector<T> raw(bytes.size() / sizeof(T));
  std::memcpy(raw.data(), bytes.data(), raw.size() * sizeof(T));
  std::vector<float> out(raw.size());
  std::transform(raw.begin(), raw.end(), out.begin(), scale);
  return out;
}

std::optional<Played> read_played(const std::string& bytes, const Granted& g) {
  Played p;
  std::size_t sample_bytes = 0;
  if (g.format == "f32") {
    p.samples = scaled<float>(bytes, [](float x) { return x; });
    sample_bytes = 4;
  } else if (g.format == "i32") {
    p.samples = scaled<std::int32_t>(bytes, [](std::int32_t x) { return static_cast<float>(x / 2147483648.0); });
    p.full_scale = static_cast<float>(2147483647.0 / 2147483648.0);
    sample_bytes = 4;
  } else if (g.format == "i16") {
    p.samples = scaled<std::int16_t>(bytes, [](std::int16_t x) { return static_cast<float>(x) / 32768.0f; });
    p.full_scale = 32767.0f / 32768.0f;
    sample_bytes = 2;
  } else if (g.format == "u16") {
    p.samples = scaled<std::uint16_t>(bytes,
                                      [](std::uint16_t x) { return (static_cast<float>(x) - 32768.0f) / 32768.0f; });
    p.full_scale = 32767.0f / 32768.0f;
    sample_bytes = 2;
  } else {
    return std::nullopt;
  }
  p.whole_frames = g.channels > 0 && bytes.size() % (sample_bytes * static_cast<std::size_t>(g.channels)) == 0;
  return p;
}

// One mono track for a reviewer's ears: the channels averaged.
std::vector<float> mono(const std::vector<float>& samples, int channels) {
  const auto n = static_cast<std::size_t>(channels);
  std::vector<float> out(samples.size() / n);
  for (std::size_t f = 0; f < out.size(); ++f) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < n; ++c) sum += samples[f * n + c];
    out[f] = sum / static_cast<float>(channels);
  }
  return out;
}

using test::xdotool;

// A few seconds of a new village's day through the disk driver, a tap on the world among them: the
// file holds that sound in the configuration the game opened, above a whisper, never clipping, and
// about as long as the stream was open.
TEST(SoundEndToEnd, ANewVillagesDayIsHeardOnTheDiskDriver) {
  const testing::TempFolder home;
  const testing::TempFolder recording;
  const fs::path disk_file = recording.path / "played.raw";
  test::XvfbServer xvfb;  // before the game: it ends after it
  ASSERT_TRUE(xvfb.start(280)) << "cannot start Xvfb";
  std::future<testing::ProgramResult> game = std::async(std::launch::async, [&] {
    return testing::run_program({"--fresh"}, home.path,
                                {{"SDL_AUDIODRIVER", "disk"},
                                 {"SDL_DISKAUDIOFILE", disk_file.string()},
                                 {"SPDLOG_LEVEL", "warn,durivov_wendle=info,wendle::audio=info"},
                                 {"SPDLOG_COLOR", "never"}},
                                120.0);
  });
  // The driver makes its file when the stream opens, on the first frame that wants sound. Only then
  // is xdotool run (the game has long been forked): a pipe of ours open while the game is forked
  // would be inherited, and never end.
  const bool opened = test::wait_for([&] { return fs::exists(disk_file); }, 60.0);
  const Clock::time_point open_seen = Clock::now();
  unsigned long window = 0;
  const bool shown = test::wait_for(
      [&] {
        window = std::strtoul(xdotool({"search", "--name", "^Durivov Wendle$"}).c_str(), nullptr, 10);
        return window != 0;
      },
      30.0);
  if (shown && opened) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Open grass right of the founders, clear of the top bar and the tab buttons.
    const std::string w = std::to_string(window);
    xdotool({"mousemove", "--window", w, "1000", "250"});
    xdotool({"click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }
  if (shown) {
    EXPECT_TRUE(test::send_close_request(xvfb.display, window));
  }
  const testing::ProgramResult r = game.get();
  const double open_secs = std::chrono::duration<double>(Clock::now() - open_seen).count();
  ASSERT_TRUE(opened) << "no sound stream opened\n" << r.err;
  ASSERT_TRUE(shown) << "the game window did not appear\n" << r.err;
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find(" warn wendle::audio"), std::string::npos) << r.err;

  const std::vector<Granted> granted = granted_lines(r.err);
  ASSERT_EQ(granted.size(), 1u) << "one stream, opened once\n" << r.err;
  const Granted& g = granted[0];
  const std::optional<Played> played = read_played(testing::file_bytes(disk_file), g);
  ASSERT_TRUE(played.has_value()) << "a sample format the game does not write: " << g.format;
  EXPECT_TRUE(played->whole_frames);
  ASSERT_FALSE(played->samples.empty());

  double sum_sq = 0.0;
  float peak = 0.0f;
  for (const float s : played->samples) {
    sum_sq += static_cast<double>(s) * static_cast<double>(s);
    peak = std::max(peak, std::abs(s));  // NaN never raises it; the RMS catches it
  }
  const double rms = std::sqrt(sum_sq / static_cast<double>(played->samples.size()));
  const double seconds = static_cast<double>(played->samples.size()) / g.channels / g.rate;
  EXPECT_TRUE(testing::write_wav(testing::sound_output_dir() / "game_end_to_end.wav", mono(played->samples, g.channels),
                                 static_cast<std::uint32_t>(g.rate)));
  fmt::print("played {:.2f} s of sound in {:.2f} s: rms {:.4f}, peak {:.4f}\n", seconds, open_secs, rms, peak);
  // A new village's day, its ambience and the Hearth's fire, measures about 0.04 rms, peaks 0.27.
  ASSERT_TRUE(std::isfinite(rms)) << "a sample is not a number";
  EXPECT_GT(rms, 0.005) << "the game is silent";
  EXPECT_GT(peak, 0.02f) << "the game is silent";
  EXPECT_LT(peak, played->full_scale) << "the sound clips";
  // The stream stays open from its first frame to the close, and the driver keeps about real time.
  EXPECT_GT(seconds, open_secs / 2.0);
  EXPECT_LT(seconds, open_secs * 2.0);
}

}  // namespace
}  // namespace wendle
