// The audio device opens in each of the four sample formats the mixer writes, and SDL calls us back
// on its own thread. Runs with SDL's dummy driver (set for every test), so no sound card is needed;
// SDL's disk driver writes what the callback gives to a file, which is how a test hears the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/removed_at_end.h"

namespace {

struct CallbackProbe {
  std::atomic<int> calls{0};
  std::atomic<std::thread::id> thread{};
};

void probe_callback(void* user, Uint8* stream, int len) {
  auto* probe = static_cast<CallbackProbe*>(user);
  probe->thread.store(std::this_thread::get_id());
  probe->calls.fetch_add(1);
  std::memset(stream, 0, static_cast<std::size_t>(len));
}

// Opens the default device paused for stereo at the rate and format asked, allowing any change; `got`
// is what it grants.
SDL_AudioDeviceID open_default_stereo(int freq, SDL_AudioFormat format, Uint16 samples, SDL_AudioCallback callback,
                                      void* user, SDL_AudioSpec& got) {
  SDL_AudioSpec want{};
  want.freq = freq;
  want.format = format;
  want.channels = 2;
  want.samples = samples;
  want.callback = callback;
  want.userdata = user;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
}

bool wait_for_calls(const CallbackProbe& probe, int calls) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (probe.calls.load() < calls && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return probe.calls.load() >= calls;
}

class AudioDevice : public testing::TestWithParam<SDL_AudioFormat> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_P(AudioDevice, OpensInFormatAndCallsBackOnItsOwnThread) {
  CallbackProbe probe;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID dev = open_default_stereo(44100, GetParam(), 512, probe_callback, &probe, got);
  ASSERT_NE(dev, 0u) << SDL_GetError();
  EXPECT_EQ(got.format, GetParam());
  SDL_PauseAudioDevice(dev, 0);
  wait_for_calls(probe, 2);
  SDL_CloseAudioDevice(dev);
  EXPECT_GE(probe.calls.load(), 2);
  EXPECT_NE(probe.thread.load(), std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDevice, testing::Values(AUDIO_S16SYS, AUDIO_U16SYS, AUDIO_S32SYS, AUDIO_F32SYS),
                         [](const testing::TestParamInfo<SDL_AudioFormat>& p) {
                           switch (p.param) {
                             case AUDIO_S16SYS: return "S16";
                             case AUDIO_U16SYS: return "U16";
                             case AUDIO_S32SYS: return "S32";
                             default: return "F32";
                           }
                         });

// Counts up through the samples it writes, so that the file shows where each one landed.
struct RampProbe {
  CallbackProbe probe;
  std::uint32_t next = 0;
};

float ramp_value(std::uint32_t i) { return static_cast<float>(i % 4096u + 1u) / 4096.0f; }

void ramp_callback(void* user, Uint8* stream, int len) {
  auto* ramp = static_cast<RampProbe*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  for (std::size_t i = 0; i < static_cast<std::size_t>(len) / sizeof(float); ++i) {
    out[i] = ramp_value(ramp->next++);
  }
  ramp->probe.calls.fetch_add(1);
}

// The disk driver can't tell a default configuration either, yet opens when any change is allowed,
// and its file is the callback's samples in the granted configuration, raw, from the first byte.
TEST(DiskAudio, TheFileHoldsTheCallbacksSamplesRawInTheGrantedConfiguration) {
  const wendle::test::RemovedAtEnd removed = wendle::test::fresh_test_folder("wd_");
  const std::filesystem::path file = removed.path / "disk_audio.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  char* name = nullptr;
  SDL_AudioSpec told{};
  EXPECT_NE(SDL_GetDefaultAudioInfo(&name, &told, 0), 0);
  RampProbe ramp;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID dev = open_default_stereo(48000, AUDIO_F32SYS, 1024, ramp_callback, &ramp, got);
  ASSERT_NE(dev, 0u) << SDL_GetError();
  SDL_PauseAudioDevice(dev, 0);
  wait_for_calls(ramp.probe, 3);
  SDL_CloseAudioDevice(dev);  // joins SDL's thread: `ramp.next` is final
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");

  EXPECT_EQ(got.freq, 48000);
  EXPECT_EQ(got.channels, 2);
  EXPECT_EQ(got.format, AUDIO_F32SYS);
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  ASSERT_EQ(bytes.size() % (2 * sizeof(float)), 0u);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  // SDL writes silence while the device is still paused; the ramp never touches 0.
  std::size_t at = 0;
  while (at < samples.size() && samples[at] == 0.0f) ++at;
  ASSERT_EQ(samples.size() - at, std::size_t{ramp.next});
  ASSERT_GE(ramp.next, 3u * 2048u);
  for (std::uint32_t i = 0; i < ramp.next; ++i) {
    ASSERT_EQ(samples[at + i], ramp_value(i)) << i;
  }
}

}  // namespace
