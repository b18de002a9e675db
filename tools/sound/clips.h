// What the clip generator makes: the table of the eighteen clips and their synthesis.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dsp.h"

namespace wendle::tools {

struct ClipPlan {
  std::string_view file;  // the stem of the .ogg the build embeds
  float seconds;
  float rate;
  bool loop;
};

// In clip order: effects 0-14 by sound kind, then the day, night and Hearth-fire loops.
inline constexpr std::array<ClipPlan, 18> clip_plans = {{
    {"sfx_tap", 0.48f, 22050.0f, false},
    {"sfx_knock", 0.60f, 22050.0f, false},
    {"sfx_monster_pop", 0.68f, 22050.0f, false},
    {"sfx_goo_pop", 0.68f, 22050.0f, false},
    {"sfx_bush_rustle", 0.88f, 22050.0f, false},
    {"sfx_building_chime", 0.68f, 22050.0f, false},
    {"sfx_egg_hatch", 1.60f, 22050.0f, false},
    {"sfx_fanfare", 1.28f, 22050.0f, false},
    {"sfx_return_jingle", 1.00f, 22050.0f, false},
    {"sfx_yawn_stretch", 1.28f, 22050.0f, false},
    {"sfx_rocket_whoosh", 1.28f, 44100.0f, false},
    {"sfx_rocket_burst", 1.50f, 44100.0f, false},
    {"sfx_crackle", 2.20f, 44100.0f, false},
    {"sfx_leaf_jump", 1.30f, 44100.0f, false},
    {"sfx_leaf_rustle", 0.55f, 44100.0f, false},
    {"amb_day", 22.0f, 22050.0f, true},
    {"amb_night", 22.0f, 22050.0f, true},
    {"amb_hearth", 12.0f, 22050.0f, true},
}};

std::vector<float> make_effect(std::size_t kind, float rate);

// A loop of `frames` samples whose last `overlap` samples repeat its first ones, so that the game's
// crossfade of that overlap joins the end to the start without a seam.
std::vector<float> make_ambience(std::size_t loop, float rate, std::size_t frames, std::size_t overlap);

}  // namespace wendle::tools
