// The four tunes, note by note. Beats are counted in f32, as the note times are, so the tunes come out
// bit for bit the same wherever they are built.
#include "sound/music/tunes.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace wendle {
namespace {

// Composes the four tunes as lists of timed notes. Each composer function walks the bars of its
// tune and passes starts and lengths in beats to add_note, which turns them into seconds and MIDI
// numbers into frequencies. make_tune then sorts the list and attaches the name, tempo and dance,
// and tune_table keeps the finished array. A held chord in the last bar ends each tune.
constexpr float last_note_start_secs = 29.7f;

enum class Triad : std::uint8_t { Major, Minor };

struct Chord {
  int root;
  Triad triad;
};

// Counted in semitones above the root: C major (60) has its third at 64, A minor (57) at 60. The
// fifth is 7 up for both kinds.
int third_of(Chord c) { return c.root + (c.triad == Triad::Major ? 4 : 3); }
int fifth_of(Chord c) { return c.root + 7; }

// One melody note: start from the bar (or phrase) start, length, both in beats; MIDI number.
struct Step {
  float start;
  float length;
  int midi;
};

float beat(int b) { return static_cast<float>(b); }

TuneBuilder builder_for(float seconds_per_beat) { return TuneBuilder{{}, seconds_per_beat}; }

// The notes start spread beats apart in the order given and share one length, so they also end
// staggered: at 52 with spread 0.03 they start at 52, 52.03 and 52.06.
void add_strummed(TuneBuilder& t, float at, std::array<int, 3> notes, float spread, float length,
                  float velocity, Instrument instrument) {
  for (int i = 0; i < 3; ++i) {
    add_note(t, at + spread * static_cast<float>(i), length, notes[static_cast<std::size_t>(i)], velocity,
             instrument);
  }
}

std::vector<Note> buckeye_hoedown() {
  constexpr int roots[14] = {55, 55, 60, 55, 55, 55, 62, 62, 55, 55, 60, 55, 62, 62};
  constexpr Step phrase_a[] = {{0.0f, 0.5f, 62}, {0.5f, 0.5f, 64}, {1.0f, 1.0f, 67}, {2.0f, 0.5f, 64},
                               {2.5f, 0.5f, 62}, {3.0f, 1.0f, 59}, {4.0f, 0.5f, 57}, {4.5f, 0.5f, 59},
                               {5.0f, 1.0f, 62}, {6.0f, 1.0f, 59}, {7.0f, 1.0f, 55}};
  constexpr Step phrase_b[] = {{0.0f, 0.5f, 59}, {0.5f, 0.5f, 62}, {1.0f, 0.5f, 64}, {1.5f, 0.5f, 62},
                               {2.0f, 1.0f, 59}, {3.0f, 1.0f, 57}, {4.0f, 0.5f, 55}, {4.5f, 0.5f, 57},
                               {5.0f, 1.0f, 59}, {6.0f, 1.5f, 62}, {7.5f, 0.5f, 55}};
  TuneBuilder t = builder_for(0.5172414f);
  for (int k = 0; k < 14; ++k) {
    const int r = roots[k];
    const float a = beat(4 * k);
    add_note(t, a, 0.9f, r - 12, 0.8f, Instrument::Bass);
    add_note(t, a + 2.0f, 0.9f, r - 5, 0.7f, Instrument::Bass);
    for (const float stab : {a + 1.0f, a + 3.0f}) {
      add_strummed(t, stab, {r, r + 4, r + 7}, 0.015f, 0.3f, 0.32f, Instrument::Keys);
    }
    // The synthesiser ignores the frequency of Kick and Hat, so the note numbers 40 and 90 don't
    // affect their sound.
    add_note(t, a, 0.1f, 40, 0.5f, Instrument::Kick);
    for (int j = 0; j < 8; ++j) {
      add_note(t, a + 0.5f * beat(j), 0.1f, 90, j % 2 == 0 ? 0.5f : 0.3f, Instrument::Hat);
    }
    // A phrase lasts eight beats, two bars, so one starts only on even bars. Bars 0, 2, 8 and 10
    // start phrase_a; bars 4, 6 and 12, where k & 4 is set, start phrase_b.
    if (k % 2 == 0 && k <= 12) {
      for (const Step& s : (k & 4) == 0 ? std::span<const Step>(phrase_a) : std::span<const Step>(phrase_b)) {
        add_note(t, a + s.start, s.length, s.midi, 0.6f, Instrument::Keys);
      }
    }
  }
  add_strummed(t, 52.0f, {62, 66, 69}, 0.03f, 3.5f, 0.5f, Instrument::Keys);
  // t.notes is a member, not a local variable, so without the move the return would copy the list.
  return std::move(t.notes);
}

std::vector<Note> firefly_waltz() {
  constexpr Chord chords[4] = {{60, Triad::Major}, {57, Triad::Minor}, {53, Triad::Major}, {55, Triad::Major}};
  // Melody by chord: C, A minor, F, G; a note number of 0 is a rest.
  constexpr Step melodies[4][3] = {
      {{0.0f, 1.0f, 64}, {1.0f, 1.0f, 67}, {2.0f, 1.0f, 72}},
      {{0.0f, 1.5f, 72}, {1.5f, 0.5f, 71}, {2.0f, 1.0f, 69}},
      {{0.0f, 1.0f, 69}, {1.0f, 1.0f, 65}, {2.0f, 1.0f, 60}},
      {{0.0f, 2.0f, 62}, {2.0f, 1.0f, 59}, {0.0f, 0.0f, 0}},
  };
  TuneBuilder t = builder_for(0.6666667f);
  for (int k = 0; k < 15; ++k) {
    const Chord c = chords[k & 3];
    const float b = beat(3 * k);
    add_note(t, b, 2.8f, c.root - 12, 0.55f, Instrument::Bass);
    for (const float at : {b + 1.0f, b + 2.0f}) {
      add_note(t, at, 0.8f, third_of(c), 0.25f, Instrument::Pluck);
      add_note(t, at, 0.8f, fifth_of(c), 0.25f, Instrument::Pluck);
    }
    if (k <= 13) {
      for (const Step& s : melodies[k & 3]) {
        // The rest pads the G row to three steps. Passed on, it would become a note of about 8.2
        // Hz that still sounds through its release.
        if (s.midi > 0) add_note(t, b + s.start, s.length, s.midi, 0.55f, Instrument::Pluck);
      }
    }
  }
  add_strummed(t, 42.0f, {60, 64, 67}, 0.05f, 3.0f, 0.45f, Instrument::Pluck);
  return std::move(t.notes);
}

std::vector<Note> bubble_bop() {
  constexpr Chord chords[4] = {{65, Triad::Major}, {60, Triad::Major}, {62, Triad::Minor}, {58, Triad::Major}};
  TuneBuilder t = builder_for(0.47619048f);
  for (int k = 0; k < 15; ++k) {
    const Chord c = chords[k & 3];
    const int r = c.root;
    const int third = third_of(c);
    const int fifth = fifth_of(c);
    const int octave = r + 12;
    const float a = beat(4 * k);
    for (int j = 0; j < 8; ++j) {
      add_note(t, a + 0.5f * beat(j), 0.4f, j % 2 == 0 ? r - 24 : r - 12, 0.55f, Instrument::Bass);
    }
    add_note(t, a, 0.1f, 40, 0.55f, Instrument::Kick);
    add_note(t, a + 2.0f, 0.1f, 40, 0.55f, Instrument::Kick);
    for (int j = 0; j < 8; ++j) {
      add_note(t, a + 0.5f * beat(j), 0.1f, 90, j % 2 == 0 ? 0.2f : 0.35f, Instrument::Hat);
    }
    if (k <= 13) {
      // Built inside the loop because the riffs follow the bar's chord: for F major, root 65, the
      // third, fifth and octave are 69, 72 and 77.
      const Step even_riff[] = {{0.0f, 0.5f, third}, {0.5f, 0.5f, r},     {1.0f, 0.5f, fifth}, {1.5f, 0.5f, r},
                                {2.0f, 0.5f, third}, {2.5f, 0.5f, fifth}, {3.0f, 1.0f, octave}};
      const Step odd_riff[] = {
          {0.0f, 1.0f, fifth}, {1.0f, 0.5f, third}, {1.5f, 0.5f, fifth}, {2.0f, 1.5f, octave}, {3.5f, 0.5f, fifth}};
      for (const Step& s : k % 2 == 0 ? std::span<const Step>(even_riff) : std::span<const Step>(odd_riff)) {
        // Held for nine tenths of its step, a note is already in its release when the next one
        // starts.
        add_note(t, a + s.start, s.length * 0.9f, s.midi, 0.45f, Instrument::Lead);
      }
    }
  }
  for (const int m : {62, 65, 69}) add_note(t, 56.0f, 3.5f, m, 0.35f, Instrument::Lead);
  return std::move(t.notes);
}

std::vector<Note> sunny_shuffle() {
  constexpr int roots[8] = {62, 67, 62, 69, 62, 67, 69, 62};
  constexpr int melody_offsets[8] = {0, 4, 7, 4, 2, 4, 0, -5};
  // Off-beats fall at about two thirds of the beat instead of half: j = 3 gives 1.67, together
  // with the second bass note.
  const auto swung = [](int j) { return beat(j >> 1) + (j % 2 == 1 ? 0.67f : 0.0f); };
  TuneBuilder t = builder_for(0.6f);
  for (int k = 0; k < 12; ++k) {
    const int r = roots[k & 7];
    const float a = beat(4 * k);
    add_note(t, a, 1.2f, r - 24, 0.6f, Instrument::Bass);
    add_note(t, a + 1.67f, 0.3f, r - 17, 0.45f, Instrument::Bass);
    add_note(t, a + 2.0f, 1.2f, r - 19, 0.55f, Instrument::Bass);
    for (int j = 0; j < 8; ++j) {
      add_note(t, a + swung(j), 0.1f, 90, j % 2 == 0 ? 0.4f : 0.22f, Instrument::Hat);
    }
    if (k <= 10) {
      for (int j = 0; j < 8; ++j) {
        // Even bars leave out step 7 and odd bars step 5. Odd bars play step 7 only where k & 3 is
        // 3, so bars 3 and 7 have it, while bars 1, 5 and 9 lack both.
        const bool plays = k % 2 == 0 ? j <= 6 : (j != 5 && (j != 7 || (k & 3) == 3));
        if (!plays) continue;
        add_note(t, a + swung(j), 0.4f, r + melody_offsets[j], j % 2 == 0 ? 0.55f : 0.4f, Instrument::ShortPluck);
      }
    }
  }
  add_strummed(t, 44.0f, {69, 73, 76}, 0.04f, 3.0f, 0.5f, Instrument::ShortPluck);
  return std::move(t.notes);
}

Tune make_tune(std::vector<Note> notes, std::string_view name, float bpm, std::uint32_t beats_per_bar,
               DanceMove dance) {
  // The composers write part by part, not in time order. The sort is stable because many notes
  // share a start and render_tune adds them in list order: another order could change the last
  // bits of the float sum.
  std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
  return Tune{std::move(notes), name, bpm, beats_per_bar, dance};
}

}  // namespace

