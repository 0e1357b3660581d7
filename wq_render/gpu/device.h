#pragma once
// The GPU layer's objects: instance, adapter, device, queue, buffers, textures,
// samplers and the command encoder, shaped after WebGPU and running on OpenGL 4.5.
//
// Handles are shared: copying one copies a reference, the last holder frees the GL
// object (at the device's next call on a thread with a current context).
//
// Threads: every call that reaches GL must come from a thread on which a context of
// the device's share group is current, and `Device::prepare_current_context` must
// have run once for that context.
//
// Ordering follows WebGPU: queue writes happen at once, encoders only record, and a
// submit replays the recorded commands, so a queue write lands before the command
// buffers of the next submission.
//
// Row order: row 0 of what the CPU writes or reads is the top row. Textures that can
// be render attachments are stored bottom-up in GL (the lower-left origin is kept
// when drawing), so copies into and out of them turn the rows over; a shader that
// samples such a texture flips v. Other textures are stored top row first and are
// read with texel loads unchanged.
//
// Misuse that WebGPU reports as a validation error (a bad usage, an unaligned row,
// a range past the end) stops the program, as does any error that GL reports.

#include <functional>
#include <string_view>
#include <variant>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/gpu/context.h"
#include "wq_render/gpu/gpu_types.h"

namespace wq::render::gpu {

class Surface;

namespace detail {
struct DeviceShared;
struct AdapterObj;
struct BufferObj;
struct TextureObj;
struct SamplerObj;
struct CommandList;
struct ShaderModuleObj;
struct PassState;
struct Access;
struct BindGroupLayoutObj;
struct PipelineLayoutObj;
struct BindGroupObj;
struct RenderPipelineObj;
}  // namespace detail

using MapCallback = std::function<void(Result<void>)>;

class Buffer {
 public:
  Buffer() = default;
  explicit operator bool() const { return obj_ != nullptr; }
  friend bool operator==(const Buffer&, const Buffer&) = default;

  const std::string& label() const;
  u64 size() const;
  BufferUsages usage() const;

  // Asks for [offset, offset + size) to be mapped for reading once all work
  // submitted so far has finished. The callback runs inside a later `Device::poll`
  // on the polling thread; it gets an error when the buffer is already mapped or
  // has a map pending, or when the driver cannot map it.
  void map_async(MapMode mode, u64 offset, u64 size, MapCallback callback) const;
  void map_async(MapMode mode, MapCallback callback) const { map_async(mode, 0, size(), std::move(callback)); }
  // The mapped bytes (a sub-range of the mapped range); only while mapped.
  std::span<const u8> mapped_range() const;
  std::span<const u8> mapped_range(u64 offset, u64 size) const;
  void unmap() const;

  // For code that talks to GL itself (tests, the GUI renderer's callback).
  u32 gl_name() const;

 private:
  friend struct detail::Access;
  friend class Device;
  friend class Queue;
  friend class CommandEncoder;
  explicit Buffer(std::shared_ptr<detail::BufferObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::BufferObj> obj_;
};

class TextureView;

class Texture {
 public:
  Texture() = default;
  explicit operator bool() const { return obj_ != nullptr; }
  friend bool operator==(const Texture&, const Texture&) = default;

  const std::string& label() const;
  Extent3d size() const;
  u32 width() const { return size().width; }
  u32 height() const { return size().height; }
  u32 mip_level_count() const;
  u32 sample_count() const;
  TextureFormat format() const;
  TextureUsages usage() const;
  // True for render attachments: GL holds their rows bottom row first.
  bool stored_bottom_up() const { return usage().contains(TextureUsage::RenderAttachment); }

  TextureView create_view(const TextureViewDescriptor& desc = {}) const;

  u32 gl_name() const;

 private:
  friend struct detail::Access;
  friend class Device;
  friend class Queue;
  friend class TextureView;
  explicit Texture(std::shared_ptr<detail::TextureObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::TextureObj> obj_;
};

class TextureView {
 public:
  TextureView() = default;
  explicit operator bool() const { return static_cast<bool>(texture_); }

  const Texture& texture() const { return texture_; }
  u32 base_mip_level() const { return base_mip_level_; }
  u32 mip_level_count() const { return mip_level_count_; }
  // Size of the view's first mip level.
  Extent3d size() const;

 private:
  friend struct detail::Access;
  friend class Texture;
  Texture texture_;
  u32 base_mip_level_ = 0;
  u32 mip_level_count_ = 0;
};

class Sampler {
 public:
  Sampler() = default;
  explicit operator bool() const { return obj_ != nullptr; }
  u32 gl_name() const;

