// The SDL2 side of the sound output.
#include "sound/output.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/log.h"
#include "base/numeric.h"

namespace wendle {
namespace {

// Keeps a sound device open and feeds it, working on two threads. On the caller's side
// ensure_audio_stream notices a lost stream, drops it and, when the retry time allows, opens
// another. On SDL's thread sdl_audio_callback passes the device buffer to the function for its
// sample format, which renders floats into scratch and converts them. The two sides meet in the
// Mixer, behind its lock, and in the atomic stream_failed flag, which on_stream_error sets and
// ensure_audio_stream clears.
constexpr std::string_view target = "wendle::audio";

void render_scratch(CallbackState& state, std::size_t n) {
  state.scratch.resize(n);
  // When the lock is busy the Mixer stays untouched, so voices and music resume from the same
  // place in the next buffer. The zero fill is needed because scratch still holds the previous
  // one.
  std::unique_lock lock(state.mixer->lock, std::try_to_lock);
  if (lock.owns_lock()) {
    mixer_render(state.mixer->mixer, state.scratch, state.channels);
  } else {
    std::fill(state.scratch.begin(), state.scratch.end(), 0.0f);  // never wait on the main thread
  }
}

template <typename T, typename Convert>
void fill_device(CallbackState& state, std::span<T> device, Convert convert) {
  render_scratch(state, device.size());
  std::transform(state.scratch.begin(), state.scratch.end(), device.begin(), convert);
}

void sdl_audio_callback(void* userdata, Uint8* stream, int len) {
  auto& state = *static_cast<CallbackState*>(userdata);
  // len counts bytes: 1024 stereo f32 frames arrive as 8192 and make 2048 samples. Without the
  // max, a negative len would become a huge size.
  const auto bytes = static_cast<std::size_t>(std::max(len, 0));
  switch (state.format) {
    case SampleFormat::I16:
      audio_callback_i16(state, {reinterpret_cast<std::int16_t*>(stream), bytes / sizeof(std::int16_t)});
      break;
    case SampleFormat::U16:
      audio_callback_u16(state, {reinterpret_cast<std::uint16_t*>(stream), bytes / sizeof(std::uint16_t)});
      break;
    case SampleFormat::I32:
      audio_callback_i32(state, {reinterpret_cast<std::int32_t*>(stream), bytes / sizeof(std::int32_t)});
      break;
    case SampleFormat::F32:
      audio_callback_f32(state, {reinterpret_cast<float*>(stream), bytes / sizeof(float)});
      break;
  }
}

std::string sdl_error_text() {
  const char* e = SDL_GetError();
  return (e != nullptr && *e != '\0') ? std::string(e) : std::string("unknown error");
}

bool audio_subsystem_ready() {
  // SDL counts subsystem inits, so checking first keeps repeated openings from raising the count.
  return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// An open stream, or the warning that says why there is none.
using Opening = std::variant<AudioStream, std::string>;

// Opens the default device paused; the callback writes the rate and channels SDL grants.
Opening open_stream(SoundOutput& output) {
  if (!audio_subsystem_ready()) return std::string("audio: no default output device");
  const StreamRequest request = stream_request(output.query_config());
  SDL_AudioSpec want{};
  want.freq = request.config.rate;
  want.channels = request.config.channels;
  want.format = request.config.format;
  AudioStream stream(new OpenStream{});
  stream->failed = output.stream_failed;
  stream->callback.mixer = output.mixer;
  want.samples = audio_buffer_frames;
  want.callback = sdl_audio_callback;
  // SDL keeps this address as long as the device is open. The state lives on the heap, so the
  // address holds when the AudioStream is moved into SoundOutput.
  want.userdata = &stream->callback;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, request.allowed_changes);
  if (device == 0) return fmt::format("audio: could not open stream: {}", sdl_error_text());
  stream->device = device;

  log_info(target, "audio: {} ch, {} Hz, {}", have.channels, have.freq, sample_format_name(have.format));
  {
    // SDL may grant another rate than the one asked for, and the playback step depends on it: a
    // 22050 Hz clip at pitch 1 advances 0.5 samples per frame at 44100 Hz.
    const std::lock_guard guard(output.mixer->lock);
    output.mixer->mixer.output_rate = static_cast<float>(have.freq);
  }
  const std::optional<SampleFormat> format = supported_sample_format(have.format);
  if (!format) return fmt::format("audio: unsupported sample format {}", sample_format_name(have.format));
  // The device is paused until now, so SDL's thread has not yet read these.
  stream->callback.format = *format;
  stream->callback.channels = have.channels;
  SDL_PauseAudioDevice(device, 0);
  if (SDL_GetAudioDeviceStatus(device) != SDL_AUDIO_PLAYING) {
    return fmt::format("audio: could not start: {}", sdl_error_text());
  }
  // Text left over from the opening would otherwise be reported by check_stream_health as the
  // cause of a later loss.
  SDL_ClearError();
  return stream;
}

// Without a device the attempts go on every 2 s; saying so each time would fill the log.
void report_failure(SoundOutput& output, std::string warning) {
  if (output.last_failure == warning) return;
  log_warn(target, "{}", warning);
  log_warn(target, "no audio output available; continuing silently");
  // Moved only after logging, since the move leaves warning without its text.
  output.last_failure = std::move(warning);
}

// SDL marks a lost device as stopped; that is this stream's error.
void check_stream_health(SoundOutput& output) {
  if (output.stream && SDL_GetAudioDeviceStatus(output.stream->device) == SDL_AUDIO_STOPPED) {
    on_stream_error(*output.stream->failed, sdl_error_text());
  }
}

}  // namespace

std::variant<DeviceConfig, std::string> sdl_default_config() {
  SDL_AudioSpec spec{};
  char* name = nullptr;
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0) {
    std::string err = sdl_error_text();
    SDL_ClearError();  // reported here, not later as the stream's error
    return err;
  }
  // SDL allocates the name for the caller, so it must be freed even though it isn't used.
  SDL_free(name);
  return DeviceConfig{spec.freq, spec.channels, spec.format};
}

