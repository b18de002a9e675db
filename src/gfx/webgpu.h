// Our declarations of the part of the WebGPU C API that the game uses, for the Dawn build we ship
// (libwebgpu_wrapper.so, which comes without a header). Field orders, enum values and defaults are those
// of that build; later public headers renumbered texture formats and features, so nothing here may be
// refreshed from one. The static_asserts pin the x86-64 layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" {

// ---------------------------------------------------------------------------------------------------
// [SECTION] Basics: handles, booleans, flags, sentinels
// ---------------------------------------------------------------------------------------------------

typedef uint32_t WGPUBool;  // 4 bytes; not C++ bool
// Flag sets are 64 bits wide. Declaring one as a 32-bit type would shift the descriptor fields
// that follow it.
typedef uint64_t WGPUFlags;

// Each handle is a pointer to its own incomplete struct, so the compiler rejects a buffer passed
// where a texture is expected, and the game cannot look inside.
#define WD_WGPU_HANDLE(Name) typedef struct WGPU##Name##Impl* WGPU##Name
WD_WGPU_HANDLE(Adapter);
WD_WGPU_HANDLE(BindGroup);
WD_WGPU_HANDLE(BindGroupLayout);
WD_WGPU_HANDLE(Buffer);
WD_WGPU_HANDLE(CommandBuffer);
WD_WGPU_HANDLE(CommandEncoder);
WD_WGPU_HANDLE(Device);
WD_WGPU_HANDLE(Instance);
WD_WGPU_HANDLE(PipelineLayout);
WD_WGPU_HANDLE(QuerySet);
WD_WGPU_HANDLE(Queue);
WD_WGPU_HANDLE(RenderPassEncoder);
WD_WGPU_HANDLE(RenderPipeline);
WD_WGPU_HANDLE(Sampler);
WD_WGPU_HANDLE(ShaderModule);
WD_WGPU_HANDLE(Surface);
WD_WGPU_HANDLE(Texture);
WD_WGPU_HANDLE(TextureView);
#undef WD_WGPU_HANDLE

// Plain 32-bit integers, so they fill a WGPUBool field without a conversion from C++ bool.
inline constexpr WGPUBool WGPU_TRUE = 1;
inline constexpr WGPUBool WGPU_FALSE = 0;
// Tells the library to find the end of the string itself. A length of 0 is different: it means an
// empty string.
inline constexpr size_t WGPU_STRLEN = std::numeric_limits<size_t>::max();
// Means everything from the given offset to the end of the buffer, as submit.cpp uses it for the
// corner buffer.
inline constexpr uint64_t WGPU_WHOLE_SIZE = std::numeric_limits<uint64_t>::max();
// The counterpart for mapping calls, which take size_t where bindings take uint64_t.
inline constexpr size_t WGPU_WHOLE_MAP_SIZE = std::numeric_limits<size_t>::max();
// Slice 0 is a real slice of a 3-D texture, so "no slice" needs a value of its own.
inline constexpr uint32_t WGPU_DEPTH_SLICE_UNDEFINED = 0xFFFFFFFFu;
// For a pass that should write only its beginning or only its end stamp: the unused index takes
// this value, as 0 would name a real query.
inline constexpr uint32_t WGPU_QUERY_SET_INDEX_UNDEFINED = 0xFFFFFFFFu;
inline constexpr uint32_t WGPU_COPY_STRIDE_UNDEFINED = 0xFFFFFFFFu;
// As a view's level count this means all levels from the base level on; the array layer constant
// below does the same for layers.
inline constexpr uint32_t WGPU_MIP_LEVEL_COUNT_UNDEFINED = 0xFFFFFFFFu;
inline constexpr uint32_t WGPU_ARRAY_LAYER_COUNT_UNDEFINED = 0xFFFFFFFFu;
// In a table of required limits this means no particular demand. A zeroed field is not the same,
// because 0 is a concrete value.
inline constexpr uint32_t WGPU_LIMIT_U32_UNDEFINED = 0xFFFFFFFFu;
inline constexpr uint64_t WGPU_LIMIT_U64_UNDEFINED = std::numeric_limits<uint64_t>::max();

// ---------------------------------------------------------------------------------------------------
// [SECTION] Enums (32-bit)
// ---------------------------------------------------------------------------------------------------

enum WGPUSType : uint32_t {
  // These tags tell the library which struct a chain node belongs to. A wrong tag makes it read
  // the node with another struct's layout.
  WGPUSType_ShaderSourceWGSL = 0x2,
  WGPUSType_SurfaceSourceWindowsHWND = 0x5,
  WGPUSType_SurfaceSourceXlibWindow = 0x6,
  // A Dawn extension, numbered in Dawn's own range well away from the standard tags.
  WGPUSType_DawnTogglesDescriptor = 0x5000A,
  // Not a value to pass. In C such an entry forces the enum to 32 bits; here the explicit
  // underlying type already does so, in this enum and those below.
  WGPUSType_Force32 = 0x7FFFFFFF,
};

// Decides when a callback may run: inside a wait on its future, also inside
// wgpuInstanceProcessEvents, or at a moment the library picks, possibly on another thread. Code
// using the last mode must guard what the callback touches.
enum WGPUCallbackMode : uint32_t {
  WGPUCallbackMode_WaitAnyOnly = 0x1,
  WGPUCallbackMode_AllowProcessEvents = 0x2,
  WGPUCallbackMode_AllowSpontaneous = 0x3,
  WGPUCallbackMode_Force32 = 0x7FFFFFFF,
};

enum WGPUWaitStatus : uint32_t {
  WGPUWaitStatus_Success = 0x1,
  // Not a failure: with a timeout of 0 it is simply the answer "not finished yet".
  WGPUWaitStatus_TimedOut = 0x2,
  WGPUWaitStatus_Error = 0x3,
  WGPUWaitStatus_Force32 = 0x7FFFFFFF,
};

// Success is 1 here and in the other operation status enums, so a zero-initialised status does not
// read as success.
enum WGPUStatus : uint32_t {
  WGPUStatus_Success = 0x1,
  WGPUStatus_Error = 0x2,
  WGPUStatus_Force32 = 0x7FFFFFFF,
};

enum WGPURequestAdapterStatus : uint32_t {
  WGPURequestAdapterStatus_Success = 0x1,
  // Callbacks also run when the operation is cancelled, for example as the instance goes away, so
  // memory handed over in the userdata can be freed there as well.
  WGPURequestAdapterStatus_CallbackCancelled = 0x2,
  WGPURequestAdapterStatus_Unavailable = 0x3,
  WGPURequestAdapterStatus_Error = 0x4,
  WGPURequestAdapterStatus_Force32 = 0x7FFFFFFF,
};

enum WGPURequestDeviceStatus : uint32_t {
  WGPURequestDeviceStatus_Success = 0x1,
  WGPURequestDeviceStatus_CallbackCancelled = 0x2,
  WGPURequestDeviceStatus_Error = 0x3,
  WGPURequestDeviceStatus_Force32 = 0x7FFFFFFF,
};

// Every value but Success leaves the buffer without readable contents. on_gpu_timer_mapped reduces
// the status to that one comparison.
enum WGPUMapAsyncStatus : uint32_t {
  WGPUMapAsyncStatus_Success = 0x1,
  WGPUMapAsyncStatus_CallbackCancelled = 0x2,
  WGPUMapAsyncStatus_Error = 0x3,
  // The map ended early because the buffer was unmapped or destroyed while the request was
  // pending.
  WGPUMapAsyncStatus_Aborted = 0x4,
  WGPUMapAsyncStatus_Force32 = 0x7FFFFFFF,
};

// The states follow the cycle of a mapping: a request moves the buffer to Pending, success to
// Mapped, and an unmap back to Unmapped. Submitted commands may use it only while it is Unmapped.
enum WGPUBufferMapState : uint32_t {
  WGPUBufferMapState_Unmapped = 0x1,
  WGPUBufferMapState_Pending = 0x2,
  WGPUBufferMapState_Mapped = 0x3,
  WGPUBufferMapState_Force32 = 0x7FFFFFFF,
};

enum WGPUQueueWorkDoneStatus : uint32_t {
  WGPUQueueWorkDoneStatus_Success = 0x1,
  WGPUQueueWorkDoneStatus_CallbackCancelled = 0x2,
  WGPUQueueWorkDoneStatus_Error = 0x3,
  WGPUQueueWorkDoneStatus_Force32 = 0x7FFFFFFF,
};

enum WGPUSurfaceGetCurrentTextureStatus : uint32_t {
  WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 0x1,
  // The texture can still be drawn to and presented, but the surface no longer fits the window
  // exactly and should be configured again.
  WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 0x2,
  WGPUSurfaceGetCurrentTextureStatus_Timeout = 0x3,
  // No texture comes with this. Configuring the surface again, usually at the window's new size,
  // is the way forward; a lost surface has to be created anew.
  WGPUSurfaceGetCurrentTextureStatus_Outdated = 0x4,
  WGPUSurfaceGetCurrentTextureStatus_Lost = 0x5,
  WGPUSurfaceGetCurrentTextureStatus_Error = 0x6,
  WGPUSurfaceGetCurrentTextureStatus_Force32 = 0x7FFFFFFF,
};

