// Instance, adapter, device, queue and resources of the GPU layer on OpenGL 4.5.

#include <algorithm>
#include <bit>
#include <cstring>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_render/gpu/gl_internal.h"

namespace wq::render::gpu {

// ---------------------------------------------------------------------------------
// Formats

u32 block_size(TextureFormat format) {
  switch (format) {
    case TextureFormat::R8Uint:
    case TextureFormat::R8Unorm:
      return 1;
    case TextureFormat::R16Uint:
    case TextureFormat::Rg8Uint:
      return 2;
    case TextureFormat::R32Uint:
    case TextureFormat::Rgba8Unorm:
    case TextureFormat::Rgba8UnormSrgb:
    case TextureFormat::Depth32Float:
      return 4;
  }
  return 4;
}

bool is_depth(TextureFormat format) { return format == TextureFormat::Depth32Float; }

bool is_integer(TextureFormat format) {
  return format == TextureFormat::R8Uint || format == TextureFormat::R16Uint || format == TextureFormat::R32Uint ||
         format == TextureFormat::Rg8Uint;
}

bool is_srgb(TextureFormat format) { return format == TextureFormat::Rgba8UnormSrgb; }

std::string_view format_name(TextureFormat format) {
  switch (format) {
    case TextureFormat::R8Uint: return "R8Uint";
    case TextureFormat::R16Uint: return "R16Uint";
    case TextureFormat::R32Uint: return "R32Uint";
    case TextureFormat::Rg8Uint: return "Rg8Uint";
    case TextureFormat::R8Unorm: return "R8Unorm";
    case TextureFormat::Rgba8Unorm: return "Rgba8Unorm";
    case TextureFormat::Rgba8UnormSrgb: return "Rgba8UnormSrgb";
    case TextureFormat::Depth32Float: return "Depth32Float";
  }
  return "?";
}

namespace detail {

GlFormat gl_format(TextureFormat format) {
  switch (format) {
    case TextureFormat::R8Uint: return {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE};
    case TextureFormat::R16Uint: return {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT};
    case TextureFormat::R32Uint: return {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT};
    case TextureFormat::Rg8Uint: return {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE};
    case TextureFormat::R8Unorm: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8Unorm: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Rgba8UnormSrgb: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::Depth32Float: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

Extent3d mip_size(const TextureDescriptor& desc, u32 level) {
  return {std::max(desc.size.width >> level, 1u), std::max(desc.size.height >> level, 1u), 1};
}

void validation_error(std::string_view message) { panic(fmt::format("GPU validation error: {}", message)); }

DeviceShared::~DeviceShared() {
  // Without a current context of the share group the names cannot be deleted here;
  // they go with the context.
  if (context && context->is_current()) {
    collect_garbage();
    for (PendingMap& p : pending_maps)
      if (p.fence) glDeleteSync(p.fence);
    for (auto& [key, info] : programs) glDeleteProgram(info.program);
    for (const auto& state : contexts)
      if (state->is_current()) state->release();
  }
}

void DeviceShared::collect_garbage() {
  std::vector<GLuint> buffers, textures, samplers;
  {
    std::lock_guard lock(mutex);
    buffers.swap(dead_buffers);
    textures.swap(dead_textures);
    samplers.swap(dead_samplers);
  }
  if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  if (!samplers.empty()) glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
}

BufferObj::~BufferObj() {
  std::lock_guard lock(device->mutex);
  device->dead_buffers.push_back(name);
}

TextureObj::~TextureObj() {
  std::lock_guard lock(device->mutex);
  device->dead_textures.push_back(name);
}

SamplerObj::~SamplerObj() {
  std::lock_guard lock(device->mutex);
  device->dead_samplers.push_back(name);
}

namespace {

std::string_view debug_source(GLenum source) {
  switch (source) {
    case GL_DEBUG_SOURCE_API: return "api";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "window system";
    case GL_DEBUG_SOURCE_SHADER_COMPILER: return "shader compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY: return "third party";
    case GL_DEBUG_SOURCE_APPLICATION: return "application";
    default: return "other";
  }
}

void GLAPIENTRY on_gl_message(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                              const GLchar* message, const void* /*user*/) {
  std::string_view text = length < 0 ? std::string_view(message) : std::string_view(message, static_cast<usize>(length));
  // Compile and link failures are reported with the program's log where they happen.
  if (source == GL_DEBUG_SOURCE_SHADER_COMPILER) {
    log::debug(LOG_GL, "{} ({}): {}", id, debug_source(source), text);
    return;
  }
  if (type == GL_DEBUG_TYPE_ERROR) {
    log::error(LOG_GL, "GL error {} ({}): {}", id, debug_source(source), text);
    panic(fmt::format("GL error: {}", text));
  }
  if (severity == GL_DEBUG_SEVERITY_HIGH)
    log::warn(LOG_GL, "{} ({}): {}", id, debug_source(source), text);
  else if (severity == GL_DEBUG_SEVERITY_MEDIUM)
    log::info(LOG_GL, "{} ({}): {}", id, debug_source(source), text);
  else
    log::debug(LOG_GL, "{} ({}): {}", id, debug_source(source), text);
}

u32 get_u32(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v < 0 ? 0 : static_cast<u32>(v);
}

std::string gl_string(GLenum what) {
  const GLubyte* s = glGetString(what);
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

void set_label(GLenum kind, GLuint name, const std::string& label) {
  if (!label.empty()) glObjectLabel(kind, name, static_cast<GLsizei>(label.size()), label.data());
}

GLbitfield buffer_storage_flags(BufferUsages usage) {
  GLbitfield flags = 0;
  if (usage.contains(BufferUsage::CopyDst)) flags |= GL_DYNAMIC_STORAGE_BIT;
  if (usage.contains(BufferUsage::MapRead)) flags |= GL_MAP_READ_BIT | GL_CLIENT_STORAGE_BIT;
  return flags;
}

void check_buffer_descriptor(const BufferDescriptor& desc) {
  if (desc.usage.empty()) validation_error(fmt::format("buffer \"{}\" has no usage", desc.label));
  BufferUsages map_ok = BufferUsage::MapRead | BufferUsage::CopyDst;
  if (desc.usage.contains(BufferUsage::MapRead) && (desc.usage.bits & ~map_ok.bits) != 0)
    validation_error(fmt::format("buffer \"{}\": a map-read buffer may only also be a copy destination", desc.label));
}

// GL refuses empty buffer storage; every buffer has at least 4 bytes and a multiple of 4.
GLsizeiptr storage_size(u64 size) { return static_cast<GLsizeiptr>(std::max<u64>((size + 3) / 4 * 4, 4)); }

u32 max_mip_levels(u32 w, u32 h) { return static_cast<u32>(std::bit_width(std::max(w, h))); }

}  // namespace
}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------
// Instance and adapter

Result<Adapter> Instance::request_adapter() const {
  if (!context_) return fail("no GL context was given");
  WQ_CHECK(context_->make_current().map_error([](Error e) { return std::move(e).context("making the GL context current"); }));
  int version = epoxy_gl_version();
  if (!epoxy_is_desktop_gl() || version < 45)
    return fail(fmt::format("OpenGL 4.5 is needed, the context offers {} {}.{}", epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES",
                            version / 10, version % 10));
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  if ((profile & GL_CONTEXT_CORE_PROFILE_BIT) == 0) return fail("the GL context is not a core profile context");

  auto obj = std::make_shared<AdapterObj>();
  obj->context = context_;
  obj->info.name = gl_string(GL_RENDERER);
  obj->info.vendor = gl_string(GL_VENDOR);
  obj->info.driver = gl_string(GL_VERSION);
  obj->info.backend = "OpenGL";
  Limits& l = obj->limits;
  l.max_texture_dimension_2d = get_u32(GL_MAX_TEXTURE_SIZE);
  l.max_uniform_buffer_binding_size = get_u32(GL_MAX_UNIFORM_BLOCK_SIZE);
  l.max_uniform_buffers_per_stage =
      std::min(get_u32(GL_MAX_VERTEX_UNIFORM_BLOCKS), get_u32(GL_MAX_FRAGMENT_UNIFORM_BLOCKS));
  l.min_uniform_buffer_offset_alignment = get_u32(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);
  l.max_sampled_textures_per_stage =
      std::min(get_u32(GL_MAX_TEXTURE_IMAGE_UNITS), get_u32(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS));
  l.max_vertex_attributes = get_u32(GL_MAX_VERTEX_ATTRIBS);
  l.max_vertex_buffers = get_u32(GL_MAX_VERTEX_ATTRIB_BINDINGS);
  l.max_color_attachments = std::min(get_u32(GL_MAX_COLOR_ATTACHMENTS), get_u32(GL_MAX_DRAW_BUFFERS));
  l.max_samples = get_u32(GL_MAX_SAMPLES);
  return Adapter(std::move(obj));
}

const AdapterInfo& Adapter::info() const { return obj_->info; }
const Features& Adapter::features() const { return obj_->features; }
const Limits& Adapter::limits() const { return obj_->limits; }

std::vector<u32> Adapter::texture_format_sample_counts(TextureFormat format) const {
  std::vector<u32> counts{1};
  GLenum internal = gl_format(format).internal_format;
  GLint n = 0;
  glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_NUM_SAMPLE_COUNTS, 1, &n);
  if (n > 0) {
    std::vector<GLint> samples(static_cast<usize>(n));
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, internal, GL_SAMPLES, n, samples.data());
    for (GLint s : samples)
      if (s > 1) counts.push_back(static_cast<u32>(s));
  }
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  return counts;
}

std::optional<std::string> Adapter::pipeline_cache_key() const { return std::nullopt; }

Result<std::pair<Device, Queue>> Adapter::request_device(const DeviceDescriptor& desc) const {
  if (desc.required_features.pipeline_cache && !obj_->features.pipeline_cache)
    return fail("the adapter has no pipeline cache feature");
  Limits limits = obj_->limits;
  if (desc.required_limits) {
    const Limits& want = *desc.required_limits;
    const Limits& have = obj_->limits;
    struct Item {
      const char* name;
      u32 want, have;
    };
    const Item items[] = {
        {"max_texture_dimension_2d", want.max_texture_dimension_2d, have.max_texture_dimension_2d},
        {"max_uniform_buffer_binding_size", want.max_uniform_buffer_binding_size, have.max_uniform_buffer_binding_size},
        {"max_uniform_buffers_per_stage", want.max_uniform_buffers_per_stage, have.max_uniform_buffers_per_stage},
        {"max_sampled_textures_per_stage", want.max_sampled_textures_per_stage, have.max_sampled_textures_per_stage},
        {"max_vertex_attributes", want.max_vertex_attributes, have.max_vertex_attributes},
        {"max_vertex_buffers", want.max_vertex_buffers, have.max_vertex_buffers},
        {"max_color_attachments", want.max_color_attachments, have.max_color_attachments},
        {"max_samples", want.max_samples, have.max_samples},
    };
    for (const Item& it : items)
      if (it.want > it.have)
        return fail(fmt::format("the limit {} = {} is above the adapter's {}", it.name, it.want, it.have));
    // An alignment is a lower bound: asking for a smaller one is asking for more.
    if (want.min_uniform_buffer_offset_alignment != 0 &&
        want.min_uniform_buffer_offset_alignment < have.min_uniform_buffer_offset_alignment)
      return fail(fmt::format("the limit min_uniform_buffer_offset_alignment = {} is below the adapter's {}",
                              want.min_uniform_buffer_offset_alignment, have.min_uniform_buffer_offset_alignment));
    limits = want;
    limits.min_uniform_buffer_offset_alignment = have.min_uniform_buffer_offset_alignment;
  }
  auto shared = std::make_shared<DeviceShared>();
  shared->context = obj_->context;
  shared->features = desc.required_features;
  shared->limits = limits;
  Device device(shared);
  device.prepare_current_context();
  return std::pair{device, Queue(shared)};
}

// ---------------------------------------------------------------------------------
// Device

const Features& Device::features() const { return shared_->features; }
const Limits& Device::limits() const { return shared_->limits; }

void Device::time_passes(bool on) const {
  std::lock_guard lock(shared_->mutex);
  shared_->time_passes = on;
}

std::vector<PassTime> Device::take_pass_times() const {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->pass_times, {});
}

void Device::prepare_current_context() const {
  glEnable(GL_DEBUG_OUTPUT);
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(on_gl_message, nullptr);
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  // Reverse depth needs the 0..1 depth range for its precision.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Colours are stored exactly as written, as on every WebGPU backend.
  glDisable(GL_DITHER);
  {
    std::lock_guard lock(shared_->mutex);
    for (const auto& state : shared_->contexts)
      if (state->is_current()) return;
  }
  auto state = std::make_shared<ContextState>();
  state->id = next_object_id();
  state->marker_label = fmt::format("wq context {}", state->id);
  glCreateVertexArrays(1, &state->marker);
  glObjectLabel(GL_VERTEX_ARRAY, state->marker, static_cast<GLsizei>(state->marker_label.size()),
                state->marker_label.data());
  std::lock_guard lock(shared_->mutex);
  shared_->contexts.push_back(std::move(state));
}

Buffer Device::create_buffer(const BufferDescriptor& desc) const {
  check_buffer_descriptor(desc);
  shared_->collect_garbage();
  auto obj = std::make_shared<BufferObj>();
  obj->device = shared_;
  obj->label = desc.label;
  obj->size = desc.size;
  obj->usage = desc.usage;
  glCreateBuffers(1, &obj->name);
  glNamedBufferStorage(obj->name, storage_size(desc.size), nullptr, buffer_storage_flags(desc.usage));
  // New buffers read as zeros.
  glClearNamedBufferData(obj->name, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
  set_label(GL_BUFFER, obj->name, desc.label);
  return Buffer(std::move(obj));
}

Buffer Device::create_buffer_init(std::string label, BufferUsages usage, std::span<const u8> contents) const {
  BufferDescriptor desc{std::move(label), contents.size(), usage};
  check_buffer_descriptor(desc);
  shared_->collect_garbage();
  auto obj = std::make_shared<BufferObj>();
  obj->device = shared_;
  obj->label = desc.label;
  obj->size = desc.size;
  obj->usage = usage;
  glCreateBuffers(1, &obj->name);
  GLsizeiptr gl_size = storage_size(desc.size);
  glNamedBufferStorage(obj->name, gl_size, nullptr, buffer_storage_flags(usage) | GL_DYNAMIC_STORAGE_BIT);
  glClearNamedBufferData(obj->name, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, nullptr);
  if (!contents.empty())
    glNamedBufferSubData(obj->name, 0, static_cast<GLsizeiptr>(contents.size()), contents.data());
  set_label(GL_BUFFER, obj->name, desc.label);
  return Buffer(std::move(obj));
}

Texture Device::create_texture(const TextureDescriptor& desc) const {
  const std::string& label = desc.label;
  const Extent3d& s = desc.size;
  if (desc.usage.empty()) validation_error(fmt::format("texture \"{}\" has no usage", label));
  if (s.width == 0 || s.height == 0 || s.depth_or_array_layers != 1)
    validation_error(fmt::format("texture \"{}\" has size {}x{}x{}; 2D textures need at least 1x1x1 and one layer",
                                 label, s.width, s.height, s.depth_or_array_layers));
  u32 max_dim = shared_->limits.max_texture_dimension_2d;
  if (s.width > max_dim || s.height > max_dim)
    validation_error(fmt::format("texture \"{}\" is {}x{}, above the limit {}", label, s.width, s.height, max_dim));
  if (desc.mip_level_count == 0 || desc.mip_level_count > max_mip_levels(s.width, s.height))
    validation_error(fmt::format("texture \"{}\" asks for {} mip levels, a {}x{} texture has at most {}", label,
                                 desc.mip_level_count, s.width, s.height, max_mip_levels(s.width, s.height)));
  if (desc.sample_count != 1) {
    if (desc.sample_count > shared_->limits.max_samples || !std::has_single_bit(desc.sample_count))
      validation_error(fmt::format("texture \"{}\" asks for {} samples", label, desc.sample_count));
    if (desc.mip_level_count != 1 || !desc.usage.contains(TextureUsage::RenderAttachment) ||
        desc.usage.contains(TextureUsage::CopySrc) || desc.usage.contains(TextureUsage::CopyDst))
      validation_error(fmt::format(
          "multisampled texture \"{}\" must have one mip level and be a render attachment that is never copied", label));
  }
  shared_->collect_garbage();
  auto obj = std::make_shared<TextureObj>();
  obj->device = shared_;
  obj->id = next_object_id();
  obj->label = label;
  obj->desc = desc;
  GlFormat f = gl_format(desc.format);
  auto w = static_cast<GLsizei>(s.width);
  auto h = static_cast<GLsizei>(s.height);
  if (desc.sample_count > 1) {
    glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &obj->name);
    glTextureStorage2DMultisample(obj->name, static_cast<GLsizei>(desc.sample_count), f.internal_format, w, h, GL_TRUE);
  } else {
    glCreateTextures(GL_TEXTURE_2D, 1, &obj->name);
    glTextureStorage2D(obj->name, static_cast<GLsizei>(desc.mip_level_count), f.internal_format, w, h);
    // Integer textures are complete only without filtering; texel loads need nothing else.
    GLint filter = is_integer(desc.format) ? GL_NEAREST : GL_LINEAR;
    glTextureParameteri(obj->name, GL_TEXTURE_MIN_FILTER, is_integer(desc.format) ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTextureParameteri(obj->name, GL_TEXTURE_MAG_FILTER, filter);
    glTextureParameteri(obj->name, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.mip_level_count - 1));
  }
  // New textures read as zeros.
  for (u32 level = 0; level < desc.mip_level_count; ++level)
    glClearTexImage(obj->name, static_cast<GLint>(level), f.pixel_format, f.pixel_type, nullptr);
  set_label(GL_TEXTURE, obj->name, label);
  return Texture(std::move(obj));
}

Sampler Device::create_sampler(const SamplerDescriptor& desc) const {
  auto wrap = [](AddressMode m) -> GLint {
    switch (m) {
      case AddressMode::ClampToEdge: return GL_CLAMP_TO_EDGE;
      case AddressMode::Repeat: return GL_REPEAT;
      case AddressMode::MirrorRepeat: return GL_MIRRORED_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
  };
  bool lin_min = desc.min_filter == FilterMode::Linear;
  bool lin_mip = desc.mipmap_filter == FilterMode::Linear;
  GLint min_filter = lin_min ? (lin_mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                             : (lin_mip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  if (desc.anisotropy_clamp > 1 && (desc.min_filter != FilterMode::Linear || desc.mag_filter != FilterMode::Linear ||
                                    desc.mipmap_filter != FilterMode::Linear))
    validation_error(fmt::format("sampler \"{}\": anisotropic filtering needs linear filters", desc.label));
  if (!(desc.lod_min_clamp >= 0.0f) || !(desc.lod_max_clamp >= desc.lod_min_clamp))
    validation_error(fmt::format("sampler \"{}\": bad level-of-detail clamps", desc.label));
  shared_->collect_garbage();
  auto obj = std::make_shared<SamplerObj>();
  obj->device = shared_;
  obj->label = desc.label;
  glCreateSamplers(1, &obj->name);
  glSamplerParameteri(obj->name, GL_TEXTURE_WRAP_S, wrap(desc.address_mode_u));
  glSamplerParameteri(obj->name, GL_TEXTURE_WRAP_T, wrap(desc.address_mode_v));
  glSamplerParameteri(obj->name, GL_TEXTURE_WRAP_R, wrap(desc.address_mode_w));
  glSamplerParameteri(obj->name, GL_TEXTURE_MIN_FILTER, min_filter);
  glSamplerParameteri(obj->name, GL_TEXTURE_MAG_FILTER, desc.mag_filter == FilterMode::Linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameterf(obj->name, GL_TEXTURE_MIN_LOD, desc.lod_min_clamp);
  glSamplerParameterf(obj->name, GL_TEXTURE_MAX_LOD, desc.lod_max_clamp);
  if (desc.anisotropy_clamp > 1 && (epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                                    epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")))
    glSamplerParameterf(obj->name, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<f32>(desc.anisotropy_clamp));
  set_label(GL_SAMPLER, obj->name, desc.label);
  return Sampler(std::move(obj));
}

PipelineCache Device::create_pipeline_cache(std::string label, std::optional<std::span<const u8>> /*data*/) const {
  if (!shared_->features.pipeline_cache)
    validation_error(fmt::format("pipeline cache \"{}\" needs the pipeline cache feature", label));
  return PipelineCache();
}

Result<bool> Device::poll(Maintain maintain) const {
  shared_->collect_garbage();
  const bool wait = maintain == Maintain::Wait;
  // Declared before the lock so that buffers and callbacks die after it is released.
  std::vector<std::shared_ptr<BufferObj>> keep;
  std::vector<std::pair<MapCallback, Result<void>>> done;
  bool idle = false;
  {
    std::lock_guard lock(shared_->mutex);
    auto& pending = shared_->pending_maps;
    usize i = 0;
    while (i < pending.size()) {
      PendingMap& p = pending[i];
      if (p.failure) {
        if (p.fence) glDeleteSync(p.fence);
        done.emplace_back(std::move(p.callback), tl::unexpected(std::move(*p.failure)));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      std::shared_ptr<BufferObj> buf = p.buffer.lock();
      if (!buf) {
        if (p.fence) glDeleteSync(p.fence);
        done.emplace_back(std::move(p.callback), fail("the buffer was dropped before its map completed"));
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      keep.push_back(buf);
      GLenum r = glClientWaitSync(p.fence, GL_SYNC_FLUSH_COMMANDS_BIT, 0);
      while (wait && r == GL_TIMEOUT_EXPIRED) r = glClientWaitSync(p.fence, 0, 1'000'000'000);
      if (r == GL_WAIT_FAILED) return fail("GL could not wait for the GPU");
      if (r == GL_TIMEOUT_EXPIRED) {
        // Later maps were fenced later: they are not done either.
        break;
      }
      glDeleteSync(p.fence);
      if (p.size == 0) {
        buf->mapped = nullptr;
        buf->map_state = MapState::Mapped;
        done.emplace_back(std::move(p.callback), Result<void>{});
      } else {
        void* ptr = glMapNamedBufferRange(buf->name, static_cast<GLintptr>(p.offset), static_cast<GLsizeiptr>(p.size),
                                          GL_MAP_READ_BIT);
        if (!ptr) {
          buf->map_state = MapState::Unmapped;
          done.emplace_back(std::move(p.callback), fail(fmt::format("the driver could not map buffer \"{}\"", buf->label)));
        } else {
          buf->mapped = static_cast<const u8*>(ptr);
          buf->map_state = MapState::Mapped;
          done.emplace_back(std::move(p.callback), Result<void>{});
        }
      }
      buf->mapped_offset = p.offset;
      buf->mapped_size = p.size;
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    idle = pending.empty();
  }
  if (wait) glFinish();
  for (auto& [callback, result] : done)
    if (callback) callback(std::move(result));
  return wait || idle;
}

Result<bool> Device::poll_with_timeout(u64 timeout_ns) const {
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!fence) return fail("GL could not make a fence");
  GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeout_ns);
  glDeleteSync(fence);
  if (r == GL_WAIT_FAILED) return fail("GL could not wait for the GPU");
  // The maps fenced before the new fence are done when it is.
  Result<bool> polled = poll(Maintain::Poll);
  if (!polled) return polled;
  return r != GL_TIMEOUT_EXPIRED;
}

CommandEncoder Device::create_command_encoder(std::string label) const { return CommandEncoder(shared_, std::move(label)); }

// ---------------------------------------------------------------------------------
// Buffers, textures, samplers

const std::string& Buffer::label() const { return obj_->label; }
u64 Buffer::size() const { return obj_->size; }
BufferUsages Buffer::usage() const { return obj_->usage; }
u32 Buffer::gl_name() const { return obj_->name; }

void Buffer::map_async(MapMode /*mode*/, u64 offset, u64 size, MapCallback callback) const {
  BufferObj& b = *obj_;
  if (!b.usage.contains(BufferUsage::MapRead))
    validation_error(fmt::format("buffer \"{}\" is mapped for reading without the map-read usage", b.label));
  if (offset % MAP_ALIGNMENT != 0 || size % MAP_SIZE_ALIGNMENT != 0 || offset > b.size || size > b.size - offset)
    validation_error(fmt::format("buffer \"{}\" of {} bytes: bad map range {} + {}", b.label, b.size, offset, size));
  DeviceShared& d = *b.device;
  std::lock_guard lock(d.mutex);
  PendingMap p;
  p.buffer = obj_;
  p.offset = offset;
  p.size = size;
  p.callback = std::move(callback);
  if (b.map_state != MapState::Unmapped) {
    // Reported through the callback at the next poll, as a failed map.
    p.buffer = std::weak_ptr<BufferObj>();
    p.failure = Error(fmt::format("buffer \"{}\" {}", b.label,
                                  b.map_state == MapState::Mapped ? "is already mapped" : "already has a map pending"));
    d.pending_maps.push_back(std::move(p));
    return;
  }
  b.map_state = MapState::Pending;
  p.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  d.pending_maps.push_back(std::move(p));
}

std::span<const u8> Buffer::mapped_range() const {
  std::lock_guard lock(obj_->device->mutex);
  if (obj_->map_state != MapState::Mapped) validation_error(fmt::format("buffer \"{}\" is not mapped", obj_->label));
  return {obj_->mapped, static_cast<usize>(obj_->mapped_size)};
}

std::span<const u8> Buffer::mapped_range(u64 offset, u64 size) const {
  std::lock_guard lock(obj_->device->mutex);
  const BufferObj& b = *obj_;
  if (b.map_state != MapState::Mapped) validation_error(fmt::format("buffer \"{}\" is not mapped", b.label));
  if (offset < b.mapped_offset || offset - b.mapped_offset > b.mapped_size || size > b.mapped_size - (offset - b.mapped_offset))
    validation_error(fmt::format("buffer \"{}\": range {} + {} lies outside the mapped range {} + {}", b.label, offset,
                                 size, b.mapped_offset, b.mapped_size));
  if (size == 0) return {};
  return {b.mapped + (offset - b.mapped_offset), static_cast<usize>(size)};
}

void Buffer::unmap() const {
  BufferObj& b = *obj_;
  DeviceShared& d = *b.device;
  std::lock_guard lock(d.mutex);
  if (b.map_state == MapState::Mapped) {
    if (b.mapped) glUnmapNamedBuffer(b.name);
  } else if (b.map_state == MapState::Pending) {
    // The pending map is cancelled: its callback reports that at the next poll.
    for (PendingMap& p : d.pending_maps) {
      if (p.failure || p.buffer.lock() != obj_) continue;
      p.failure = Error(fmt::format("the map of buffer \"{}\" was cancelled by unmap", b.label));
      p.buffer = std::weak_ptr<BufferObj>();
    }
  }
  b.map_state = MapState::Unmapped;
  b.mapped = nullptr;
  b.mapped_offset = 0;
  b.mapped_size = 0;
}

const std::string& Texture::label() const { return obj_->label; }
Extent3d Texture::size() const { return obj_->desc.size; }
u32 Texture::mip_level_count() const { return obj_->desc.mip_level_count; }
u32 Texture::sample_count() const { return obj_->desc.sample_count; }
TextureFormat Texture::format() const { return obj_->desc.format; }
TextureUsages Texture::usage() const { return obj_->desc.usage; }
u32 Texture::gl_name() const { return obj_->name; }

TextureView Texture::create_view(const TextureViewDescriptor& desc) const {
  u32 levels = obj_->desc.mip_level_count;
  u32 count = desc.mip_level_count.value_or(levels > desc.base_mip_level ? levels - desc.base_mip_level : 0);
  if (desc.base_mip_level >= levels || count == 0 || count > levels - desc.base_mip_level)
    validation_error(fmt::format("view of texture \"{}\": mip levels {} + {} of {}", obj_->label, desc.base_mip_level,
                                 count, levels));
  TextureView v;
  v.texture_ = *this;
  v.base_mip_level_ = desc.base_mip_level;
  v.mip_level_count_ = count;
  return v;
}

Extent3d TextureView::size() const { return mip_size(texture_.obj_->desc, base_mip_level_); }

u32 Sampler::gl_name() const { return obj_->name; }

// ---------------------------------------------------------------------------------
// Queue writes

void Queue::write_buffer(const Buffer& buffer, u64 offset, std::span<const u8> data) const {
  const BufferObj& b = *buffer.obj_;
  if (!b.usage.contains(BufferUsage::CopyDst))
    validation_error(fmt::format("buffer \"{}\" is written without the copy-destination usage", b.label));
  if (offset % 4 != 0 || data.size() % 4 != 0 || offset > b.size || data.size() > b.size - offset)
    validation_error(fmt::format("buffer \"{}\" of {} bytes: bad write of {} bytes at {}", b.label, b.size,
                                 data.size(), offset));
  {
    std::lock_guard lock(device_->mutex);
    if (b.map_state != MapState::Unmapped)
      validation_error(fmt::format("buffer \"{}\" is written while mapped", b.label));
  }
  device_->collect_garbage();
  if (!data.empty())
    glNamedBufferSubData(b.name, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(data.size()), data.data());
}

void Queue::write_texture(const ImageCopyTexture& destination, std::span<const u8> data, const ImageDataLayout& layout,
                          Extent3d size) const {
  const Texture& tex = destination.texture;
  const TextureDescriptor& desc = tex.obj_->desc;
  const std::string& label = desc.label;
  if (!desc.usage.contains(TextureUsage::CopyDst))
    validation_error(fmt::format("texture \"{}\" is written without the copy-destination usage", label));
  if (is_depth(desc.format)) validation_error(fmt::format("depth texture \"{}\" cannot be written by the queue", label));
  if (destination.mip_level >= desc.mip_level_count)
    validation_error(fmt::format("texture \"{}\" has no mip level {}", label, destination.mip_level));
  Extent3d mip = mip_size(desc, destination.mip_level);
  const Origin3d& o = destination.origin;
  if (size.depth_or_array_layers != 1 || o.z != 0 || o.x > mip.width || size.width > mip.width - o.x ||
      o.y > mip.height || size.height > mip.height - o.y)
    validation_error(fmt::format("write of {}x{} at ({}, {}) does not fit level {} ({}x{}) of texture \"{}\"",
                                 size.width, size.height, o.x, o.y, destination.mip_level, mip.width, mip.height, label));
  if (size.width == 0 || size.height == 0) return;
  const u32 bs = block_size(desc.format);
  const u64 row_bytes = static_cast<u64>(size.width) * bs;
  if (size.height > 1 && !layout.bytes_per_row)
    validation_error(fmt::format("write to texture \"{}\" of several rows without bytes per row", label));
  const u64 bpr = layout.bytes_per_row.value_or(static_cast<u32>(row_bytes));
  if (bpr < row_bytes) validation_error(fmt::format("write to texture \"{}\": {} bytes per row, a row needs {}", label, bpr, row_bytes));
  if (layout.rows_per_image && *layout.rows_per_image < size.height)
    validation_error(fmt::format("write to texture \"{}\": rows per image below the height", label));
  const u64 needed = layout.offset + bpr * (size.height - 1) + row_bytes;
  if (needed > data.size())
    validation_error(fmt::format("write to texture \"{}\" needs {} bytes, {} given", label, needed, data.size()));

  device_->collect_garbage();
  GlFormat f = gl_format(desc.format);
  const bool flip = tex.stored_bottom_up();
  const u8* src = data.data() + layout.offset;
  GLint gl_y = static_cast<GLint>(flip ? mip.height - o.y - size.height : o.y);
  if (!flip && bpr % bs == 0) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bpr / bs));
    glTextureSubImage2D(tex.obj_->name, static_cast<GLint>(destination.mip_level), static_cast<GLint>(o.x), gl_y,
                        static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), f.pixel_format,
                        f.pixel_type, src);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return;
  }
  // Rows packed tightly, turned over for a bottom-up texture.
  std::vector<u8> packed(static_cast<usize>(row_bytes * size.height));
  for (u32 r = 0; r < size.height; ++r) {
    u32 to = flip ? size.height - 1 - r : r;
    std::memcpy(packed.data() + to * row_bytes, src + r * bpr, static_cast<usize>(row_bytes));
  }
  glTextureSubImage2D(tex.obj_->name, static_cast<GLint>(destination.mip_level), static_cast<GLint>(o.x), gl_y,
                      static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), f.pixel_format, f.pixel_type,
                      packed.data());
}

}  // namespace wq::render::gpu
