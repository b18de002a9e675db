// Frame submission: the cache passes, the main pass in list order, the GPU timer and the read-back.
#include "gfx/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "gfx/pipeline_parts.h"

namespace wendle {
namespace {


// Both sets exist because a WebGPU pipeline has to match the colour format of the pass it draws
// in. In a cache pass any class other than glyphs and ground, sprites included, falls back to
// shapes_cache. effects_low matters for shapes in the main pass alone.
WGPURenderPipeline pipeline_for(const GpuRenderer& r, PipelineClass cls, bool cache_pass) {
  auto at = [&](PipelineId id) { return r.pipelines[static_cast<std::size_t>(id)]; };
  if (cache_pass) {
    if (cls == PipelineClass::glyphs) return at(PipelineId::glyphs_cache);
    if (cls == PipelineClass::ground) return at(PipelineId::ground_cache);
    return at(PipelineId::shapes_cache);
  }
  if (cls == PipelineClass::glyphs) return at(PipelineId::glyphs);
  if (cls == PipelineClass::ground) return at(PipelineId::ground);
  if (cls == PipelineClass::sprites) return at(PipelineId::sprites);
  return at(r.effects_low ? PipelineId::shapes_low : PipelineId::shapes);
}

// Replaces the buffer's contents from offset 0. Both callers check for an empty list first.
void upload_instances(GpuRenderer& r, const std::vector<ShapeInstance>& instances) {
  const uint64_t capacity = grown_instance_capacity(r.instance_capacity, instances.size());
  // The old contents are not carried over, because the whole list is written below. Releasing
  // drops this reference only; WebGPU keeps a buffer alive for work already submitted.
  if (capacity != r.instance_capacity) {
    wgpuBufferRelease(r.instance_buffer);
    WGPUBufferDescriptor d{};
    d.label = wgpu_view("instances");
    d.usage = WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst;
    d.size = capacity * sizeof(ShapeInstance);
    r.instance_buffer = wgpuDeviceCreateBuffer(r.device, &d);
    r.instance_capacity = capacity;
  }
  wgpuQueueWriteBuffer(r.queue, r.instance_buffer, 0, instances.data(), instances.size() * sizeof(ShapeInstance));
}

// Issues one instanced draw per run and skips state that is already set. The caller must have
// bound group 0 at offset 0 and the corner buffer in slot 0, since neither is set here up front.
void draw_runs(const GpuRenderer& r, WGPURenderPassEncoder pass, const std::vector<DrawRun>& runs, bool cache_pass) {
  WGPURenderPipeline bound_pipeline = nullptr;
  // Starts at 0 to match the zero offset the caller bound, so runs on page 0 cause no rebind until
  // another page has been used.
  uint32_t bound_page = 0;
  // An x of UINT32_MAX matches no real scissor, so the first main-pass run sets its own.
  PixelRect scissor{UINT32_MAX, 0, 0, 0};
  for (const DrawRun& run : runs) {
    WGPURenderPipeline p = pipeline_for(r, run.cls, cache_pass);
    if (p != bound_pipeline) {
      wgpuRenderPassEncoderSetPipeline(pass, p);
      bound_pipeline = p;
    }
    if (!cache_pass && run.goo_page != bound_page) {
      // Page 3 starts at 3 * goo_page_bytes. WebGPU requires dynamic offsets to be multiples of
      // the device's offset alignment, so the page size has to be one too.
      const uint32_t offset = run.goo_page * goo_page_bytes;
      wgpuRenderPassEncoderSetBindGroup(pass, 0, r.main_bind_group, 1, &offset);
      bound_page = run.goo_page;
    }
    if (!cache_pass && std::memcmp(&scissor, &run.scissor, sizeof(PixelRect)) != 0) {
      wgpuRenderPassEncoderSetScissorRect(pass, run.scissor.x, run.scissor.y, run.scissor.w, run.scissor.h);
      scissor = run.scissor;
    }
    // The run's start is put in the buffer offset, so the draw can use first instance 0: with
    // first 10 and count 5, instance 0 reads element 10 and instance 4 reads element 14.
    wgpuRenderPassEncoderSetVertexBuffer(pass, 1, r.instance_buffer, run.first * sizeof(ShapeInstance),
                                         run.count * sizeof(ShapeInstance));
    wgpuRenderPassEncoderDraw(pass, 4, static_cast<uint32_t>(run.count), 0, 0);
  }
}

// Each job is its own encoder and submit: every job and the main pass rewrite the start of "instances"
// and "globals" through queue writes, so one encoder for all jobs would draw the last job's data each time.
void draw_cache_job(GpuRenderer& r, const CacheJob& job) {
  const WorldRect& w = job.world_rect;
  Globals globals;
  // Scale x, scale y, then the two offsets, taking the world rectangle to clip space with y
  // flipped. For x 100, y 50, w 200, h 100 this gives 0.01, -0.02, -2, 2: x 100 lands on -1, x 300
  // on 1, y 50 on 1 and y 150 on -1.
  globals.world = {2.0f / w.w, -2.0f / w.h, -1.0f - 2.0f * w.x / w.w, 1.0f + 2.0f * w.y / w.h};
  // px[0] is the world size of one cache pixel: a scale of 4 gives 0.25. px[3], which submit_frame
  // derives from linear_output, stays 0 for cache passes.
  globals.px = {1.0f / job.scale, 1.0f, 0.0f, 0.0f};
  wgpuQueueWriteBuffer(r.queue, r.globals_buffer, 0, &globals, sizeof(globals));
  if (job.instances.empty()) return;  // the world painter never stores an empty piece
  upload_instances(r, job.instances);

  // A rectangle past the cache would be a validation error, which ends the program.
  const uint32_t side = r.cache_side;
  // The origin is clamped first so that side - x cannot wrap below zero. With side 1024, x 1000
  // and w 100 the width becomes 24; an x of 1100 becomes 1024 with width 0, and the job is dropped
  // below.
  const uint32_t x = std::min(job.atlas_rect.x, side);
  const uint32_t y = std::min(job.atlas_rect.y, side);
  const PixelRect rect{x, y, std::min(job.atlas_rect.w, side - x), std::min(job.atlas_rect.h, side - y)};
  if (rect.w == 0 || rect.h == 0) return;

  WGPUCommandEncoderDescriptor ed{nullptr, wgpu_view("cache")};
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(r.device, &ed);
  // A clear load op wipes the whole attachment, not just this job's rectangle, so a job with
  // clear_atlas 1 erases every piece drawn before it. Other jobs load and keep them.
  const WGPURenderPassColorAttachment colour =
      colour_attachment(r.sprite_cache_view, job.clear_atlas == 1 ? WGPULoadOp_Clear : WGPULoadOp_Load, {0, 0, 0, 0});
  WGPURenderPassDescriptor pd{};
  pd.label = wgpu_view("cache");
  pd.colorAttachmentCount = 1;
  pd.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &pd);
  // The viewport stretches clip space over this rectangle, which is what makes the projection
  // above land in the right place. draw_runs sets no scissor in a cache pass, so the one below
  // holds for all its runs.
  wgpuRenderPassEncoderSetViewport(pass, static_cast<float>(rect.x), static_cast<float>(rect.y),
                                   static_cast<float>(rect.w), static_cast<float>(rect.h), 0.0f, 1.0f);
  wgpuRenderPassEncoderSetScissorRect(pass, rect.x, rect.y, rect.w, rect.h);
  const uint32_t zero = 0;
  wgpuRenderPassEncoderSetBindGroup(pass, 0, r.cache_bind_group, 1, &zero);
  wgpuRenderPassEncoderSetVertexBuffer(pass, 0, r.corner_buffer, 0, WGPU_WHOLE_SIZE);
  draw_runs(r, pass, plan_cache_pass(job.instances, rect), true);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  submit_commands(r.queue, encoder);
}

// The timer functions work on this copy; changes reach the renderer only through store_book, which
// writes back everything but the timestamps flag.
GpuTimerBook timer_book(const GpuRenderer& r) {
  return GpuTimerBook{r.timestamps, r.readback_pending, r.frame_count, r.gpu_ms};
}

void store_book(GpuRenderer& r, const GpuTimerBook& t) {
  r.readback_pending = t.readback_pending;
  r.frame_count = t.frame_count;
  r.gpu_ms = t.gpu_ms;
}

// Takes a finished measurement of an earlier frame. A failed mapping is never read.
void read_timer(GpuRenderer& r) {
  if (!r.readback_pending) return;
  uint32_t ready = 0;
  float cpu_ms = 0;
  bool mapped = false;
  {
    std::lock_guard<std::mutex> lock(r.timer_shared->mutex);
    ready = r.timer_shared->ready;
    // Reset under the lock so that one measurement is taken once. If nothing was ready,
    // readback_pending stays set and the next frame asks again.
    r.timer_shared->ready = 0;
    cpu_ms = r.timer_shared->cpu_ms;
    mapped = r.timer_shared->mapped;
  }
  if (ready == 0) return;
  GpuTimerBook book = timer_book(r);
  if (!r.timestamps) {
    timer_take_measurement(book, true, cpu_ms);
  } else if (mapped) {
    // Zeros stand in when the mapped range is null, giving a time of 0 ms.
    uint64_t t[2] = {0, 0};
    if (const void* p = wgpuBufferGetConstMappedRange(r.timer_read, 0, 16)) std::memcpy(t, p, 16);
    // WebGPU rejects a submit that uses a mapped buffer, so this must happen before the next timed
    // frame copies into timer_read.
    wgpuBufferUnmap(r.timer_read);
    // Stamps that come out of order count as 0 instead of wrapping to a huge unsigned difference.
    const double ticks = t[1] >= t[0] ? static_cast<double>(t[1] - t[0]) : 0.0;
    const double period = static_cast<double>(r.timestamp_period);
    // The period is nanoseconds per tick, so 2,000,000 ticks at a period of 1 give 2 ms.
    timer_take_measurement(book, true, static_cast<float>(ticks * period / 1e6));
  } else {
    timer_take_measurement(book, false, 0.0f);
  }
  store_book(r, book);
}

float clear_channel(const GpuRenderer& r, float v) {
  return r.linear_output ? std::pow(v, 2.2f) : v;
}

}  // namespace

