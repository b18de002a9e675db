#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "sound/output.h"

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
std::variant<DeviceConfig, std::string> no_answer() { return std::string("the device is busy"); }

// The device tests run on SDL's dummy driver (set for every test), or on a driver that does not exist.
class OutputStream : public ::testing::Test {
 protected:
  void TearDown() override {
    output.stream.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
  ::testing::internal::CaptureStderr();
  ensure_audio_stream(output, 100.0);
  const std::string log = ::testing::internal::GetCapturedStderr();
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
  ::testing::internal::CaptureStderr();
  ensure_audio_stream(output, 100.0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(output.stream);
  EXPECT_EQ(count_of(log, "wendle::audio] audio: 1 ch, 22050 Hz, i16"), 1) << log;
  EXPECT_EQ(output.mixer->mixer.output_rate, 22050.0f);
  EXPECT_EQ(output.stream->callback.channels, 1u);
  EXPECT_EQ(output.stream->callback.format, SampleFormat::I16);
}

// Without a default configuration nothing is guessed: the attempt fails with the library's reason
// and is tried again 2 s later.
TEST_F(OutputStream, ADeviceWithoutADefaultConfigurationIsAFailedAttempt) {
  struct Case {
    DeviceConfigQuery query;
    std::string reason;
  };
  const Case cases[] = {
      {no_answer, "the device is busy"},
      // SDL's own answer on its dummy driver, which can't tell its default.
      {sdl_default_config, "That operation is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    SoundOutput out{nullptr, std::nullopt, new_mixer()};
    out.query_config = c.query;
    ::testing::internal::CaptureStderr();
    for (const double now : {0.0, 1.0, 2.0}) ensure_audio_stream(out, now);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.stream);
    EXPECT_EQ(count_of(log, "wendle::audio] audio: no output config: " + c.reason + "\n"), 2) << log;
    EXPECT_EQ(count_of(log, "wendle::audio] no audio output available; continuing silently"), 2) << log;
    EXPECT_EQ(count_of(log, " Hz, "), 0) << log;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  ::testing::internal::CaptureStderr();
  on_stream_error(*output.stream_failed, "device lost");
  ensure_audio_stream(output, 11.0);
  EXPECT_FALSE(output.stream);
  EXPECT_FALSE(output.stream_failed->load());
  ensure_audio_stream(output, 11.9);
  EXPECT_FALSE(output.stream);
  ensure_audio_stream(output, 12.0);
  EXPECT_TRUE(output.stream);
  const std::string log = ::testing::internal::GetCapturedStderr();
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
  ::testing::internal::CaptureStderr();
  on_audio_device_removed(output, ours + 1);
  EXPECT_FALSE(output.stream_failed->load());
  on_audio_device_removed(output, ours);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(output.stream_failed->load());
  EXPECT_EQ(count_of(log, "audio stream error: "), 1) << log;
  ensure_audio_stream(output, 20.0);
  EXPECT_TRUE(output.stream);
  EXPECT_EQ(output.last_attempt, 20.0);
}

TEST_F(OutputStream, WithoutADeviceWarnsOnceEveryTwoSeconds) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  for (const double now : {0.0, 0.5, 1.99, 2.0, 3.0, 4.0}) ensure_audio_stream(output, now);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(output.stream);
  EXPECT_EQ(count_of(log, "wendle::audio] audio: no default output device"), 3) << log;
  EXPECT_EQ(count_of(log, "wendle::audio] no audio output available; continuing silently"), 3) << log;
}

}  // namespace
}  // namespace wendle