enum WGPUCompilationInfoRequestStatus : uint32_t {
  WGPUCompilationInfoRequestStatus_Success = 0x1,
  WGPUCompilationInfoRequestStatus_CallbackCancelled = 0x2,
  WGPUCompilationInfoRequestStatus_Force32 = 0x7FFFFFFF,
};

enum WGPUCompilationMessageType : uint32_t {
  WGPUCompilationMessageType_Error = 0x1,
  WGPUCompilationMessageType_Warning = 0x2,
  WGPUCompilationMessageType_Info = 0x3,
  WGPUCompilationMessageType_Force32 = 0x7FFFFFFF,
};

// Reports whether the pop itself worked. Success does not mean that the scope stayed free of
// errors; the callback's separate error type tells that.
enum WGPUPopErrorScopeStatus : uint32_t {
  WGPUPopErrorScopeStatus_Success = 0x1,
  WGPUPopErrorScopeStatus_CallbackCancelled = 0x2,
  WGPUPopErrorScopeStatus_Error = 0x3,
  WGPUPopErrorScopeStatus_Force32 = 0x7FFFFFFF,
};

enum WGPUErrorType : uint32_t {
  // What a popped scope reports when it caught nothing.
  WGPUErrorType_NoError = 0x1,
  WGPUErrorType_Validation = 0x2,
  WGPUErrorType_OutOfMemory = 0x3,
  WGPUErrorType_Internal = 0x4,
  WGPUErrorType_Unknown = 0x5,
  WGPUErrorType_Force32 = 0x7FFFFFFF,
};

// A scope catches one class of error. An error of another class passes to the scopes around it
// and, if none matches, to the device's uncaptured error callback.
enum WGPUErrorFilter : uint32_t {
  WGPUErrorFilter_Validation = 0x1,
  WGPUErrorFilter_OutOfMemory = 0x2,
  WGPUErrorFilter_Internal = 0x3,
  WGPUErrorFilter_Force32 = 0x7FFFFFFF,
};

enum WGPUDeviceLostReason : uint32_t {
  WGPUDeviceLostReason_Unknown = 0x1,
  // Also reported when the program destroys the device itself, so a lost-device handler has to
  // tell normal shutdown from a real loss.
  WGPUDeviceLostReason_Destroyed = 0x2,
  WGPUDeviceLostReason_CallbackCancelled = 0x3,
  WGPUDeviceLostReason_FailedCreation = 0x4,
  WGPUDeviceLostReason_Force32 = 0x7FFFFFFF,
};

enum WGPULoggingType : uint32_t {
  WGPULoggingType_Verbose = 0x1,
  WGPULoggingType_Info = 0x2,
  WGPULoggingType_Warning = 0x3,
  WGPULoggingType_Error = 0x4,
  WGPULoggingType_Force32 = 0x7FFFFFFF,
};

enum WGPUBackendType : uint32_t {
  // As a request option this leaves the choice of backend to the library.
  WGPUBackendType_Undefined = 0x0,
  WGPUBackendType_Null = 0x1,
  WGPUBackendType_WebGPU = 0x2,
  WGPUBackendType_D3D11 = 0x3,
  WGPUBackendType_D3D12 = 0x4,
  WGPUBackendType_Metal = 0x5,
  WGPUBackendType_Vulkan = 0x6,
  WGPUBackendType_OpenGL = 0x7,
  WGPUBackendType_OpenGLES = 0x8,
  WGPUBackendType_Force32 = 0x7FFFFFFF,
};

enum WGPUAdapterType : uint32_t {
  WGPUAdapterType_DiscreteGPU = 0x1,
  WGPUAdapterType_IntegratedGPU = 0x2,
  // A software renderer: it works like any other adapter but draws far more slowly.
  WGPUAdapterType_CPU = 0x3,
  WGPUAdapterType_Unknown = 0x4,
  WGPUAdapterType_Force32 = 0x7FFFFFFF,
};

enum WGPUFeatureLevel : uint32_t {
  WGPUFeatureLevel_Undefined = 0x0,
  WGPUFeatureLevel_Compatibility = 0x1,
  WGPUFeatureLevel_Core = 0x2,
  WGPUFeatureLevel_Force32 = 0x7FFFFFFF,
};

enum WGPUPowerPreference : uint32_t {
  WGPUPowerPreference_Undefined = 0x0,
  WGPUPowerPreference_LowPower = 0x1,
  WGPUPowerPreference_HighPerformance = 0x2,
  WGPUPowerPreference_Force32 = 0x7FFFFFFF,
};

// Support by the adapter is not enough: a feature has to be listed in requiredFeatures when the
// device is created before it can be used.
enum WGPUFeatureName : uint32_t {
  // Needed for timestamp query sets, and so for the GPU timing path in submit.cpp.
  WGPUFeatureName_TimestampQuery = 0x3,
  WGPUFeatureName_Float32Filterable = 0xD,
  WGPUFeatureName_Force32 = 0x7FFFFFFF,
};

// The Srgb formats encode to sRGB on write and decode on read, while their Unorm twins store the
// value as given. Changing between them changes the colours on screen and not just the layout.
enum WGPUTextureFormat : uint32_t {
  WGPUTextureFormat_Undefined = 0x0,
  WGPUTextureFormat_R8Unorm = 0x1,
  WGPUTextureFormat_RG8Unorm = 0x8,
  WGPUTextureFormat_RGBA8Unorm = 0x12,
  WGPUTextureFormat_RGBA8UnormSrgb = 0x13,
  // Blue comes first in memory here and in the Srgb twin, which is why render_to_rgba passes a
  // flag for these two formats to depad_rgba.
  WGPUTextureFormat_BGRA8Unorm = 0x17,
  WGPUTextureFormat_BGRA8UnormSrgb = 0x18,
  WGPUTextureFormat_RGBA16Float = 0x22,
  WGPUTextureFormat_Force32 = 0x7FFFFFFF,
};

enum WGPUTextureDimension : uint32_t {
  WGPUTextureDimension_Undefined = 0x0,
  WGPUTextureDimension_1D = 0x1,
  WGPUTextureDimension_2D = 0x2,
  WGPUTextureDimension_3D = 0x3,
  WGPUTextureDimension_Force32 = 0x7FFFFFFF,
};

enum WGPUTextureViewDimension : uint32_t {
  WGPUTextureViewDimension_Undefined = 0x0,
  WGPUTextureViewDimension_2D = 0x2,
  WGPUTextureViewDimension_Force32 = 0x7FFFFFFF,
};

enum WGPUTextureAspect : uint32_t {
  WGPUTextureAspect_Undefined = 0x0,
  WGPUTextureAspect_All = 0x1,
  WGPUTextureAspect_Force32 = 0x7FFFFFFF,
};

enum WGPUTextureSampleType : uint32_t {
  // Zero means that the layout entry has no texture at all, while Undefined is 1 and asks for the
  // default type. The sampler and buffer binding types follow the same pattern.
  WGPUTextureSampleType_BindingNotUsed = 0x0,
  WGPUTextureSampleType_Undefined = 0x1,
  WGPUTextureSampleType_Float = 0x2,
  // For formats that can be fetched but not filtered; such a texture cannot be paired with a
  // filtering sampler.
  WGPUTextureSampleType_UnfilterableFloat = 0x3,
  WGPUTextureSampleType_Force32 = 0x7FFFFFFF,
};

enum WGPUStorageTextureAccess : uint32_t {
  WGPUStorageTextureAccess_BindingNotUsed = 0x0,
  WGPUStorageTextureAccess_Force32 = 0x7FFFFFFF,
};

enum WGPUAddressMode : uint32_t {
  WGPUAddressMode_Undefined = 0x0,
  WGPUAddressMode_ClampToEdge = 0x1,
  WGPUAddressMode_Repeat = 0x2,
  WGPUAddressMode_MirrorRepeat = 0x3,
  WGPUAddressMode_Force32 = 0x7FFFFFFF,
};

enum WGPUFilterMode : uint32_t {
  WGPUFilterMode_Undefined = 0x0,
  WGPUFilterMode_Nearest = 0x1,
  WGPUFilterMode_Linear = 0x2,
  WGPUFilterMode_Force32 = 0x7FFFFFFF,
};

enum WGPUMipmapFilterMode : uint32_t {
  WGPUMipmapFilterMode_Undefined = 0x0,
  WGPUMipmapFilterMode_Nearest = 0x1,
  WGPUMipmapFilterMode_Linear = 0x2,
  WGPUMipmapFilterMode_Force32 = 0x7FFFFFFF,
};

enum WGPUCompareFunction : uint32_t {
  // Leaving this in a sampler descriptor makes an ordinary sampler, not a comparison sampler.
  WGPUCompareFunction_Undefined = 0x0,
  WGPUCompareFunction_Force32 = 0x7FFFFFFF,
};

enum WGPUBufferBindingType : uint32_t {
  // Zeroed memory therefore switches the buffer part of a layout entry off, which lets an entry
  // set the one part it needs and leave the rest alone.
  WGPUBufferBindingType_BindingNotUsed = 0x0,
  WGPUBufferBindingType_Undefined = 0x1,
  WGPUBufferBindingType_Uniform = 0x2,
  // Writable from the shader; ReadOnlyStorage is the form that vertex shaders may use, as core
  // WebGPU does not allow writable storage there.
  WGPUBufferBindingType_Storage = 0x3,
  WGPUBufferBindingType_ReadOnlyStorage = 0x4,
  WGPUBufferBindingType_Force32 = 0x7FFFFFFF,
};

