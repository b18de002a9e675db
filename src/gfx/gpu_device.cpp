// The WebGPU instance, adapter and device of the game.
#include "gfx/gpu_device.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/log.h"
#include "gfx/driver_heap.h"

namespace wendle {
namespace {

// Timeout in nanoseconds for wgpuInstanceWaitAny. A timeout other than 0 works only on an instance
// with timed waits enabled, as create_gpu_instance does.
constexpr uint64_t wait_forever = UINT64_MAX;

// Only the variable's presence counts: one set to "0" or to nothing still reads as set.
bool env_set(const char* name) { return std::getenv(name) != nullptr; }

// Receives the errors that no error scope caught. Those raised while create_wgsl_module has its
// scope open go to that scope instead.
void on_uncaptured_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message, void*, void*) {
  // A validation error means our own code is wrong: print it and stop, never carry on drawing garbage.
  const std::string text = wgpu_string(message);
  fmt::print(stderr, "GPU error (type {}): {}\n", static_cast<unsigned>(type), text);
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void on_device_lost(WGPUDevice const*, WGPUDeviceLostReason reason, WGPUStringView message, void*, void*) {
  // Destroying the device on teardown reports itself here too; only other reasons are worth a line.
  if (reason == WGPUDeviceLostReason_Destroyed || reason == WGPUDeviceLostReason_CallbackCancelled) return;
  // A loss is only logged and the process goes on, unlike an uncaptured error.
  log_warn(gpu_log_target, "GPU device lost ({}): {}", static_cast<unsigned>(reason), wgpu_string(message));
}

// Installed by request_gpu_device only when GPU debugging is on.
void on_implementation_log(WGPULoggingType type, WGPUStringView message, void*, void*) {
  log_info(gpu_log_target, "webgpu [{}] {}", static_cast<unsigned>(type), wgpu_string(message));
}

// Filled by the adapter callback through userdata1. It lives on the requester's stack, so the
// request must be waited for before that function returns.
struct AdapterResult {
  WGPUAdapter adapter = nullptr;
  std::string message;
  // Tells a callback that ran and brought no adapter from one that never ran.
  bool done = false;
};

// The same for the device request, where the device pointer itself decides success.
struct DeviceResult {
  WGPUDevice device = nullptr;
  std::string message;
  bool done = false;
};

// Every limit "undefined", i.e. the implementation's default.
WGPULimits undefined_limits() {
  // Value initialization leaves zeros, and zero is not the same as undefined: the alignments, for
  // one, would be asked for as 0. So each field has to be overwritten, and a limit added to the
  // struct needs an entry here too.
  WGPULimits l{};
  uint32_t* u32s[] = {&l.maxTextureDimension1D, &l.maxTextureDimension2D, &l.maxTextureDimension3D,
                      &l.maxTextureArrayLayers, &l.maxBindGroups, &l.maxBindGroupsPlusVertexBuffers,
                      &l.maxBindingsPerBindGroup, &l.maxDynamicUniformBuffersPerPipelineLayout,
                      &l.maxDynamicStorageBuffersPerPipelineLayout, &l.maxSampledTexturesPerShaderStage,
                      &l.maxSamplersPerShaderStage, &l.maxStorageBuffersPerShaderStage,
                      &l.maxStorageTexturesPerShaderStage, &l.maxUniformBuffersPerShaderStage,
                      &l.minUniformBufferOffsetAlignment, &l.minStorageBufferOffsetAlignment, &l.maxVertexBuffers,
                      &l.maxVertexAttributes, &l.maxVertexBufferArrayStride, &l.maxInterStageShaderVariables,
                      &l.maxColorAttachments, &l.maxColorAttachmentBytesPerSample,
                      &l.maxComputeWorkgroupStorageSize, &l.maxComputeInvocationsPerWorkgroup,
                      &l.maxComputeWorkgroupSizeX, &l.maxComputeWorkgroupSizeY, &l.maxComputeWorkgroupSizeZ,
                      &l.maxComputeWorkgroupsPerDimension, &l.maxImmediateSize};
  for (uint32_t* v : u32s) *v = WGPU_LIMIT_U32_UNDEFINED;
  // The 64-bit limits have an undefined marker of their own and can't go through the 32-bit list.
  l.maxUniformBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  l.maxStorageBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  l.maxBufferSize = WGPU_LIMIT_U64_UNDEFINED;
  return l;
}

}  // namespace

// Copies the text, so the result may outlive the callback or struct that lent the view. Null data
// gives an empty string whatever the length; the length WGPU_STRLEN marks a text ended by a zero
// byte; otherwise exactly length bytes are taken.
std::string wgpu_string(WGPUStringView s) {
  if (s.data == nullptr) return {};
  if (s.length == WGPU_STRLEN) return std::string(s.data);
  return std::string(s.data, s.length);
}

void gpu_fatal(std::string_view message) { fatal_stop(message); }

bool gpu_debug_enabled() {
  // Read once on the first call, so later changes to the environment have no effect and the
  // instance and device code agree on the answer.
  static const bool enabled = env_set("WD_GPU_DEBUG");
  return enabled;
}

WGPUInstance create_gpu_instance() {
  // Every process that draws makes its instance here (the window, every mode, the tests and benchmarks),
  // and the driver's threads start only after it: the one place to set the allocator for all of them.
  keep_driver_heap();
  WGPUInstanceDescriptor desc{};
  // wait_future blocks with a timeout, which the instance refuses unless this is asked for at
  // creation.
  desc.capabilities.timedWaitAnyEnable = WGPU_TRUE;
  desc.capabilities.timedWaitAnyMaxCount = 8;
  WGPUInstance instance = wgpuCreateInstance(&desc);
  if (instance == nullptr) gpu_fatal("create WebGPU instance");
  return instance;
}

// Blocks until the request is answered. It returns null instead of stopping when there is no
// adapter, so the caller can try other options, for example the fallback adapter. A null surface
// puts no condition on the adapter.
WGPUAdapter request_gpu_adapter(WGPUInstance instance, bool force_fallback, WGPUSurface compatible_surface) {
  WGPURequestAdapterOptions options{};
  options.featureLevel = WGPUFeatureLevel_Core;
  options.powerPreference = WGPUPowerPreference_HighPerformance;
  options.forceFallbackAdapter = force_fallback ? WGPU_TRUE : WGPU_FALSE;
  // Only Vulkan adapters are considered, on every platform.
  options.backendType = WGPUBackendType_Vulkan;
  options.compatibleSurface = compatible_surface;

  AdapterResult result;
  WGPURequestAdapterCallbackInfo info{};
  // In this mode the callback runs only inside wgpuInstanceWaitAny, so it fires on this thread
  // during wait_future and can write to the local result without a lock.
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void* u1,
                     void*) {
    auto* r = static_cast<AdapterResult*>(u1);
    r->done = true;
    r->message = wgpu_string(message);
    // Any status but success stores null, so the check after the wait needs only the pointer.
    r->adapter = status == WGPURequestAdapterStatus_Success ? adapter : nullptr;
  };
  info.userdata1 = &result;
  // A failed wait, or a callback that never ran, returns null without a log line; a refusal with a
  // message is logged below.
  if (!wait_future(instance, wgpuInstanceRequestAdapter(instance, &options, info)) || !result.done) return nullptr;
  if (result.adapter == nullptr && !result.message.empty()) {
    log_warn(gpu_log_target, "no GPU adapter: {}", result.message);
  }
  return result.adapter;
}