 private:
  friend struct detail::Access;
  friend class Device;
  explicit Sampler(std::shared_ptr<detail::SamplerObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::SamplerObj> obj_;
};

// A store of compiled pipelines that the driver can hand back as bytes. Only devices
// with the pipeline-cache feature make one; GL devices never have it (the driver keeps
// its own shader cache).
class PipelineCache {
 public:
  std::optional<std::vector<u8>> data() const { return bytes_; }

 private:
  friend struct detail::Access;
  std::optional<std::vector<u8>> bytes_;
};

struct ImageCopyTexture {
  Texture texture;
  u32 mip_level = 0;
  Origin3d origin;
};

struct ImageCopyBuffer {
  Buffer buffer;
  ImageDataLayout layout;
};

struct RenderPassColorAttachment {
  TextureView view;
  // A single-sample texture that receives the resolved colour when the pass ends.
  std::optional<TextureView> resolve_target;
  Operations<Color> ops;
};

struct RenderPassDepthStencilAttachment {
  TextureView view;
  std::optional<Operations<f32>> depth_ops;
};

struct RenderPassDescriptor {
  std::string label;
  std::vector<std::optional<RenderPassColorAttachment>> color_attachments;
  std::optional<RenderPassDepthStencilAttachment> depth_stencil_attachment;
};

// A program text with its entry points (see `ShaderModuleDescriptor`).
class ShaderModule {
 public:
  ShaderModule() = default;
  explicit operator bool() const { return obj_ != nullptr; }
  const std::string& label() const;

 private:
  friend struct detail::Access;
  friend class Device;
  explicit ShaderModule(std::shared_ptr<detail::ShaderModuleObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::ShaderModuleObj> obj_;
};

class BindGroupLayout {
 public:
  BindGroupLayout() = default;
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  friend struct detail::Access;
  friend class Device;
  explicit BindGroupLayout(std::shared_ptr<detail::BindGroupLayoutObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::BindGroupLayoutObj> obj_;
};

struct PipelineLayoutDescriptor {
  std::string label;
  std::vector<BindGroupLayout> bind_group_layouts;
};

class PipelineLayout {
 public:
  PipelineLayout() = default;
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  friend struct detail::Access;
  friend class Device;
  explicit PipelineLayout(std::shared_ptr<detail::PipelineLayoutObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::PipelineLayoutObj> obj_;
};

// A range of a uniform buffer; the size defaults to the rest of the buffer.
struct BufferBinding {
  Buffer buffer;
  u64 offset = 0;
  std::optional<u64> size;
};

using BindingResource = std::variant<BufferBinding, TextureView, Sampler>;

struct BindGroupEntry {
  u32 binding = 0;
  BindingResource resource;
};

struct BindGroupDescriptor {
  std::string label;
  BindGroupLayout layout;
  std::vector<BindGroupEntry> entries;
};

class BindGroup {
 public:
  BindGroup() = default;
  explicit operator bool() const { return obj_ != nullptr; }

 private:
  friend struct detail::Access;
  friend class Device;
  friend class RenderPass;
  explicit BindGroup(std::shared_ptr<detail::BindGroupObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::BindGroupObj> obj_;
};

struct VertexState {
  ShaderModule module;
  std::string entry_point;
  std::vector<VertexBufferLayout> buffers;
};

struct FragmentState {
  ShaderModule module;
  std::string entry_point;
  std::vector<ConstantEntry> constants;
  std::vector<std::optional<ColorTargetState>> targets;
};

struct RenderPipelineDescriptor {
  std::string label;
  PipelineLayout layout;
  VertexState vertex;
  PrimitiveState primitive;
  std::optional<DepthStencilState> depth_stencil;
  MultisampleState multisample;
  std::optional<FragmentState> fragment;
  // Used by backends that keep one; GL has none.
  const PipelineCache* cache = nullptr;
};

// A compiled program with its fixed state. Programs are shared between pipelines that
// use the same entry points and constants. The vertex arrays that GL needs are made
// per context on first use.
class RenderPipeline {
 public:
  RenderPipeline() = default;
  explicit operator bool() const { return obj_ != nullptr; }
  friend bool operator==(const RenderPipeline&, const RenderPipeline&) = default;
  const std::string& label() const;
  // The GL program (programs with equal stages and constants share one).
  u32 gl_program() const;

