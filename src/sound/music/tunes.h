// The four Dance Party tunes: note lists composed in code from chord tables, read by the synthesiser, by
// the simulation (name, tempo, metre, dance move) and by the world painter (tempo).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wendle {

enum class Instrument : std::uint8_t { Keys = 0, Bass = 1, Pluck = 2, ShortPluck = 3, Lead = 4, Kick = 5, Hat = 6 };

enum class DanceMove : std::uint8_t { Hop = 0, Sway = 1, Spin = 2, Wiggle = 3 };

// The word the player sees for a dance move.
std::string_view dance_move_word(DanceMove move);

struct Note {
  float start;     // seconds from the start of the tune
  float duration;  // seconds held; the 80 ms release follows
  float frequency;  // Hz
  float velocity;
  Instrument instrument;
};

struct Tune {
  std::vector<Note> notes;  // by start; notes with equal starts keep the order they were composed in
  std::string_view name;
  float bpm;
  std::uint32_t beats_per_bar;
  DanceMove dance;
};

inline constexpr std::size_t tune_count = 4;
inline constexpr float tune_length_secs = 30.0f;

// Built once on first use (safe from any thread), never changed afterwards.
const std::array<Tune, tune_count>& tune_table();

// The composer's pen: the note list of one tune and its seconds per beat.
struct TuneBuilder {
  std::vector<Note> notes;
  float seconds_per_beat;
};

// Times and lengths in beats; notes that would start at 29.7 s or later are dropped.
void add_note(TuneBuilder& builder, float start_beats, float length_beats, int midi, float velocity,
              Instrument instrument);

std::array<Tune, tune_count> build_tunes();

}  // namespace wendle
