// What the measuring modes (--bench, --build-bench, --fill-bench, --stress, --profile) share besides
// their GPU target: the step they advance by, switches from the environment, a layer cache with no
// texture behind it, and the rule that a count too large for memory stops with a message.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <stdexcept>
#include <string_view>

#include "gfx/draw_list.h"
#include "shell/modes/mode_args.h"
#include "sim/village/state.h"

namespace wendle {

inline constexpr float bench_step_secs = 1.0f / 60.0f;

// The screen the GPU-free benches measure on, and the size of --stress and --profile without --size.
inline constexpr PixelSize large_screen{2400, 1080};

void set_camera_window(Camera& camera, PixelSize size);

inline double to_ms(double secs) { return secs * 1000.0; }

// Set to anything.
bool env_switch(const char* name);

// An unsigned 32-bit decimal from the variable's text (a leading '+' allowed); none when unset or when
// it does not read.
std::optional<std::uint32_t> read_u32_text(std::optional<std::string_view> text);

// The layer cache as the GPU-free benches use it: on, with a 4096-pixel atlas that only exists as
// bookkeeping, so pieces are admitted and packed but never drawn.
void bind_bookkeeping_cache(LayerCache& cache);

[[noreturn]] void stop_out_of_memory(std::string_view what);

// Runs `work`; when memory runs out (a count of billions) the program stops with
// "{what}: out of memory" instead of aborting.
template <class Work>
void within_memory(std::string_view what, Work&& work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    stop_out_of_memory(what);
  } catch (const std::length_error&) {
    stop_out_of_memory(what);
  }
}

// Stops with "{what}: out of memory" when `count` monster records could not even be reserved, before
// minutes are spent making them one by one.
void require_room_for_monsters(std::uint64_t count, std::string_view what);

// "[a, b, c]".
std::string count_list(std::span<const std::uint64_t> counts);

// Steps the state `steps` times by the fixed step.
void run_steps(GameState& state, int steps);

}  // namespace wendle