enum WGPUSamplerBindingType : uint32_t {
  WGPUSamplerBindingType_BindingNotUsed = 0x0,
  WGPUSamplerBindingType_Undefined = 0x1,
  WGPUSamplerBindingType_Filtering = 0x2,
  WGPUSamplerBindingType_NonFiltering = 0x3,
  WGPUSamplerBindingType_Comparison = 0x4,
  WGPUSamplerBindingType_Force32 = 0x7FFFFFFF,
};

enum WGPUVertexStepMode : uint32_t {
  WGPUVertexStepMode_Undefined = 0x0,
  WGPUVertexStepMode_Vertex = 0x1,
  WGPUVertexStepMode_Instance = 0x2,
  WGPUVertexStepMode_Force32 = 0x7FFFFFFF,
};

enum WGPUVertexFormat : uint32_t {
  // Four bytes that the shader sees as floats from 0 to 1: a byte of 255 arrives as 1.0 and 51 as
  // 0.2.
  WGPUVertexFormat_Unorm8x4 = 0x9,
  WGPUVertexFormat_Float32 = 0x1C,
  WGPUVertexFormat_Float32x2 = 0x1D,
  WGPUVertexFormat_Float32x3 = 0x1E,
  WGPUVertexFormat_Float32x4 = 0x1F,
  WGPUVertexFormat_Uint32 = 0x20,
  WGPUVertexFormat_Force32 = 0x7FFFFFFF,
};

enum WGPUPrimitiveTopology : uint32_t {
  WGPUPrimitiveTopology_Undefined = 0x0,
  WGPUPrimitiveTopology_PointList = 0x1,
  WGPUPrimitiveTopology_LineList = 0x2,
  WGPUPrimitiveTopology_LineStrip = 0x3,
  WGPUPrimitiveTopology_TriangleList = 0x4,
  // Each vertex after the second adds a triangle, so four vertices make a quad without an index
  // buffer.
  WGPUPrimitiveTopology_TriangleStrip = 0x5,
  WGPUPrimitiveTopology_Force32 = 0x7FFFFFFF,
};

enum WGPUIndexFormat : uint32_t {
  // The right value for list topologies; strips need a format only when they are drawn with
  // indices.
  WGPUIndexFormat_Undefined = 0x0,
  WGPUIndexFormat_Uint16 = 0x1,
  WGPUIndexFormat_Uint32 = 0x2,
  WGPUIndexFormat_Force32 = 0x7FFFFFFF,
};

enum WGPUFrontFace : uint32_t {
  WGPUFrontFace_Undefined = 0x0,
  WGPUFrontFace_CCW = 0x1,
  WGPUFrontFace_CW = 0x2,
  WGPUFrontFace_Force32 = 0x7FFFFFFF,
};

enum WGPUCullMode : uint32_t {
  WGPUCullMode_Undefined = 0x0,
  // Draws both sides, so the winding order of a quad does not matter.
  WGPUCullMode_None = 0x1,
  WGPUCullMode_Front = 0x2,
  WGPUCullMode_Back = 0x3,
  WGPUCullMode_Force32 = 0x7FFFFFFF,
};

enum WGPUBlendOperation : uint32_t {
  WGPUBlendOperation_Undefined = 0x0,
  WGPUBlendOperation_Add = 0x1,
  WGPUBlendOperation_Force32 = 0x7FFFFFFF,
};

// The numbering has gaps because only the factors in use are declared; the values must not be
// closed up.
enum WGPUBlendFactor : uint32_t {
  WGPUBlendFactor_Undefined = 0x0,
  WGPUBlendFactor_Zero = 0x1,
  WGPUBlendFactor_One = 0x2,
  // For colours whose alpha is not yet multiplied in. Premultiplied colours take One as the source
  // factor instead, otherwise alpha is applied twice.
  WGPUBlendFactor_SrcAlpha = 0x5,
  WGPUBlendFactor_OneMinusSrcAlpha = 0x6,
  WGPUBlendFactor_Force32 = 0x7FFFFFFF,
};

// Three states, and unlike most enums here zero is a real answer, False. Leaving the matter open
// takes an explicit Undefined.
enum WGPUOptionalBool : uint32_t {
  WGPUOptionalBool_False = 0x0,
  WGPUOptionalBool_True = 0x1,
  WGPUOptionalBool_Undefined = 0x2,
  WGPUOptionalBool_Force32 = 0x7FFFFFFF,
};

// Every colour attachment needs Load or Clear, so a zeroed load op is rejected.
enum WGPULoadOp : uint32_t {
  WGPULoadOp_Undefined = 0x0,
  WGPULoadOp_Load = 0x1,
  WGPULoadOp_Clear = 0x2,
  WGPULoadOp_Force32 = 0x7FFFFFFF,
};

enum WGPUStoreOp : uint32_t {
  WGPUStoreOp_Undefined = 0x0,
  WGPUStoreOp_Store = 0x1,
  // Lets the GPU drop the result after the pass, so it suits targets that nothing reads later.
  WGPUStoreOp_Discard = 0x2,
  WGPUStoreOp_Force32 = 0x7FFFFFFF,
};

enum WGPUQueryType : uint32_t {
  WGPUQueryType_Occlusion = 0x1,
  WGPUQueryType_Timestamp = 0x2,
  WGPUQueryType_Force32 = 0x7FFFFFFF,
};

enum WGPUPresentMode : uint32_t {
  WGPUPresentMode_Undefined = 0x0,
  // Waits for the display's refresh and shows frames in order. WebGPU surfaces can be relied on to
  // offer it, which makes it the fallback when another mode is missing.
  WGPUPresentMode_Fifo = 0x1,
  WGPUPresentMode_FifoRelaxed = 0x2,
  // Shows a frame at once and may tear.
  WGPUPresentMode_Immediate = 0x3,
  WGPUPresentMode_Mailbox = 0x4,
  WGPUPresentMode_Force32 = 0x7FFFFFFF,
};

enum WGPUCompositeAlphaMode : uint32_t {
  WGPUCompositeAlphaMode_Auto = 0x0,
  WGPUCompositeAlphaMode_Opaque = 0x1,
  WGPUCompositeAlphaMode_Premultiplied = 0x2,
  WGPUCompositeAlphaMode_Unpremultiplied = 0x3,
  WGPUCompositeAlphaMode_Inherit = 0x4,
  WGPUCompositeAlphaMode_Force32 = 0x7FFFFFFF,
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] Bit flags (all 64-bit)
// ---------------------------------------------------------------------------------------------------

typedef WGPUFlags WGPUBufferUsage;
// A buffer's usages are fixed when it is created, and using it in a way not listed is a validation
// error. The flags are combined with a bitwise or.
inline constexpr WGPUBufferUsage WGPUBufferUsage_None = 0x0;
// Without extensions this goes together with CopyDst alone, so data produced on the GPU is copied
// into a separate buffer to be read, as both read-backs in submit.cpp do.
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapRead = 0x1;
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapWrite = 0x2;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x4;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x8;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Index = 0x10;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Vertex = 0x20;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Uniform = 0x40;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Storage = 0x80;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Indirect = 0x100;
// Marks the target of a query resolve. A buffer whose results are copied onward, like
// timer_resolve, also needs CopySrc.
inline constexpr WGPUBufferUsage WGPUBufferUsage_QueryResolve = 0x200;

typedef WGPUFlags WGPUTextureUsage;
inline constexpr WGPUTextureUsage WGPUTextureUsage_None = 0x0;
inline constexpr WGPUTextureUsage WGPUTextureUsage_CopySrc = 0x1;
inline constexpr WGPUTextureUsage WGPUTextureUsage_CopyDst = 0x2;
inline constexpr WGPUTextureUsage WGPUTextureUsage_TextureBinding = 0x4;
inline constexpr WGPUTextureUsage WGPUTextureUsage_StorageBinding = 0x8;
// Needed to draw into the texture. The snapshot in submit.cpp adds CopySrc so that it can be
// copied out afterwards.
inline constexpr WGPUTextureUsage WGPUTextureUsage_RenderAttachment = 0x10;

typedef WGPUFlags WGPUMapMode;
inline constexpr WGPUMapMode WGPUMapMode_None = 0x0;
// A map request names one direction, and the buffer must have been created with the matching
// usage.
inline constexpr WGPUMapMode WGPUMapMode_Read = 0x1;
inline constexpr WGPUMapMode WGPUMapMode_Write = 0x2;

typedef WGPUFlags WGPUShaderStage;
// Combined with a bitwise or when several stages see one binding.
inline constexpr WGPUShaderStage WGPUShaderStage_None = 0x0;
inline constexpr WGPUShaderStage WGPUShaderStage_Vertex = 0x1;
inline constexpr WGPUShaderStage WGPUShaderStage_Fragment = 0x2;
inline constexpr WGPUShaderStage WGPUShaderStage_Compute = 0x4;

typedef WGPUFlags WGPUColorWriteMask;
// Zero, so a zeroed colour target writes no channel at all and nothing appears.
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_None = 0x0;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_All = 0xF;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Strings, chains, futures
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUStringView {
  // A pointer into someone else's memory, not necessarily NUL-terminated when a length is given.
  // Strings received in a callback must be copied if they are needed afterwards.
  const char* data;
  size_t length;  // WGPU_STRLEN = NUL-terminated
} WGPUStringView;