void CloseStream::operator()(OpenStream* stream) const {
  // The close comes first because SDL's thread uses stream->callback until it returns. An id of 0
  // means the opening got no device.
  if (stream->device != 0) SDL_CloseAudioDevice(stream->device);
  delete stream;
}

void ensure_audio_stream(SoundOutput& output, double now) {
  check_stream_health(output);
  // exchange reads and clears the flag in one step, so an error is taken once. A lost stream goes
  // on to the retry test below; a working one returns.
  if (output.stream_failed->exchange(false)) {
    output.stream.reset();
  } else if (output.stream) {
    return;
  }
  // Time runs from the last attempt, successful or not: a stream opened at 10 s and lost at 11 s
  // is retried from 12 s, one lost at 60 s at once.
  if (output.last_attempt && now - *output.last_attempt < audio_retry_secs) return;
  output.last_attempt = now;
  Opening opened = open_stream(output);
  if (std::string* warning = std::get_if<std::string>(&opened)) {
    report_failure(output, std::move(*warning));
    return;
  }
  output.stream = std::get<AudioStream>(std::move(opened));
  output.last_failure.reset();
}

void stop_audio(SoundOutput& output) {
  // last_failure is kept, so a device still missing for the same reason after a stop is not logged
  // again.
  output.stream.reset();
  output.last_attempt.reset();
  stop_voices(output.mixer);
}

void on_audio_device_removed(SoundOutput& output, std::uint32_t device) {
  // Removal of some other device is ignored. The stream is only flagged here; the next
  // ensure_audio_stream drops it.
  if (output.stream && output.stream->device == device) {
    on_stream_error(*output.stream->failed, "the output device was removed");
  }
}

void on_stream_error(std::atomic<bool>& failed, std::string_view error) {
  log_warn(target, "audio stream error: {}", error);
  failed.store(true);
}

void on_stream_error_once(std::atomic<bool>& failed, std::string_view error) { on_stream_error(failed, error); }

// -1 maps exactly to -32768, but 1 gives 32768, one more than the type holds, so the cast has to
// saturate to 32767.
std::int16_t sample_to_i16(float x) { return saturate_cast<std::int16_t>(x * 32768.0f); }

// Unsigned samples are silent at 32768: -1 becomes 0, 0 becomes 32768 and 1 becomes 65535.
std::uint16_t sample_to_u16(float x) {
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(sample_to_i16(x)) + 32768);
}

std::int32_t sample_to_i32(float x) { return saturate_cast<std::int32_t>(x * 2147483648.0f); }

void audio_callback_i16(CallbackState& state, std::span<std::int16_t> device) {
  fill_device(state, device, sample_to_i16);
}

void audio_callback_u16(CallbackState& state, std::span<std::uint16_t> device) {
  fill_device(state, device, sample_to_u16);
}

void audio_callback_i32(CallbackState& state, std::span<std::int32_t> device) {
  fill_device(state, device, sample_to_i32);
}

void audio_callback_f32(CallbackState& state, std::span<float> device) {
  fill_device(state, device, [](float x) { return x; });
}

std::string sample_format_name(std::uint16_t sdl_format) {
  const char kind = SDL_AUDIO_ISFLOAT(sdl_format) ? 'f' : (SDL_AUDIO_ISSIGNED(sdl_format) ? 'i' : 'u');
  const unsigned bits = SDL_AUDIO_BITSIZE(sdl_format);
  const bool big = SDL_AUDIO_ISBIGENDIAN(sdl_format);
  // Eight-bit samples have no byte order. On a little-endian machine a big-endian signed 16-bit
  // format is named i16be, a little-endian one just i16.
  const bool native = bits <= 8 || big == (SDL_BYTEORDER == SDL_BIG_ENDIAN);
  return native ? fmt::format("{}{}", kind, bits) : fmt::format("{}{}{}", kind, bits, big ? "be" : "le");
}

std::optional<SampleFormat> supported_sample_format(std::uint16_t sdl_format) {
  // The SYS constants stand for the machine's own byte order, so formats in the other order end in
  // nullopt, as 8-bit ones do.
  switch (sdl_format) {
    case AUDIO_S16SYS: return SampleFormat::I16;
    case AUDIO_U16SYS: return SampleFormat::U16;
    case AUDIO_S32SYS: return SampleFormat::I32;
    case AUDIO_F32SYS: return SampleFormat::F32;
    default: return std::nullopt;
  }
}

StreamRequest stream_request(const std::variant<DeviceConfig, std::string>& device_default) {
  StreamRequest request{DeviceConfig{48000, 2, AUDIO_F32SYS},
                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                            SDL_AUDIO_ALLOW_SAMPLES_CHANGE};
  const DeviceConfig* told = std::get_if<DeviceConfig>(&device_default);
  // Rate and channels are taken together or not at all: 44100 Hz with 0 channels leaves the 48000
  // Hz stereo f32 request as it is, while 44100 Hz stereo in u8 becomes 44100 Hz stereo f32.
  if (told != nullptr && told->channels > 0 && told->rate > 0) {
    request.config.rate = told->rate;
    request.config.channels = told->channels;
    // The device's own format spares SDL a conversion; f32 is what the Mixer renders.
    if (supported_sample_format(told->format)) request.config.format = told->format;
  }
  return request;
}

}  // namespace wendle
