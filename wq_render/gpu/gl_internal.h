#pragma once
// The GL side of the layer's objects; included only by the layer's own sources.

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "wq_render/gpu/device.h"

namespace wq::render::gpu::detail {

inline constexpr std::string_view LOG_GL = "wq_render::gl";

// How a format reaches GL.
struct GlFormat {
  GLenum internal_format;
  GLenum pixel_format;  // of client data
  GLenum pixel_type;
};
GlFormat gl_format(TextureFormat format);

struct PendingMap {
  std::weak_ptr<BufferObj> buffer;
  GLsync fence = nullptr;
  u64 offset = 0;
  u64 size = 0;
  MapCallback callback;
  // Set when the map has already failed (or was cancelled); reported at the next poll.
  std::optional<Error> failure;
};

// Reaches the GL objects behind the handles.
struct Access {
  template <class H>
  static const auto& obj(const H& handle) {
    return handle.obj_;
  }
};

struct ContextState;

// A linked program of the cache, with what replay needs of it.
struct ProgramInfo {
  GLuint program = 0;
  // The `wq_first_instance` uniform that stands in for the first instance of a draw
  // (GL's gl_InstanceID starts at 0 whatever the first instance); -1 when unused.
  GLint first_instance_location = -1;
};

struct DeviceShared {
  std::shared_ptr<GlContextProvider> context;
  Features features;
  Limits limits;

  std::mutex mutex;  // guards what follows
  std::vector<GLuint> dead_buffers;
  std::vector<GLuint> dead_textures;
  std::vector<GLuint> dead_samplers;
  std::vector<PendingMap> pending_maps;
  // Every context prepared for the device; the containers (vertex arrays, framebuffers)
  // of one context live in its state.
  std::vector<std::shared_ptr<ContextState>> contexts;
  // Linked programs by (stages, entry points, constants); they live as long as the device.
  std::map<std::string, ProgramInfo> programs;
  // Pass timing (`Device::time_passes`): the switch and the times so far.
  bool time_passes = false;
  std::vector<PassTime> pass_times;

  ~DeviceShared();
  // Deletes the GL objects whose last handle went away. Needs a current context.
  void collect_garbage();
};

enum class MapState : u8 { Unmapped, Pending, Mapped };

struct BufferObj {
  std::shared_ptr<DeviceShared> device;
  GLuint name = 0;
  std::string label;
  u64 size = 0;
  BufferUsages usage;
  // Guarded by the device's mutex.
  MapState map_state = MapState::Unmapped;
  const u8* mapped = nullptr;
  u64 mapped_offset = 0;
  u64 mapped_size = 0;
  ~BufferObj();
};

struct TextureObj {
  std::shared_ptr<DeviceShared> device;
  u64 id = 0;  // never reused, unlike GL names
  GLuint name = 0;
  std::string label;
  TextureDescriptor desc;
  ~TextureObj();
};

struct SamplerObj {
  std::shared_ptr<DeviceShared> device;
  GLuint name = 0;
  std::string label;
  ~SamplerObj();
};

struct AdapterObj {
  std::shared_ptr<GlContextProvider> context;
  AdapterInfo info;
  Features features;
  Limits limits;
};


// ---------------------------------------------------------------------------------
// Shaders, bind groups and pipelines

// A process-wide serial number for objects that per-context caches key on.
u64 next_object_id();

struct ShaderModuleObj {
  std::shared_ptr<DeviceShared> device;
  u64 id = 0;
  std::string label;
  std::string source;
};

// One entry of a bind group layout and where it lands in GL.
struct LayoutSlot {
  enum class Kind : u8 { Uniform, Texture, Sampler } kind = Kind::Uniform;
  // Uniform: its binding point; texture: its unit; sampler: the unit of its texture;
  // all counted inside the group (the pipeline layout adds the groups before it).
  u32 index = 0;
  // Texture: the slot of the sampler that serves it, or -1.
  i32 sampler_slot = -1;
};

struct BindGroupLayoutObj {
  std::shared_ptr<DeviceShared> device;
  std::string label;
  std::vector<BindGroupLayoutEntry> entries;  // by binding
  std::vector<LayoutSlot> slots;              // parallel to entries
  u32 uniform_count = 0;
  u32 texture_count = 0;
  // The slot of a binding number, or -1.
  i32 slot_of(u32 binding) const;
};

struct PipelineLayoutObj {
  std::shared_ptr<DeviceShared> device;
  std::string label;
  std::vector<std::shared_ptr<BindGroupLayoutObj>> groups;
  std::vector<u32> uniform_base;  // per group
  std::vector<u32> texture_base;
};

struct BindGroupObj {
  std::shared_ptr<DeviceShared> device;
  std::string label;
  std::shared_ptr<BindGroupLayoutObj> layout;
  std::vector<BindingResource> resources;  // parallel to the layout's entries
};

struct RenderPipelineObj {
  std::shared_ptr<DeviceShared> device;
  u64 id = 0;
  std::string label;
  ProgramInfo program;
  std::shared_ptr<PipelineLayoutObj> layout;
  std::vector<VertexBufferLayout> buffers;
  PrimitiveState primitive;
  std::optional<DepthStencilState> depth_stencil;
  MultisampleState multisample;
  bool has_fragment = false;
  std::vector<std::optional<ColorTargetState>> targets;
};

// Whether a pipeline's colour target format fits an attachment of the other format.
bool formats_compatible(TextureFormat pipeline, TextureFormat attachment);

// Whether two layouts have the same entries (bind groups of either fit both).
bool same_layout(const BindGroupLayoutObj& a, const BindGroupLayoutObj& b);

// What a context holds for the device: its vertex arrays (one per pipeline) and its
// framebuffers (one per set of attachments). Containers cannot be shared between
// contexts; each is made on first use and deleted once the objects it was made for are
// gone, at the next replay on its context.
struct ContextState {
  u64 id = 0;
  GLuint marker = 0;  // a labelled vertex array that tells this context apart
  std::string marker_label;