typedef struct WGPUChainedStruct {
  // Extension structs begin with this header, so the address of their header can be linked into a
  // nextInChain field and the library finds the rest behind it.
  struct WGPUChainedStruct* next;
  WGPUSType sType;
} WGPUChainedStruct;

typedef struct WGPUFuture {
  // Names a pending operation for wgpuInstanceWaitAny. It is a plain number that needs no release.
  uint64_t id;
} WGPUFuture;

typedef struct WGPUFutureWaitInfo {
  WGPUFuture future;
  // Filled in by the wait: nonzero for an operation that has finished. With several futures this
  // shows which ones ended it.
  WGPUBool completed;
} WGPUFutureWaitInfo;

typedef struct WGPUColor {
  // Doubles, even though the draw list uses floats, hence the casts where submit.cpp builds its
  // clear colour.
  double r, g, b, a;
} WGPUColor;

typedef struct WGPUExtent3D {
  uint32_t width;
  // INIT marks a field whose usual default is not zero. Such a field must be set by hand after
  // zero-initialising the struct; a copy with a height or depth of 0 moves nothing.
  uint32_t height;              // INIT 1
  uint32_t depthOrArrayLayers;  // INIT 1
} WGPUExtent3D;

typedef struct WGPUOrigin3D {
  uint32_t x, y, z;
} WGPUOrigin3D;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Callbacks and their infos
// ---------------------------------------------------------------------------------------------------

struct WGPUCompilationInfo;

// On Success the callback receives ownership of the adapter and has to release it at some point.
// The message is valid for the length of the call.
typedef void (*WGPURequestAdapterCallback)(WGPURequestAdapterStatus status, WGPUAdapter adapter,
                                           WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPURequestDeviceCallback)(WGPURequestDeviceStatus status, WGPUDevice device,
                                          WGPUStringView message, void* userdata1, void* userdata2);
// The device comes as a pointer to the handle, unlike in the request callback, where it is the
// handle itself.
typedef void (*WGPUDeviceLostCallback)(WGPUDevice const* device, WGPUDeviceLostReason reason,
                                       WGPUStringView message, void* userdata1, void* userdata2);
// Receives the errors that no error scope caught. It can run long after the call that caused the
// error, so the message is the main clue to the culprit.
typedef void (*WGPUUncapturedErrorCallback)(WGPUDevice const* device, WGPUErrorType type,
                                            WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPULoggingCallback)(WGPULoggingType type, WGPUStringView message, void* userdata1,
                                    void* userdata2);
// The userdata pointers come back exactly as they were given. submit.cpp uses the first for a
// heap-allocated shared_ptr and leaves the second unused.
typedef void (*WGPUBufferMapCallback)(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1,
                                      void* userdata2);
// Runs once the work submitted before the request has finished; later submits are not covered.
typedef void (*WGPUQueueWorkDoneCallback)(WGPUQueueWorkDoneStatus status, WGPUStringView message,
                                          void* userdata1, void* userdata2);
// The compilation info and its messages belong to the library and are gone when the callback
// returns.
typedef void (*WGPUCompilationInfoCallback)(WGPUCompilationInfoRequestStatus status,
                                            struct WGPUCompilationInfo const* compilationInfo,
                                            void* userdata1, void* userdata2);
// Both values matter: status says whether the scope could be popped, type what it caught.
typedef void (*WGPUPopErrorScopeCallback)(WGPUPopErrorScopeStatus status, WGPUErrorType type,
                                          WGPUStringView message, void* userdata1, void* userdata2);

// The infos with a mode: the mode must be set, 0 is invalid. 40 bytes.
#define WD_WGPU_CALLBACK_INFO(Name)  \
  typedef struct Name##CallbackInfo { \
    WGPUChainedStruct* nextInChain;  \
    WGPUCallbackMode mode;           \
    Name##Callback callback;         \
    void* userdata1;                 \
    void* userdata2;                 \
  } Name##CallbackInfo
// The mode takes 4 bytes and is padded by 4, so the callback pointer sits at offset 16 in each
// struct made by this macro.
WD_WGPU_CALLBACK_INFO(WGPURequestAdapter);
WD_WGPU_CALLBACK_INFO(WGPURequestDevice);
WD_WGPU_CALLBACK_INFO(WGPUDeviceLost);
WD_WGPU_CALLBACK_INFO(WGPUBufferMap);
WD_WGPU_CALLBACK_INFO(WGPUQueueWorkDone);
WD_WGPU_CALLBACK_INFO(WGPUCompilationInfo);
WD_WGPU_CALLBACK_INFO(WGPUPopErrorScope);
#undef WD_WGPU_CALLBACK_INFO

// These two have no mode. 32 bytes.
typedef struct WGPUUncapturedErrorCallbackInfo {
  WGPUChainedStruct* nextInChain;
  // With no mode before it, the callback sits at offset 8. Reusing the macro would move it to 16
  // and hand the library a wrong pointer.
  WGPUUncapturedErrorCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUUncapturedErrorCallbackInfo;

typedef struct WGPULoggingCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPULoggingCallback callback;
  void* userdata1;
  void* userdata2;
} WGPULoggingCallbackInfo;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Instance, adapter, device
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUInstanceCapabilities {
  WGPUChainedStruct* nextInChain;
  // Has to be on before wgpuInstanceWaitAny may be called with a timeout other than 0.
  WGPUBool timedWaitAnyEnable;
  size_t timedWaitAnyMaxCount;  // at most 64 on this build
} WGPUInstanceCapabilities;

// This build's layout: the capabilities are embedded, not a feature list.
typedef struct WGPUInstanceDescriptor {
  WGPUChainedStruct* nextInChain;
  // Stored by value at offset 8 and followed by nothing, for a total of 32 bytes.
  WGPUInstanceCapabilities capabilities;
} WGPUInstanceDescriptor;

// Toggle names are plain NUL-terminated strings here, not string views.
typedef struct WGPUDawnTogglesDescriptor {
  WGPUChainedStruct chain;  // sType DawnTogglesDescriptor
  // Each count goes with the pointer after it. A toggle in neither list keeps its default.
  size_t enabledToggleCount;
  const char* const* enabledToggles;
  size_t disabledToggleCount;
  const char* const* disabledToggles;
} WGPUDawnTogglesDescriptor;

typedef struct WGPURequestAdapterOptions {
  WGPUChainedStruct* nextInChain;
  WGPUFeatureLevel featureLevel;
  WGPUPowerPreference powerPreference;
  WGPUBool forceFallbackAdapter;
  WGPUBackendType backendType;
  // Asks for an adapter that can present to this surface, so the surface has to exist before the
  // request. Null is right when nothing is shown on a window.
  WGPUSurface compatibleSurface;
} WGPURequestAdapterOptions;

typedef struct WGPUAdapterInfo {
  WGPUChainedStruct* nextInChain;
  // The four strings are allocated by the library and end with wgpuAdapterInfoFreeMembers, so text
  // kept for later must be copied first.
  WGPUStringView vendor;
  WGPUStringView architecture;
  WGPUStringView device;
  WGPUStringView description;
  WGPUBackendType backendType;
  WGPUAdapterType adapterType;
  uint32_t vendorID;
  uint32_t deviceID;
  uint32_t subgroupMinSize;
  uint32_t subgroupMaxSize;
} WGPUAdapterInfo;

typedef struct WGPUSupportedFeatures {
  size_t featureCount;
  // Allocated by the library; wgpuSupportedFeaturesFreeMembers gives it back.
  WGPUFeatureName const* features;
} WGPUSupportedFeatures;

typedef struct WGPULimits {
  WGPUChainedStruct* nextInChain;
  uint32_t maxTextureDimension1D;
  // Bounds the width and height of a texture or a surface, so window and atlas sizes must stay
  // within it.
  uint32_t maxTextureDimension2D;
  uint32_t maxTextureDimension3D;
  uint32_t maxTextureArrayLayers;
  uint32_t maxBindGroups;
  uint32_t maxBindGroupsPlusVertexBuffers;
  uint32_t maxBindingsPerBindGroup;
  uint32_t maxDynamicUniformBuffersPerPipelineLayout;
  uint32_t maxDynamicStorageBuffersPerPipelineLayout;
  uint32_t maxSampledTexturesPerShaderStage;
  uint32_t maxSamplersPerShaderStage;
  uint32_t maxStorageBuffersPerShaderStage;
  uint32_t maxStorageTexturesPerShaderStage;
  uint32_t maxUniformBuffersPerShaderStage;
  // The 14 fields of 4 bytes before this one end at offset 64, so no padding is needed. Adding or
  // removing a single one would move everything after it.
  uint64_t maxUniformBufferBindingSize;
  uint64_t maxStorageBufferBindingSize;
  // For the alignment limits a smaller value is the better one, the reverse of the maximum limits.
  // Dynamic offsets, such as the goo pages in submit.cpp, must be multiples of it.
  uint32_t minUniformBufferOffsetAlignment;
  uint32_t minStorageBufferOffsetAlignment;
  uint32_t maxVertexBuffers;
  // Comes after three 4-byte fields at 80, 84 and 88 and 4 bytes of padding, so it sits at 96.
  uint64_t maxBufferSize;
  uint32_t maxVertexAttributes;
  uint32_t maxVertexBufferArrayStride;
  uint32_t maxInterStageShaderVariables;
  uint32_t maxColorAttachments;
  uint32_t maxColorAttachmentBytesPerSample;
  uint32_t maxComputeWorkgroupStorageSize;
  uint32_t maxComputeInvocationsPerWorkgroup;
  uint32_t maxComputeWorkgroupSizeX;
  uint32_t maxComputeWorkgroupSizeY;
  uint32_t maxComputeWorkgroupSizeZ;
  uint32_t maxComputeWorkgroupsPerDimension;
  uint32_t maxImmediateSize;
} WGPULimits;