std::string_view back_end_name(WGPUBackendType type) {
  switch (type) {
    case WGPUBackendType_Null: return "Null";
    case WGPUBackendType_WebGPU: return "WebGPU";
    case WGPUBackendType_D3D11: return "D3D11";
    case WGPUBackendType_D3D12: return "D3D12";
    case WGPUBackendType_Metal: return "Metal";
    case WGPUBackendType_Vulkan: return "Vulkan";
    case WGPUBackendType_OpenGL: return "OpenGL";
    case WGPUBackendType_OpenGLES: return "OpenGLES";
    default: return "Undefined";
  }
}

// On failure the summary keeps its default values, so callers always get something they can print.
AdapterSummary describe_adapter(WGPUAdapter adapter) {
  WGPUAdapterInfo info{};
  AdapterSummary summary;
  if (wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) return summary;
  summary.name = wgpu_string(info.device);
  // Some drivers leave the device name empty; the description then stands in for it.
  if (summary.name.empty()) summary.name = wgpu_string(info.description);
  summary.vendor = wgpu_string(info.vendor);
  summary.architecture = wgpu_string(info.architecture);
  summary.back_end = std::string(back_end_name(info.backendType));
  summary.software = info.adapterType == WGPUAdapterType_CPU;
  // The strings in info belong to the WebGPU implementation and are released here, so every copy
  // has to be made above this line.
  wgpuAdapterInfoFreeMembers(info);
  return summary;
}

