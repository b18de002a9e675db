/*
 * Checks the path of a sound from an Ogg Vorbis stream to samples installed in the mixer.
 * Synthetic tones and noise are encoded on the spot to test decoding, averaging of channels and
 * broken streams, and the embedded clips are then held against a table of rates and lengths.
 * Looped clips come out shorter because crossfade_loop folds their tail into their start. The last
 * tests install the whole set, once under the eyes of a second thread and once from a background
 * thread.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "ogg_encode.h"
#include "sound/clips.h"
#include "support/scratch_file.h"
#include "wav.h"

namespace wendle {
namespace {

std::vector<float> sine(std::size_t frames, float hz, float rate, float level) {
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i) s[i] = level * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
  return s;
}

std::vector<unsigned char> encode(std::span<const float> interleaved, int channels, long rate) {
  return tools::encode_ogg_vorbis(interleaved, {channels, rate, 0.4f, 7, "fixture"});
}

TEST(SoundInfo, VolumesCooldownsAndStreamsByKind) {
  // Both arrays are indexed by the numeric value of SoundKind, so a new or moved kind needs its
  // entry at the same position in each.
  const float volumes[] = {0.50f, 0.55f, 0.60f, 0.60f, 0.50f, 0.60f, 0.60f, 0.45f,
                           0.45f, 0.35f, 0.35f, 0.40f, 0.30f, 0.35f, 0.22f};
  const double cooldowns[] = {0.06, 0.08, 0.15, 0.15, 0.25, 0.20, 0.50, 1.5, 3.0, 4.0, 0.15, 0.12, 0.35, 0.30, 0.15};
  for (std::size_t k = 0; k < sound_kind_count; ++k) {
    const SoundInfo info = sound_info(static_cast<SoundKind>(k));
    EXPECT_EQ(info.volume, volumes[k]) << k;
    EXPECT_EQ(info.cooldown, cooldowns[k]) << k;
    // Comparing the pointers shows that the table refers to the embedded bytes themselves, and
    // that kind k uses clip k.
    EXPECT_EQ(info.clip_data.data(), embedded_clip(k).data()) << k;
    EXPECT_FALSE(info.clip_data.empty()) << k;
  }
  // One past the last index gives an empty span rather than a read beyond the table.
  EXPECT_TRUE(embedded_clip(clip_count).empty());
}

TEST(CrossfadeLoop, LengthIsAQuarterOrATwentiethOfASecond) {
  const struct {
    std::size_t n;
    std::uint32_t rate;
    std::size_t kept;
  } cases[] = {
      {33075, 22050, 33075 - 1102}, {485100, 22050, 483998}, {264600, 22050, 263498},
      {4000, 3000, 3850},           {400, 100, 395},         {3000, 3000, 3000},  // one second or less: untouched
  };
  for (const auto& c : cases) {
    std::vector<float> s(c.n);
    // A ramp, where each sample's value is its own index, so a result tells which input samples it
    // was mixed from.
    for (std::size_t i = 0; i < c.n; ++i) s[i] = static_cast<float>(i);
    const std::vector<float> before = s;
    crossfade_loop(s, c.rate);
    ASSERT_EQ(s.size(), c.kept) << c.n;
    if (c.kept == c.n) {
      EXPECT_EQ(s, before);
      continue;
    }
    // With 400 samples at rate 100 the fade is 5 long. The result starts with old sample 395 and
    // its last kept sample is 394, so the wrap runs on in order. At index 4 the weight is 0.8,
    // giving 0.8 * 4 + 0.2 * 399 = 83, and from index 5 on nothing changes.
    const std::size_t fade = c.n - c.kept;
    EXPECT_EQ(s[0], before[c.n - fade]);  // the loop now starts with its old tail
    const float t = static_cast<float>(fade - 1) / static_cast<float>(fade);
    EXPECT_EQ(s[fade - 1], t * before[fade - 1] + (1.0f - t) * before[c.n - 1]);
    EXPECT_EQ(s[fade], before[fade]);
  }
}

TEST(DecodeClip, GarbageAndEmptyStreamsGiveNothing) {
  const std::vector<unsigned char> garbage(4000, 0x5a);
  EXPECT_FALSE(decode_clip(garbage, false));
  EXPECT_FALSE(decode_clip({}, true));
}

TEST(DecodeClip, MonoStreamKeepsItsRateAndLength) {
  const std::vector<float> tone = sine(11025, 440.0f, 11025.0f, 0.5f);
  const std::optional<Clip> clip = decode_clip(encode(tone, 1, 11025), false);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->rate, 11025u);
  ASSERT_EQ(clip->samples.size(), tone.size());
  // Vorbis is lossy, so the samples are compared within a tolerance, while the rate and the length
  // must match exactly.
  float error = 0.0f;
  for (std::size_t i = 0; i < tone.size(); ++i) error = std::max(error, std::fabs(clip->samples[i] - tone[i]));
  EXPECT_LT(error, 0.05f);
}

TEST(DecodeClip, StereoIsAveraged) {
  const std::vector<float> tone = sine(8000, 300.0f, 16000.0f, 0.6f);
  // The right channel is the left one negated, so the average cancels to nearly zero. Taking just
  // one channel would leave peaks of about 0.6.
  std::vector<float> opposite;
  for (const float s : tone) {
    opposite.push_back(s);
    opposite.push_back(-s);
  }
  const std::optional<Clip> clip = decode_clip(encode(opposite, 2, 16000), false);
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->samples.size(), tone.size());
  for (const float s : clip->samples) EXPECT_LT(std::fabs(s), 0.01f);
}

TEST(DecodeClip, TruncatedStreamKeepsWhatCameBeforeTheBreak) {
  // Noise, so that the audio rather than the headers fills the stream.
  std::vector<float> noise(3 * 22050);
  std::uint32_t x = 1;
  for (float& s : noise) {
    // A small generator with a fixed start, so each run encodes the same noise. The top 24 bits
    // divided by 2^24 lie in [0, 1), which is then stretched to [-0.4, 0.4).
    x = x * 1664525u + 1013904223u;
    s = 0.4f * (static_cast<float>(x >> 8) / 16777216.0f * 2.0f - 1.0f);
  }
  std::vector<unsigned char> bytes = encode(noise, 1, 22050);
  bytes.resize(bytes.size() / 2);
  const std::optional<Clip> clip = decode_clip(bytes, true);
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->samples.size(), 22050u / 4);
  // An uncut loop would have 66150 - 1102 = 65048 samples, so fewer proves that the cut took
  // effect.
  EXPECT_LT(clip->samples.size(), noise.size() - 1102);
}

struct EmbeddedClip {
  std::string_view role;  // names the WAV written for listening
  float seconds;
  std::uint32_t rate;
};

// In clip order, as the sound table and the ambience loops give them.
constexpr EmbeddedClip embedded[clip_count] = {
    {"tap", 0.48f, 22050},           {"knock", 0.60f, 22050},         {"monster_pop", 0.68f, 22050},
    {"goo_pop", 0.68f, 22050},       {"bush_rustle", 0.88f, 22050},   {"building_chime", 0.68f, 22050},
    {"egg_hatch", 1.60f, 22050},     {"fanfare", 1.28f, 22050},       {"return_jingle", 1.00f, 22050},
    {"yawn_stretch", 1.28f, 22050},  {"rocket_whoosh", 1.28f, 44100}, {"rocket_burst", 1.50f, 44100},
    {"crackle", 2.20f, 44100},       {"leaf_jump", 1.30f, 44100},     {"leaf_rustle", 0.55f, 44100},
    {"ambience_day", 22.0f, 22050},  {"ambience_night", 22.0f, 22050}, {"ambience_hearth", 12.0f, 22050},
};

// Asks the Vorbis library directly, since a decoded Clip is already mixed down to mono and can't
// tell how many channels its stream had. Returns 0 when the stream doesn't open, which fails the
// caller's comparison with 1.
int channels_of(std::span<const unsigned char> data) {
  OggVorbis_File f;
  // ov_open_callbacks wants a FILE-like source; a copy in a scratch file is the simplest way here.
  std::FILE* file = test::scratch_file();
  std::fwrite(data.data(), 1, data.size(), file);
  // Writing left the position at the end; the library has to read from the start.
  std::rewind(file);
  if (ov_open_callbacks(file, &f, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) return 0;
  const int channels = ov_info(&f, -1)->channels;
  ov_clear(&f);  // closes the file
  return channels;
}

TEST(EmbeddedClips, EachDecodesMonoAtItsRateAndLength) {
  for (std::size_t i = 0; i < clip_count; ++i) {
    SCOPED_TRACE(i);
    const bool looped = i >= first_loop_clip;
    EXPECT_EQ(channels_of(embedded_clip(i)), 1);
    const std::optional<Clip> clip = decode_clip(embedded_clip(i), looped);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->rate, embedded[i].rate);
    // Rounded because the product of floats can land just below the whole number, and a plain cast
    // would then lose a frame.
    const auto frames = static_cast<std::size_t>(std::lround(embedded[i].seconds * static_cast<float>(embedded[i].rate)));
    // 1102 is a twentieth of a second at 22050, the rate of the loops in the table: 12 seconds are
    // 264600 frames, of which 263498 remain.
    EXPECT_EQ(clip->samples.size(), looped ? frames - 1102 : frames);
    float peak = 0.0f;
    for (const float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
    const std::string name = fmt::format("clip_{:02}_{}.wav", i, embedded[i].role);
    EXPECT_TRUE(testing::write_wav(testing::sound_output_dir() / name, clip->samples, clip->rate));
  }
}

TEST(EmbeddedClips, LoopsWrapWithoutASeam) {
  for (std::size_t i = first_loop_clip; i < clip_count; ++i) {
    const std::optional<Clip> clip = decode_clip(embedded_clip(i), true);
    ASSERT_TRUE(clip);
    const std::vector<float>& s = clip->samples;
    // The jump from the last sample to the first is no bigger than the loop's ordinary steps.
    std::vector<float> steps;
    for (std::size_t k = 1; k < s.size(); ++k) steps.push_back(std::fabs(s[k] - s[k - 1]));
    // Only the element at the 99 percent position has to be in its sorted place, so a full sort
    // isn't needed. This reorders the steps but leaves the samples alone for the check of the
    // seam.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
    const float p99 = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), p99) << i;
  }
}

TEST(DecodeAllClips, InstallsAllEighteenInOneSwap) {
  const MixerHandle h = new_mixer();
  std::atomic<bool> done{false};
  std::atomic<int> partial{0};
  std::atomic<int> seen{0};
  std::atomic<int> first_decoded{-1};
  std::atomic<int> last_decoded{-1};
  // A renderer that only tries the lock, as the output callback does, must see all or nothing.
  std::thread watcher([&] {
    while (!done.load()) {
      std::unique_lock lock(h->lock, std::try_to_lock);
      if (!lock.owns_lock()) continue;
      int decoded = 0;
      for (const Clip& c : h->mixer.clips) decoded += !c.samples.empty();
      // Counts looks that found some clips filled and others empty, which a swap under the lock
      // rules out.
      if (decoded != 0 && decoded != static_cast<int>(clip_count)) ++partial;
      if (seen.load() == 0) first_decoded = decoded;
      last_decoded = decoded;
      // Raised last and with the lock still held, so whoever sees the new count also finds
      // first_decoded and last_decoded written. An install that takes the same lock can't fall in
      // the middle of a look, so the next look after it sees the full set.
      ++seen;
    }
  });
  // The watcher has looked once before the decoding starts and once more after it ends, however the
  // two threads are scheduled.
  while (seen.load() == 0) std::this_thread::yield();
  decode_all_clips(h);
  const int before_end = seen.load();
  while (seen.load() == before_end) std::this_thread::yield();
  done = true;
  watcher.join();
  EXPECT_EQ(partial.load(), 0);
  EXPECT_EQ(first_decoded.load(), 0);
  EXPECT_EQ(last_decoded.load(), static_cast<int>(clip_count));
  ASSERT_EQ(h->mixer.clips.size(), clip_count);
  for (const Clip& c : h->mixer.clips) EXPECT_FALSE(c.samples.empty());
  add_voice(h, 6, 1.0f, 1.0f);
  EXPECT_EQ(h->mixer.voices.size(), 1u);
}

TEST(DecodeAllClips, TheDecodeThreadInstallsAndLetsGo) {
  const MixerHandle h = new_mixer();
  start_sound_decode(h);
  // The count drops to 1 once the decode thread has released its handle. The wait is bounded at
  // 500 * 20 ms, ten seconds, so a stuck thread fails the test instead of hanging it.
  for (int i = 0; i < 500 && h.use_count() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(h.use_count(), 1);
  // use_count() doesn't order memory between threads, so the clips are read under the lock.
  const std::lock_guard g(h->lock);
  for (const Clip& c : h->mixer.clips) EXPECT_FALSE(c.samples.empty());
}

}  // namespace
}  // namespace wendle