// Label-only descriptors share this layout.
typedef struct WGPUQueueDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUQueueDescriptor;
// These are aliases and therefore one C++ type, so the compiler does not notice when one of these
// descriptors is passed in place of another.
typedef WGPUQueueDescriptor WGPUCommandEncoderDescriptor;
typedef WGPUQueueDescriptor WGPUCommandBufferDescriptor;
typedef WGPUQueueDescriptor WGPUShaderModuleDescriptor;  // nextInChain -> WGPUShaderSourceWGSL
typedef WGPUQueueDescriptor WGPUSurfaceDescriptor;       // nextInChain -> a surface source

typedef struct WGPUDeviceDescriptor {
  WGPUChainedStruct* nextInChain;  // optional WGPUDawnTogglesDescriptor
  WGPUStringView label;
  size_t requiredFeatureCount;
  WGPUFeatureName const* requiredFeatures;
  // Null accepts the default limits. Asking for more than the adapter reports makes the device
  // request fail.
  WGPULimits const* requiredLimits;
  WGPUQueueDescriptor defaultQueue;
  WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
  // Set here because there is no later call for it in these declarations; errors from the very
  // first device call on can then reach it.
  WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
} WGPUDeviceDescriptor;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Buffers, textures, samplers
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUBufferDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUBufferUsage usage;
  uint64_t size;
  // Hands the buffer over already mapped for writing, even without MapWrite usage. It must be
  // unmapped before its first use on the GPU, and its size must be a multiple of 4.
  WGPUBool mappedAtCreation;
} WGPUBufferDescriptor;

typedef struct WGPUTextureDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUTextureUsage usage;
  WGPUTextureDimension dimension;
  // Sits at offset 36, straight after the 4-byte dimension, because its three fields need only
  // 4-byte alignment.
  WGPUExtent3D size;
  WGPUTextureFormat format;
  uint32_t mipLevelCount;  // INIT 1
  uint32_t sampleCount;    // INIT 1
  // Lists extra formats that views may use, which WebGPU limits to the sRGB or non-sRGB twin of
  // the texture's own format. Zero allows the texture's format alone.
  size_t viewFormatCount;
  WGPUTextureFormat const* viewFormats;
} WGPUTextureDescriptor;

typedef struct WGPUTextureViewDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  // Undefined takes the texture's format; any other value must have been announced in viewFormats.
  WGPUTextureFormat format;
  WGPUTextureViewDimension dimension;
  uint32_t baseMipLevel;
  uint32_t mipLevelCount;  // INIT WGPU_MIP_LEVEL_COUNT_UNDEFINED
  uint32_t baseArrayLayer;
  uint32_t arrayLayerCount;  // INIT WGPU_ARRAY_LAYER_COUNT_UNDEFINED
  WGPUTextureAspect aspect;
  // Zero inherits the texture's usages.
  WGPUTextureUsage usage;
} WGPUTextureViewDescriptor;

typedef struct WGPUSamplerDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUAddressMode addressModeU;
  WGPUAddressMode addressModeV;
  WGPUAddressMode addressModeW;
  WGPUFilterMode magFilter;
  WGPUFilterMode minFilter;
  WGPUMipmapFilterMode mipmapFilter;
  float lodMinClamp;
  float lodMaxClamp;  // INIT 32
  WGPUCompareFunction compare;
  // Zero is invalid, so the default must be written by hand. Values above 1 require linear
  // filtering in all three filter fields.
  uint16_t maxAnisotropy;  // INIT 1
} WGPUSamplerDescriptor;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Shader modules
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUShaderSourceWGSL {
  // The module descriptor's nextInChain points here; without this link the module has no source,
  // as the descriptor itself carries just a label.
  WGPUChainedStruct chain;  // sType ShaderSourceWGSL
  WGPUStringView code;
} WGPUShaderSourceWGSL;

typedef struct WGPUCompilationMessage {
  WGPUChainedStruct* nextInChain;
  WGPUStringView message;
  // Warnings and notes arrive in the same list as errors, so a message alone does not mean that
  // the shader failed.
  WGPUCompilationMessageType type;
  uint64_t lineNum;  // from 1
  uint64_t linePos;  // byte column, from 1
  uint64_t offset;
  uint64_t length;
} WGPUCompilationMessage;

typedef struct WGPUCompilationInfo {
  WGPUChainedStruct* nextInChain;
  size_t messageCount;
  WGPUCompilationMessage const* messages;
} WGPUCompilationInfo;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Bind groups and layouts
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUBufferBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUBufferBindingType type;
  // wgpuRenderPassEncoderSetBindGroup must receive one offset for each binding with this set.
  // submit.cpp passes one, so its groups have one such binding.
  WGPUBool hasDynamicOffset;
  // Zero puts the size check off until a draw instead of making it when the bind group is created.
  uint64_t minBindingSize;
} WGPUBufferBindingLayout;

typedef struct WGPUSamplerBindingLayout {
  WGPUChainedStruct* nextInChain;
  // Must suit the sampler bound later: one with linear filters cannot go into a NonFiltering slot.
  WGPUSamplerBindingType type;
} WGPUSamplerBindingLayout;

typedef struct WGPUTextureBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUTextureSampleType sampleType;
  // Undefined stands for 2D.
  WGPUTextureViewDimension viewDimension;
  WGPUBool multisampled;
} WGPUTextureBindingLayout;

typedef struct WGPUStorageTextureBindingLayout {
  WGPUChainedStruct* nextInChain;
  // The game declares no access mode besides the unused one; the struct is here because it takes
  // up the last 24 bytes of each layout entry.
  WGPUStorageTextureAccess access;
  WGPUTextureFormat format;
  WGPUTextureViewDimension viewDimension;
} WGPUStorageTextureBindingLayout;

// Exactly one of the four members is used; the others stay zero (BindingNotUsed).
typedef struct WGPUBindGroupLayoutEntry {
  WGPUChainedStruct* nextInChain;
  // The number from the shader's @binding attribute, not the position in the entries array.
  uint32_t binding;
  // A stage missing here cannot use the binding, and creating a pipeline whose shader does so
  // fails.
  WGPUShaderStage visibility;
  // Zero for an ordinary single binding.
  uint32_t bindingArraySize;
  WGPUBufferBindingLayout buffer;
  WGPUSamplerBindingLayout sampler;
  WGPUTextureBindingLayout texture;
  WGPUStorageTextureBindingLayout storageTexture;
} WGPUBindGroupLayoutEntry;

typedef struct WGPUBindGroupLayoutDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t entryCount;
  WGPUBindGroupLayoutEntry const* entries;
} WGPUBindGroupLayoutDescriptor;

typedef struct WGPUBindGroupEntry {
  WGPUChainedStruct* nextInChain;
  // Must match an entry of the layout. Of the three resource kinds below, one is set and the
  // others stay null.
  uint32_t binding;
  WGPUBuffer buffer;
  uint64_t offset;
  // With a dynamic offset this is the width of the window that slides over the buffer, so it is
  // usually one page and not the whole buffer.
  uint64_t size;  // INIT WGPU_WHOLE_SIZE
  WGPUSampler sampler;
  WGPUTextureView textureView;
} WGPUBindGroupEntry;

typedef struct WGPUBindGroupDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUBindGroupLayout layout;
  // Has to equal the layout's entry count; a group cannot leave a binding open.
  size_t entryCount;
  WGPUBindGroupEntry const* entries;
} WGPUBindGroupDescriptor;

typedef struct WGPUPipelineLayoutDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t bindGroupLayoutCount;
  // The position in this array is the group number, so the first layout serves @group(0), the
  // group that submit.cpp binds.
  WGPUBindGroupLayout const* bindGroupLayouts;
  uint32_t immediateSize;
} WGPUPipelineLayoutDescriptor;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Render pipelines
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUConstantEntry {
  WGPUChainedStruct* nextInChain;
  WGPUStringView key;
  // A double for every constant type; the library converts it to the type the shader declares.
  double value;
} WGPUConstantEntry;

typedef struct WGPUVertexAttribute {
  WGPUChainedStruct* nextInChain;
  WGPUVertexFormat format;
  // Counted from the start of one element, so offset plus format size has to stay within
  // arrayStride.
  uint64_t offset;
  // The number in the shader's @location attribute. It must be unique across all buffers of the
  // pipeline, not just within this one.
  uint32_t shaderLocation;
} WGPUVertexAttribute;

typedef struct WGPUVertexBufferLayout {
  WGPUChainedStruct* nextInChain;
  WGPUVertexStepMode stepMode;  // before arrayStride in this build
  // The bytes from one element to the next. submit.cpp addresses instances in steps of
  // sizeof(ShapeInstance), so the instance layout has to use that same size.
  uint64_t arrayStride;
  size_t attributeCount;
  WGPUVertexAttribute const* attributes;
} WGPUVertexBufferLayout;

