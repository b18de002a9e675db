/*
 * Works out how loud the village should sound and turns the step's queued cues into mixer voices.
 * sound_step leads: it derives the levels from the camera, the clock and the settings, stops the
 * output when nothing should be heard, and otherwise makes sure of the stream before it sets
 * levels, music and cues. Cooldown times and the pitch counter live in the SoundOutput and carry
 * over from one call to the next.
 */
#include "shell/sound_cues.h"

#include <algorithm>
#include <cmath>

#include "base/hash.h"
#include "base/platform.h"
#include "paint/sky.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "sim/events/treats.h"
#include "sim/village/lookup.h"
#include "sound/clips.h"

namespace wendle {
namespace {

float master_level(std::uint8_t setting) {
  if (setting == 0) return 0.0f;
  return setting == 1 ? 0.45f : 1.0f;
}

// Half the window's width in world units.
float visible_half_width(const Camera& c) {
  // The floor keeps the division finite; a view width not yet set falls back to a half width of
  // 1000.
  const float k = std::max(fit_scale(c) * c.zoom, 0.01f);
  const float h = c.view_width > 0.0f ? c.view_width / 2.0f : 1000.0f;
  return h / k;
}

}  // namespace

SoundLevels sound_levels(const GameState& state) {
  SoundLevels l;
  l.master = master_level(state.settings.sound_level);
  const float n = night_amount(state.tuning.day_length, state.clock);
  const float v = visible_half_width(state.camera);
  if (state.ui.expedition_view == 0) {
    const Point hearth = hearth_point(state.village.buildings);
    const float d = std::hypot(hearth.x - state.camera.x, hearth.y - state.camera.y);
    // Falls to 0 at 1.3 half widths from the hearth and is squared below: halfway there g is 0.5,
    // so 0.25 of the full level is left.
    const float g = std::clamp(1.0f - d / (1.3f * v), 0.0f, 1.0f);
    l.hearth = g * g * 0.75f * (0.7f + 0.3f * n);
  }
  l.day = (1.0f - n) * 0.7f;
  l.night = n * 0.7f;
  l.cue_radius = std::max(v, 1.0f);
  return l;
}

float cue_gain(float distance, float radius) {
  // At distance 1000 with radius 1000 this is 1 - 0.3 / 0.6 = 0.5. The radius must not be 0;
  // sound_levels gives at least 1.
  return std::clamp(1.0f - (distance / radius - 0.7f) / 0.6f, 0.0f, 1.0f);
}

float cue_pitch(std::uint32_t counter) {
  const std::uint32_t u = hash_lowbias(counter * 0x9E3779B9u) >> 8;
  return 0.94f + 0.12f * static_cast<float>(u) / 16777216.0f;
}

void play_cues(SoundOutput& output, const MixerHandle& mixer, double clock, float centre_x, float centre_y,
               float radius, std::span<const SoundCue> cues) {
  for (const SoundCue& cue : cues) {
    // Must come before last_played is indexed with the kind.
    if (cue.kind >= sound_kind_count) continue;
    const SoundInfo info = sound_info(cue.kind);
    double& last = output.last_played[cue.kind];
    if (clock - last < info.cooldown) continue;
    float gain = 1.0f;
    if (cue.positional != 0) {
      gain = cue_gain(std::hypot(cue.x - centre_x, cue.y - centre_y), radius);
      if (gain < 0.05f) continue;
    }
    // Reached just by cues that play, so one too far away to hear doesn't start the cooldown and
    // silence a near one.
    last = clock;
    output.cue_counter += 1;
    add_voice(mixer, cue.kind, cue_pitch(output.cue_counter), gain * info.volume);
  }
}

void sound_step(App& app, std::vector<SoundCue> cues) {
  const GameState& game = app.game;
  const SoundLevels l = sound_levels(game);
  const bool hidden = window_hidden(app.window ? app.window->window : nullptr, app.timing.hidden);
  const bool wanted = l.master > 0.0f && app.gpu != nullptr && !hidden;
  if (!wanted) {
    if (app.sound.stream) stop_audio(app.sound);
    return;
  }
  ensure_audio_stream(app.sound);
  set_sound_levels(app.sound.mixer, l.master, l.day, l.night, l.hearth);
  sync_music(app.sound.mixer, dance_party_song(game.treats));
  play_cues(app.sound, app.sound.mixer, monotonic_secs() - app.timing.start, game.camera.x, game.camera.y,
            l.cue_radius, cues);
}

}  // namespace wendle
