#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "sound/output.h"
#include "support/captured_output.h"
#include "support/removed_at_end.h"

namespace wendle {
namespace {

// The Info line is logged only when the filter lets it through; the logger reads this once.
const bool log_filter_set = [] {
  setenv("SPDLOG_LEVEL", "warn,wendle::audio=info", 1);
  setenv("SPDLOG_COLOR", "never", 1);
  return true;
}();

int count_of(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(SampleConversion, SaturatesTruncatesAndSilencesNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float x;
    std::int16_t i16;
    std::uint16_t u16;
    std::int32_t i32;
  } cases[] = {
      {1.0f, 32767, 65535, 2147483647},
      {-1.0f, -32768, 0, std::numeric_limits<std::int32_t>::min()},
      {0.0f, 0, 32768, 0},
      {nan, 0, 32768, 0},
      {1.5f, 32767, 65535, 2147483647},
      {-1.5f, -32768, 0, std::numeric_limits<std::int32_t>::min()},
      {0.5f, 16384, 49152, 1073741824},
      {-0.00002f, 0, 32768, -42949},
      {0.99999f, 32767, 65535, 2147462144},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sample_to_i16(c.x), c.i16) << c.x;
    EXPECT_EQ(sample_to_u16(c.x), c.u16) << c.x;
    EXPECT_EQ(sample_to_i32(c.x), c.i32) << c.x;
  }
}

TEST(SampleFormat, OurNamesAndTheFourWeWrite) {
  EXPECT_EQ(sample_format_name(AUDIO_S16SYS), "i16");
  EXPECT_EQ(sample_format_name(AUDIO_U16SYS), "u16");
  EXPECT_EQ(sample_format_name(AUDIO_S32SYS), "i32");
  EXPECT_EQ(sample_format_name(AUDIO_F32SYS), "f32");
  EXPECT_EQ(sample_format_name(AUDIO_U8), "u8");
  EXPECT_EQ(supported_sample_format(AUDIO_S16SYS), SampleFormat::I16);
  EXPECT_EQ(supported_sample_format(AUDIO_U16SYS), SampleFormat::U16);
  EXPECT_EQ(supported_sample_format(AUDIO_S32SYS), SampleFormat::I32);
  EXPECT_EQ(supported_sample_format(AUDIO_F32SYS), SampleFormat::F32);
  EXPECT_FALSE(supported_sample_format(AUDIO_U8));
  EXPECT_FALSE(supported_sample_format(AUDIO_S8));
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  EXPECT_EQ(sample_format_name(AUDIO_F32MSB), "f32be");
  EXPECT_FALSE(supported_sample_format(AUDIO_S16MSB));
#endif
}

// Every format SDL can report as the default device's, and what an opening asks for in its place: the
// device's own where a callback writes it, else f32, which SDL converts to the device's. The rows are
// a little-endian machine's, the only kind the game is built for.
struct DefaultFormat {
  const char* name;
  std::uint16_t reported;
  std::uint16_t requested;
};
constexpr DefaultFormat default_formats[] = {
    {"U8", AUDIO_U8, AUDIO_F32SYS},
    {"S8", AUDIO_S8, AUDIO_F32SYS},
    {"U16LSB", AUDIO_U16LSB, AUDIO_U16LSB},
    {"U16MSB", AUDIO_U16MSB, AUDIO_F32SYS},
    {"S16LSB", AUDIO_S16LSB, AUDIO_S16LSB},
    {"S16MSB", AUDIO_S16MSB, AUDIO_F32SYS},
    {"S32LSB", AUDIO_S32LSB, AUDIO_S32LSB},
    {"S32MSB", AUDIO_S32MSB, AUDIO_F32SYS},
    {"F32LSB", AUDIO_F32LSB, AUDIO_F32LSB},
    {"F32MSB", AUDIO_F32MSB, AUDIO_F32SYS},
};

// SDL may change the rate, the channels and the buffer size, never the format: what it grants is
// always what a callback writes.
TEST(StreamRequest, EveryDefaultFormatIsAskedForAsOneACallbackWrites) {
  constexpr int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                          SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
  for (const DefaultFormat& f : default_formats) {
    SCOPED_TRACE(f.name);
    const StreamRequest request = stream_request(DeviceConfig{44100, 6, f.reported});
    EXPECT_EQ(request.config.format, f.requested);
    EXPECT_TRUE(supported_sample_format(request.config.format));
    EXPECT_EQ(request.allowed_changes, allowed);
    EXPECT_EQ(request.config.rate, 44100);
    EXPECT_EQ(request.config.channels, 6);
  }
  // A device that can't tell its default, or tells nothing usable, is asked for 48 kHz stereo in f32.
  for (const StreamRequest& r : {stream_request(std::string("not supported")),
                                 stream_request(DeviceConfig{0, 2, AUDIO_S16SYS}),
                                 stream_request(DeviceConfig{44100, 0, AUDIO_S16SYS})}) {
    EXPECT_EQ(r.config.rate, 48000);
    EXPECT_EQ(r.config.channels, 2);
    EXPECT_EQ(r.config.format, AUDIO_F32SYS);
    EXPECT_EQ(r.allowed_changes, allowed);
  }
}

// A Mixer that plays a steady 0.5 on every frame.
MixerHandle steady_mixer() {
  MixerHandle h = new_mixer();
  Clip c;
  c.rate = 48000;
  c.samples.assign(48000, 0.5f);
  h->mixer.clips[15] = c;
  h->mixer.loops[0].gain = 1.0f;
  h->mixer.loops[0].target = 1.0f;
  h->mixer.master_gain = 1.0f;
  return h;
}

TEST(AudioCallback, RendersTheMixerIntoEachFormat) {
  CallbackState state{{}, steady_mixer(), 2};
  const float s = std::tanh(0.5f);
  std::vector<std::int16_t> i16(64);
  audio_callback_i16(state, i16);
  std::vector<std::uint16_t> u16(64);
  audio_callback_u16(state, u16);
  std::vector<std::int32_t> i32(64);
  audio_callback_i32(state, i32);
  std::vector<float> f32(64);
  audio_callback_f32(state, f32);
  for (std::size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(i16[i], sample_to_i16(s));
    EXPECT_EQ(u16[i], sample_to_u16(s));
    EXPECT_EQ(i32[i], sample_to_i32(s));
    EXPECT_EQ(f32[i], s);
  }
  // 4 buffers of 32 frames each.
  EXPECT_DOUBLE_EQ(state.mixer->mixer.loops[0].position, 128.0);
}

TEST(AudioCallback, BusyLockGivesSilenceWithoutWaiting) {
  CallbackState state{{}, steady_mixer(), 1};
  const std::lock_guard held(state.mixer->lock);
  std::vector<std::int16_t> i16(32, 7);
  audio_callback_i16(state, i16);
  std::vector<std::uint16_t> u16(32, 7);
  audio_callback_u16(state, u16);
  std::vector<float> f32(32, 7.0f);
  audio_callback_f32(state, f32);
  for (const auto v : i16) EXPECT_EQ(v, 0);
  for (const auto v : u16) EXPECT_EQ(v, 32768);
  for (const auto v : f32) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(state.mixer->mixer.loops[0].position, 0.0);  // nothing was rendered
}

// SDL's dummy driver plays whatever it is asked for but can't tell a default configuration, as a
// real device does; these stand for the device's answer.
std::variant<DeviceConfig, std::string> stereo_48k_float() { return DeviceConfig{48000, 2, AUDIO_F32SYS}; }
std::variant<DeviceConfig, std::string> mono_22k_i16() { return DeviceConfig{22050, 1, AUDIO_S16SYS}; }
// The default the next opening is told of, for a table of them.
DeviceConfig reported_default;
std::variant<DeviceConfig, std::string> the_reported_default() { return reported_default; }
std::variant<DeviceConfig, std::string> no_answer() { return std::string("the device is busy"); }

// Points SDL at another driver; the audio subsystem is started again by the next attempt.
void use_driver(const char* driver, const std::string& disk_file = "") {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", driver, 1);
  if (disk_file.empty()) {
    unsetenv("SDL_DISKAUDIOFILE");
  } else {
    setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
  }
}

// The device tests run on SDL's dummy driver (set for every test), on its disk driver, or on a driver
// that does not exist.
class OutputStream : public ::testing::Test {
 protected:
  void TearDown() override {
    output.stream.reset();
    use_driver("dummy");
  }
  SoundOutput output = [] {
    SoundOutput o{nullptr, std::nullopt, new_mixer()};
    o.query_config = stereo_48k_float;
    return o;
  }();
};

TEST_F(OutputStream, OpensTheDefaultDeviceAndFollowsItsRate) {
  output.mixer->mixer.output_rate = 1234.0f;
  output.mixer->mixer.loops[0].target = 1.0f;
  test::capture_stderr();
  ensure_audio_stream(output, 100.0);
  const std::string log = test::captured_stderr();
  ASSERT_TRUE(output.stream);
  EXPECT_EQ(count_of(log, "wendle::audio] audio: 2 ch, 48000 Hz, f32"), 1) << log;
  EXPECT_EQ(output.mixer->mixer.output_rate, 48000.0f);
  // SDL's thread renders the Mixer: the loops move on.
  for (int i = 0; i < 200; ++i) {
    {
      const std::lock_guard g(output.mixer->lock);
      if (output.mixer->mixer.loops[0].position > 0.0) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::lock_guard g(output.mixer->lock);
  EXPECT_GT(output.mixer->mixer.loops[0].position, 0.0);
  EXPECT_GT(output.mixer->mixer.loops[0].gain, 0.0f);
}

// Another default is followed in rate, channel count and sample format.
TEST_F(OutputStream, TakesTheDevicesOwnDefault) {
  output.query_config = mono_22k_i16;
  test::capture_stderr();
  ensure_audio_stream(output, 100.0);
  const std::string log = test::captured_stderr();
  ASSERT_TRUE(output.stream);
  EXPECT_EQ(count_of(log, "wendle::audio] audio: 1 ch, 22050 Hz, i16"), 1) << log;
  EXPECT_EQ(output.mixer->mixer.output_rate, 22050.0f);
  EXPECT_EQ(output.stream->callback.channels, 1u);
  EXPECT_EQ(output.stream->callback.format, SampleFormat::I16);
}

// Most of SDL's back ends can't tell a default (SDL's own answer on dummy and disk is "That operation
// is not supported"): the device is opened anyway, letting SDL change the rate and channels, and plays
// what it grants, at once and without a warning.
TEST_F(OutputStream, ADeviceThatCantTellItsDefaultOpensWithWhatItGrants) {
  const test::RemovedAtEnd removed = test::fresh_test_folder("wd_");
  const std::filesystem::path disk_file = removed.path / "output.raw";
  struct Case {
    const char* driver;
    DeviceConfigQuery query;
  };
  const Case cases[] = {{"dummy", sdl_default_config}, {"disk", sdl_default_config}, {"dummy", no_answer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    std::filesystem::remove(disk_file);
    use_driver(c.driver, disk_file.string());
    SoundOutput out{nullptr, std::nullopt, new_mixer()};
    out.query_config = c.query;
    test::capture_stderr();
    ensure_audio_stream(out, 0.0);
    const std::string log = test::captured_stderr();
    ASSERT_TRUE(out.stream) << log;
    EXPECT_EQ(count_of(log, "wendle::audio] audio: 2 ch, 48000 Hz, f32\n"), 1) << log;
    EXPECT_EQ(count_of(log, " warn "), 0) << log;
    EXPECT_EQ(out.mixer->mixer.output_rate, 48000.0f);
    out.stream.reset();
    EXPECT_EQ(std::filesystem::exists(disk_file), std::string_view(c.driver) == "disk");
  }
}

// SDL's dummy driver grants any format it is asked for, as a device whose own format is 8-bit or of
// the other byte order would: every default gives a stream that a callback fills, at the first attempt.
TEST_F(OutputStream, EveryDefaultFormatOpensAStreamACallbackFills) {
  for (const DefaultFormat& f : default_formats) {
    SCOPED_TRACE(f.name);
    reported_default = DeviceConfig{11025, 1, f.reported};
    SoundOutput out{nullptr, std::nullopt, new_mixer()};
    out.query_config = the_reported_default;
    test::capture_stderr();
    ensure_audio_stream(out, 0.0);
    const std::string log = test::captured_stderr();
    ASSERT_TRUE(out.stream) << log;
    EXPECT_EQ(out.stream->callback.format, supported_sample_format(f.requested));
    const std::string opened = "wendle::audio] audio: 1 ch, 11025 Hz, " + sample_format_name(f.requested) + "\n";
    EXPECT_EQ(count_of(log, opened), 1) << log;
    EXPECT_EQ(count_of(log, " warn "), 0) << log;
  }
}

TEST_F(OutputStream, StopThenEnsureReopensAtOnce) {
  ensure_audio_stream(output, 10.0);
  ASSERT_TRUE(output.stream);
  {
    const std::lock_guard g(output.mixer->lock);  // SDL's thread is rendering
    output.mixer->mixer.clips[0].samples.assign(10, 0.1f);
    output.mixer->mixer.loops[1].gain = 0.5f;
  }
  add_voice(output.mixer, 0, 1.0f, 1.0f);
  stop_audio(output);
  EXPECT_FALSE(output.stream);
  EXPECT_FALSE(output.last_attempt);
  EXPECT_TRUE(output.mixer->mixer.voices.empty());
  EXPECT_EQ(output.mixer->mixer.loops[1].gain, 0.0f);
  ensure_audio_stream(output, 10.5);
  EXPECT_TRUE(output.stream);
  EXPECT_EQ(output.last_attempt, 10.5);
}

TEST_F(OutputStream, AStreamErrorReopensNoSoonerThanTwoSecondsAfterTheLastAttempt) {
  ensure_audio_stream(output, 10.0);
  ASSERT_TRUE(output.stream);
  test::capture_stderr();
  on_stream_error(*output.stream_failed, "device lost");
  ensure_audio_stream(output, 11.0);
  EXPECT_FALSE(output.stream);
  EXPECT_FALSE(output.stream_failed->load());
  ensure_audio_stream(output, 11.9);
  EXPECT_FALSE(output.stream);
  ensure_audio_stream(output, 12.0);
  EXPECT_TRUE(output.stream);
  const std::string log = test::captured_stderr();
  EXPECT_EQ(count_of(log, "audio stream error: device lost"), 1) << log;

  // An error long after the last opening is retried at once.
  on_stream_error_once(*output.stream_failed, "again");
  ensure_audio_stream(output, 40.0);
  EXPECT_TRUE(output.stream);
  EXPECT_EQ(output.last_attempt, 40.0);
}

TEST_F(OutputStream, RemovalOfOurDeviceIsTheStreamsError) {
  ensure_audio_stream(output, 10.0);
  ASSERT_TRUE(output.stream);
  const std::uint32_t ours = output.stream->device;
  test::capture_stderr();
  on_audio_device_removed(output, ours + 1);
  EXPECT_FALSE(output.stream_failed->load());
  on_audio_device_removed(output, ours);
  const std::string log = test::captured_stderr();
  EXPECT_TRUE(output.stream_failed->load());
  EXPECT_EQ(count_of(log, "audio stream error: "), 1) << log;
  ensure_audio_stream(output, 20.0);
  EXPECT_TRUE(output.stream);
  EXPECT_EQ(output.last_attempt, 20.0);
}

// Without a device the attempts go on every 2 s, but a failure is told only when it first happens
// and again when its reason changes; a stream in between makes the next failure news again.
TEST_F(OutputStream, AFailureIsToldOnceUntilItsReasonChangesAndRetriedEveryTwoSeconds) {
  const std::string unwritable = "/nonexistent-wd-folder/out.raw";
  const std::string no_driver = "wendle::audio] audio: no default output device\n";
  // The disk driver opens its file when the stream opens: a file it can't make fails the open itself.
  const std::string no_stream = "wendle::audio] audio: could not open stream: Couldn't open " + unwritable + "\n";
  const std::string silent = "wendle::audio] no audio output available; continuing silently\n";
  struct Step {
    double now;
    const char* driver;
    std::string disk_file;
    std::optional<double> attempt;  // last_attempt after the step
    bool streams;
    std::string told;  // the reason logged in this step, or empty
  };
  const Step steps[] = {
      {0.0, "no-such-driver", "", 0.0, false, no_driver},
      {1.0, "no-such-driver", "", 0.0, false, ""},
      {2.0, "no-such-driver", "", 2.0, false, ""},
      {4.5, "no-such-driver", "", 4.5, false, ""},
      {6.5, "disk", unwritable, 6.5, false, no_stream},
      {8.5, "disk", unwritable, 8.5, false, ""},
      {10.5, "no-such-driver", "", 10.5, false, no_driver},
      {12.5, "dummy", "", 12.5, true, ""},
      {20.0, "no-such-driver", "", 20.0, false, no_driver},
  };
  std::string driver;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.now);
    if (driver != step.driver) {
      output.stream.reset();
      driver = step.driver;
      use_driver(step.driver, step.disk_file);
    }
    test::capture_stderr();
    ensure_audio_stream(output, step.now);
    const std::string log = test::captured_stderr();
    EXPECT_EQ(output.last_attempt, step.attempt);
    EXPECT_EQ(static_cast<bool>(output.stream), step.streams);
    if (step.told.empty()) {
      EXPECT_EQ(count_of(log, " warn "), 0) << log;
    } else {
      EXPECT_EQ(count_of(log, step.told), 1) << log;
      EXPECT_EQ(count_of(log, silent), 1) << log;
      EXPECT_EQ(count_of(log, " warn "), 2) << log;
    }
  }
}

}  // namespace
}  // namespace wendle
