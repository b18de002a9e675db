// Decoding of the embedded clips with libvorbisfile, reading from memory.
#include "sound/clips.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>

#include "base/platform.h"
#include "embed/amb_day.h"
#include "embed/amb_hearth.h"
#include "embed/amb_night.h"
#include "embed/sfx_building_chime.h"
#include "embed/sfx_bush_rustle.h"
#include "embed/sfx_crackle.h"
#include "embed/sfx_egg_hatch.h"
#include "embed/sfx_fanfare.h"
#include "embed/sfx_goo_pop.h"
#include "embed/sfx_knock.h"
#include "embed/sfx_leaf_jump.h"
#include "embed/sfx_leaf_rustle.h"
#include "embed/sfx_monster_pop.h"
#include "embed/sfx_return_jingle.h"
#include "embed/sfx_rocket_burst.h"
#include "embed/sfx_rocket_whoosh.h"
#include "embed/sfx_tap.h"
#include "embed/sfx_yawn_stretch.h"

namespace wendle {
namespace {

// Holds no clip, because the kind is also its clip number, which sound_info passes to
// embedded_clip.
struct KindRow {
  float volume;
  double cooldown;
};

// By kind: tap, knock, monster pop, goo pop, bush rustle, building chime, egg hatch, fanfare,
// homecoming jingle, wake-up stretch, rocket launch, rocket burst, crackle, leaf-pile jump, leaf rustle.
constexpr std::array<KindRow, sound_kind_count> kind_rows = {{
    {0.50f, 0.06},
    {0.55f, 0.08},
    {0.60f, 0.15},
    {0.60f, 0.15},
    {0.50f, 0.25},
    {0.60f, 0.20},
    {0.60f, 0.50},
    {0.45f, 1.5},
    {0.45f, 3.0},
    {0.35f, 4.0},
    {0.35f, 0.15},
    {0.40f, 0.12},
    {0.30f, 0.35},
    {0.35f, 0.30},
    {0.22f, 0.15},
}};

// A read position over an embedded stream, for libvorbisfile's callbacks.
struct MemoryReader {
  std::span<const unsigned char> data;
  // Stays within 0 to data.size(): the read and seek callbacks keep it so, and the subtraction in
  // read_memory would wrap otherwise.
  std::size_t at = 0;
};

std::size_t read_memory(void* dest, std::size_t size, std::size_t count, void* source) {
  auto& r = *static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  // Counts whole items, as fread does: with 10 bytes left, size 4 and count 5 this gives 2 items
  // and leaves 2 bytes unread.
  const std::size_t items = std::min(count, (r.data.size() - r.at) / size);
  // An empty stream has no data pointer, and memcpy from null is undefined even for no bytes.
  if (items == 0) return 0;
  std::memcpy(dest, r.data.data() + r.at, items * size);
  r.at += items * size;
  return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
  auto& r = *static_cast<MemoryReader*>(source);
  const auto size = static_cast<ogg_int64_t>(r.data.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r.at);
  if (whence == SEEK_END) base = size;
  const ogg_int64_t to = base + offset;
  // The end itself is a valid target: libvorbisfile seeks there and asks tell_memory for the
  // length. A refused seek leaves the position alone.
  if (to < 0 || to > size) return -1;
  r.at = static_cast<std::size_t>(to);
  return 0;
}

long tell_memory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->at); }

// Reads interleaved 16-bit frames until the end or the first packet that fails, averaging channels.
std::vector<float> read_mono(OggVorbis_File& file, int channels) {
  std::vector<float> samples;
  std::array<char, 8192> bytes;
  int section = 0;
  for (;;) {
    // Asks for little-endian, two-byte, signed samples. The result counts bytes, not samples or
    // frames.
    const long got = ov_read(&file, bytes.data(), static_cast<int>(bytes.size()), 0, 2, 1, &section);
    if (got <= 0) break;  // 0 is the end; below 0 a hole or a broken packet, which ends the clip too
    const auto values = static_cast<std::size_t>(got) / 2;
    const auto c = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f + c <= values; f += c) {
      int sum = 0;
      for (std::size_t k = 0; k < c; ++k) {
        // The byte buffer promises no int16 alignment, so the value is copied out rather than read
        // through a cast pointer.
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 2 * (f + k), 2);
        sum += v;
      }
      // The sum is an int, so loud channels do not overflow 16 bits. A stereo frame of 16384 and 0
      // becomes 16384 / 2 / 32768 = 0.25.
      samples.push_back(static_cast<float>(sum) / static_cast<float>(channels) / 32768.0f);
    }
  }
  return samples;
}

}  // namespace