typedef struct WGPUVertexState {
  WGPUChainedStruct* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  WGPUConstantEntry const* constants;
  size_t bufferCount;
  // The position in this array is the slot number: submit.cpp binds corners to slot 0 and
  // instances to slot 1.
  WGPUVertexBufferLayout const* buffers;
} WGPUVertexState;

typedef struct WGPUPrimitiveState {
  WGPUChainedStruct* nextInChain;
  WGPUPrimitiveTopology topology;
  WGPUIndexFormat stripIndexFormat;
  WGPUFrontFace frontFace;
  WGPUCullMode cullMode;
  WGPUBool unclippedDepth;
} WGPUPrimitiveState;

typedef struct WGPUMultisampleState {
  WGPUChainedStruct* nextInChain;
  // Has to equal the sample count of the texture drawn to; the snapshot texture uses 1.
  uint32_t count;  // INIT 1
  // A zeroed mask drops every sample, so nothing would be drawn and no error reported.
  uint32_t mask;   // INIT 0xFFFFFFFF
  WGPUBool alphaToCoverageEnabled;
} WGPUMultisampleState;

typedef struct WGPUBlendComponent {
  WGPUBlendOperation operation;
  WGPUBlendFactor srcFactor;
  WGPUBlendFactor dstFactor;
} WGPUBlendComponent;

typedef struct WGPUBlendState {
  WGPUBlendComponent color;
  // Separate from colour, so the alpha stored in a target can follow another rule than the visible
  // channels.
  WGPUBlendComponent alpha;
} WGPUBlendState;

typedef struct WGPUColorTargetState {
  WGPUChainedStruct* nextInChain;
  // Must be the format of the attachment in the pass, or setting the pipeline there is an error.
  WGPUTextureFormat format;
  // Null turns blending off, and the shader's output replaces what is in the target.
  WGPUBlendState const* blend;
  WGPUColorWriteMask writeMask;  // INIT All; 0 writes nothing
} WGPUColorTargetState;

typedef struct WGPUFragmentState {
  WGPUChainedStruct* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  WGPUConstantEntry const* constants;
  size_t targetCount;
  // One entry per colour attachment, in the same order.
  WGPUColorTargetState const* targets;
} WGPUFragmentState;

struct WGPUDepthStencilState;  // not used in 2-D: always NULL

typedef struct WGPURenderPipelineDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUPipelineLayout layout;
  WGPUVertexState vertex;
  WGPUPrimitiveState primitive;
  struct WGPUDepthStencilState const* depthStencil;
  WGPUMultisampleState multisample;
  // A pointer, while the vertex state is embedded: a pipeline may do without a fragment stage but
  // not without a vertex stage.
  WGPUFragmentState const* fragment;
} WGPURenderPipelineDescriptor;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Commands, passes, queries, copies
// ---------------------------------------------------------------------------------------------------

typedef struct WGPURenderPassColorAttachment {
  WGPUChainedStruct* nextInChain;
  WGPUTextureView view;
  uint32_t depthSlice;  // keep WGPU_DEPTH_SLICE_UNDEFINED for 2-D views
  // Used when a multisampled view is averaged into a plain one; null otherwise.
  WGPUTextureView resolveTarget;
  WGPULoadOp loadOp;
  WGPUStoreOp storeOp;
  // Read for the Clear load op alone and ignored for Load.
  WGPUColor clearValue;
} WGPURenderPassColorAttachment;

typedef struct WGPUPassTimestampWrites {
  WGPUChainedStruct* nextInChain;
  WGPUQuerySet querySet;
  // The two indices must differ. submit.cpp uses 0 and 1, so the later stamp minus the earlier one
  // is the time of the pass.
  uint32_t beginningOfPassWriteIndex;
  uint32_t endOfPassWriteIndex;
} WGPUPassTimestampWrites;

struct WGPURenderPassDepthStencilAttachment;  // not used in 2-D: always NULL

typedef struct WGPURenderPassDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t colorAttachmentCount;
  WGPURenderPassColorAttachment const* colorAttachments;
  struct WGPURenderPassDepthStencilAttachment const* depthStencilAttachment;
  WGPUQuerySet occlusionQuerySet;
  // Null leaves the pass untimed, which is how submit.cpp turns the queries off in most ways a
  // frame can run.
  WGPUPassTimestampWrites const* timestampWrites;
} WGPURenderPassDescriptor;

typedef struct WGPUQuerySetDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUQueryType type;
  // Each timestamp takes one query, so a pass timed at both ends needs two.
  uint32_t count;
} WGPUQuerySetDescriptor;

typedef struct WGPUTexelCopyTextureInfo {
  WGPUTexture texture;
  uint32_t mipLevel;
  WGPUOrigin3D origin;
  WGPUTextureAspect aspect;
} WGPUTexelCopyTextureInfo;

typedef struct WGPUTexelCopyBufferLayout {
  uint64_t offset;
  // A copy between a texture and a buffer needs a multiple of 256; wgpuQueueWriteTexture accepts
  // any stride that holds a row.
  uint32_t bytesPerRow;   // INIT WGPU_COPY_STRIDE_UNDEFINED
  uint32_t rowsPerImage;  // INIT WGPU_COPY_STRIDE_UNDEFINED
} WGPUTexelCopyBufferLayout;

typedef struct WGPUTexelCopyBufferInfo {
  WGPUTexelCopyBufferLayout layout;
  WGPUBuffer buffer;
} WGPUTexelCopyBufferInfo;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Surfaces
// ---------------------------------------------------------------------------------------------------

typedef struct WGPUSurfaceSourceXlibWindow {
  WGPUChainedStruct chain;  // sType SurfaceSourceXlibWindow
  void* display;            // Display*
  // Widened to 64 bits for this struct, although an X window id itself fits in 32.
  uint64_t window;          // Window (XID)
} WGPUSurfaceSourceXlibWindow;

typedef struct WGPUSurfaceCapabilities {
  WGPUChainedStruct* nextInChain;
  WGPUTextureUsage usages;
  size_t formatCount;
  // The formats are in order of preference, so the first is the natural choice. The arrays belong
  // to the library and are given back by wgpuSurfaceCapabilitiesFreeMembers.
  WGPUTextureFormat const* formats;
  size_t presentModeCount;
  WGPUPresentMode const* presentModes;
  size_t alphaModeCount;
  WGPUCompositeAlphaMode const* alphaModes;
} WGPUSurfaceCapabilities;

typedef struct WGPUSurfaceConfiguration {
  WGPUChainedStruct* nextInChain;
  WGPUDevice device;
  WGPUTextureFormat format;
  WGPUTextureUsage usage;  // INIT RenderAttachment
  // Width and height must both be above zero, so a minimised window cannot be configured until it
  // has a size again.
  uint32_t width;
  uint32_t height;
  size_t viewFormatCount;
  WGPUTextureFormat const* viewFormats;
  WGPUCompositeAlphaMode alphaMode;
  WGPUPresentMode presentMode;
} WGPUSurfaceConfiguration;

typedef struct WGPUSurfaceTexture {
  WGPUChainedStruct* nextInChain;
  WGPUTexture texture;  // owned by the caller: release after Present
  // To be checked before the texture is used, since only the two success values come with one.
  WGPUSurfaceGetCurrentTextureStatus status;
} WGPUSurfaceTexture;

// ---------------------------------------------------------------------------------------------------
// [SECTION] Functions
// ---------------------------------------------------------------------------------------------------

WGPUInstance wgpuCreateInstance(WGPUInstanceDescriptor const* descriptor);
WGPUStatus wgpuGetInstanceCapabilities(WGPUInstanceCapabilities* capabilities);
WGPUFuture wgpuInstanceRequestAdapter(WGPUInstance instance, WGPURequestAdapterOptions const* options,
                                      WGPURequestAdapterCallbackInfo callbackInfo);
// A timeout of 0 polls and returns at once. Callbacks of the finished futures run inside this
// call, so the caller must not hold a lock they need.
WGPUWaitStatus wgpuInstanceWaitAny(WGPUInstance instance, size_t futureCount, WGPUFutureWaitInfo* futures,
                                   uint64_t timeoutNS);
// Runs the callbacks that are due and returns without waiting. A program that stops calling it
// sees no more results from AllowProcessEvents requests.
void wgpuInstanceProcessEvents(WGPUInstance instance);
WGPUSurface wgpuInstanceCreateSurface(WGPUInstance instance, WGPUSurfaceDescriptor const* descriptor);

WGPUStatus wgpuAdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo* info);
// Takes the struct by value, so the caller's copy keeps pointers that are no longer valid.
void wgpuAdapterInfoFreeMembers(WGPUAdapterInfo adapterInfo);
void wgpuAdapterGetFeatures(WGPUAdapter adapter, WGPUSupportedFeatures* features);
void wgpuSupportedFeaturesFreeMembers(WGPUSupportedFeatures supportedFeatures);
WGPUBool wgpuAdapterHasFeature(WGPUAdapter adapter, WGPUFeatureName feature);
WGPUStatus wgpuAdapterGetLimits(WGPUAdapter adapter, WGPULimits* limits);
// The descriptor is needed for the call alone; the device arrives through the callback.
WGPUFuture wgpuAdapterRequestDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const* descriptor,
                                    WGPURequestDeviceCallbackInfo callbackInfo);

