#pragma once
// The GL side of the layer's objects; included only by the layer's own sources.

#include <epoxy/gl.h>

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

struct DeviceShared {
  std::shared_ptr<GlContextProvider> context;
  Features features;
  Limits limits;

  std::mutex mutex;  // guards what follows
  std::vector<GLuint> dead_buffers;
  std::vector<GLuint> dead_textures;
  std::vector<GLuint> dead_samplers;
  std::vector<PendingMap> pending_maps;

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
using Command = std::variant<BeginPassCmd, EndPassCmd, CopyTextureToBufferCmd>;

struct CommandList {
  std::string label;
  std::vector<Command> commands;
};

// Runs a finished command list on the current context.
void replay(const CommandList& list);

// Stops the program with a validation message that names the object.
[[noreturn]] void validation_error(std::string_view message);

}  // namespace wq::render::gpu::detail
