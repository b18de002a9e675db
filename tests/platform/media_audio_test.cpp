// The audio device opens in each of the four sample formats the mixer writes, and SDL calls us back
// on its own thread. Runs with SDL's dummy driver (set for every test), so no sound card is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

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

class AudioDevice : public testing::TestWithParam<SDL_AudioFormat> {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_P(AudioDevice, OpensInFormatAndCallsBackOnItsOwnThread) {
  CallbackProbe probe;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = GetParam();
  want.channels = 2;
  want.samples = 512;
  want.callback = probe_callback;
  want.userdata = &probe;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_ANY_CHANGE);
  ASSERT_NE(dev, 0u) << SDL_GetError();
  EXPECT_EQ(got.format, GetParam());
  SDL_PauseAudioDevice(dev, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (probe.calls.load() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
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

}  // namespace
