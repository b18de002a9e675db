// The output stream: opens the default sound device lazily through SDL2 audio, renders the Mixer into
// its buffers from SDL's thread without ever waiting for the lock, and reopens after a lost device at
// most once every 2 s. Every problem is a warning under "wendle::audio"; the game goes on silently.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/platform.h"
#include "sound/clips.h"
#include "sound/mixer.h"

namespace wendle {

enum class SampleFormat : std::uint8_t { I16, U16, I32, F32 };

// Owned by the stream; only SDL's audio thread touches it while the stream plays.
struct CallbackState {
  std::vector<float> scratch;  // keeps its storage between buffers
  MixerHandle mixer;
  std::uint32_t channels = 1;
  SampleFormat format = SampleFormat::F32;
};

// An open SDL device and what its callback uses.
struct OpenStream {
  std::uint32_t device = 0;  // SDL_AudioDeviceID
  CallbackState callback;
  std::shared_ptr<std::atomic<bool>> failed;  // the error path's handle on stream_failed
};

// Dropping the stream closes the device, which ends and joins SDL's audio thread first.
struct CloseStream {
  void operator()(OpenStream* stream) const;
};
using AudioStream = std::unique_ptr<OpenStream, CloseStream>;

inline constexpr double audio_retry_secs = 2.0;
// SDL2 needs a buffer size; this is about 21 ms at 48 kHz.
inline constexpr std::uint16_t audio_buffer_frames = 1024;

inline std::array<double, sound_kind_count> initial_last_played() {
  std::array<double, sound_kind_count> t{};
  t.fill(-100.0);
  return t;
}

// A device configuration: what we ask the device for, and what it plays.
struct DeviceConfig {
  int rate = 0;                 // Hz
  std::uint8_t channels = 0;
  std::uint16_t format = 0;     // SDL_AudioFormat
};
// The configuration, or the library's error text when the device can't tell it.
using DeviceConfigQuery = std::variant<DeviceConfig, std::string> (*)();
// The default output device's configuration as SDL reports it. Only some of SDL's back ends answer
// (PulseAudio, PipeWire); ALSA, disk and dummy say "That operation is not supported".
std::variant<DeviceConfig, std::string> sdl_default_config();

struct SoundOutput {
  AudioStream stream;                // none while closed
  std::optional<double> last_attempt;  // monotonic seconds; none lets the next attempt come at once
  MixerHandle mixer;
  std::shared_ptr<std::atomic<bool>> stream_failed = std::make_shared<std::atomic<bool>>(false);
  // The shell's cue bookkeeping: when each kind last played (-100 s: nothing cools down at start),
  // and the counter each cue's pitch is drawn from.
  std::array<double, sound_kind_count> last_played = initial_last_played();
  std::uint32_t cue_counter = 0;
  // Where the device's default is asked for, as the first request of an opening; tests give a
  // device's answer SDL's own drivers here cannot.
  DeviceConfigQuery query_config = sdl_default_config;
  // The warning of the last failed attempt since the last opening: a device that stays away is told
  // of once, and again only when the reason changes.
  std::optional<std::string> last_failure = std::nullopt;
};

// Called in every frame that wants sound, before set_sound_levels.
void ensure_audio_stream(SoundOutput& output, double now = monotonic_secs());
// Drops the stream, forgets the last attempt (so sound comes back at once) and silences the voices.
void stop_audio(SoundOutput& output);

// SDL2 reports a lost device only as an event or a device status: the shell passes the `which` of
// SDL_AUDIODEVICEREMOVED here, and ensure_audio_stream checks the status itself.
void on_audio_device_removed(SoundOutput& output, std::uint32_t device);

// The stream's error path, in its two forms; both warn and set the flag the main thread takes.
void on_stream_error(std::atomic<bool>& failed, std::string_view error);
void on_stream_error_once(std::atomic<bool>& failed, std::string_view error);

// The data callbacks by device sample format: render the Mixer, or silence when its lock is busy.
void audio_callback_i16(CallbackState& state, std::span<std::int16_t> device);
void audio_callback_u16(CallbackState& state, std::span<std::uint16_t> device);
void audio_callback_i32(CallbackState& state, std::span<std::int32_t> device);
void audio_callback_f32(CallbackState& state, std::span<float> device);

std::int16_t sample_to_i16(float x);
std::uint16_t sample_to_u16(float x);
std::int32_t sample_to_i32(float x);

// Our short name of an SDL sample format ("i16", "u16", "i32", "f32", "u8", "f32be", ...).
std::string sample_format_name(std::uint16_t sdl_format);
// The callback for an SDL sample format, or none for a format we do not write.
std::optional<SampleFormat> supported_sample_format(std::uint16_t sdl_format);

// What an opening asks SDL for, and the changes it lets SDL make (SDL_AUDIO_ALLOW_* flags).
struct StreamRequest {
  DeviceConfig config;
  int allowed_changes = 0;
};
// The request for the default device's answer: its rate, channels and format where it tells them,
// else 48 kHz stereo, and f32 for a format no callback writes. SDL may change the rate, the channels
// and the buffer size but never the format (it converts to ours instead), so a granted stream is
// always one a callback fills.
StreamRequest stream_request(const std::variant<DeviceConfig, std::string>& device_default);

}  // namespace wendle