GpuDevice request_gpu_device(WGPUInstance instance, WGPUAdapter adapter) {
  std::vector<WGPUFeatureName> features;
  // Requiring a feature the adapter lacks makes the whole device request fail, so timestamps are
  // asked for only where they exist.
  if (wgpuAdapterHasFeature(adapter, WGPUFeatureName_TimestampQuery)) {
    features.push_back(WGPUFeatureName_TimestampQuery);
  }

  WGPULimits adapter_limits{};
  if (wgpuAdapterGetLimits(adapter, &adapter_limits) != WGPUStatus_Success) gpu_fatal("request device");
  // Everything at the default except the texture sizes, where the adapter's own are asked for.
  WGPULimits limits = undefined_limits();
  // The adapter's own values are the highest that can be granted, so asking for them can't fail
  // the request, while a larger fixed number could.
  limits.maxTextureDimension1D = adapter_limits.maxTextureDimension1D;
  limits.maxTextureDimension2D = adapter_limits.maxTextureDimension2D;
  limits.maxTextureDimension3D = adapter_limits.maxTextureDimension3D;

  // Raw timestamps: the default rounds them to 4 us, too coarse for short passes.
  static const char* const disabled_toggles[] = {"timestamp_quantization"};
  static const char* const debug_toggles[] = {"use_user_defined_labels_in_backend", "disable_symbol_renaming"};
  WGPUDawnTogglesDescriptor toggles{};
  // The type tag lets the implementation recognize this struct in the chain of the device
  // descriptor. Toggles are a Dawn extension, not part of standard WebGPU.
  toggles.chain.sType = WGPUSType_DawnTogglesDescriptor;
  toggles.disabledToggleCount = 1;
  toggles.disabledToggles = disabled_toggles;
  if (gpu_debug_enabled()) {
    // The count must match the length of debug_toggles, as only a bare pointer is passed along.
    toggles.enabledToggleCount = 2;
    toggles.enabledToggles = debug_toggles;
  }

  WGPUDeviceDescriptor desc{};
  // The descriptor holds plain pointers to toggles, features and limits, all locals, so they must
  // stay alive until wgpuAdapterRequestDevice has been called.
  desc.nextInChain = &toggles.chain;
  desc.label = wgpu_view("durivov wendle");
  desc.requiredFeatureCount = features.size();
  desc.requiredFeatures = features.data();
  desc.requiredLimits = &limits;
  desc.defaultQueue.label = WGPUStringView{nullptr, WGPU_STRLEN};
  // Allows the loss report at any moment and from any thread, not just during a wait.
  // on_device_lost therefore uses no userdata and touches no state of this file.
  desc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
  desc.deviceLostCallbackInfo.callback = on_device_lost;
  desc.uncapturedErrorCallbackInfo.callback = on_uncaptured_error;

  DeviceResult result;
  WGPURequestDeviceCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void* u1, void*) {
    auto* r = static_cast<DeviceResult*>(u1);
    r->done = true;
    r->message = wgpu_string(message);
    r->device = status == WGPURequestDeviceStatus_Success ? device : nullptr;
  };
  info.userdata1 = &result;
  // Unlike a missing adapter, a missing device is fatal: nothing is returned for the caller to
  // test. The driver's message is printed first because gpu_fatal gets only the short text.
  if (!wait_future(instance, wgpuAdapterRequestDevice(adapter, &desc, info)) || result.device == nullptr) {
    if (!result.message.empty()) fmt::print(stderr, "{}\n", result.message);
    gpu_fatal("request device");
  }
  if (gpu_debug_enabled()) {
    WGPULoggingCallbackInfo logging{};
    logging.callback = on_implementation_log;
    wgpuDeviceSetLoggingCallback(result.device, logging);
  }
  return GpuDevice{result.device, wgpuDeviceGetQueue(result.device)};
}

bool wait_future(WGPUInstance instance, WGPUFuture future) {
  // An id of 0 is the null future, which stands for no operation, so there is nothing to wait for.
  if (future.id == 0) return false;
  WGPUFutureWaitInfo wait{future, WGPU_FALSE};
  // Leaves only on completion or on an error; any other status, such as a timeout, waits again.
  // True means the operation has finished and its callback has run, not that it succeeded: callers
  // must look at what the callback stored.
  for (;;) {
    const WGPUWaitStatus status = wgpuInstanceWaitAny(instance, 1, &wait, wait_forever);
    if (status == WGPUWaitStatus_Success && wait.completed) return true;
    if (status == WGPUWaitStatus_Error) return false;
  }
}

