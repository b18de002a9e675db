// Cue playback: distance gain, cooldowns, the pitch sequence, voices the mixer takes, and the levels
// of the master and the ambience loops.
#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/shell_fixture.h"
#include "shell/sound_cues.h"
#include "sound/clips.h"

namespace wendle {
namespace {

// The gain is full up to 0.7 of the radius, then falls in a straight line to zero at 1.3 of it.
// With r = 1000, a distance of 1200 gives (1300 - 1200) / 600 = 1/6, and 0.05 is crossed at 1270,
// hence the checks on either side.
TEST(CueGain, FullNearTheCentreSilentBeyond) {
  const float r = 1000.0f;
  EXPECT_FLOAT_EQ(cue_gain(0.0f, r), 1.0f);
  EXPECT_FLOAT_EQ(cue_gain(700.0f, r), 1.0f);
  EXPECT_NEAR(cue_gain(1000.0f, r), 0.5f, 1e-6f);
  EXPECT_NEAR(cue_gain(1200.0f, r), 1.0f / 6.0f, 1e-6f);
  EXPECT_GT(cue_gain(1269.0f, r), 0.05f);
  EXPECT_LT(cue_gain(1271.0f, r), 0.05f);
  EXPECT_EQ(cue_gain(2000.0f, r), 0.0f);
}

TEST(CuePitch, KnownValuesWithinRange) {
  // Pinned: the pitch sequence is part of what a recorded session sounds like.
  EXPECT_NEAR(cue_pitch(1), 0.94f + 0.12f * static_cast<float>(0x1FCE5u) / 16777216.0f, 1e-6f);
  // The pitch is 0.94 plus 0.12 times a fraction of 2^24 that stays below one, so 0.94 can be
  // reached but 1.06 cannot. Counter 1 gives about 0.9409.
  for (std::uint32_t c = 0; c < 2000; ++c) {
    const float p = cue_pitch(c);
    EXPECT_GE(p, 0.94f);
    EXPECT_LT(p, 1.06f);
  }
  EXPECT_NEAR(cue_pitch(2), 0.94f + 0.12f * static_cast<float>(0x4F8D2u) / 16777216.0f, 1e-6f);
}

struct Cues : testing::Test {
  SoundOutput out;
  MixerHandle mixer = new_mixer();
  void SetUp() override {
    out.mixer = mixer;
    for (Clip& c : mixer->mixer.clips) c.samples.assign(100, 0.1f);  // every clip "decoded"
  }
  // Takes the mixer's lock itself, so call it before locking the mixer in a test.
  std::size_t voices() {
    std::lock_guard lock(mixer->lock);
    return mixer->mixer.voices.size();
  }
};

TEST_F(Cues, CooldownDropsTheSecondTapOfAFrame) {
  const SoundCue tap{0, 0, 0, 0};
  const SoundCue cues[] = {tap, tap};
  play_cues(out, mixer, 5.0, 0, 0, 1000, cues);
  EXPECT_EQ(voices(), 1u);
  EXPECT_EQ(out.cue_counter, 1u);
  EXPECT_EQ(out.last_played[0], 5.0);
  // One millisecond past the cooldown, the same kind plays again.
  play_cues(out, mixer, 5.0 + sound_info(0).cooldown + 0.001, 0, 0, 1000, std::span(cues, 1));
  EXPECT_EQ(voices(), 2u);
}

TEST_F(Cues, FarPositionalCuesAreDroppedNearOnesArePlayedQuieter) {
  const SoundCue far{1, 1300, 0, 3};
  const SoundCue near{1, 1000, 0, 4};
  const SoundCue cues[] = {far, near};
  play_cues(out, mixer, 1.0, 0, 0, 1000, cues);
  ASSERT_EQ(voices(), 1u);
  // A cue dropped for distance leaves its last-played time untouched, so it starts no cooldown.
  EXPECT_EQ(out.last_played[3], -100.0);
  std::lock_guard lock(mixer->lock);
  // At distance 1000 the distance gain is 0.5, which scales the kind's own volume.
  EXPECT_NEAR(mixer->mixer.voices[0].gain, 0.5f * sound_info(4).volume, 1e-6f);
  EXPECT_EQ(mixer->mixer.voices[0].clip, 4u);
}

// One cue of each kind keeps cooldowns out of the way. Of the 15 cues, 12 get a voice, yet the
// counter and the last-played times move on for the lost ones too.
TEST_F(Cues, ACueLostToTheVoiceLimitOrAnUndecodedClipStillCoolsDown) {
  std::vector<SoundCue> cues;
  for (std::uint8_t k = 0; k < sound_kind_count; ++k) cues.push_back(SoundCue{0, 0, 0, k});
  mixer->mixer.clips[14].samples.clear();
  play_cues(out, mixer, 1.0, 0, 0, 1000, cues);
  EXPECT_EQ(voices(), 12u);
  EXPECT_EQ(out.cue_counter, 15u);
  EXPECT_EQ(out.last_played[13], 1.0);
  EXPECT_EQ(out.last_played[14], 1.0);
}

TEST(SoundLevels, MasterAndTheHearthFire) {
  GameState s = test::shell_village();
  s.village.buildings.clear();
  Building hearth;
  hearth.kind = BuildingKind::Hearth;
  hearth.x = 650.0f;
  s.village.buildings.push_back(hearth);
  s.clock = 0.3 * static_cast<double>(s.tuning.day_length);  // broad day
  const struct {
    std::uint8_t setting;
    float master;
  } masters[] = {{0, 0.0f}, {1, 0.45f}, {2, 1.0f}, {7, 1.0f}};
  for (const auto& m : masters) {
    s.settings.sound_level = m.setting;
    EXPECT_EQ(sound_levels(s).master, m.master);
  }
  SoundLevels l = sound_levels(s);
  EXPECT_FLOAT_EQ(l.cue_radius, 1000.0f);
  EXPECT_NEAR(l.hearth, 0.25f * 0.75f * 0.7f, 1e-5f);
  EXPECT_NEAR(l.day, 0.7f, 1e-6f);
  EXPECT_EQ(l.night, 0.0f);
  s.village.buildings[0].x = 1300.0f;
  EXPECT_EQ(sound_levels(s).hearth, 0.0f);
  // With the hearth back at the camera's x, distance cannot be what silences it; only the
  // expedition view can.
  s.village.buildings[0].x = 0.0f;
  s.ui.expedition_view = 1;
  EXPECT_EQ(sound_levels(s).hearth, 0.0f);
}

TEST(SoundStep, WithoutGpuStateTheCuesAreDropped) {
  std::unique_ptr<App> app = app_new(test::shell_village(), new_mixer(), 0.0);
  // Filled clips rule out an undecoded clip as the reason that no voice starts.
  for (Clip& c : app->sound.mixer->mixer.clips) c.samples.assign(100, 0.1f);
  sound_step(*app, {SoundCue{0, 0, 0, 0}});
  EXPECT_EQ(app->sound.cue_counter, 0u);
  EXPECT_TRUE(app->sound.mixer->mixer.voices.empty());
}

}  // namespace
}  // namespace wendle