void on_gpu_timer_mapped(WGPUMapAsyncStatus status, std::shared_ptr<GpuTimerShared>* shared) {
  {
    std::lock_guard<std::mutex> lock((*shared)->mutex);
    (*shared)->ready = 1;
    (*shared)->cpu_ms = 0;
    (*shared)->mapped = status == WGPUMapAsyncStatus_Success;
  }
  // Frees the heap copy made in submit_frame. It stands outside the lock's scope because it may
  // drop the last reference, and with it the mutex.
  delete shared;
}

void submit_frame(GpuRenderer& r, WGPUTextureView target, uint32_t width, uint32_t height, Globals globals,
                  const DrawList& list, float red, float green, float blue) {
  // Cache jobs go first: they overwrite the globals and instances that the main pass needs, so the
  // writes below have to follow the last job.
  for (const CacheJob& job : list.cache_jobs) draw_cache_job(r, job);

  globals.px[3] = r.linear_output ? 1.0f : 0.0f;
  wgpuQueueWriteBuffer(r.queue, r.globals_buffer, 0, &globals, sizeof(globals));
  if (!list.instances.empty()) upload_instances(r, list.instances);
  if (!list.goo_blobs.empty()) {
    // Blobs beyond goo_pages pages are cut off here rather than written past that range.
    const std::size_t vectors = std::min<std::size_t>(list.goo_blobs.size(), goo_pages * goo_page_bytes / sizeof(Vec4));
    wgpuQueueWriteBuffer(r.queue, r.goo_buffer, 0, list.goo_blobs.data(), vectors * sizeof(Vec4));
  }

  // An earlier result is collected before the decision to time this frame, because that decision
  // reads the updated book.
  read_timer(r);
  GpuTimerBook book = timer_book(r);
  const bool timed = timer_frame_is_timed(book, r.timing);
  store_book(r, book);
  const bool timed_by_queries = timed && r.timestamps;
  const bool timed_by_clock = timed && !r.timestamps;
  if (timed_by_clock) wait_queue_idle(r.instance, r.queue);  // so the measurement covers this frame alone

  WGPUCommandEncoderDescriptor ed{nullptr, wgpu_view("frame")};
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(r.device, &ed);
  const WGPURenderPassColorAttachment colour = colour_attachment(
      target, WGPULoadOp_Clear, {static_cast<double>(clear_channel(r, red)), static_cast<double>(clear_channel(r, green)),
       static_cast<double>(clear_channel(r, blue)), 1.0});
  const WGPUPassTimestampWrites stamps{nullptr, r.timer_queries, 0, 1};
  WGPURenderPassDescriptor pd{};
  pd.label = wgpu_view("main");
  pd.colorAttachmentCount = 1;
  pd.colorAttachments = &colour;
  pd.timestampWrites = timed_by_queries ? &stamps : nullptr;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &pd);
  // With no instances the pass still runs, so the target is cleared.
  if (!list.instances.empty()) {
    const uint32_t zero = 0;
    wgpuRenderPassEncoderSetPipeline(pass, pipeline_for(r, PipelineClass::shapes, false));
    wgpuRenderPassEncoderSetBindGroup(pass, 0, r.main_bind_group, 1, &zero);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, r.corner_buffer, 0, WGPU_WHOLE_SIZE);
    draw_runs(r, pass, plan_main_pass(list.instances, list.clip_regions, globals.ui, width, height), false);
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  if (timed_by_queries) {
    // WebGPU does not let a mappable buffer receive resolved queries, so the two 8-byte stamps go
    // to timer_resolve first and are then copied to timer_read.
    wgpuCommandEncoderResolveQuerySet(encoder, r.timer_queries, 0, 2, r.timer_resolve, 0);
    wgpuCommandEncoderCopyBufferToBuffer(encoder, r.timer_resolve, 0, r.timer_read, 0, 16);
  }
  const auto submitted = std::chrono::steady_clock::now();
  submit_commands(r.queue, encoder);

  if (timed) {
    r.readback_pending = true;
    if (timed_by_queries) {
      WGPUBufferMapCallbackInfo info{};
      info.mode = WGPUCallbackMode_AllowProcessEvents;
      info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* u1, void*) {
        on_gpu_timer_mapped(status, static_cast<std::shared_ptr<GpuTimerShared>*>(u1));
      };
      // The heap copy of the shared_ptr keeps the timer state alive until the callback runs;
      // on_gpu_timer_mapped deletes it.
      info.userdata1 = new std::shared_ptr<GpuTimerShared>(r.timer_shared);
      // Requested after the submit, since a buffer with a pending map may not be used by submitted
      // commands.
      wgpuBufferMapAsync(r.timer_read, WGPUMapMode_Read, 0, 16, info);
    } else {
      // Blocks until the GPU has finished, so the clock covers submission and execution.
      // read_timer picks the value up in a later frame.
      wait_queue_idle(r.instance, r.queue);
      const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - submitted).count();
      std::lock_guard<std::mutex> lock(r.timer_shared->mutex);
      r.timer_shared->cpu_ms = ms;
      r.timer_shared->ready = 1;
    }
  }
  // The map callback uses the AllowProcessEvents mode, so this call is what lets it run, in
  // untimed frames as well.
  wgpuInstanceProcessEvents(r.instance);
}