  struct VertexArray {
    std::weak_ptr<RenderPipelineObj> pipeline;
    GLuint name = 0;
  };
  std::map<u64, VertexArray> vertex_arrays;  // by pipeline id

  struct Framebuffer {
    std::vector<std::pair<u64, u32>> key;  // (texture id, level) per colour slot, then depth (0 = none)
    std::vector<std::weak_ptr<TextureObj>> textures;
    GLuint name = 0;
    u64 last_use = 0;
  };
  std::vector<Framebuffer> framebuffers;
  u64 uses = 0;

  // Timed passes whose timestamps (queries of this context) are not read yet, oldest first.
  struct TimedPass {
    std::string label;
    GLuint begin = 0;
    GLuint end = 0;
  };
  std::vector<TimedPass> timed_passes;

  // Whether this state belongs to the context current on the calling thread.
  bool is_current() const;
  // Deletes the containers whose pipelines or textures are gone.
  void sweep();
  GLuint vertex_array_for(const std::shared_ptr<RenderPipelineObj>& pipeline);
  // A framebuffer with these attachments (colour views by slot, then the depth view).
  GLuint framebuffer_for(const std::vector<const TextureView*>& colors, const TextureView* depth,
                         const std::string& pass_label);
  // Deletes every container; the context must be current.
  void release();
};

// The state of the context current on this thread; the context must have been prepared
// (`Device::prepare_current_context`).
ContextState& current_context_state(DeviceShared& device);

// Size of a mip level (each side at least 1).
Extent3d mip_size(const TextureDescriptor& desc, u32 level);

struct BeginPassCmd {
  std::string label;
  std::vector<std::optional<RenderPassColorAttachment>> colors;
  std::optional<RenderPassDepthStencilAttachment> depth;
};
struct EndPassCmd {};
struct CopyTextureToBufferCmd {
  ImageCopyTexture source;
  ImageCopyBuffer destination;
  Extent3d size;
};
struct CopyBufferToTextureCmd {
  ImageCopyBuffer source;
  ImageCopyTexture destination;
  Extent3d size;
};
struct SetPipelineCmd {
  std::shared_ptr<RenderPipelineObj> pipeline;
};
struct SetBindGroupCmd {
  u32 index = 0;
  std::shared_ptr<BindGroupObj> group;
};
struct SetVertexBufferCmd {
  u32 slot = 0;
  Buffer buffer;
  u64 offset = 0;
};
struct SetIndexBufferCmd {
  Buffer buffer;
  IndexFormat format = IndexFormat::Uint32;
  u64 offset = 0;
};
struct SetViewportCmd {
  f32 x, y, width, height, min_depth, max_depth;
};
struct SetScissorCmd {
  u32 x, y, width, height;
};
struct DrawCmd {
  Range vertices;
  Range instances;
};
struct DrawIndexedCmd {
  Range indices;
  i32 base_vertex = 0;
  Range instances;
};
using Command = std::variant<BeginPassCmd, EndPassCmd, CopyTextureToBufferCmd, CopyBufferToTextureCmd, SetPipelineCmd,
                             SetBindGroupCmd, SetVertexBufferCmd, SetIndexBufferCmd, SetViewportCmd, SetScissorCmd,
                             DrawCmd, DrawIndexedCmd>;

// What recording knows of the open pass, to check its commands as WebGPU would.
struct PassState {
  std::string label;
  std::vector<std::optional<TextureFormat>> color_formats;
  std::optional<TextureFormat> depth_format;
  u32 sample_count = 1;
  u32 width = 1;
  u32 height = 1;
  std::shared_ptr<RenderPipelineObj> pipeline;
  std::array<std::shared_ptr<BindGroupObj>, 4> groups;
  struct Slice {
    Buffer buffer;
    u64 offset = 0;
    u64 size = 0;
  };
  std::vector<std::optional<Slice>> vertex_buffers;
  std::optional<Slice> index_buffer;
  IndexFormat index_format = IndexFormat::Uint32;
};

struct CommandList {
  std::string label;
  std::vector<Command> commands;
};

// Runs a finished command list on the current context.
void replay(DeviceShared& device, const CommandList& list);

// Stops the program with a validation message that names the object.
[[noreturn]] void validation_error(std::string_view message);

}  // namespace wq::render::gpu::detail
