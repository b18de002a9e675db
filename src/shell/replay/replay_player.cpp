/*
 * Drives the game's own step update from recorded events and counts how the checkpoints compare.
 * The caller builds the village with replay_start_state, hands it to replay_player_new with the
 * events, and calls replay_step until it returns false; replay_result_line then reads the outcome.
 * A drift doesn't stop the replay.
 */
#include "shell/replay/replay_player.h"

#include <fmt/format.h>

#include "base/shown_text.h"
#include "shell/frame.h"
#include "shell/replay/state_hash.h"
#include "shell/step_update.h"
#include "sim/save/save.h"
#include "sim/step/offline.h"

namespace wendle {
namespace {

// With steps of 1/60 s, tick 90 is 1.5 s.
float tick_seconds(std::uint64_t tick) { return static_cast<float>(tick) * step_secs; }

std::string_view without_trailing_plus(std::string_view id) {
  while (!id.empty() && id.back() == '+') id.remove_suffix(1);
  return id;
}

// Events of one tick apply in file order, so a checkpoint hashes the state as the events before it
// left it.
void apply_event(ReplayPlayer& p, const RecordedEvent& e) {
  if (const FrameInput* in = std::get_if<FrameInput>(&e.payload)) {
    p.input = *in;
  } else if (const ViewportEvent* v = std::get_if<ViewportEvent>(&e.payload)) {
    p.state.camera.view_width = v->width;
    p.state.camera.view_height = v->height;
  } else if (const ResumeEvent* r = std::get_if<ResumeEvent>(&e.payload)) {
    apply_offline_progress_and_save(p.state, r->seconds);
  } else if (const CheckpointEvent* c = std::get_if<CheckpointEvent>(&e.payload)) {
    ++p.checks;
    const std::uint64_t h = state_hash(p.state);
    if (h != c->hash && !p.drift.noted) p.drift = ReplayDrift{true, e.tick, c->hash, h};
  }
}

}  // namespace

std::variant<GameState, std::string> replay_start_state(const RecordingStart& start) {
  GameState state;
  if (const StartNew* n = std::get_if<StartNew>(&start)) {
    state = new_game(n->seed);
  } else {
    const StartSave& s = std::get<StartSave>(start);
    std::variant<ParsedSave, std::string> parsed = parse_save(s.save_text);
    if (std::string* err = std::get_if<std::string>(&parsed)) return std::move(*err);
    state = std::move(std::get<ParsedSave>(parsed).state);
    apply_offline_progress(state, s.time_away);
  }
  state.exports_off = 1;
  return state;
}

ReplayPlayer replay_player_new(GameState state, std::span<const RecordedEvent> events) {
  ReplayPlayer p;
  p.state = std::move(state);
  p.events = events;
  p.last_tick = replay_last_tick(events);
  return p;
}

void replay_apply_events(ReplayPlayer& p) {
  // The tick must match exactly and the cursor only moves forward, so events have to come in
  // non-decreasing tick order: one whose tick has passed would hold the cursor there.
  while (p.cursor < p.events.size() && p.events[p.cursor].tick == p.tick) {
    apply_event(p, p.events[p.cursor]);
    ++p.cursor;
  }
}

bool replay_step(ReplayPlayer& p) {
  if (p.tick >= p.last_tick) return false;
  replay_apply_events(p);
  frame_update(p.state, step_secs, p.input);
  p.state.sound_cues.clear();
  ++p.tick;
  // Needed for events at the last tick: with last_tick 10, the step from 9 brings the tick to 10,
  // and the next call returns before applying anything. It also takes the events due before the
  // next step, so the call above mainly serves tick 0.
  replay_apply_events(p);
  return true;
}

std::optional<std::string> build_note_line(std::string_view recorded, std::string_view own) {
  if (without_trailing_plus(recorded) == without_trailing_plus(own)) return std::nullopt;
  return fmt::format("note: recorded with build {}, replaying with {}; the game may play out differently",
                     escaped_text(recorded), own);
}

std::string play_length_line(std::string_view path, std::uint64_t last_tick) {
  return fmt::format("{}: {:.1f} s of play", path, tick_seconds(last_tick));
}

std::string replay_result_line(const ReplayPlayer& p) {
  if (!p.drift.noted) return fmt::format("replay matched the recording ({} checks)", p.checks);
  return fmt::format("replay drifted at {:.1f} s (tick {}): state {:016x}, recorded {:016x}", tick_seconds(p.drift.tick),
                     p.drift.tick, p.drift.computed, p.drift.recorded);
}

}  // namespace wendle
