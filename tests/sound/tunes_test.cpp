/*
 * Checks the tunes at three levels: the composed note lists, the sine and noise sources, and the
 * rendered samples. The table tests pin tempo, note order and the time limit. The render tests
 * move a MusicCursor through a tune and require that neither the split into calls nor the starting
 * position changes a sample. The last test reduces thirty seconds of each tune to one hash, so a
 * change in any earlier stage that alters the sound shows up there.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "base/hash.h"
#include "sound/music/synth.h"
#include "sound/music/tunes.h"
#include "wav.h"

namespace wendle {
namespace {

TEST(TuneTable, NamesTempiMetresAndDances) {
  struct Row {
    std::string_view name;
    float bpm;
    std::uint32_t beats_per_bar;
    DanceMove dance;
    std::string_view word;
    std::size_t notes;  // counted by hand from the compositions
  };
  // Rows stand in the order of tune_table(), since the loop pairs them by index. The counts stay
  // as products so that each part can be recounted: the first is 238 + 77 + 3 = 318 notes.
  const Row rows[] = {
      {"Buckeye Hoedown", 116.0f, 4, DanceMove::Hop, "hop", 14 * 17 + 7 * 11 + 3},
      {"Firefly Waltz", 90.0f, 3, DanceMove::Sway, "sway", 15 * 5 + 39 + 3},
      {"Bubble Bop", 126.0f, 4, DanceMove::Spin, "spin", 15 * 18 + 7 * 7 + 7 * 5 + 3},
      {"Sunny Shuffle", 100.0f, 4, DanceMove::Wiggle, "wiggle", 12 * 11 + 6 * 7 + 5 * 6 + 2 + 3},
  };
  for (std::size_t i = 0; i < tune_count; ++i) {
    const Tune& t = tune_table()[i];
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.name, rows[i].name);
    EXPECT_EQ(t.bpm, rows[i].bpm);
    EXPECT_EQ(t.beats_per_bar, rows[i].beats_per_bar);
    EXPECT_EQ(t.dance, rows[i].dance);
    EXPECT_EQ(dance_move_word(t.dance), rows[i].word);
    EXPECT_EQ(t.notes.size(), rows[i].notes);
  }
}

TEST(TuneTable, NotesAreSortedAndEndBeforeTheLimit) {
  float latest = 0.0f;
  for (const Tune& t : tune_table()) {
    for (std::size_t i = 1; i < t.notes.size(); ++i) EXPECT_LE(t.notes[i - 1].start, t.notes[i].start);
    latest = std::max(latest, t.notes.back().start);
  }
  // The last plucks of the waltz, on beat 44.
  EXPECT_EQ(latest, 44.0f * 0.6666667f);
  // At 90 beats a minute a beat lasts 0.6667 s, so beat 44 starts at about 29.33 s, inside the
  // 29.7 s limit.
  EXPECT_LT(latest, 29.7f);
}

TEST(TuneTable, EqualStartsKeepTheOrderTheyWereComposedIn) {
  // Bar 0 of the hoedown at beat 0: the bass, the kick, the first hat, then the melody.
  const std::vector<Note>& notes = tune_table()[0].notes;
  const Instrument expected[] = {Instrument::Bass, Instrument::Kick, Instrument::Hat, Instrument::Keys};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(notes[i].start, 0.0f);
    EXPECT_EQ(notes[i].instrument, expected[i]) << i;
  }
  EXPECT_GT(notes[4].start, 0.0f);
  // Pitches are note numbers with 69 at 440 Hz and twelve to the octave: 43 gives about 98 Hz, and
  // 62 below gives about 293.7 Hz.
  EXPECT_EQ(notes[0].frequency, 440.0f * std::exp2((43.0f - 69.0f) / 12.0f));
  EXPECT_EQ(notes[3].frequency, 440.0f * std::exp2((62.0f - 69.0f) / 12.0f));
  // Half a beat at 116 beats a minute, where one beat is 60 / 116 = 0.5172 s.
  EXPECT_EQ(notes[3].duration, 0.5f * 0.5172414f);
}

TEST(TuneTable, AddNoteDropsNotesFromTheLimitOn) {
  TuneBuilder b{{}, 0.6f};
  // The limit itself is excluded: 49.5 beats of 0.6 s reach 29.7 s and the note is dropped, while
  // 49.4 beats give 29.64 s and it stays.
  add_note(b, 49.5f, 1.0f, 69, 1.0f, Instrument::Keys);  // 29.7 s
  add_note(b, 49.4f, 1.0f, 69, 1.0f, Instrument::Keys);
  ASSERT_EQ(b.notes.size(), 1u);
  EXPECT_EQ(b.notes[0].frequency, 440.0f);
  EXPECT_EQ(b.notes[0].duration, 0.6f);
}

TEST(SineLookup, QuarterTurnsHitTableEntriesExactly) {
  const auto& table = sine_table();
  EXPECT_EQ(sine_lookup(0.0f), table[0]);
  EXPECT_EQ(sine_lookup(0.25f), table[256]);
  EXPECT_EQ(sine_lookup(0.5f), table[512]);
  EXPECT_EQ(sine_lookup(0.75f), table[768]);
  EXPECT_EQ(sine_lookup(1.0f), table[0]);
  // The argument counts whole turns and wraps, so 3.25 lands on the same entry as 0.25.
  EXPECT_EQ(sine_lookup(3.25f), table[256]);
  EXPECT_NEAR(table[256], 1.0f, 1e-7f);
  // A tenth of a turn is position 102.4 of 1024, between two entries. The nearest entry alone
  // would be off by about 0.002, far outside this tolerance.
  EXPECT_NEAR(sine_lookup(0.1f), std::sin(0.2f * 3.14159265f), 2e-5f);
}

TEST(HatNoise, IsTheSharedHashOfTheSampleIndex) {
  // The hi-hat's white noise at known sample indices: the three-multiply hash of the low 32 bits of the
  // index mixed with 0x5bd1e995, its top 24 bits as a unit, spread to -1..1. Any other hash, mix or
  // scale changes these, and with them every tune's sound.
  struct Case {
    std::uint64_t sample;
    float noise;
  };
  const Case cases[] = {{0ull, -0x1.1b68bp-1f},
                        {1ull, 0x1.6fd274p-1f},
                        {44100ull, -0x1.3fa3e4p-1f},
                        {0xffffffffull, 0x1.a8fcf8p-2f},
                        {0x100000005ull, 0x1.a0c73p-2f}};
  for (const Case& c : cases) EXPECT_EQ(hat_noise(c.sample), c.noise) << c.sample;
  // Only the low 32 bits of the index count.
  EXPECT_EQ(hat_noise(0x100000000ull), hat_noise(0));
}

// One Keys note alone, to see the envelope through the instrument's own sound.
TEST(MusicRender, EnvelopeRisesHoldsAndReleases) {
  const float rate = 8000.0f;
  const Note note{1.0f, 0.5f, 220.0f, 0.8f, Instrument::Keys};
  const Tune tune{{note}, "test", 120.0f, 4, DanceMove::Hop};
  MusicCursor cursor{0, 0, rate};
  // Two seconds at 8000 Hz. The note sounds from 1.0 s to 1.58 s, release included, which leaves
  // silence to check on both sides.
  std::vector<float> out(16000, 0.0f);
  render_tune(tune, cursor, out);
  EXPECT_EQ(cursor.position, 16000u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float d = t - note.start;
    if (d < 0.0f || d >= note.duration + 0.08f) {
      EXPECT_EQ(out[i], 0.0f) << t;
      continue;
    }
    const float w = instrument_sound(Instrument::Keys, note.frequency, d, 0.0f);
    // The envelope is recovered by dividing by the raw wave, and near its zero crossings that
    // would magnify rounding errors.
    if (std::fabs(w) < 0.05f) continue;
    // A 4 ms rise, a hold at 1, then an 80 ms fall after the duration: d = 0.002 gives 0.5, and so
    // does d = 0.54.
    const float expected = d < 0.004f ? d / 0.004f : (d <= note.duration ? 1.0f : 1.0f - (d - note.duration) / 0.08f);
    EXPECT_NEAR(out[i] / (0.22f * note.velocity * w), expected, 1e-4f) << t;
  }
}

TEST(MusicRender, ChunkedRenderingMatchesOneCallBitForBit) {
  for (std::size_t tune = 0; tune < tune_count; ++tune) {
    const float rate = 22050.0f;
    // One second past the thirty that sound, so the chunks also cross the end of the tune.
    const std::size_t total = 31 * 22050;
    std::vector<float> whole(total, 0.0f);
    MusicCursor a{tune, 0, rate};
    music_render(a, whole);

    std::vector<float> chunked(total, 0.0f);
    MusicCursor b{tune, 0, rate};
    std::uint32_t lcg = 12345;
    for (std::size_t at = 0; at < total;) {
      // A fixed seed gives the same chunk sizes, 1 to 3000 samples, on each run; the last chunk is
      // cut to what remains.
      lcg = lcg * 1664525u + 1013904223u;
      const std::size_t n = std::min<std::size_t>(1 + (lcg >> 8) % 3000, total - at);
      music_render(b, std::span<float>(chunked).subspan(at, n));
      at += n;
    }
    EXPECT_EQ(a.position, b.position);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < total; ++i) differing += whole[i] != chunked[i];
    EXPECT_EQ(differing, 0u) << "tune " << tune;
  }
}

TEST(MusicRender, AddsIntoTheBufferAndIsSilentFromThirtySeconds) {
  const float rate = 1000.0f;
  // Sample 29500 at 1000 Hz is 29.5 s, so index 500 of the buffer is exactly 30 s. The 0.25
  // already there must survive from that point on.
  MusicCursor cursor{0, 29500, rate};
  std::vector<float> out(1000, 0.25f);
  music_render(cursor, out);
  EXPECT_EQ(cursor.position, 30500u);
  for (std::size_t i = 500; i < out.size(); ++i) EXPECT_EQ(out[i], 0.25f) << i;
  // A start in the middle has no fade-in: the same span rendered from a fresh cursor is the same.
  MusicCursor mid{0, 10000, rate};
  std::vector<float> fresh(100, 0.0f);
  music_render(mid, fresh);
  MusicCursor from_start{0, 0, rate};
  std::vector<float> long_run(10100, 0.0f);
  music_render(from_start, long_run);
  for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], long_run[10000 + i]);
  EXPECT_EQ(long_run[0], 0.0f);  // the fade-in starts from nothing
}

// 64-bit FNV-1a over each sample's bit pattern, low byte first whatever the machine's byte order.
// Even 0.0 and -0.0 hash differently, so equal hashes stand for bit-identical sound.
std::uint64_t fnv1a(std::span<const float> samples) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const float s : samples) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(s);
    for (int i = 0; i < 4; ++i) {
      h ^= bits & 0xffu;
      h *= 0x100000001b3ull;
      bits >>= 8;
    }
  }
  return h;
}

// Each tune as the WAV writer makes it (44100 Hz); also written out for listening.
TEST(MusicRender, GoldenTunesAt44100) {
  const std::uint64_t golden[tune_count] = {0x2a69d686a05e0bcdull, 0xf1d97f6234995b64ull, 0x168ee197cc2d49b0ull,
                                            0xd38f7f704ff6dac1ull};
  for (std::size_t tune = 0; tune < tune_count; ++tune) {
    std::vector<float> out(30 * 44100, 0.0f);
    MusicCursor cursor{tune, 0, 44100.0f};
    music_render(cursor, out);
    std::string name = fmt::format("tune_{}_{}.wav", tune, tune_table()[tune].name);
    std::replace(name.begin(), name.end(), ' ', '_');
    // Written before the hash is compared, so a tune that no longer matches can still be listened
    // to.
    EXPECT_TRUE(testing::write_wav(testing::sound_output_dir() / name, out, 44100));
    float peak = 0.0f;
    for (const float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
    EXPECT_EQ(fnv1a(out), golden[tune]) << fmt::format("tune {}: 0x{:016x}", tune, fnv1a(out));
  }
}

}  // namespace
}  // namespace wendle
