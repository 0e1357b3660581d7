// Shader modules, bind group layouts, bind groups and render pipelines of the GPU
// layer on OpenGL 4.5, and the per-context containers that pipelines and passes need.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_render/gpu/gl_internal.h"

namespace wq::render::gpu {

using namespace detail;

namespace detail {

u64 next_object_id() {
  static std::atomic<u64> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

i32 BindGroupLayoutObj::slot_of(u32 binding) const {
  for (usize i = 0; i < entries.size(); ++i)
    if (entries[i].binding == binding) return static_cast<i32>(i);
  return -1;
}

bool same_layout(const BindGroupLayoutObj& a, const BindGroupLayoutObj& b) { return a.entries == b.entries; }

// ---------------------------------------------------------------------------------
// Per-context containers

namespace {

std::string object_label(GLenum kind, GLuint name) {
  char text[64] = {};
  GLsizei length = 0;
  glGetObjectLabel(kind, name, sizeof text, &length, text);
  return std::string(text, static_cast<usize>(std::max(length, 0)));
}

}  // namespace

bool ContextState::is_current() const {
  return glIsVertexArray(marker) == GL_TRUE && object_label(GL_VERTEX_ARRAY, marker) == marker_label;
}

void ContextState::sweep() {
  for (auto it = vertex_arrays.begin(); it != vertex_arrays.end();) {
    if (it->second.pipeline.expired()) {
      glDeleteVertexArrays(1, &it->second.name);
      it = vertex_arrays.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(framebuffers, [](const Framebuffer& f) {
    bool dead = std::any_of(f.textures.begin(), f.textures.end(), [](const auto& t) { return t.expired(); });
    if (dead) glDeleteFramebuffers(1, &f.name);
    return dead;
  });
}

void ContextState::release() {
  for (auto& entry : vertex_arrays) glDeleteVertexArrays(1, &entry.second.name);
  vertex_arrays.clear();
  for (const Framebuffer& f : framebuffers) glDeleteFramebuffers(1, &f.name);
  framebuffers.clear();
  for (const TimedPass& t : timed_passes) {
    glDeleteQueries(1, &t.begin);
    glDeleteQueries(1, &t.end);
  }
  timed_passes.clear();
  glDeleteVertexArrays(1, &marker);
  marker = 0;
}

namespace {

bool is_integer_format(VertexFormat f) {
  return f == VertexFormat::Uint32 || f == VertexFormat::Uint32x2 || f == VertexFormat::Uint32x4;
}

struct GlVertexFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

GlVertexFormat gl_vertex_format(VertexFormat f) {
  switch (f) {
    case VertexFormat::Float32: return {1, GL_FLOAT, GL_FALSE};
    case VertexFormat::Float32x2: return {2, GL_FLOAT, GL_FALSE};
    case VertexFormat::Float32x3: return {3, GL_FLOAT, GL_FALSE};
    case VertexFormat::Float32x4: return {4, GL_FLOAT, GL_FALSE};
    case VertexFormat::Uint32: return {1, GL_UNSIGNED_INT, GL_FALSE};
    case VertexFormat::Uint32x2: return {2, GL_UNSIGNED_INT, GL_FALSE};
    case VertexFormat::Uint32x4: return {4, GL_UNSIGNED_INT, GL_FALSE};
    case VertexFormat::Unorm8x4: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
  }
  return {4, GL_FLOAT, GL_FALSE};
}

}  // namespace

GLuint ContextState::vertex_array_for(const std::shared_ptr<RenderPipelineObj>& pipeline) {
  auto it = vertex_arrays.find(pipeline->id);
  if (it != vertex_arrays.end()) return it->second.name;
  VertexArray va;
  va.pipeline = pipeline;
  glCreateVertexArrays(1, &va.name);
  for (usize slot = 0; slot < pipeline->buffers.size(); ++slot) {
    const VertexBufferLayout& layout = pipeline->buffers[slot];
    auto binding = static_cast<GLuint>(slot);
    glVertexArrayBindingDivisor(va.name, binding, layout.step_mode == VertexStepMode::Instance ? 1 : 0);
    for (const VertexAttribute& a : layout.attributes) {
      GlVertexFormat f = gl_vertex_format(a.format);
      glEnableVertexArrayAttrib(va.name, a.shader_location);
      if (is_integer_format(a.format))
        glVertexArrayAttribIFormat(va.name, a.shader_location, f.size, f.type, static_cast<GLuint>(a.offset));
      else
        glVertexArrayAttribFormat(va.name, a.shader_location, f.size, f.type, f.normalized,
                                  static_cast<GLuint>(a.offset));
      glVertexArrayAttribBinding(va.name, a.shader_location, binding);
    }
  }
  GLuint name = va.name;
  vertex_arrays.emplace(pipeline->id, std::move(va));
  return name;
}

GLuint ContextState::framebuffer_for(const std::vector<const TextureView*>& colors, const TextureView* depth,
                                     const std::string& pass_label) {
  std::vector<std::pair<u64, u32>> key;
  for (const TextureView* v : colors)
    key.emplace_back(v ? Access::obj(v->texture())->id : 0, v ? v->base_mip_level() : 0);
  key.emplace_back(depth ? Access::obj(depth->texture())->id : 0, depth ? depth->base_mip_level() : 0);
  ++uses;
  for (Framebuffer& f : framebuffers) {
    if (f.key == key) {
      f.last_use = uses;
      return f.name;
    }
  }
  // A small cache: targets change only when the window or the render scale does.
  constexpr usize MAX_FRAMEBUFFERS = 32;
  if (framebuffers.size() >= MAX_FRAMEBUFFERS) {
    auto oldest = std::min_element(framebuffers.begin(), framebuffers.end(),
                                   [](const Framebuffer& a, const Framebuffer& b) { return a.last_use < b.last_use; });
    glDeleteFramebuffers(1, &oldest->name);
    framebuffers.erase(oldest);
  }
  Framebuffer f;
  f.key = std::move(key);
  f.last_use = uses;
  glCreateFramebuffers(1, &f.name);
  std::vector<GLenum> draw(colors.size(), GL_NONE);
  for (usize i = 0; i < colors.size(); ++i) {
    if (!colors[i]) continue;
    const TextureView& v = *colors[i];
    GLenum at = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    glNamedFramebufferTexture(f.name, at, v.texture().gl_name(), static_cast<GLint>(v.base_mip_level()));
    draw[i] = at;
    f.textures.push_back(Access::obj(v.texture()));
  }
  if (depth) {
    glNamedFramebufferTexture(f.name, GL_DEPTH_ATTACHMENT, depth->texture().gl_name(),
                              static_cast<GLint>(depth->base_mip_level()));
    f.textures.push_back(Access::obj(depth->texture()));
  }
  if (draw.empty())
    glNamedFramebufferDrawBuffer(f.name, GL_NONE);
  else
    glNamedFramebufferDrawBuffers(f.name, static_cast<GLsizei>(draw.size()), draw.data());
  glNamedFramebufferReadBuffer(f.name, GL_NONE);
  GLenum status = glCheckNamedFramebufferStatus(f.name, GL_DRAW_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    validation_error(fmt::format("the attachments of pass \"{}\" do not make a complete framebuffer (GL status {:#x})",
                                 pass_label, status));
  GLuint name = f.name;
  framebuffers.push_back(std::move(f));
  return name;
}

namespace {
thread_local std::weak_ptr<ContextState> last_context;
}

ContextState& current_context_state(DeviceShared& device) {
  if (auto last = last_context.lock(); last && last->is_current()) {
    std::lock_guard lock(device.mutex);
    if (std::find(device.contexts.begin(), device.contexts.end(), last) != device.contexts.end()) return *last;
  }
  std::vector<std::shared_ptr<ContextState>> states;
  {
    std::lock_guard lock(device.mutex);
    states = device.contexts;
  }
  for (const auto& s : states) {
    if (s->is_current()) {
      last_context = s;
      return *s;
    }
  }
  validation_error("the GL context current on this thread was not prepared for the device");
}

}  // namespace detail

// ---------------------------------------------------------------------------------
// Shader modules and their variants

u32 vertex_format_size(VertexFormat format) {
  switch (format) {
    case VertexFormat::Float32:
    case VertexFormat::Uint32:
    case VertexFormat::Unorm8x4: return 4;
    case VertexFormat::Float32x2:
    case VertexFormat::Uint32x2: return 8;
    case VertexFormat::Float32x3: return 12;
    case VertexFormat::Float32x4:
    case VertexFormat::Uint32x4: return 16;
  }
  return 4;
}

namespace {

bool is_identifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool mentions(std::string_view source, std::string_view name) {
  for (usize at = source.find(name); at != std::string_view::npos; at = source.find(name, at + 1)) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    bool before = at == 0 || !word(source[at - 1]);
    bool after = at + name.size() == source.size() || !word(source[at + name.size()]);
    if (before && after) return true;
  }
  return false;
}

std::string constant_text(const ConstantEntry& c) {
  if (!std::isfinite(c.value)) validation_error(fmt::format("override constant {} is not a finite number", c.name));
  if (c.value == std::trunc(c.value) && std::fabs(c.value) < 2147483648.0)
    return fmt::format("{}", static_cast<i64>(c.value));
  return fmt_debug(c.value);
}

}  // namespace

std::string shader_variant_source(std::string_view source, std::string_view entry_point,
                                  std::span<const ConstantEntry> constants) {
  if (!source.starts_with("#version"))
    validation_error("a shader module's text must begin with its #version line");
  if (!is_identifier(entry_point)) validation_error(fmt::format("\"{}\" is not an entry point name", entry_point));
  usize eol = source.find('\n');
  if (eol == std::string_view::npos) eol = source.size();
  std::string text(source.substr(0, eol));
  text += "\n#define WQ_ENTRY_";
  text += entry_point;
  text += '\n';
  for (const ConstantEntry& c : constants) {
    if (!is_identifier(c.name)) validation_error(fmt::format("\"{}\" is not an override constant name", c.name));
    text += fmt::format("#define {} {}\n", c.name, constant_text(c));
  }
  text += "#line 2\n";
  if (eol < source.size()) text += source.substr(eol + 1);
  return text;
}

const std::string& ShaderModule::label() const { return obj_->label; }

ShaderModule Device::create_shader_module(const ShaderModuleDescriptor& desc) const {
  if (!desc.source.starts_with("#version"))
    validation_error(fmt::format("shader module \"{}\" does not begin with a #version line", desc.label));
  auto obj = std::make_shared<ShaderModuleObj>();
  obj->device = shared_;
  obj->id = next_object_id();
  obj->label = desc.label;
  obj->source = desc.source;
  return ShaderModule(std::move(obj));
}

// ---------------------------------------------------------------------------------
// Bind group layouts, pipeline layouts, bind groups

BindGroupLayout Device::create_bind_group_layout(const BindGroupLayoutDescriptor& desc) const {
  auto obj = std::make_shared<BindGroupLayoutObj>();
  obj->device = shared_;
  obj->label = desc.label;
  obj->entries = desc.entries;
  std::sort(obj->entries.begin(), obj->entries.end(),
            [](const BindGroupLayoutEntry& a, const BindGroupLayoutEntry& b) { return a.binding < b.binding; });
  for (usize i = 1; i < obj->entries.size(); ++i)
    if (obj->entries[i].binding == obj->entries[i - 1].binding)
      validation_error(fmt::format("bind group layout \"{}\" has binding {} twice", desc.label, obj->entries[i].binding));
  obj->slots.resize(obj->entries.size());
  for (usize i = 0; i < obj->entries.size(); ++i) {
    const BindGroupLayoutEntry& e = obj->entries[i];
    LayoutSlot& slot = obj->slots[i];
    if (e.visibility.empty())
      validation_error(fmt::format("binding {} of layout \"{}\" is visible to no stage", e.binding, desc.label));
    if (std::holds_alternative<BufferBindingLayout>(e.ty)) {
      slot.kind = LayoutSlot::Kind::Uniform;
      slot.index = obj->uniform_count++;
    } else if (std::holds_alternative<TextureBindingLayout>(e.ty)) {
      slot.kind = LayoutSlot::Kind::Texture;
      slot.index = obj->texture_count++;
    } else {
      slot.kind = LayoutSlot::Kind::Sampler;
      i32 t = e.binding == 0 ? -1 : obj->slot_of(e.binding - 1);
      const auto* tex = t < 0 ? nullptr : std::get_if<TextureBindingLayout>(&obj->entries[static_cast<usize>(t)].ty);
      if (!tex)
        validation_error(fmt::format("the sampler at binding {} of layout \"{}\" has no texture at binding {}",
                                     e.binding, desc.label, static_cast<i64>(e.binding) - 1));
      if (tex->sample_type == TextureSampleType::Uint)
        validation_error(fmt::format("the sampler at binding {} of layout \"{}\" serves an integer texture",
                                     e.binding, desc.label));
      if (tex->sample_type == TextureSampleType::UnfilterableFloat &&
          std::get<SamplerBindingLayout>(e.ty).type == SamplerBindingType::Filtering)
        validation_error(fmt::format("the filtering sampler at binding {} of layout \"{}\" serves an unfilterable "
                                     "texture", e.binding, desc.label));
      LayoutSlot& texture_slot = obj->slots[static_cast<usize>(t)];
      slot.index = texture_slot.index;
      texture_slot.sampler_slot = static_cast<i32>(i);
    }
  }
  return BindGroupLayout(std::move(obj));
}

PipelineLayout Device::create_pipeline_layout(const PipelineLayoutDescriptor& desc) const {
  if (desc.bind_group_layouts.size() > 4)
    validation_error(fmt::format("pipeline layout \"{}\" has {} bind groups, the limit is 4", desc.label,
                                 desc.bind_group_layouts.size()));
  auto obj = std::make_shared<PipelineLayoutObj>();
  obj->device = shared_;
  obj->label = desc.label;
  u32 uniforms = 0, textures = 0;
  for (const BindGroupLayout& l : desc.bind_group_layouts) {
    if (!l) validation_error(fmt::format("pipeline layout \"{}\" has an empty bind group layout", desc.label));
    obj->groups.push_back(Access::obj(l));
    obj->uniform_base.push_back(uniforms);
    obj->texture_base.push_back(textures);
    uniforms += Access::obj(l)->uniform_count;
    textures += Access::obj(l)->texture_count;
  }
  if (uniforms > shared_->limits.max_uniform_buffers_per_stage)
    validation_error(fmt::format("pipeline layout \"{}\" needs {} uniform buffers, the limit is {}", desc.label,
                                 uniforms, shared_->limits.max_uniform_buffers_per_stage));
  if (textures > shared_->limits.max_sampled_textures_per_stage)
    validation_error(fmt::format("pipeline layout \"{}\" needs {} textures, the limit is {}", desc.label, textures,
                                 shared_->limits.max_sampled_textures_per_stage));
  return PipelineLayout(std::move(obj));
}

namespace {

TextureSampleType sample_type_of(TextureFormat f) {
  return is_integer(f) ? TextureSampleType::Uint : TextureSampleType::Float;
}

}  // namespace

BindGroup Device::create_bind_group(const BindGroupDescriptor& desc) const {
  if (!desc.layout) validation_error(fmt::format("bind group \"{}\" has no layout", desc.label));
  const auto& layout = Access::obj(desc.layout);
  auto obj = std::make_shared<BindGroupObj>();
  obj->device = shared_;
  obj->label = desc.label;
  obj->layout = layout;
  obj->resources.resize(layout->entries.size());
  std::vector<bool> seen(layout->entries.size(), false);
  for (const BindGroupEntry& e : desc.entries) {
    i32 slot = layout->slot_of(e.binding);
    if (slot < 0)
      validation_error(fmt::format("bind group \"{}\" sets binding {}, which layout \"{}\" lacks", desc.label,
                                   e.binding, layout->label));
    auto i = static_cast<usize>(slot);
    if (seen[i]) validation_error(fmt::format("bind group \"{}\" sets binding {} twice", desc.label, e.binding));
    seen[i] = true;
    const BindingType& ty = layout->entries[i].ty;
    auto wrong = [&](std::string_view what) {
      validation_error(fmt::format("binding {} of bind group \"{}\": {}", e.binding, desc.label, what));
    };
    if (const auto* b = std::get_if<BufferBinding>(&e.resource)) {
      if (!std::holds_alternative<BufferBindingLayout>(ty)) wrong("the layout wants no buffer here");
      if (!b->buffer || !b->buffer.usage().contains(BufferUsage::Uniform)) wrong("the buffer has no uniform usage");
      u64 size = b->size.value_or(b->buffer.size() >= b->offset ? b->buffer.size() - b->offset : 0);
      if (b->offset > b->buffer.size() || size > b->buffer.size() - b->offset || size == 0)
        wrong(fmt::format("range {} + {} does not fit buffer \"{}\"", b->offset, size, b->buffer.label()));
      if (b->offset % std::max(shared_->limits.min_uniform_buffer_offset_alignment, 1u) != 0)
        wrong(fmt::format("offset {} is not a multiple of {}", b->offset, shared_->limits.min_uniform_buffer_offset_alignment));
      if (size > shared_->limits.max_uniform_buffer_binding_size)
        wrong(fmt::format("{} bytes are above the uniform limit {}", size, shared_->limits.max_uniform_buffer_binding_size));
      obj->resources[i] = BufferBinding{b->buffer, b->offset, size};
    } else if (const auto* v = std::get_if<TextureView>(&e.resource)) {
      const auto* tl = std::get_if<TextureBindingLayout>(&ty);
      if (!tl) wrong("the layout wants no texture here");
      const Texture& t = v->texture();
      if (!t || !t.usage().contains(TextureUsage::TextureBinding)) wrong("the texture has no texture-binding usage");
      if (t.sample_count() != 1) wrong(fmt::format("texture \"{}\" is multisampled", t.label()));
      if (is_depth(t.format())) wrong(fmt::format("depth texture \"{}\" cannot be sampled here", t.label()));
      TextureSampleType have = sample_type_of(t.format());
      bool fits = have == tl->sample_type ||
                  (have == TextureSampleType::Float && tl->sample_type == TextureSampleType::UnfilterableFloat);
      if (!fits) wrong(fmt::format("texture \"{}\" ({}) does not have the layout's sample type", t.label(),
                                   format_name(t.format())));
      if (v->base_mip_level() != 0 || v->mip_level_count() != t.mip_level_count())
        wrong(fmt::format("only whole textures can be bound, not a part of the mip levels of \"{}\"", t.label()));
      obj->resources[i] = *v;
    } else {
      const auto& s = std::get<Sampler>(e.resource);
      if (!std::holds_alternative<SamplerBindingLayout>(ty)) wrong("the layout wants no sampler here");
      if (!s) wrong("the sampler is empty");
      obj->resources[i] = s;
    }
  }
  for (usize i = 0; i < seen.size(); ++i)
    if (!seen[i])
      validation_error(fmt::format("bind group \"{}\" leaves binding {} of layout \"{}\" unset", desc.label,
                                   layout->entries[i].binding, layout->label));
  return BindGroup(std::move(obj));
}

// ---------------------------------------------------------------------------------
// Programs and pipelines

namespace {

GLuint compile_stage(GLenum stage, const std::string& text, const std::string& what) {
  GLuint shader = glCreateShader(stage);
  const char* src = text.c_str();
  auto length = static_cast<GLint>(text.size());
  glShaderSource(shader, 1, &src, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint log_length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_length);
    std::string log(static_cast<usize>(std::max(log_length, 1)), '\0');
    glGetShaderInfoLog(shader, log_length, nullptr, log.data());
    glDeleteShader(shader);
    validation_error(fmt::format("{} does not compile: {}", what, log.c_str()));
  }
  return shader;
}

ProgramInfo link_program(const ShaderModuleObj& vm, const std::string& ve, const ShaderModuleObj* fm,
                         const std::string& fe, std::span<const ConstantEntry> constants) {
  GLuint vs = compile_stage(GL_VERTEX_SHADER, shader_variant_source(vm.source, ve, {}),
                            fmt::format("entry point {} of shader module \"{}\"", ve, vm.label));
  GLuint fs = 0;
  if (fm)
    fs = compile_stage(GL_FRAGMENT_SHADER, shader_variant_source(fm->source, fe, constants),
                       fmt::format("entry point {} of shader module \"{}\"", fe, fm->label));
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  if (fs) glAttachShader(program, fs);
  glLinkProgram(program);
  glDetachShader(program, vs);
  glDeleteShader(vs);
  if (fs) {
    glDetachShader(program, fs);
    glDeleteShader(fs);
  }
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint log_length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &log_length);
    std::string log(static_cast<usize>(std::max(log_length, 1)), '\0');
    glGetProgramInfoLog(program, log_length, nullptr, log.data());
    glDeleteProgram(program);
    validation_error(fmt::format("entry points {} and {} of \"{}\" do not link: {}", ve, fe, vm.label, log.c_str()));
  }
  ProgramInfo info;
  info.program = program;
  info.first_instance_location = glGetUniformLocation(program, "wq_first_instance");
  return info;
}

bool is_sampler_type(GLenum type, bool& integer) {
  switch (type) {
    case GL_SAMPLER_2D: integer = false; return true;
    case GL_UNSIGNED_INT_SAMPLER_2D:
    case GL_INT_SAMPLER_2D: integer = true; return true;
    case GL_SAMPLER_1D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: integer = false; return true;
    default: return false;
  }
}

bool is_integer_attribute(GLenum type) {
  switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT:
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4: return true;
    default: return false;
  }
}

// What the linked program uses must be in the layout and the vertex buffers, with the
// right kinds (the checks WebGPU makes between a pipeline and its shader).
void check_program_against(const RenderPipelineObj& p) {
  const GLuint program = p.program.program;
  const PipelineLayoutObj& layout = *p.layout;
  auto find_slot = [&](LayoutSlot::Kind kind, u32 gl_index) -> const BindGroupLayoutEntry* {
    for (usize g = 0; g < layout.groups.size(); ++g) {
      const BindGroupLayoutObj& group = *layout.groups[g];
      u32 base = kind == LayoutSlot::Kind::Uniform ? layout.uniform_base[g] : layout.texture_base[g];
      for (usize i = 0; i < group.slots.size(); ++i)
        if (group.slots[i].kind == kind && base + group.slots[i].index == gl_index) return &group.entries[i];
    }
    return nullptr;
  };
  GLint blocks = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  for (GLint b = 0; b < blocks; ++b) {
    GLint binding = 0;
    glGetActiveUniformBlockiv(program, static_cast<GLuint>(b), GL_UNIFORM_BLOCK_BINDING, &binding);
    if (!find_slot(LayoutSlot::Kind::Uniform, static_cast<u32>(binding)))
      validation_error(fmt::format("pipeline \"{}\": the program reads uniform block binding {}, which layout \"{}\" "
                                   "does not provide", p.label, binding, layout.label));
  }
  GLint uniforms = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
  for (GLint u = 0; u < uniforms; ++u) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(u), sizeof name, nullptr, &size, &type, name);
    bool integer = false;
    if (!is_sampler_type(type, integer)) continue;
    if (type != GL_SAMPLER_2D && type != GL_UNSIGNED_INT_SAMPLER_2D && type != GL_INT_SAMPLER_2D)
      validation_error(fmt::format("pipeline \"{}\": sampler {} is not a 2D sampler", p.label, name));
    GLint unit = 0;
    glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
    const BindGroupLayoutEntry* e = find_slot(LayoutSlot::Kind::Texture, static_cast<u32>(unit));
    if (!e)
      validation_error(fmt::format("pipeline \"{}\": the program samples texture unit {} ({}), which layout \"{}\" "
                                   "does not provide", p.label, unit, name, layout.label));
    bool layout_integer = std::get<TextureBindingLayout>(e->ty).sample_type == TextureSampleType::Uint;
    if (layout_integer != integer || type == GL_INT_SAMPLER_2D)
      validation_error(fmt::format("pipeline \"{}\": sampler {} does not match the layout's sample type", p.label, name));
  }
  GLint attributes = 0;
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
  for (GLint a = 0; a < attributes; ++a) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(program, static_cast<GLuint>(a), sizeof name, nullptr, &size, &type, name);
    if (std::string_view(name).starts_with("gl_")) continue;
    GLint location = glGetAttribLocation(program, name);
    const VertexAttribute* found = nullptr;
    for (const VertexBufferLayout& l : p.buffers)
      for (const VertexAttribute& va : l.attributes)
        if (static_cast<GLint>(va.shader_location) == location) found = &va;
    if (!found)
      validation_error(fmt::format("pipeline \"{}\": no vertex buffer feeds input {} at location {}", p.label, name,
                                   location));
    if (is_integer_attribute(type) != is_integer_format(found->format))
      validation_error(fmt::format("pipeline \"{}\": input {} at location {} and its vertex format differ in kind "
                                   "(integer or float)", p.label, name, location));
  }
}