// Returns a reference of its own, which is matched by wgpuQueueRelease.
WGPUQueue wgpuDeviceGetQueue(WGPUDevice device);
WGPUStatus wgpuDeviceGetLimits(WGPUDevice device, WGPULimits* limits);
WGPUBool wgpuDeviceHasFeature(WGPUDevice device, WGPUFeatureName feature);
WGPUStatus wgpuDeviceGetAdapterInfo(WGPUDevice device, WGPUAdapterInfo* adapterInfo);
void wgpuDeviceSetLoggingCallback(WGPUDevice device, WGPULoggingCallbackInfo callbackInfo);
// Scopes form a stack: each push needs its own pop, and the pop ends the innermost one.
void wgpuDevicePushErrorScope(WGPUDevice device, WGPUErrorFilter filter);
WGPUFuture wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo);
// A Dawn addition that moves the device's pending work forward; standard code relies on
// wgpuInstanceProcessEvents.
void wgpuDeviceTick(WGPUDevice device);
void wgpuDeviceDestroy(WGPUDevice device);

// A bad descriptor is reported through the error scope or error callback. The returned handle is
// then usually an invalid object and not null, so a null check does not detect it.
WGPUBuffer wgpuDeviceCreateBuffer(WGPUDevice device, WGPUBufferDescriptor const* descriptor);
WGPUTexture wgpuDeviceCreateTexture(WGPUDevice device, WGPUTextureDescriptor const* descriptor);
WGPUSampler wgpuDeviceCreateSampler(WGPUDevice device, WGPUSamplerDescriptor const* descriptor);
WGPUShaderModule wgpuDeviceCreateShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const* descriptor);
WGPUBindGroupLayout wgpuDeviceCreateBindGroupLayout(WGPUDevice device,
                                                    WGPUBindGroupLayoutDescriptor const* descriptor);
WGPUBindGroup wgpuDeviceCreateBindGroup(WGPUDevice device, WGPUBindGroupDescriptor const* descriptor);
WGPUPipelineLayout wgpuDeviceCreatePipelineLayout(WGPUDevice device,
                                                  WGPUPipelineLayoutDescriptor const* descriptor);
// The pipeline holds on to what it needs, so the shader modules and layout may be released once it
// exists.
WGPURenderPipeline wgpuDeviceCreateRenderPipeline(WGPUDevice device,
                                                  WGPURenderPipelineDescriptor const* descriptor);
// An encoder serves for one command buffer and cannot record again after it is finished.
WGPUCommandEncoder wgpuDeviceCreateCommandEncoder(WGPUDevice device,
                                                  WGPUCommandEncoderDescriptor const* descriptor);
WGPUQuerySet wgpuDeviceCreateQuerySet(WGPUDevice device, WGPUQuerySetDescriptor const* descriptor);
// A null descriptor gives a view of the whole texture in its own format, as the snapshot uses it.
WGPUTextureView wgpuTextureCreateView(WGPUTexture texture, WGPUTextureViewDescriptor const* descriptor);
WGPUFuture wgpuShaderModuleGetCompilationInfo(WGPUShaderModule shaderModule,
                                              WGPUCompilationInfoCallbackInfo callbackInfo);

// Returns before the data can be read; the callback tells when. The offset must be a multiple of 8
// and the size a multiple of 4.
WGPUFuture wgpuBufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size,
                              WGPUBufferMapCallbackInfo callbackInfo);
// Null when the buffer is not mapped or the range does not fit. The pointer is valid until the
// unmap.
void const* wgpuBufferGetConstMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
void* wgpuBufferGetMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
// Also cancels a request that is still pending, whose callback then receives Aborted.
void wgpuBufferUnmap(WGPUBuffer buffer);
// Frees the memory now, whoever else holds the handle. wgpuBufferRelease gives up one reference
// instead, and a destroyed buffer still needs it.
void wgpuBufferDestroy(WGPUBuffer buffer);
WGPUBufferMapState wgpuBufferGetMapState(WGPUBuffer buffer);
uint64_t wgpuBufferGetSize(WGPUBuffer buffer);
uint32_t wgpuTextureGetWidth(WGPUTexture texture);
uint32_t wgpuTextureGetHeight(WGPUTexture texture);
WGPUTextureFormat wgpuTextureGetFormat(WGPUTexture texture);
void wgpuTextureDestroy(WGPUTexture texture);
void wgpuQuerySetDestroy(WGPUQuerySet querySet);

// While the pass is open the encoder accepts no other commands, so resolves and copies have to
// wait for wgpuRenderPassEncoderEnd.
WGPURenderPassEncoder wgpuCommandEncoderBeginRenderPass(WGPUCommandEncoder commandEncoder,
                                                        WGPURenderPassDescriptor const* descriptor);
// The offsets and the size must be multiples of 4, and source and destination must be two
// different buffers.
void wgpuCommandEncoderCopyBufferToBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer source,
                                          uint64_t sourceOffset, WGPUBuffer destination,
                                          uint64_t destinationOffset, uint64_t size);
void wgpuCommandEncoderCopyTextureToBuffer(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const* source,
                                           WGPUTexelCopyBufferInfo const* destination, WGPUExtent3D const* copySize);
// Writes 8 bytes per query, so two take 16. The destination offset must be a multiple of 256.
void wgpuCommandEncoderResolveQuerySet(WGPUCommandEncoder commandEncoder, WGPUQuerySet querySet,
                                       uint32_t firstQuery, uint32_t queryCount, WGPUBuffer destination,
                                       uint64_t destinationOffset);
// Ends recording and returns a separate object, so encoder and command buffer each need a release.
WGPUCommandBuffer wgpuCommandEncoderFinish(WGPUCommandEncoder commandEncoder,
                                           WGPUCommandBufferDescriptor const* descriptor);
void wgpuRenderPassEncoderSetPipeline(WGPURenderPassEncoder renderPassEncoder, WGPURenderPipeline pipeline);
// The offsets apply in the order of the binding numbers that have a dynamic offset.
void wgpuRenderPassEncoderSetBindGroup(WGPURenderPassEncoder renderPassEncoder, uint32_t groupIndex,
                                       WGPUBindGroup group, size_t dynamicOffsetCount,
                                       uint32_t const* dynamicOffsets);
// The offset must be a multiple of 4. A size narrower than the buffer limits how many elements a
// draw may read.
void wgpuRenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder renderPassEncoder, uint32_t slot,
                                          WGPUBuffer buffer, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetViewport(WGPURenderPassEncoder renderPassEncoder, float x, float y, float width,
                                      float height, float minDepth, float maxDepth);
// The rectangle must lie within the attachment, which is the reason draw_cache_job clamps its
// rectangle beforehand.
void wgpuRenderPassEncoderSetScissorRect(WGPURenderPassEncoder renderPassEncoder, uint32_t x, uint32_t y,
                                         uint32_t width, uint32_t height);
void wgpuRenderPassEncoderDraw(WGPURenderPassEncoder renderPassEncoder, uint32_t vertexCount,
                               uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance);
// Required before the encoder can be finished; releasing the pass does not end it.
void wgpuRenderPassEncoderEnd(WGPURenderPassEncoder renderPassEncoder);

// A command buffer can be submitted once. Buffers it uses must be unmapped at this moment.
void wgpuQueueSubmit(WGPUQueue queue, size_t commandCount, WGPUCommandBuffer const* commands);
// Copies the data before returning, so the source may be a local variable. The write takes effect
// before the next submit and after earlier ones, which is why each cache job is submitted on its
// own. Offset and size must be multiples of 4.
void wgpuQueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, void const* data,
                          size_t size);
void wgpuQueueWriteTexture(WGPUQueue queue, WGPUTexelCopyTextureInfo const* destination, void const* data,
                           size_t dataSize, WGPUTexelCopyBufferLayout const* dataLayout,
                           WGPUExtent3D const* writeSize);
WGPUFuture wgpuQueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo);

WGPUStatus wgpuSurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter,
                                      WGPUSurfaceCapabilities* capabilities);
void wgpuSurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities surfaceCapabilities);
// Also the call for a resize: it replaces the earlier configuration, and textures taken before it
// can no longer be presented.
void wgpuSurfaceConfigure(WGPUSurface surface, WGPUSurfaceConfiguration const* config);
void wgpuSurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture* surfaceTexture);
// Shows the texture last taken from the surface, so it comes after the submit that draws into it.
void wgpuSurfacePresent(WGPUSurface surface);  // void in this build
void wgpuSurfaceUnconfigure(WGPUSurface surface);

// Each release gives up one reference. The object lives on while another object or submitted GPU
// work still needs it, so a handle may be released as soon as the program has no more use for it.
void wgpuInstanceRelease(WGPUInstance instance);
void wgpuAdapterRelease(WGPUAdapter adapter);
void wgpuDeviceRelease(WGPUDevice device);
void wgpuQueueRelease(WGPUQueue queue);
void wgpuSurfaceRelease(WGPUSurface surface);
void wgpuBufferRelease(WGPUBuffer buffer);
void wgpuTextureRelease(WGPUTexture texture);
void wgpuTextureViewRelease(WGPUTextureView textureView);
void wgpuSamplerRelease(WGPUSampler sampler);
void wgpuShaderModuleRelease(WGPUShaderModule shaderModule);
void wgpuBindGroupLayoutRelease(WGPUBindGroupLayout bindGroupLayout);
void wgpuBindGroupRelease(WGPUBindGroup bindGroup);
void wgpuPipelineLayoutRelease(WGPUPipelineLayout pipelineLayout);
void wgpuRenderPipelineRelease(WGPURenderPipeline renderPipeline);
void wgpuCommandEncoderRelease(WGPUCommandEncoder commandEncoder);
void wgpuCommandBufferRelease(WGPUCommandBuffer commandBuffer);
void wgpuRenderPassEncoderRelease(WGPURenderPassEncoder renderPassEncoder);
void wgpuQuerySetRelease(WGPUQuerySet querySet);

}  // extern "C"

