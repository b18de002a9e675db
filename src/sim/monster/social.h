// What the monsters do with and for each other: wishes, friendships and best friends, pairing up at the
// Hatchery, and the Far Meadow where monsters go to live and from which they can be called home.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/player/effects.h"

namespace wendle {

struct GameState;
struct StepMaps;
struct Durivov;

inline constexpr float wish_life = 150.0f;       // seconds a wish waits to be granted
inline constexpr float best_friend_bond = 0.5f;  // friendship strength of best friends
inline constexpr float friend_reach = 150.0f;    // monsters nearer than this grow closer

// Fulfils the monster's wish: mood, one Essence, hearts, a chime and a toast. Always draws one number
// from the live stream first, even for a monster that is gone or has no wish.
void grant_wish(GameState& state, std::uint32_t id);

// Strength of the pair, 0 without an entry.
float friendship(const GameState& state, std::uint32_t a, std::uint32_t b);

// Rebuilds best_friend_of from the friendships of at least best_friend_bond between two monsters
// that are not Far Meadow residents. Equally strong friends: the lower id wins.
void best_friends(GameState& state);

// Sends the pair to the first finished Hatchery and takes the Food; else why not.
std::optional<ToastText> breed_pair(GameState& state, std::uint32_t a, std::uint32_t b);

// Why the monster cannot leave for the Far Meadow, or none.
std::optional<ToastText> can_send_away(const std::vector<Durivov>& monsters, std::uint32_t id);
// Starts the walk to the map edge; else why not.
std::optional<ToastText> send_to_far_meadow(GameState& state, std::uint32_t id);
// Brings a resident back (from its visit, if it is the visitor); else why not.
std::optional<std::string> call_home(GameState& state, std::uint32_t id);
// Moves the monsters that reached the map edge into the Far Meadow.
void move_departing_to_far_meadow(GameState& state);

// max(monsters / 4, 1): how many wishes may wait at once.
std::size_t wish_limit(std::size_t monsters);
// Ages, grants, lapses and makes wishes for one step.
void wish_phase(GameState& state, float dt);
// Runs the friendship pass once a second of accumulated time.
void friendship_phase(GameState& state, float dt);
// One friendship pass over t seconds.
void friendship_pass(GameState& state, float t);

// Grants the wishes of the monsters the loop queued as splashed.
void splash_wish_phase(GameState& state, StepMaps& maps);
// Leaving for the Far Meadow at the map edge, wishes, the friendship pass, best friends.
void social_phases(GameState& state, StepMaps& maps, float dt);

}  // namespace wendle