SoundInfo sound_info(SoundKind kind) {
  // The index is not checked here, unlike in embedded_clip, so the kind must be in range.
  const KindRow& row = kind_rows[kind];
  return SoundInfo{embedded_clip(kind), row.volume, row.cooldown};
}

std::span<const unsigned char> embedded_clip(std::size_t clip) {
  namespace a = assets;
  // The position is the clip number: the first fifteen must follow the order of the kinds, and the
  // loops must stay last, since decode_all_clips treats clips from first_loop_clip on as looped.
  // The entries are views, so no audio is copied.
  const std::array<std::span<const unsigned char>, clip_count> streams = {
      a::sfx_tap,          a::sfx_knock,         a::sfx_monster_pop,   a::sfx_goo_pop,     a::sfx_bush_rustle,
      a::sfx_building_chime, a::sfx_egg_hatch,   a::sfx_fanfare,       a::sfx_return_jingle, a::sfx_yawn_stretch,
      a::sfx_rocket_whoosh, a::sfx_rocket_burst, a::sfx_crackle,       a::sfx_leaf_jump,   a::sfx_leaf_rustle,
      a::amb_day,          a::amb_night,         a::amb_hearth,
  };
  return clip < clip_count ? streams[clip] : std::span<const unsigned char>{};
}

void crossfade_loop(std::vector<float>& samples, std::uint32_t rate) {
  const std::size_t total = samples.size();
  if (total <= rate) return;
  // At 48000 Hz, a clip of 96000 samples gives n = min(24000, 2400) = 2400, a twentieth of a
  // second.
  const std::size_t n = std::min<std::size_t>(total / 4, rate / 20);
  for (std::size_t r = 0; r < n; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(n);
    // At r = 0 the start takes the full value of samples[total - n], the sample that followed the
    // new last one, so the wrap carries on without a jump. By the end of the blend the start is
    // nearly itself again.
    samples[r] = t * samples[r] + (1.0f - t) * samples[total - n + r];
  }
  samples.resize(total - n);
}

std::optional<Clip> decode_clip(std::span<const unsigned char> data, bool looped) {
  MemoryReader reader{data};
  // There is no close callback, as the reader is a local that owns nothing. It must outlive file,
  // which keeps a pointer to it.
  const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return std::nullopt;
  const vorbis_info* info = ov_info(&file, -1);
  // read_mono divides by the channel count and steps by it, so it must be at least 1.
  const int channels = info->channels > 0 ? info->channels : 1;
  Clip clip;
  clip.rate = static_cast<std::uint32_t>(std::max(info->rate, 0L));
  clip.samples = read_mono(file, channels);
  // Comes after the last use of info, which points into data that file owns.
  ov_clear(&file);
  if (looped) crossfade_loop(clip.samples, clip.rate);
  return clip;
}

void decode_all_clips(const MixerHandle& mixer) {
  std::vector<Clip> clips(clip_count);
  for (std::size_t i = 0; i < clip_count; ++i) {
    // A clip that fails to decode leaves an empty entry, so the numbers of the others stay right.
    // add_voice refuses such a clip and mix_loop plays it as silence.
    if (std::optional<Clip> c = decode_clip(embedded_clip(i), i >= first_loop_clip)) clips[i] = std::move(*c);
  }
  {
    // Taken only after the slow decoding, so whoever else needs the mixer waits just for a swap.
    const std::lock_guard guard(mixer->lock);
    mixer->mixer.clips.swap(clips);
  }
  // The old, empty list goes here, outside the lock.
}

void sound_decode_main(MixerHandle mixer) {
  decode_all_clips(mixer);
  mixer.reset();
}

void start_sound_decode(const MixerHandle& mixer) {
  try {
    // The detached thread owns a copy of the handle, which keeps the mixer alive even if the other
    // handles go first.
    std::thread([handle = mixer]() mutable {
      name_current_thread("sound decode");
      sound_decode_main(std::move(handle));
    }).detach();
  } catch (const std::system_error&) {
    decode_all_clips(mixer);
  }
}

}  // namespace wendle