 private:
  friend struct detail::Access;
  friend class Device;
  friend class RenderPass;
  explicit RenderPipeline(std::shared_ptr<detail::RenderPipelineObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::RenderPipelineObj> obj_;
};

// The text compiled for one entry point of a module with the given constants: the
// source with `#define WQ_ENTRY_<entry>` and the constants' defines put after its
// `#version` line (followed by `#line 2`, so errors keep the text's line numbers).
std::string shader_variant_source(std::string_view source, std::string_view entry_point,
                                  std::span<const ConstantEntry> constants);

// Recorded commands, replayed by `Queue::submit`.
class CommandBuffer {
 public:
  CommandBuffer();
  CommandBuffer(CommandBuffer&&) noexcept;
  CommandBuffer& operator=(CommandBuffer&&) noexcept;
  ~CommandBuffer();

 private:
  friend struct detail::Access;
  friend class CommandEncoder;
  friend class Queue;
  std::unique_ptr<detail::CommandList> list_;
};

class CommandEncoder;

// A render pass being recorded. Its attachments are loaded or cleared when it begins
// and stored, discarded or resolved when it ends (`end`, or when it is dropped). The
// encoder must stay where it is while one of its passes is open.
//
// Drawing state starts empty in every pass: no pipeline, no bind groups, no buffers;
// the viewport (depth 0..1) and the scissor cover the whole attachment. Viewport and
// scissor rectangles are given from the top-left corner, in pixels.
class RenderPass {
 public:
  RenderPass(RenderPass&& other) noexcept : encoder_(std::exchange(other.encoder_, nullptr)) {}
  RenderPass& operator=(RenderPass&&) = delete;
  ~RenderPass() { end(); }
  void end();

  void set_pipeline(const RenderPipeline& pipeline);
  void set_bind_group(u32 index, const BindGroup& group);
  // The size defaults to the rest of the buffer.
  void set_vertex_buffer(u32 slot, const Buffer& buffer, u64 offset = 0, std::optional<u64> size = {});
  void set_index_buffer(const Buffer& buffer, IndexFormat format, u64 offset = 0, std::optional<u64> size = {});
  void set_viewport(f32 x, f32 y, f32 width, f32 height, f32 min_depth, f32 max_depth);
  void set_scissor_rect(u32 x, u32 y, u32 width, u32 height);
  void draw(Range vertices, Range instances);
  // Index i of the range draws vertex index_buffer[i] + base_vertex.
  void draw_indexed(Range indices, i32 base_vertex, Range instances);

 private:
  friend struct detail::Access;
  friend class CommandEncoder;
  explicit RenderPass(CommandEncoder* encoder) : encoder_(encoder) {}
  CommandEncoder* encoder_;
};

class CommandEncoder {
 public:
  CommandEncoder(CommandEncoder&&) noexcept;
  CommandEncoder& operator=(CommandEncoder&&) noexcept;
  ~CommandEncoder();

  // The encoder records nothing else until the pass has ended.
  RenderPass begin_render_pass(const RenderPassDescriptor& desc);
  // Copies a rectangle of one mip level into a buffer, rows `bytes_per_row` apart
  // (a multiple of 256), top row first.
  void copy_texture_to_buffer(const ImageCopyTexture& source, const ImageCopyBuffer& destination, Extent3d copy_size);
  // Copies buffer bytes laid out as the source says (rows a multiple of 256 bytes apart,
  // top row first) into a rectangle of one mip level.
  void copy_buffer_to_texture(const ImageCopyBuffer& source, const ImageCopyTexture& destination, Extent3d copy_size);
  CommandBuffer finish();

 private:
  friend struct detail::Access;
  friend class Device;
  friend class RenderPass;
  CommandEncoder(std::shared_ptr<detail::DeviceShared> device, std::string label);
  void end_pass();
  std::shared_ptr<detail::DeviceShared> device_;
  std::unique_ptr<detail::CommandList> list_;
  std::unique_ptr<detail::PassState> pass_;  // the open pass, for checking its commands
  bool in_pass_ = false;
};

class Queue {
 public:
  Queue() = default;
  explicit operator bool() const { return device_ != nullptr; }

  void write_buffer(const Buffer& buffer, u64 offset, std::span<const u8> data) const;
  // Writes a rectangle of one mip level from CPU bytes laid out as `layout` says
  // (any bytes per row at least the row's size; top row first).
  void write_texture(const ImageCopyTexture& destination, std::span<const u8> data, const ImageDataLayout& layout,
                     Extent3d size) const;
  void submit(std::vector<CommandBuffer> buffers) const;
  void submit(CommandBuffer buffer) const;