std::vector<uint8_t> render_to_rgba(GpuRenderer& r, uint32_t width, uint32_t height, const Globals& globals,
                                    const DrawList& list, float red, float green, float blue) {
  WGPUTextureDescriptor td{};
  td.label = wgpu_view("snapshot");
  td.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {width, height, 1};
  // The main pipelines are built for target_format, so the snapshot texture has to share it.
  td.format = r.target_format;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  WGPUTexture texture = wgpuDeviceCreateTexture(r.device, &td);
  WGPUTextureView view = wgpuTextureCreateView(texture, nullptr);
  submit_frame(r, view, width, height, globals, list, red, green, blue);

  // Texture-to-buffer copies need rows in multiples of 256 bytes: a width of 100 takes 400 bytes
  // of pixels and so at least a 512-byte row.
  const uint32_t pitch = readback_row_pitch(width);
  WGPUBufferDescriptor bd{};
  bd.label = wgpu_view("readback");
  bd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  bd.size = uint64_t{pitch} * height;
  WGPUBuffer buffer = wgpuDeviceCreateBuffer(r.device, &bd);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(r.device, nullptr);
  const WGPUTexelCopyTextureInfo src{texture, 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUTexelCopyBufferInfo dst{{0, pitch, height}, buffer};
  const WGPUExtent3D extent{width, height, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &src, &dst, &extent);
  submit_commands(r.queue, encoder);

  if (map_read_blocking(r.instance, buffer, 0, WGPU_WHOLE_MAP_SIZE) != WGPUMapAsyncStatus_Success) {
    gpu_fatal("map readback");
  }
  const auto* bytes = static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer, 0, bd.size));
  if (bytes == nullptr) gpu_fatal("map readback");
  const bool bgra = r.target_format == WGPUTextureFormat_BGRA8Unorm || r.target_format == WGPUTextureFormat_BGRA8UnormSrgb;
  // Copies the pixels out before the unmap, which invalidates bytes.
  std::vector<uint8_t> out = depad_rgba({bytes, static_cast<std::size_t>(bd.size)}, width, height, pitch, bgra);
  wgpuBufferUnmap(buffer);
  wgpuBufferRelease(buffer);
  wgpuTextureViewRelease(view);
  wgpuTextureRelease(texture);
  return out;
}

}  // namespace wendle