// Returns once the work submitted before this call is done; later submissions are not covered. The
// callback stores nothing because the end of the wait is itself the signal, and a failure is not
// reported.
void wait_queue_idle(WGPUInstance instance, WGPUQueue queue) {
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
  wait_future(instance, wgpuQueueOnSubmittedWorkDone(queue, info));
}

WGPUMapAsyncStatus map_read_blocking(WGPUInstance instance, WGPUBuffer buffer, std::size_t offset,
                                     std::size_t size) {
  // Starts as an error, so a callback that never runs can't pass for a successful map.
  WGPUMapAsyncStatus result = WGPUMapAsyncStatus_Error;
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* u1, void*) {
    *static_cast<WGPUMapAsyncStatus*>(u1) = status;
  };
  info.userdata1 = &result;
  // Blocks until the range is readable. On success the buffer stays mapped, and the caller must
  // unmap it before the GPU uses it again.
  if (!wait_future(instance, wgpuBufferMapAsync(buffer, WGPUMapMode_Read, offset, size, info))) {
    return WGPUMapAsyncStatus_Error;
  }
  return result;
}

WGPUShaderModule create_wgsl_module(WGPUInstance instance, WGPUDevice device, std::string_view label,
                                    std::string_view code, int* warnings) {
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = wgpu_view(code);
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  desc.label = wgpu_view(label);

  // Opened before the module is made, so that a bad shader is caught here. Otherwise
  // on_uncaptured_error would abort before the compiler's messages were printed with their line
  // numbers.
  wgpuDevicePushErrorScope(device, WGPUErrorFilter_Validation);
  // WebGPU hands back a module object even for code that doesn't compile, so its messages can be
  // asked for below.
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(device, &desc);

  // Shared with the callback through userdata1. It carries the label because a lambda without
  // captures, as the C interface needs, can't see the function's arguments.
  struct Messages {
    std::string label;
    int errors = 0;
    int warnings = 0;
  } messages{std::string(label)};
  WGPUCompilationInfoCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPUCompilationInfoRequestStatus, WGPUCompilationInfo const* compilation, void* u1, void*) {
    auto* m = static_cast<Messages*>(u1);
    // The compilation info can be missing when the request itself fails; the counts then stay 0
    // and the error scope decides.
    if (compilation == nullptr) return;
    for (std::size_t i = 0; i < compilation->messageCount; ++i) {
      const WGPUCompilationMessage& msg = compilation->messages[i];
      const char* kind = msg.type == WGPUCompilationMessageType_Error     ? "error"
                         : msg.type == WGPUCompilationMessageType_Warning ? "warning"
                                                                          : "note";
      if (msg.type == WGPUCompilationMessageType_Error) ++m->errors;
      if (msg.type == WGPUCompilationMessageType_Warning) ++m->warnings;
      // Notes are logged too, at the same level as errors and warnings, but counted in neither
      // total.
      log_warn(gpu_log_target, "shader \"{}\" {}:{}: {}: {}", m->label, msg.lineNum, msg.linePos, kind,
               wgpu_string(msg.message));
    }
  };
  info.userdata1 = &messages;
  wait_future(instance, wgpuShaderModuleGetCompilationInfo(module, info));
  // Callers that don't care pass null. The count is written before the error check and leaves
  // errors out.
  if (warnings != nullptr) *warnings = messages.warnings;

  struct ScopeResult {
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
  } scope;
  WGPUPopErrorScopeCallbackInfo pop{};
  pop.mode = WGPUCallbackMode_WaitAnyOnly;
  pop.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView message, void* u1, void*) {
    auto* s = static_cast<ScopeResult*>(u1);
    s->type = type;
    s->message = wgpu_string(message);
  };
  pop.userdata1 = &scope;
  // Closes the scope opened above. The two must stay paired, with no return in between, or later
  // errors would land in the wrong scope.
  wait_future(instance, wgpuDevicePopErrorScope(device, pop));
  // Either sign is enough: the compiler may report errors, or validation may refuse the module
  // without a compiler message. Warnings alone let it through.
  if (messages.errors > 0 || scope.type != WGPUErrorType_NoError) {
    if (!scope.message.empty()) fmt::print(stderr, "{}\n", scope.message);
    gpu_fatal(fmt::format("shader \"{}\" does not compile", label));
  }
  return module;
}

}  // namespace wendle
