// The WebGPU instance, adapter and device of the game, and the few blocking waits it needs.
// Requests are driven to completion on the calling thread with timed waits on their futures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/webgpu.h"

namespace wendle {

inline constexpr std::string_view gpu_log_target = "wendle::gfx::gpu";

// A view of our own text for the API; the text must outlive the call.
inline WGPUStringView wgpu_view(std::string_view s) { return WGPUStringView{s.data(), s.size()}; }
// A copy of a string the API hands out (explicit length, possibly not NUL-terminated, possibly null).
std::string wgpu_string(WGPUStringView s);

// Stops the program after a GPU failure it cannot go on from.
[[noreturn]] void gpu_fatal(std::string_view message);

// Instance with timed waits. WD_GPU_DEBUG (any text) turns on the implementation's debug aids for the
// devices made from it: backend labels and a log of the implementation's own messages. The first call
// also sets the allocator for the driver's per-frame memory (driver_heap.h).
WGPUInstance create_gpu_instance();
bool gpu_debug_enabled();

// Vulkan, high performance, optionally only the implementation's fallback adapter. None when there is no
// adapter at all.
WGPUAdapter request_gpu_adapter(WGPUInstance instance, bool force_fallback, WGPUSurface compatible_surface);

struct AdapterSummary {
  std::string name;        // the device name the adapter reports
  std::string vendor;
  std::string architecture;
  std::string back_end;    // "Vulkan", "D3D12", ...
  bool software = false;   // a CPU adapter: drawing runs on the processor
};
AdapterSummary describe_adapter(WGPUAdapter adapter);
// The name a back end is known by in the log.
std::string_view back_end_name(WGPUBackendType type);

struct GpuDevice {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
};

// The device "durivov wendle": timestamp queries when offered, default limits with the adapter's largest
// texture sizes. Uncaptured errors are printed and end the program at once. Stops with "request device".
GpuDevice request_gpu_device(WGPUInstance instance, WGPUAdapter adapter);

// Blocks until the future completes; false when waiting failed.
bool wait_future(WGPUInstance instance, WGPUFuture future);
// Blocks until the queue has finished everything submitted so far.
void wait_queue_idle(WGPUInstance instance, WGPUQueue queue);
// Maps a buffer for reading and blocks until the mapping is done; the status comes back.
WGPUMapAsyncStatus map_read_blocking(WGPUInstance instance, WGPUBuffer buffer, std::size_t offset,
                                     std::size_t size);

// Compiles a WGSL module; compile errors and warnings are logged with their line and column, and an error
// ends the program (a broken built-in shader is never something to carry on from). `warnings`, when
// given, receives the number of warnings.
WGPUShaderModule create_wgsl_module(WGPUInstance instance, WGPUDevice device, std::string_view label,
                                    std::string_view code, int* warnings = nullptr);

}  // namespace wendle
