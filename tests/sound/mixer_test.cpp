/*
 * Checks the mixer without an audio device: a test builds a Mixer, sets clips, gains and rates
 * directly or through add_voice, set_sound_levels and sync_music, renders some frames, then
 * compares the samples and the state left behind. Rendering sums music, loops and voices, scales
 * the sum by master_gain, bends it with tanh and copies it to the channels. Loop and music gains
 * glide towards their targets as frames are rendered, so a test that needs a steady level sets
 * gain and target alike. The last test goes through MixerHandle, which pairs the Mixer with a
 * lock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sound/mixer.h"

namespace wendle {
namespace {

Clip ramp_clip(std::size_t n, std::uint32_t rate) {
  Clip c;
  c.rate = rate;
  for (std::size_t i = 0; i < n; ++i) c.samples.push_back(0.1f * static_cast<float>(i + 1));
  return c;
}

std::vector<float> render(Mixer& m, std::size_t frames, std::uint32_t channels = 1) {
  // The limiter keeps output within -1 to 1, so a -9 left in the result betrays a sample that was
  // not written.
  std::vector<float> out(frames * channels, -9.0f);
  mixer_render(m, out, channels);
  return out;
}

TEST(Mixer, StartsSilentWithEighteenEmptyClipsAndThreeLoops) {
  const MixerHandle h = new_mixer();
  const Mixer& m = h->mixer;
  EXPECT_FALSE(m.music);
  ASSERT_EQ(m.clips.size(), clip_count);
  for (const Clip& c : m.clips) {
    EXPECT_TRUE(c.samples.empty());
    EXPECT_EQ(c.rate, 22050u);
  }
  EXPECT_TRUE(m.voices.empty());
  for (std::size_t i = 0; i < loop_count; ++i) {
    // Loop i is tied to clip slot 15 + i; later tests fill slot 15 to make loop 0 sound.
    EXPECT_EQ(m.loops[i].clip, 15 + i);
    EXPECT_EQ(m.loops[i].gain, 0.0f);
    EXPECT_EQ(m.loops[i].target, 0.0f);
  }
  EXPECT_EQ(m.master_gain, 0.0f);
  EXPECT_EQ(m.output_rate, 48000.0f);
}

TEST(ReadClip, InterpolatesHoldsTheLastSampleAndIsSilentPastTheEnd) {
  Clip c;
  c.samples = {0.0f, 0.5f, 1.0f};
  // Position 1.25 lies a quarter of the way from 0.5 to 1.0, giving 0.625. From 2.0 up to 3.0
  // there is no next sample to blend with, so the last one holds; at 3.0, the clip's length,
  // silence begins.
  const struct {
    double position;
    float value;
  } cases[] = {{0.0, 0.0f}, {0.5, 0.25f}, {1.25, 0.625f}, {2.0, 1.0f}, {2.75, 1.0f}, {3.0, 0.0f}, {1e12, 0.0f}};
  for (const auto& k : cases) EXPECT_FLOAT_EQ(read_clip(c, k.position), k.value) << k.position;
  EXPECT_EQ(read_clip(Clip{}, 0.0), 0.0f);
}

TEST(MixerRender, LoopsWrapOnceAndUndecodedLoopsStillAdvance) {
  Mixer m = make_mixer();
  m.output_rate = 4.0f;
  m.clips[15] = ramp_clip(4, 4);  // one clip sample per output frame
  m.loops[0].gain = 1.0f;
  m.loops[0].target = 1.0f;
  m.master_gain = 1.0f;
  const std::vector<float> out = render(m, 6);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], std::tanh(expected[i])) << i;
  // Six frames at one sample each, less one wrap of 4, leave 2.
  EXPECT_DOUBLE_EQ(m.loops[0].position, 2.0);
  // Clip 16 is undecoded at 22050 Hz: its position runs on at 22050 / 4 per frame, never wrapping.
  EXPECT_DOUBLE_EQ(m.loops[1].position, 6.0 * 22050.0 / 4.0);
}

TEST(MixerRender, MonoIsWrittenToEveryChannelAfterOneLimiter) {
  Mixer m = make_mixer();
  m.output_rate = 22050.0f;
  m.clips[0] = ramp_clip(100, 22050);
  m.master_gain = 2.0f;
  // Two voices at gain 0.5 add up to the ramp once, and master 2 doubles it, so frame 0 is
  // tanh(0.2). Limiting each voice separately before the sum would give other values.
  add_voice(m, 0, 1.0f, 0.5f);
  add_voice(m, 0, 1.0f, 0.5f);
  const std::vector<float> out = render(m, 10, 2);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);
    EXPECT_FLOAT_EQ(out[2 * i], std::tanh(2.0f * 0.1f * static_cast<float>(i + 1)));
  }
}

TEST(MixerRender, ZeroChannelsWritesNothing) {
  Mixer m = make_mixer();
  // Built by hand because render() with zero channels would make an empty buffer and leave nothing
  // to check.
  std::vector<float> out(8, -9.0f);
  mixer_render(m, out, 0);
  for (const float v : out) EXPECT_EQ(v, -9.0f);
}

TEST(MixerRender, MasterZeroIsExactSilenceWhileLoopGainsMove) {
  Mixer m = make_mixer();
  m.clips[15] = ramp_clip(1000, 48000);
  // The master level applies at once, while the three loop levels only become targets. Loop 1's
  // clip is still empty, yet its gain must rise too.
  set_sound_levels(m, 0.0f, 1.0f, 0.5f, 0.25f);
  for (const float v : render(m, 480)) EXPECT_EQ(v, 0.0f);
  EXPECT_GT(m.loops[0].gain, 0.0f);
  EXPECT_GT(m.loops[1].gain, 0.0f);
  EXPECT_EQ(m.loops[2].target, 0.25f);
}

TEST(MixerRender, GainsSmoothWithAHalfSecondTimeConstant) {
  Mixer m = make_mixer();
  set_sound_levels(m, 1.0f, 1.0f, 0.0f, 0.0f);
  for (int i = 0; i < 25; ++i) render(m, 960);  // 0.5 s at 48 kHz, in device-sized buffers
  // After one time constant a gain rising from 0 to 1 has covered 1 - 1/e, about 0.632.
  EXPECT_NEAR(m.loops[0].gain, 1.0f - std::exp(-1.0f), 1e-3f);
}

enum class Source { Music, Loop, Voice };

// The level (root mean square) of one source rendered alone through the mixer, its gain held still.
float source_level(Source source, float gain, float master) {
  Mixer m = make_mixer();
  m.master_gain = master;
  Clip tone;
  tone.rate = 48000;
  for (int i = 0; i < 9600; ++i) tone.samples.push_back(0.5f * std::sin(0.0577f * static_cast<float>(i)));
  switch (source) {
    case Source::Music:
      // sync_music sets the target to 1, so gain and target must be overwritten after it, not
      // before.
      sync_music(m, SongPosition{0, 20.0f});
      m.music_gain = gain;
      m.music_target = gain;
      break;
    case Source::Loop:
      m.clips[15] = tone;
      m.loops[0].gain = gain;
      m.loops[0].target = gain;
      break;
    case Source::Voice:
      // The clip has to be in place first, since add_voice ignores a clip with no samples.
      m.clips[0] = tone;
      add_voice(m, 0, 1.0f, gain);
      break;
  }
  double sum = 0.0;
  // The tone has 9600 samples and plays one per frame, so 4800 frames neither wrap the loop nor
  // end the voice.
  const std::vector<float> out = render(m, 4800);
  for (const float v : out) sum += static_cast<double>(v) * static_cast<double>(v);
  return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
}

// Music, loops and voices each follow their own gain and the master level; the levels stay low, where
// the limiter is close to straight, so that half a gain is about half the level.
TEST(MixerRender, EachSourceFollowsItsGainAndTheMasterLevel) {
  for (const Source source : {Source::Music, Source::Loop, Source::Voice}) {
    SCOPED_TRACE(static_cast<int>(source));
    const float full = source_level(source, 1.0f, 0.1f);
    // Guards the divisions below: a source that rendered silence would make the ratios
    // meaningless.
    ASSERT_GT(full, 0.005f);
    EXPECT_NEAR(source_level(source, 0.5f, 0.1f) / full, 0.5f, 0.03f);
    EXPECT_NEAR(source_level(source, 1.0f, 0.05f) / full, 0.5f, 0.03f);
    EXPECT_EQ(source_level(source, 0.0f, 0.1f), 0.0f);
    EXPECT_EQ(source_level(source, 1.0f, 0.0f), 0.0f);
  }
}

TEST(Voices, AtMostTwelveAndNoneOnUndecodedOrUnknownClips) {
  Mixer m = make_mixer();
  add_voice(m, 0, 1.0f, 1.0f);
  EXPECT_TRUE(m.voices.empty());  // not decoded yet
  m.clips[0] = ramp_clip(10, 22050);
  add_voice(m, 18, 1.0f, 1.0f);
  // The largest index catches a range check that overflows or narrows the number.
  add_voice(m, std::numeric_limits<std::uint64_t>::max(), 1.0f, 1.0f);
  EXPECT_TRUE(m.voices.empty());
  for (int i = 0; i < 13; ++i) add_voice(m, 0, 1.0f, 1.0f);
  EXPECT_EQ(m.voices.size(), max_voices);
  // The step is clip rate over output rate, about 0.459 samples per frame, so the 10 samples last
  // 22 frames and the 48 rendered next are more than enough.
  EXPECT_DOUBLE_EQ(m.voices[0].step, 22050.0 / 48000.0);
  // Once they have played out, cues are taken again.
  render(m, 48);
  EXPECT_TRUE(m.voices.empty());
  add_voice(m, 0, 1.0f, 1.0f);
  EXPECT_EQ(m.voices.size(), 1u);
}

TEST(Voices, FinishedVoicesReadSilenceAndAreRemovedAfterTheBuffer) {
  Mixer m = make_mixer();
  m.output_rate = 1000.0f;
  m.master_gain = 1.0f;
  m.clips[0] = ramp_clip(3, 1000);
  m.clips[1] = ramp_clip(100, 1000);
  // Both outer voices have gain 0, so only the middle one is heard; it runs out after three
  // frames, in the middle of the buffer. The differing steps, 1 and 2, show afterwards which
  // voices remain and in what order.
  add_voice(m, 1, 1.0f, 0.0f);
  add_voice(m, 0, 1.0f, 1.0f);
  add_voice(m, 1, 2.0f, 0.0f);
  const std::vector<float> out = render(m, 5);
  EXPECT_FLOAT_EQ(out[2], std::tanh(0.3f));
  EXPECT_EQ(out[3], 0.0f);
  EXPECT_EQ(out[4], 0.0f);
  ASSERT_EQ(m.voices.size(), 2u);
  EXPECT_DOUBLE_EQ(m.voices[0].step, 1.0);
  EXPECT_DOUBLE_EQ(m.voices[1].step, 2.0);

  // An empty buffer mixes nothing but still clears voices that have run out.
  m.voices[1].position = 100.0;
  render(m, 0);
  ASSERT_EQ(m.voices.size(), 1u);
  EXPECT_DOUBLE_EQ(m.voices[0].step, 1.0);
}

TEST(Voices, StopClearsVoicesAndLoopGainsButKeepsTargetsAndMusic) {
  Mixer m = make_mixer();
  m.clips[0] = ramp_clip(10, 22050);
  add_voice(m, 0, 1.0f, 1.0f);
  set_sound_levels(m, 1.0f, 0.7f, 0.3f, 0.2f);
  // set_sound_levels moves only the targets, so the gains are raised by hand to give stop_voices
  // something to clear. With the targets kept, loops fade in again on later renders.
  for (LoopVoice& l : m.loops) l.gain = 0.5f;
  sync_music(m, SongPosition{2, 1.0f});
  stop_voices(m);
  EXPECT_TRUE(m.voices.empty());
  for (const LoopVoice& l : m.loops) EXPECT_EQ(l.gain, 0.0f);
  EXPECT_EQ(m.loops[0].target, 0.7f);
  ASSERT_TRUE(m.music);
  EXPECT_EQ(m.music_target, 1.0f);
}

TEST(SyncMusic, RestartsOnlyWhenNeeded) {
  struct Case {
    const char* what;
    std::optional<MusicCursor> before;
    float output_rate;
    SongPosition song;
    std::optional<std::uint64_t> restarted_at;  // none: the cursor is left alone
  };
  const MusicCursor playing{1, 480000, 48000.0f};  // 10 s into tune 1
  // A restart puts the cursor at seconds times output rate: 10.5 s at 48000 Hz is 504000. Drift of
  // 0.3 s is tolerated, 0.5 s is not. Negative and NaN seconds start at 0, and a product too large
  // for 64 bits saturates.
  const Case cases[] = {
      {"no music yet", std::nullopt, 48000.0f, {1, 10.0f}, 480000},
      {"same tune within 0.35 s", playing, 48000.0f, {1, 10.3f}, std::nullopt},
      {"drifted too far", playing, 48000.0f, {1, 10.5f}, 504000},
      {"another tune", playing, 48000.0f, {2, 10.0f}, 480000},
      {"stream reopened at another rate", playing, 44100.0f, {1, 10.0f}, 441000},
      {"negative seconds", std::nullopt, 48000.0f, {0, -3.0f}, 0},
      {"not a number", std::nullopt, 48000.0f, {0, std::nanf("")}, 0},
      {"far beyond the range", std::nullopt, 48000.0f, {0, 1e30f}, std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer m = make_mixer();
    m.music = c.before;
    m.output_rate = c.output_rate;
    m.music_gain = 0.4f;
    sync_music(m, c.song);
    ASSERT_TRUE(m.music);
    EXPECT_EQ(m.music_target, 1.0f);
    EXPECT_EQ(m.music_gain, 0.4f);  // carried over a restart
    if (c.restarted_at) {
      EXPECT_EQ(m.music->tune, c.song.tune);
      EXPECT_EQ(m.music->position, *c.restarted_at);
      // The cursor keeps the rate its position was counted in, which is how a changed output rate
      // can be noticed.
      EXPECT_EQ(m.music->rate, c.output_rate);
    } else {
      EXPECT_EQ(m.music->position, playing.position);
    }
  }
}

TEST(SyncMusic, NoSongFadesOutAndTheCursorIsDroppedWhenSilent) {
  Mixer m = make_mixer();
  m.output_rate = 8000.0f;
  m.master_gain = 1.0f;
  sync_music(m, SongPosition{0, 5.0f});
  m.music_gain = 1.0f;
  sync_music(m, std::nullopt);
  EXPECT_EQ(m.music_target, 0.0f);
  int buffers = 0;
  // Each buffer is 0.1 s. The cursor goes once the gain is below 0.001 with a target of 0; the cap
  // of 1000 ends the loop if that never happens.
  while (m.music && buffers < 1000) {
    render(m, 800);
    ++buffers;
  }
  // From full gain below 0.001 takes ln(1000) x 0.5 s, about 3.45 s.
  EXPECT_NEAR(buffers * 0.1, 3.5, 0.11);
}

TEST(SyncMusic, CursorAtThirtySecondsIsDroppedEvenWhileWanted) {
  Mixer m = make_mixer();
  m.output_rate = 1000.0f;
  // Starts at frame 29950 of 30000: 40 frames reach 29990, and 20 more pass the end.
  sync_music(m, SongPosition{3, 29.95f});
  render(m, 40);
  EXPECT_TRUE(m.music);
  render(m, 20);
  EXPECT_FALSE(m.music);
  EXPECT_EQ(m.music_target, 1.0f);
  // With no cursor left, the next sync starts a new one even for the same tune.
  sync_music(m, SongPosition{3, 1.0f});
  EXPECT_TRUE(m.music);
}

TEST(MixerHandle, OperationsTakeTheLock) {
  const MixerHandle h = new_mixer();
  set_sound_levels(h, 0.5f, 0.1f, 0.2f, 0.3f);
  sync_music(h, SongPosition{0, 0.0f});
  h->mixer.clips[3] = ramp_clip(5, 22050);
  add_voice(h, 3, 1.0f, 0.6f);
  {
    // The inner scope releases the lock before stop_voices(h), which takes it itself.
    const std::lock_guard g(h->lock);
    EXPECT_EQ(h->mixer.master_gain, 0.5f);
    EXPECT_TRUE(h->mixer.music);
    EXPECT_EQ(h->mixer.voices.size(), 1u);
  }
  stop_voices(h);
  EXPECT_TRUE(h->mixer.voices.empty());
}

}  // namespace
}  // namespace wendle