std::string_view dance_move_word(DanceMove move) {
  switch (move) {
    case DanceMove::Hop: return "hop";
    case DanceMove::Sway: return "sway";
    case DanceMove::Spin: return "spin";
    case DanceMove::Wiggle: return "wiggle";
  }
  return "hop";
}

void add_note(TuneBuilder& builder, float start_beats, float length_beats, int midi, float velocity,
              Instrument instrument) {
  const float start = start_beats * builder.seconds_per_beat;
  // Only the start is tested, so a note may ring on past the limit. The waltz's beat 44 starts at
  // 29.33 s and stays; a beat 45 would start at 30 s and be dropped.
  if (!(start < last_note_start_secs)) return;
  const float duration = length_beats * builder.seconds_per_beat;
  // Twelve semitones double the frequency: 69 gives 440 Hz, 57 gives 220 Hz.
  const float frequency = 440.0f * std::exp2((static_cast<float>(midi) - 69.0f) / 12.0f);
  builder.notes.push_back(Note{start, duration, frequency, velocity, instrument});
}

std::array<Tune, tune_count> build_tunes() {
  // The order here is the index MusicCursor::tune uses. The tempo must agree with the composer's
  // seconds per beat, 60 / 116 = 0.5172 for the first, or readers of bpm drift away from the notes
  // heard.
  return {
      make_tune(buckeye_hoedown(), "Buckeye Hoedown", 116.0f, 4, DanceMove::Hop),
      make_tune(firefly_waltz(), "Firefly Waltz", 90.0f, 3, DanceMove::Sway),
      make_tune(bubble_bop(), "Bubble Bop", 126.0f, 4, DanceMove::Spin),
      make_tune(sunny_shuffle(), "Sunny Shuffle", 100.0f, 4, DanceMove::Wiggle),
  };
}

const std::array<Tune, tune_count>& tune_table() {
  // A function-local static: the first caller builds it, racing callers wait for it.
  static const std::array<Tune, tune_count> table = build_tunes();
  return table;
}

}  // namespace wendle