 private:
  friend struct detail::Access;
  friend class Adapter;
  explicit Queue(std::shared_ptr<detail::DeviceShared> device) : device_(std::move(device)) {}
  std::shared_ptr<detail::DeviceShared> device_;
};

// The time the passes of one label took, added up since the last look.
struct PassTime {
  std::string label;
  u64 cpu_ns = 0;      // replaying their commands into GL on the submitting thread
  u64 gpu_ns = 0;      // between the GPU's timestamps at their start and end
  u32 passes = 0;      // passes replayed
  u32 gpu_passes = 0;  // passes whose timestamps have come back (into `gpu_ns`)
  friend bool operator==(const PassTime&, const PassTime&) = default;
};

class Device {
 public:
  Device() = default;
  explicit operator bool() const { return shared_ != nullptr; }

  const Features& features() const;
  const Limits& limits() const;

  Buffer create_buffer(const BufferDescriptor& desc) const;
  // A buffer holding `contents` from the start (its size is theirs).
  Buffer create_buffer_init(std::string label, BufferUsages usage, std::span<const u8> contents) const;
  Texture create_texture(const TextureDescriptor& desc) const;
  Sampler create_sampler(const SamplerDescriptor& desc) const;
  CommandEncoder create_command_encoder(std::string label = {}) const;
  ShaderModule create_shader_module(const ShaderModuleDescriptor& desc) const;
  BindGroupLayout create_bind_group_layout(const BindGroupLayoutDescriptor& desc) const;
  PipelineLayout create_pipeline_layout(const PipelineLayoutDescriptor& desc) const;
  BindGroup create_bind_group(const BindGroupDescriptor& desc) const;
  // Compiles and links the stages (a compile or link error stops the program with the
  // driver's log) and checks them against the layout and the vertex buffers.
  RenderPipeline create_render_pipeline(const RenderPipelineDescriptor& desc) const;
  // Needs the pipeline-cache feature; `data` may be stale or empty (the cache then
  // starts empty).
  PipelineCache create_pipeline_cache(std::string label, std::optional<std::span<const u8>> data) const;

  // Completes the buffer maps whose work has finished (all of them with `Wait`, which
  // also waits for every submitted command). True when nothing is left in flight.
  // Fails only when GL cannot wait on its fences.
  Result<bool> poll(Maintain maintain) const;
  // Waits at most `timeout_ns` for every command submitted so far, then completes the
  // maps whose work has finished. True when all that work is done.
  Result<bool> poll_with_timeout(u64 timeout_ns) const;

  // Sets up the context current on this thread for the layer: error reports that stop
  // the program, clip space depth 0..1, byte-aligned pixel rows. Once per context
  // (the device does it for the context it was opened on).
  void prepare_current_context() const;

  // Pass timing, off at first. While on, every pass submitted is timed: the
  // processor's time to replay it and, when the context has a timestamp
  // counter, the GPU's between a timestamp before it and one after it, read
  // back at a later submission without waiting.
  void time_passes(bool on) const;
  // The times by label, in the order the labels were first seen, since the last
  // call (timing stays as it is).
  std::vector<PassTime> take_pass_times() const;

 private:
  friend struct detail::Access;
  friend class Adapter;
  explicit Device(std::shared_ptr<detail::DeviceShared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<detail::DeviceShared> shared_;
};

class Adapter {
 public:
  Adapter() = default;
  explicit operator bool() const { return obj_ != nullptr; }

  const AdapterInfo& info() const;
  const Features& features() const;
  const Limits& limits() const;
  // Sample counts (1 first) that a render attachment of the format may have.
  std::vector<u32> texture_format_sample_counts(TextureFormat format) const;
  // Whether transient attachments save memory (tile-based GPUs); never on GL.
  bool transient_saves_memory() const { return false; }
  // The key that names a pipeline cache file for this adapter (backend, vendor,
  // device, driver); none where the backend keeps no pipeline cache, as GL.
  std::optional<std::string> pipeline_cache_key() const;

  // Fails when a feature or a limit is asked for that the adapter lacks.
  Result<std::pair<Device, Queue>> request_device(const DeviceDescriptor& desc) const;

 private:
  friend struct detail::Access;
  friend class Instance;
  explicit Adapter(std::shared_ptr<detail::AdapterObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::AdapterObj> obj_;
};

class Instance {
 public:
  explicit Instance(std::shared_ptr<GlContextProvider> context) : context_(std::move(context)) {}

  // Makes the context current on this thread and checks that it is an OpenGL 4.5
  // core context with what the layer needs. The error says what is missing.
  // GL offers exactly one adapter: the context's renderer.
  Result<Adapter> request_adapter() const;
  // The surface of the window behind the context (see surface.h).
  Surface create_surface() const;

 private:
  friend struct detail::Access;
  std::shared_ptr<GlContextProvider> context_;
};

}  // namespace wq::render::gpu