// ---------------------------------------------------------------------------------------------------
// [SECTION] Layout checks against this build (x86-64)
// ---------------------------------------------------------------------------------------------------

static_assert(sizeof(WGPUStringView) == 16);
// 8 bytes of pointer and 4 of tag, padded to 16. An extension's own fields therefore start at
// offset 16.
static_assert(sizeof(WGPUChainedStruct) == 16);
static_assert(sizeof(WGPUFutureWaitInfo) == 16 && offsetof(WGPUFutureWaitInfo, completed) == 8);
static_assert(sizeof(WGPUColor) == 32);
static_assert(sizeof(WGPUExtent3D) == 12);
// One struct stands for all those made by the callback macro, since they differ only in the type
// of the function pointer.
static_assert(sizeof(WGPURequestAdapterCallbackInfo) == 40 && offsetof(WGPURequestAdapterCallbackInfo, callback) == 16);
static_assert(sizeof(WGPUUncapturedErrorCallbackInfo) == 32);
static_assert(sizeof(WGPULoggingCallbackInfo) == 32);
// The 4-byte flag at 8 is followed by padding, which puts the count at 16.
static_assert(sizeof(WGPUInstanceCapabilities) == 24 && offsetof(WGPUInstanceCapabilities, timedWaitAnyMaxCount) == 16);
static_assert(sizeof(WGPUInstanceDescriptor) == 32 && offsetof(WGPUInstanceDescriptor, capabilities) == 8);
static_assert(sizeof(WGPUDawnTogglesDescriptor) == 48 && offsetof(WGPUDawnTogglesDescriptor, disabledToggles) == 40);
static_assert(sizeof(WGPURequestAdapterOptions) == 32 && offsetof(WGPURequestAdapterOptions, compatibleSurface) == 24);
// The chain pointer and four string views take 8 + 4 * 16 = 72 bytes, then comes the 4-byte
// backend type.
static_assert(sizeof(WGPUAdapterInfo) == 96 && offsetof(WGPUAdapterInfo, adapterType) == 76);
static_assert(sizeof(WGPUSupportedFeatures) == 16);
// The offsets are checked at each switch between 4-byte and 8-byte fields, where a misplaced limit
// would shift its neighbours, and at the last field.
static_assert(sizeof(WGPULimits) == 152 && offsetof(WGPULimits, maxUniformBufferBindingSize) == 64 &&
              offsetof(WGPULimits, minUniformBufferOffsetAlignment) == 80 && offsetof(WGPULimits, maxBufferSize) == 96 &&
              offsetof(WGPULimits, maxImmediateSize) == 148);
static_assert(sizeof(WGPUQueueDescriptor) == 24);
// The queue descriptor takes 24 bytes from 48, the lost-device info 40 from 72 and the error info
// 32 from 112, which ends at 144.
static_assert(sizeof(WGPUDeviceDescriptor) == 144 && offsetof(WGPUDeviceDescriptor, defaultQueue) == 48 &&
              offsetof(WGPUDeviceDescriptor, deviceLostCallbackInfo) == 72 &&
              offsetof(WGPUDeviceDescriptor, uncapturedErrorCallbackInfo) == 112);
static_assert(sizeof(WGPUBufferDescriptor) == 48 && offsetof(WGPUBufferDescriptor, mappedAtCreation) == 40);
// The sample count ends at 60, and 4 bytes of padding bring the view format count to 64.
static_assert(sizeof(WGPUTextureDescriptor) == 80 && offsetof(WGPUTextureDescriptor, size) == 36 &&
              offsetof(WGPUTextureDescriptor, format) == 48 && offsetof(WGPUTextureDescriptor, viewFormatCount) == 64);
static_assert(sizeof(WGPUTextureViewDescriptor) == 64 && offsetof(WGPUTextureViewDescriptor, usage) == 56);
static_assert(sizeof(WGPUSamplerDescriptor) == 64 && offsetof(WGPUSamplerDescriptor, maxAnisotropy) == 60);
static_assert(sizeof(WGPUShaderSourceWGSL) == 32);
static_assert(sizeof(WGPUCompilationInfo) == 24);
static_assert(sizeof(WGPUCompilationMessage) == 64 && offsetof(WGPUCompilationMessage, lineNum) == 32);
static_assert(sizeof(WGPUBufferBindingLayout) == 24);
static_assert(sizeof(WGPUSamplerBindingLayout) == 16);
static_assert(sizeof(WGPUTextureBindingLayout) == 24);
static_assert(sizeof(WGPUStorageTextureBindingLayout) == 24);
// The buffer part takes 24 bytes, the sampler part 16 and the two texture parts 24 each: 32, 56,
// 72, 96, and 120 at the end.
static_assert(sizeof(WGPUBindGroupLayoutEntry) == 120 && offsetof(WGPUBindGroupLayoutEntry, buffer) == 32 &&
              offsetof(WGPUBindGroupLayoutEntry, sampler) == 56 && offsetof(WGPUBindGroupLayoutEntry, texture) == 72 &&
              offsetof(WGPUBindGroupLayoutEntry, storageTexture) == 96);
static_assert(sizeof(WGPUBindGroupLayoutDescriptor) == 40);
static_assert(sizeof(WGPUBindGroupEntry) == 56 && offsetof(WGPUBindGroupEntry, textureView) == 48);
static_assert(sizeof(WGPUBindGroupDescriptor) == 48);
static_assert(sizeof(WGPUPipelineLayoutDescriptor) == 48);
static_assert(sizeof(WGPUConstantEntry) == 32 && offsetof(WGPUConstantEntry, value) == 24);
static_assert(sizeof(WGPUVertexAttribute) == 32 && offsetof(WGPUVertexAttribute, shaderLocation) == 24);
// An arrayStride at 16 proves that stepMode comes before it; in the reverse order it would sit at
// 8.
static_assert(sizeof(WGPUVertexBufferLayout) == 40 && offsetof(WGPUVertexBufferLayout, arrayStride) == 16);
static_assert(sizeof(WGPUVertexState) == 64);
static_assert(sizeof(WGPUPrimitiveState) == 32);
static_assert(sizeof(WGPUMultisampleState) == 24);
static_assert(sizeof(WGPUBlendComponent) == 12 && sizeof(WGPUBlendState) == 24);
static_assert(sizeof(WGPUColorTargetState) == 32 && offsetof(WGPUColorTargetState, writeMask) == 24);
static_assert(sizeof(WGPUFragmentState) == 64);
// The embedded states add up: 32 + 64 gives 96, the 32-byte primitive state and the depth pointer
// lead to 136, and 24 more bytes to the fragment pointer at 160.
static_assert(sizeof(WGPURenderPipelineDescriptor) == 168 && offsetof(WGPURenderPipelineDescriptor, vertex) == 32 &&
              offsetof(WGPURenderPipelineDescriptor, primitive) == 96 &&
              offsetof(WGPURenderPipelineDescriptor, multisample) == 136 &&
              offsetof(WGPURenderPipelineDescriptor, fragment) == 160);
// The depth slice at 16 is padded to 24, where the resolve target sits, so the load op follows at
// 32.
static_assert(sizeof(WGPURenderPassColorAttachment) == 72 && offsetof(WGPURenderPassColorAttachment, loadOp) == 32 &&
              offsetof(WGPURenderPassColorAttachment, clearValue) == 40);
static_assert(sizeof(WGPURenderPassDescriptor) == 64);
static_assert(sizeof(WGPUPassTimestampWrites) == 24);
static_assert(sizeof(WGPUQuerySetDescriptor) == 32);
// The origin's three 4-byte fields follow the mip level directly, from 12 to 24, without padding.
static_assert(sizeof(WGPUTexelCopyTextureInfo) == 32 && offsetof(WGPUTexelCopyTextureInfo, aspect) == 24);
static_assert(sizeof(WGPUTexelCopyBufferLayout) == 16);
static_assert(sizeof(WGPUTexelCopyBufferInfo) == 24 && offsetof(WGPUTexelCopyBufferInfo, buffer) == 16);
static_assert(sizeof(WGPUSurfaceSourceXlibWindow) == 32 && offsetof(WGPUSurfaceSourceXlibWindow, window) == 24);
static_assert(sizeof(WGPUSurfaceCapabilities) == 64);
// The two modes are both 4-byte enums, so swapping them would leave the size unchanged; the
// offsets 56 and 60 catch what the size cannot.
static_assert(sizeof(WGPUSurfaceConfiguration) == 64 && offsetof(WGPUSurfaceConfiguration, usage) == 24 &&
              offsetof(WGPUSurfaceConfiguration, alphaMode) == 56 && offsetof(WGPUSurfaceConfiguration, presentMode) == 60);
static_assert(sizeof(WGPUSurfaceTexture) == 24);