bool plain_twin(TextureFormat a, TextureFormat b) {
  auto plain = [](TextureFormat f) { return f == TextureFormat::Rgba8UnormSrgb ? TextureFormat::Rgba8Unorm : f; };
  return plain(a) == plain(b);
}

}  // namespace

bool detail::formats_compatible(TextureFormat pipeline, TextureFormat attachment) {
  return pipeline == attachment || (is_srgb(attachment) && plain_twin(pipeline, attachment));
}

const std::string& RenderPipeline::label() const { return obj_->label; }
u32 RenderPipeline::gl_program() const { return obj_->program.program; }

RenderPipeline Device::create_render_pipeline(const RenderPipelineDescriptor& desc) const {
  const std::string& label = desc.label;
  if (!desc.layout) validation_error(fmt::format("pipeline \"{}\" has no layout", label));
  if (!desc.vertex.module) validation_error(fmt::format("pipeline \"{}\" has no vertex module", label));
  auto obj = std::make_shared<RenderPipelineObj>();
  obj->device = shared_;
  obj->id = next_object_id();
  obj->label = label;
  obj->layout = Access::obj(desc.layout);
  obj->buffers = desc.vertex.buffers;
  obj->primitive = desc.primitive;
  obj->depth_stencil = desc.depth_stencil;
  obj->multisample = desc.multisample;
  obj->has_fragment = desc.fragment.has_value();
  if (desc.fragment) obj->targets = desc.fragment->targets;

  // Fixed state.
  const Limits& limits = shared_->limits;
  if (desc.vertex.buffers.size() > limits.max_vertex_buffers)
    validation_error(fmt::format("pipeline \"{}\" has {} vertex buffers, the limit is {}", label,
                                 desc.vertex.buffers.size(), limits.max_vertex_buffers));
  std::vector<u32> locations;
  for (const VertexBufferLayout& l : desc.vertex.buffers) {
    for (const VertexAttribute& a : l.attributes) {
      if (a.shader_location >= limits.max_vertex_attributes ||
          std::find(locations.begin(), locations.end(), a.shader_location) != locations.end())
        validation_error(fmt::format("pipeline \"{}\": vertex location {} is out of range or used twice", label,
                                     a.shader_location));
      locations.push_back(a.shader_location);
      if (a.offset % 4 != 0 || (l.array_stride != 0 && a.offset + vertex_format_size(a.format) > l.array_stride))
        validation_error(fmt::format("pipeline \"{}\": the attribute at location {} does not fit its stride", label,
                                     a.shader_location));
    }
    if (l.array_stride % 4 != 0 || l.array_stride > 2048)
      validation_error(fmt::format("pipeline \"{}\": vertex stride {} is not a multiple of 4 up to 2048", label,
                                   l.array_stride));
  }
  const bool strip = desc.primitive.topology == PrimitiveTopology::LineStrip ||
                     desc.primitive.topology == PrimitiveTopology::TriangleStrip;
  if (desc.primitive.strip_index_format && !strip)
    validation_error(fmt::format("pipeline \"{}\" names a strip index format for a list", label));
  const u32 n = desc.multisample.count;
  if (n != 1 && n != 4) validation_error(fmt::format("pipeline \"{}\" asks for {} samples", label, n));
  if (desc.multisample.alpha_to_coverage_enabled && n == 1)
    validation_error(fmt::format("pipeline \"{}\": alpha to coverage needs multisampling", label));
  if (desc.depth_stencil && !is_depth(desc.depth_stencil->format))
    validation_error(fmt::format("pipeline \"{}\" has a depth state with a colour format", label));
  if (desc.fragment) {
    if (!desc.fragment->module) validation_error(fmt::format("pipeline \"{}\" has no fragment module", label));
    if (desc.fragment->targets.size() > limits.max_color_attachments)
      validation_error(fmt::format("pipeline \"{}\" has too many colour targets", label));
    for (const auto& t : desc.fragment->targets) {
      if (!t) continue;
      if (is_depth(t->format)) validation_error(fmt::format("pipeline \"{}\" has a depth format as a colour target", label));
      if (t->blend && is_integer(t->format))
        validation_error(fmt::format("pipeline \"{}\" blends into an integer format", label));
    }
    for (const ConstantEntry& c : desc.fragment->constants)
      if (!mentions(Access::obj(desc.fragment->module)->source, c.name))
        validation_error(fmt::format("pipeline \"{}\": override constant {} is not in shader module \"{}\"", label,
                                     c.name, desc.fragment->module.label()));
  } else if (!desc.depth_stencil) {
    validation_error(fmt::format("pipeline \"{}\" has neither a fragment stage nor a depth state", label));
  }

  // The program, shared by pipelines with the same stages and constants.
  const ShaderModuleObj& vm = *Access::obj(desc.vertex.module);
  const ShaderModuleObj* fm = desc.fragment ? Access::obj(desc.fragment->module).get() : nullptr;
  std::string key = fmt::format("{}:{}", vm.id, desc.vertex.entry_point);
  if (fm) {
    key += fmt::format("|{}:{}", fm->id, desc.fragment->entry_point);
    for (const ConstantEntry& c : desc.fragment->constants) key += fmt::format("|{}={}", c.name, constant_text(c));
  }
  shared_->collect_garbage();
  {
    std::unique_lock lock(shared_->mutex);
    auto it = shared_->programs.find(key);
    if (it != shared_->programs.end()) {
      obj->program = it->second;
    } else {
      lock.unlock();
      ProgramInfo info = link_program(vm, desc.vertex.entry_point, fm, fm ? desc.fragment->entry_point : std::string(),
                                      fm ? std::span<const ConstantEntry>(desc.fragment->constants)
                                         : std::span<const ConstantEntry>());
      if (!label.empty()) glObjectLabel(GL_PROGRAM, info.program, static_cast<GLsizei>(label.size()), label.data());
      lock.lock();
      auto [at, inserted] = shared_->programs.emplace(key, info);
      if (!inserted) glDeleteProgram(info.program);
      obj->program = at->second;
    }
  }
  check_program_against(*obj);
  return RenderPipeline(std::move(obj));
}

}  // namespace wq::render::gpu
