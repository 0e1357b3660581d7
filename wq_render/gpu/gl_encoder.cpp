// The command encoder: commands are checked and recorded here, and replayed on the
// current context when their command buffer is submitted.

#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_render/gpu/gl_internal.h"

namespace wq::render::gpu {

using namespace detail;

CommandBuffer::CommandBuffer() = default;
CommandBuffer::CommandBuffer(CommandBuffer&&) noexcept = default;
CommandBuffer& CommandBuffer::operator=(CommandBuffer&&) noexcept = default;
CommandBuffer::~CommandBuffer() = default;

CommandEncoder::CommandEncoder(std::shared_ptr<DeviceShared> device, std::string label)
    : device_(std::move(device)), list_(std::make_unique<CommandList>()) {
  list_->label = std::move(label);
}
CommandEncoder::CommandEncoder(CommandEncoder&&) noexcept = default;
CommandEncoder& CommandEncoder::operator=(CommandEncoder&&) noexcept = default;
CommandEncoder::~CommandEncoder() = default;

namespace {

const std::string& encoder_label(const CommandList& list) { return list.label; }

void check_color_attachment(const RenderPassColorAttachment& a, const Limits&) {
  const Texture& t = a.view.texture();
  if (!t) validation_error("a colour attachment has no texture view");
  if (!t.usage().contains(TextureUsage::RenderAttachment))
    validation_error(fmt::format("texture \"{}\" is attached without the render-attachment usage", t.label()));
  if (is_depth(t.format()))
    validation_error(fmt::format("depth texture \"{}\" is attached as a colour attachment", t.label()));
  if (a.view.mip_level_count() != 1)
    validation_error(fmt::format("the view of texture \"{}\" attached to a pass has several mip levels", t.label()));
  if (a.resolve_target) {
    const Texture& r = a.resolve_target->texture();
    if (!r || !r.usage().contains(TextureUsage::RenderAttachment) || r.sample_count() != 1 ||
        r.format() != t.format() || t.sample_count() == 1 || a.resolve_target->size() != a.view.size() ||
        a.resolve_target->mip_level_count() != 1)
      validation_error(fmt::format("texture \"{}\" cannot receive the resolve of texture \"{}\"",
                                   r ? r.label() : std::string("?"), t.label()));
  }
}

}  // namespace

RenderPass CommandEncoder::begin_render_pass(const RenderPassDescriptor& desc) {
  if (in_pass_) validation_error(fmt::format("encoder \"{}\" begins a pass inside a pass", encoder_label(*list_)));
  const Limits& limits = device_->limits;
  if (desc.color_attachments.size() > limits.max_color_attachments)
    validation_error(fmt::format("pass \"{}\" has {} colour attachments, the limit is {}", desc.label,
                                 desc.color_attachments.size(), limits.max_color_attachments));
  std::optional<Extent3d> size;
  std::optional<u32> samples;
  auto same = [&](const TextureView& v) {
    Extent3d s = v.size();
    u32 n = v.texture().sample_count();
    if ((size && *size != s) || (samples && *samples != n))
      validation_error(fmt::format("the attachments of pass \"{}\" differ in size or sample count", desc.label));
    size = s;
    samples = n;
  };
  for (const auto& a : desc.color_attachments) {
    if (!a) continue;
    check_color_attachment(*a, limits);
    same(a->view);
  }
  if (desc.depth_stencil_attachment) {
    const TextureView& v = desc.depth_stencil_attachment->view;
    const Texture& t = v.texture();
    if (!t || !is_depth(t.format()) || !t.usage().contains(TextureUsage::RenderAttachment) || v.mip_level_count() != 1)
      validation_error(fmt::format("pass \"{}\" has a depth attachment that is not a depth render attachment", desc.label));
    same(v);
  }
  if (!size) validation_error(fmt::format("pass \"{}\" has no attachment", desc.label));
  list_->commands.emplace_back(BeginPassCmd{desc.label, desc.color_attachments, desc.depth_stencil_attachment});
  pass_ = std::make_unique<PassState>();
  pass_->label = desc.label;
  for (const auto& a : desc.color_attachments)
    pass_->color_formats.push_back(a ? std::optional(a->view.texture().format()) : std::nullopt);
  if (desc.depth_stencil_attachment) pass_->depth_format = desc.depth_stencil_attachment->view.texture().format();
  pass_->sample_count = *samples;
  pass_->width = size->width;
  pass_->height = size->height;
  in_pass_ = true;
  return RenderPass(this);
}

void CommandEncoder::end_pass() {
  list_->commands.emplace_back(EndPassCmd{});
  pass_.reset();
  in_pass_ = false;
}

void RenderPass::end() {
  if (encoder_) std::exchange(encoder_, nullptr)->end_pass();
}

namespace {

[[noreturn]] void pass_error(const PassState& pass, std::string_view what) {
  validation_error(fmt::format("pass \"{}\": {}", pass.label, what));
}

u32 index_size(IndexFormat f) { return f == IndexFormat::Uint16 ? 2 : 4; }

// Bytes a draw reads from a vertex buffer for `count` steps from `first`.
u64 bytes_read(const VertexBufferLayout& layout, u32 first, u32 count) {
  u64 end = 0;
  for (const VertexAttribute& a : layout.attributes) end = std::max(end, a.offset + vertex_format_size(a.format));
  if (count == 0 || layout.attributes.empty()) return 0;
  return (u64{first} + count - 1) * layout.array_stride + end;
}

// The checks every draw makes: pipeline, bind groups, vertex buffers and the ranges of
// the steps that the draw itself counts.
void check_draw(const PassState& pass, std::optional<Range> vertices, Range instances) {
  if (!pass.pipeline) pass_error(pass, "a draw without a pipeline");
  const RenderPipelineObj& p = *pass.pipeline;
  const PipelineLayoutObj& layout = *p.layout;
  for (usize g = 0; g < layout.groups.size(); ++g) {
    const auto& group = pass.groups[g];
    if (!group) pass_error(pass, fmt::format("pipeline \"{}\" draws without bind group {}", p.label, g));
    if (!same_layout(*group->layout, *layout.groups[g]))
      pass_error(pass, fmt::format("bind group \"{}\" at index {} does not fit the layout of pipeline \"{}\"",
                                   group->label, g, p.label));
  }
  for (usize slot = 0; slot < p.buffers.size(); ++slot) {
    const VertexBufferLayout& l = p.buffers[slot];
    if (slot >= pass.vertex_buffers.size() || !pass.vertex_buffers[slot])
      pass_error(pass, fmt::format("pipeline \"{}\" draws without vertex buffer {}", p.label, slot));
    const PassState::Slice& b = *pass.vertex_buffers[slot];
    u64 need = 0;
    if (l.step_mode == VertexStepMode::Instance)
      need = bytes_read(l, instances.start, instances.count());
    else if (vertices)
      need = bytes_read(l, vertices->start, vertices->count());
    if (need > b.size)
      pass_error(pass, fmt::format("a draw reads {} bytes of vertex buffer {} (\"{}\"), which has {}", need, slot,
                                   b.buffer.label(), b.size));
  }
}

}  // namespace

void RenderPass::set_pipeline(const RenderPipeline& pipeline) {
  PassState& pass = *encoder_->pass_;
  if (!pipeline) pass_error(pass, "an empty pipeline is set");
  const auto& p = Access::obj(pipeline);
  const std::string& l = p->label;
  if (p->multisample.count != pass.sample_count)
    pass_error(pass, fmt::format("pipeline \"{}\" has {} samples, the attachments {}", l, p->multisample.count,
                                 pass.sample_count));
  if (p->depth_stencil.has_value() != pass.depth_format.has_value() ||
      (p->depth_stencil && p->depth_stencil->format != *pass.depth_format))
    pass_error(pass, fmt::format("the depth state of pipeline \"{}\" does not fit the depth attachment", l));
  usize n = std::max(p->targets.size(), pass.color_formats.size());
  for (usize i = 0; i < n; ++i) {
    std::optional<TextureFormat> want = i < p->targets.size() && p->targets[i] ? std::optional(p->targets[i]->format)
                                                                               : std::nullopt;
    std::optional<TextureFormat> have = i < pass.color_formats.size() ? pass.color_formats[i] : std::nullopt;
    if (want.has_value() != have.has_value() || (want && !formats_compatible(*want, *have)))
      pass_error(pass, fmt::format("colour target {} of pipeline \"{}\" ({}) does not fit the attachment ({})", i, l,
                                   want ? format_name(*want) : "none", have ? format_name(*have) : "none"));
  }
  pass.pipeline = p;
  encoder_->list_->commands.emplace_back(SetPipelineCmd{p});
}

void RenderPass::set_bind_group(u32 index, const BindGroup& group) {
  PassState& pass = *encoder_->pass_;
  if (index >= pass.groups.size()) pass_error(pass, fmt::format("bind group index {} is above the limit", index));
  if (!group) pass_error(pass, "an empty bind group is set");
  pass.groups[index] = Access::obj(group);
  encoder_->list_->commands.emplace_back(SetBindGroupCmd{index, Access::obj(group)});
}

void RenderPass::set_vertex_buffer(u32 slot, const Buffer& buffer, u64 offset, std::optional<u64> size) {
  PassState& pass = *encoder_->pass_;
  if (!buffer || !buffer.usage().contains(BufferUsage::Vertex))
    pass_error(pass, fmt::format("vertex buffer {} has no vertex usage", slot));
  if (slot >= encoder_->device_->limits.max_vertex_buffers) pass_error(pass, fmt::format("vertex slot {} is above the limit", slot));
  u64 length = size.value_or(offset <= buffer.size() ? buffer.size() - offset : 0);
  if (offset % 4 != 0 || offset > buffer.size() || length > buffer.size() - offset)
    pass_error(pass, fmt::format("range {} + {} of vertex buffer \"{}\" does not fit it", offset, length, buffer.label()));
  if (pass.vertex_buffers.size() <= slot) pass.vertex_buffers.resize(slot + 1);
  pass.vertex_buffers[slot] = PassState::Slice{buffer, offset, length};
  encoder_->list_->commands.emplace_back(SetVertexBufferCmd{slot, buffer, offset});
}

void RenderPass::set_index_buffer(const Buffer& buffer, IndexFormat format, u64 offset, std::optional<u64> size) {
  PassState& pass = *encoder_->pass_;
  if (!buffer || !buffer.usage().contains(BufferUsage::Index)) pass_error(pass, "the index buffer has no index usage");
  u64 length = size.value_or(offset <= buffer.size() ? buffer.size() - offset : 0);
  if (offset % index_size(format) != 0 || offset > buffer.size() || length > buffer.size() - offset)
    pass_error(pass, fmt::format("range {} + {} of index buffer \"{}\" does not fit it", offset, length, buffer.label()));
  pass.index_buffer = PassState::Slice{buffer, offset, length};
  pass.index_format = format;
  encoder_->list_->commands.emplace_back(SetIndexBufferCmd{buffer, format, offset});
}

void RenderPass::set_viewport(f32 x, f32 y, f32 width, f32 height, f32 min_depth, f32 max_depth) {
  PassState& pass = *encoder_->pass_;
  const bool fits = x >= 0.0f && y >= 0.0f && width >= 0.0f && height >= 0.0f &&
                    x + width <= static_cast<f32>(pass.width) && y + height <= static_cast<f32>(pass.height) &&
                    min_depth >= 0.0f && max_depth <= 1.0f && min_depth <= max_depth;
  if (!fits)
    pass_error(pass, fmt::format("viewport ({}, {}, {}, {}) depth {}..{} does not fit the {}x{} attachments", x, y,
                                 width, height, min_depth, max_depth, pass.width, pass.height));
  encoder_->list_->commands.emplace_back(SetViewportCmd{x, y, width, height, min_depth, max_depth});
}

void RenderPass::set_scissor_rect(u32 x, u32 y, u32 width, u32 height) {
  PassState& pass = *encoder_->pass_;
  if (x > pass.width || width > pass.width - x || y > pass.height || height > pass.height - y)
    pass_error(pass, fmt::format("scissor ({}, {}, {}, {}) does not fit the {}x{} attachments", x, y, width, height,
                                 pass.width, pass.height));
  encoder_->list_->commands.emplace_back(SetScissorCmd{x, y, width, height});
}

void RenderPass::draw(Range vertices, Range instances) {
  PassState& pass = *encoder_->pass_;
  check_draw(pass, vertices, instances);
  encoder_->list_->commands.emplace_back(DrawCmd{vertices, instances});
}

void RenderPass::draw_indexed(Range indices, i32 base_vertex, Range instances) {
  PassState& pass = *encoder_->pass_;
  check_draw(pass, std::nullopt, instances);
  if (!pass.index_buffer) pass_error(pass, "an indexed draw without an index buffer");
  const PrimitiveState& prim = pass.pipeline->primitive;
  const bool strip =
      prim.topology == PrimitiveTopology::LineStrip || prim.topology == PrimitiveTopology::TriangleStrip;
  if (strip && prim.strip_index_format != pass.index_format)
    pass_error(pass, fmt::format("strip pipeline \"{}\" is drawn with an index format it does not name",
                                 pass.pipeline->label));
  u64 need = u64{indices.end} * index_size(pass.index_format);
  if (indices.count() != 0 && need > pass.index_buffer->size)
    pass_error(pass, fmt::format("an indexed draw reads {} bytes of index buffer \"{}\", which has {}", need,
                                 pass.index_buffer->buffer.label(), pass.index_buffer->size));
  encoder_->list_->commands.emplace_back(DrawIndexedCmd{indices, base_vertex, instances});
}

void CommandEncoder::copy_texture_to_buffer(const ImageCopyTexture& source, const ImageCopyBuffer& destination,
                                            Extent3d copy_size) {
  if (in_pass_) validation_error(fmt::format("encoder \"{}\" copies inside a pass", encoder_label(*list_)));
  const Texture& t = source.texture;
  const Buffer& b = destination.buffer;
  if (!t || !b) validation_error("a copy has no texture or no buffer");
  if (!t.usage().contains(TextureUsage::CopySrc))
    validation_error(fmt::format("texture \"{}\" is copied without the copy-source usage", t.label()));
  if (t.sample_count() != 1) validation_error(fmt::format("multisampled texture \"{}\" is copied", t.label()));
  if (!b.usage().contains(BufferUsage::CopyDst))
    validation_error(fmt::format("buffer \"{}\" receives a copy without the copy-destination usage", b.label()));
  if (source.mip_level >= t.mip_level_count())
    validation_error(fmt::format("texture \"{}\" has no mip level {}", t.label(), source.mip_level));
  Extent3d mip = t.create_view({.base_mip_level = source.mip_level, .mip_level_count = 1}).size();
  const Origin3d& o = source.origin;
  if (copy_size.depth_or_array_layers != 1 || o.z != 0 || o.x > mip.width || copy_size.width > mip.width - o.x ||
      o.y > mip.height || copy_size.height > mip.height - o.y)
    validation_error(fmt::format("copy of {}x{} at ({}, {}) does not fit level {} ({}x{}) of texture \"{}\"",
                                 copy_size.width, copy_size.height, o.x, o.y, source.mip_level, mip.width, mip.height,
                                 t.label()));
  const ImageDataLayout& layout = destination.layout;
  const u32 bs = block_size(t.format());
  const u64 row_bytes = static_cast<u64>(copy_size.width) * bs;
  if (layout.offset % bs != 0)
    validation_error(fmt::format("copy into buffer \"{}\": offset {} is not a multiple of {}", b.label(), layout.offset, bs));
  if (copy_size.height > 1 && !layout.bytes_per_row)
    validation_error(fmt::format("copy of several rows into buffer \"{}\" without bytes per row", b.label()));
  if (layout.bytes_per_row) {
    u32 bpr = *layout.bytes_per_row;
    if (bpr % COPY_BYTES_PER_ROW_ALIGNMENT != 0 || bpr < row_bytes)
      validation_error(fmt::format("copy into buffer \"{}\": {} bytes per row; rows need {} bytes and a multiple of {}",
                                   b.label(), bpr, row_bytes, COPY_BYTES_PER_ROW_ALIGNMENT));
  }
  if (layout.rows_per_image && *layout.rows_per_image < copy_size.height)
    validation_error(fmt::format("copy into buffer \"{}\": rows per image below the height", b.label()));
  if (copy_size.width != 0 && copy_size.height != 0) {
    u64 needed = layout.offset + u64{layout.bytes_per_row.value_or(0)} * (copy_size.height - 1) + row_bytes;
    if (needed > b.size())
      validation_error(fmt::format("copy needs {} bytes of buffer \"{}\", which has {}", needed, b.label(), b.size()));
  }
  list_->commands.emplace_back(CopyTextureToBufferCmd{source, destination, copy_size});
}

void CommandEncoder::copy_buffer_to_texture(const ImageCopyBuffer& source, const ImageCopyTexture& destination,
                                            Extent3d copy_size) {
  if (in_pass_) validation_error(fmt::format("encoder \"{}\" copies inside a pass", encoder_label(*list_)));
  const Texture& t = destination.texture;
  const Buffer& b = source.buffer;
  if (!t || !b) validation_error("a copy has no texture or no buffer");
  if (!t.usage().contains(TextureUsage::CopyDst))
    validation_error(fmt::format("texture \"{}\" receives a copy without the copy-destination usage", t.label()));
  if (t.sample_count() != 1 || is_depth(t.format()))
    validation_error(fmt::format("texture \"{}\" cannot receive a buffer copy", t.label()));
  if (!b.usage().contains(BufferUsage::CopySrc))
    validation_error(fmt::format("buffer \"{}\" is copied without the copy-source usage", b.label()));
  if (destination.mip_level >= t.mip_level_count())
    validation_error(fmt::format("texture \"{}\" has no mip level {}", t.label(), destination.mip_level));
  Extent3d mip = t.create_view({.base_mip_level = destination.mip_level, .mip_level_count = 1}).size();
  const Origin3d& o = destination.origin;
  if (copy_size.depth_or_array_layers != 1 || o.z != 0 || o.x > mip.width || copy_size.width > mip.width - o.x ||
      o.y > mip.height || copy_size.height > mip.height - o.y)
    validation_error(fmt::format("copy of {}x{} at ({}, {}) does not fit level {} ({}x{}) of texture \"{}\"",
                                 copy_size.width, copy_size.height, o.x, o.y, destination.mip_level, mip.width,
                                 mip.height, t.label()));
  const ImageDataLayout& layout = source.layout;
  const u32 bs = block_size(t.format());
  const u64 row_bytes = static_cast<u64>(copy_size.width) * bs;
  if (layout.offset % bs != 0)
    validation_error(fmt::format("copy from buffer \"{}\": offset {} is not a multiple of {}", b.label(), layout.offset, bs));
  if (copy_size.height > 1 && !layout.bytes_per_row)
    validation_error(fmt::format("copy of several rows from buffer \"{}\" without bytes per row", b.label()));
  if (layout.bytes_per_row) {
    u32 bpr = *layout.bytes_per_row;
    if (bpr % COPY_BYTES_PER_ROW_ALIGNMENT != 0 || bpr < row_bytes)
      validation_error(fmt::format("copy from buffer \"{}\": {} bytes per row; rows need {} bytes and a multiple of {}",
                                   b.label(), bpr, row_bytes, COPY_BYTES_PER_ROW_ALIGNMENT));
  }
  if (layout.rows_per_image && *layout.rows_per_image < copy_size.height)
    validation_error(fmt::format("copy from buffer \"{}\": rows per image below the height", b.label()));
  if (copy_size.width != 0 && copy_size.height != 0) {
    u64 needed = layout.offset + u64{layout.bytes_per_row.value_or(0)} * (copy_size.height - 1) + row_bytes;
    if (needed > b.size())
      validation_error(fmt::format("copy needs {} bytes of buffer \"{}\", which has {}", needed, b.label(), b.size()));
  }
  list_->commands.emplace_back(CopyBufferToTextureCmd{source, destination, copy_size});
}

CommandBuffer CommandEncoder::finish() {
  if (in_pass_) validation_error(fmt::format("encoder \"{}\" is finished inside a pass", encoder_label(*list_)));
  CommandBuffer cb;
  cb.list_ = std::move(list_);
  list_ = std::make_unique<CommandList>();
  return cb;
}

// ---------------------------------------------------------------------------------
// Replay

namespace {

void set_srgb(bool on) {
  if (on)
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
}

void set_enabled(GLenum cap, bool on) {
  if (on)
    glEnable(cap);
  else
    glDisable(cap);
}

GLenum gl_compare(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never: return GL_NEVER;
    case CompareFunction::Less: return GL_LESS;
    case CompareFunction::Equal: return GL_EQUAL;
    case CompareFunction::LessEqual: return GL_LEQUAL;
    case CompareFunction::Greater: return GL_GREATER;
    case CompareFunction::NotEqual: return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual: return GL_GEQUAL;
    case CompareFunction::Always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLenum gl_blend_factor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::Src: return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrc: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::Dst: return GL_DST_COLOR;
    case BlendFactor::OneMinusDst: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ONE;
}

GLenum gl_blend_operation(BlendOperation o) {
  switch (o) {
    case BlendOperation::Add: return GL_FUNC_ADD;
    case BlendOperation::Subtract: return GL_FUNC_SUBTRACT;
    case BlendOperation::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOperation::Min: return GL_MIN;
    case BlendOperation::Max: return GL_MAX;
  }
  return GL_FUNC_ADD;
}

GLenum gl_topology(PrimitiveTopology t) {
  switch (t) {
    case PrimitiveTopology::PointList: return GL_POINTS;
    case PrimitiveTopology::LineList: return GL_LINES;
    case PrimitiveTopology::LineStrip: return GL_LINE_STRIP;
    case PrimitiveTopology::TriangleList: return GL_TRIANGLES;
    case PrimitiveTopology::TriangleStrip: return GL_TRIANGLE_STRIP;
  }
  return GL_TRIANGLES;
}

// Where a submission stands while it is replayed.
struct Replay {
  ContextState* context = nullptr;
  const BeginPassCmd* pass = nullptr;
  GLuint fbo = 0;
  u32 height = 1;  // of the attachments, to turn top-left rectangles into GL's
  std::shared_ptr<RenderPipelineObj> pipeline;
  GLuint vertex_array = 0;
  std::array<std::shared_ptr<BindGroupObj>, 4> groups;
  std::array<bool, 4> group_dirty{};
  std::vector<std::optional<SetVertexBufferCmd>> vertex_buffers;
  std::optional<SetIndexBufferCmd> index_buffer;
  // What this submission bound to each vertex array: (buffer, offset, stride) per slot, then the index buffer.
  struct ArrayBindings {
    std::vector<std::array<u64, 3>> slots;
    GLuint index_buffer = 0;
  };
  std::map<GLuint, ArrayBindings> array_bindings;
  std::map<GLuint, u32> first_instance;  // by program
  // Pass timing: whether it is on for this submission, whether the context has a
  // timestamp counter, and the open pass's start and first timestamp.
  bool timed = false;
  bool stamps = false;
  std::chrono::steady_clock::time_point pass_start;
  GLuint begin_stamp = 0;
};

GLuint write_stamp() {
  GLuint query = 0;
  glCreateQueries(GL_TIMESTAMP, 1, &query);
  glQueryCounter(query, GL_TIMESTAMP);
  return query;
}

PassTime& pass_time_of(std::vector<PassTime>& times, const std::string& label) {
  for (PassTime& t : times)
    if (t.label == label) return t;
  times.push_back(PassTime{.label = label});
  return times.back();
}

void start_pass_timing(Replay& r) {
  if (!r.timed) return;
  r.pass_start = std::chrono::steady_clock::now();
  if (r.stamps) r.begin_stamp = write_stamp();
}

// After the pass `label` has ended.
void end_pass_timing(DeviceShared& device, Replay& r, const std::string& label) {
  if (!r.timed) return;
  const auto cpu = std::chrono::steady_clock::now() - r.pass_start;
  if (r.stamps) r.context->timed_passes.push_back({label, std::exchange(r.begin_stamp, 0), write_stamp()});
  std::lock_guard lock(device.mutex);
  PassTime& t = pass_time_of(device.pass_times, label);
  t.cpu_ns += static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(cpu).count());
  ++t.passes;
}

// A copy outside the passes: the processor's time only, under `label`.
void time_copy(DeviceShared& device, const Replay& r, const std::string& label,
               std::chrono::steady_clock::time_point start) {
  if (!r.timed) return;
  const auto cpu = std::chrono::steady_clock::now() - start;
  std::lock_guard lock(device.mutex);
  PassTime& t = pass_time_of(device.pass_times, label);
  t.cpu_ns += static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(cpu).count());
  ++t.passes;
}

// Folds the timestamps that have come back, oldest first, stopping at the first
// still pending (later ones cannot be done before it).
void fold_pass_stamps(DeviceShared& device, ContextState& context) {
  auto& pending = context.timed_passes;
  usize done = 0;
  for (; done < pending.size(); ++done) {
    const ContextState::TimedPass& t = pending[done];
    GLint ready = 0;
    glGetQueryObjectiv(t.end, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (ready == 0) break;
    GLuint64 begin = 0, end = 0;
    glGetQueryObjectui64v(t.begin, GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v(t.end, GL_QUERY_RESULT, &end);
    glDeleteQueries(1, &t.begin);
    glDeleteQueries(1, &t.end);
    std::lock_guard lock(device.mutex);
    PassTime& p = pass_time_of(device.pass_times, t.label);
    p.gpu_ns += end > begin ? end - begin : 0;
    ++p.gpu_passes;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
}

void begin_pass(Replay& r, const BeginPassCmd& pass) {
  std::vector<const TextureView*> colors;
  for (const auto& a : pass.colors) colors.push_back(a ? &a->view : nullptr);
  r.fbo = r.context->framebuffer_for(colors, pass.depth ? &pass.depth->view : nullptr, pass.label);
  r.pass = &pass;
  Extent3d size = pass.depth ? pass.depth->view.size() : Extent3d{};
  for (const auto& a : pass.colors)
    if (a) size = a->view.size();
  r.height = size.height;
  r.pipeline.reset();
  r.groups = {};
  r.group_dirty = {};
  r.vertex_buffers.clear();
  r.index_buffer.reset();

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.fbo);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_RASTERIZER_DISCARD);
  for (usize i = 0; i < pass.colors.size(); ++i) {
    const auto& a = pass.colors[i];
    if (!a || !a->ops.load.clears) continue;
    auto idx = static_cast<GLint>(i);
    glColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    TextureFormat format = a->view.texture().format();
    const Color& c = a->ops.load.clear_value;
    if (is_integer(format)) {
      const GLuint v[4] = {sat_cast<u32>(c.r), sat_cast<u32>(c.g), sat_cast<u32>(c.b), sat_cast<u32>(c.a)};
      glClearNamedFramebufferuiv(r.fbo, GL_COLOR, idx, v);
    } else {
      // Clear values are linear; an sRGB attachment stores them encoded.
      set_srgb(is_srgb(format));
      const GLfloat v[4] = {static_cast<GLfloat>(c.r), static_cast<GLfloat>(c.g), static_cast<GLfloat>(c.b),
                            static_cast<GLfloat>(c.a)};
      glClearNamedFramebufferfv(r.fbo, GL_COLOR, idx, v);
    }
  }
  if (pass.depth && pass.depth->depth_ops && pass.depth->depth_ops->load.clears) {
    glDepthMask(GL_TRUE);
    const GLfloat d = pass.depth->depth_ops->load.clear_value;
    glClearNamedFramebufferfv(r.fbo, GL_DEPTH, 0, &d);
  }
  // Draws start with the viewport and the scissor on the whole attachment.
  glViewportIndexedf(0, 0.0f, 0.0f, static_cast<f32>(size.width), static_cast<f32>(size.height));
  glDepthRangeIndexed(0, 0.0, 1.0);
  glEnable(GL_SCISSOR_TEST);
  glScissorIndexed(0, 0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
}

void end_pass(Replay& r) {
  const BeginPassCmd& pass = *r.pass;
  // Blits obey the scissor.
  glDisable(GL_SCISSOR_TEST);
  std::vector<GLenum> discard;
  for (usize i = 0; i < pass.colors.size(); ++i) {
    const auto& a = pass.colors[i];
    if (!a) continue;
    GLenum at = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    if (a->resolve_target) {
      const TextureView& target = *a->resolve_target;
      GLuint dst = r.context->framebuffer_for({&target}, nullptr, pass.label);
      glNamedFramebufferReadBuffer(r.fbo, at);
      // Samples are averaged in linear space when the format is sRGB.
      set_srgb(is_srgb(target.texture().format()));
      Extent3d s = target.size();
      auto w = static_cast<GLint>(s.width);
      auto h = static_cast<GLint>(s.height);
      glBlitNamedFramebuffer(r.fbo, dst, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glNamedFramebufferReadBuffer(r.fbo, GL_NONE);
    }
    if (a->ops.store == StoreOp::Discard) discard.push_back(at);
  }
  if (pass.depth && pass.depth->depth_ops && pass.depth->depth_ops->store == StoreOp::Discard)
    discard.push_back(GL_DEPTH_ATTACHMENT);
  if (!discard.empty())
    glInvalidateNamedFramebufferData(r.fbo, static_cast<GLsizei>(discard.size()), discard.data());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  r.pass = nullptr;
  r.fbo = 0;
}

void set_pipeline(Replay& r, const std::shared_ptr<RenderPipelineObj>& pipeline) {
  const RenderPipelineObj& p = *pipeline;
  if (r.pipeline && r.pipeline->layout != p.layout) r.group_dirty.fill(true);
  r.pipeline = pipeline;
  glUseProgram(p.program.program);
  r.vertex_array = r.context->vertex_array_for(pipeline);
  glBindVertexArray(r.vertex_array);

  const PrimitiveState& prim = p.primitive;
  set_enabled(GL_PRIMITIVE_RESTART_FIXED_INDEX, prim.topology == PrimitiveTopology::LineStrip ||
                                                    prim.topology == PrimitiveTopology::TriangleStrip);
  glFrontFace(prim.front_face == FrontFace::Ccw ? GL_CCW : GL_CW);
  set_enabled(GL_CULL_FACE, prim.cull_mode.has_value());
  if (prim.cull_mode) glCullFace(*prim.cull_mode == Face::Back ? GL_BACK : GL_FRONT);

  if (p.depth_stencil) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(gl_compare(p.depth_stencil->depth_compare));
    glDepthMask(p.depth_stencil->depth_write_enabled ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }

  const MultisampleState& ms = p.multisample;
  set_enabled(GL_SAMPLE_ALPHA_TO_COVERAGE, ms.alpha_to_coverage_enabled);
  set_enabled(GL_SAMPLE_MASK, ms.mask != 0xFFFF'FFFFu);
  if (ms.mask != 0xFFFF'FFFFu) glSampleMaski(0, ms.mask);

  bool srgb = false;
  for (usize i = 0; i < p.targets.size(); ++i) {
    const auto& t = p.targets[i];
    auto idx = static_cast<GLuint>(i);
    if (!t) continue;
    glColorMaski(idx, t->write_mask.contains(ColorWrite::Red), t->write_mask.contains(ColorWrite::Green),
                 t->write_mask.contains(ColorWrite::Blue), t->write_mask.contains(ColorWrite::Alpha));
    if (t->blend) {
      glEnablei(GL_BLEND, idx);
      glBlendFuncSeparatei(idx, gl_blend_factor(t->blend->color.src_factor), gl_blend_factor(t->blend->color.dst_factor),
                           gl_blend_factor(t->blend->alpha.src_factor), gl_blend_factor(t->blend->alpha.dst_factor));
      glBlendEquationSeparatei(idx, gl_blend_operation(t->blend->color.operation),
                               gl_blend_operation(t->blend->alpha.operation));
    } else {
      glDisablei(GL_BLEND, idx);
    }
    srgb = srgb || is_srgb(t->format);
  }
  // An sRGB attachment encodes what a pipeline of the sRGB format writes and stores the
  // writes of a pipeline of its plain twin as they are.
  set_srgb(srgb);
}

void bind_group(const Replay& r, usize g) {
  const PipelineLayoutObj& layout = *r.pipeline->layout;
  const BindGroupObj& group = *r.groups[g];
  const BindGroupLayoutObj& gl = *group.layout;
  for (usize i = 0; i < gl.slots.size(); ++i) {
    const LayoutSlot& slot = gl.slots[i];
    const BindingResource& res = group.resources[i];
    switch (slot.kind) {
      case LayoutSlot::Kind::Uniform: {
        const auto& b = std::get<BufferBinding>(res);
        glBindBufferRange(GL_UNIFORM_BUFFER, layout.uniform_base[g] + slot.index, b.buffer.gl_name(),
                          static_cast<GLintptr>(b.offset), static_cast<GLsizeiptr>(*b.size));
        break;
      }
      case LayoutSlot::Kind::Texture: {
        GLuint unit = layout.texture_base[g] + slot.index;
        glBindTextureUnit(unit, std::get<TextureView>(res).texture().gl_name());
        // Integer textures and texel loads need no sampler object on the unit.
        GLuint sampler = slot.sampler_slot < 0
                             ? 0
                             : std::get<Sampler>(group.resources[static_cast<usize>(slot.sampler_slot)]).gl_name();
        glBindSampler(unit, sampler);
        break;
      }
      case LayoutSlot::Kind::Sampler: break;  // bound with its texture
    }
  }
}

void prepare_draw(Replay& r, u32 first_instance, bool indexed) {
  const RenderPipelineObj& p = *r.pipeline;
  for (usize g = 0; g < p.layout->groups.size(); ++g) {
    if (!r.group_dirty[g]) continue;
    bind_group(r, g);
    r.group_dirty[g] = false;
  }
  Replay::ArrayBindings& bound = r.array_bindings[r.vertex_array];
  bound.slots.resize(p.buffers.size(), {0, 0, 0});
  for (usize slot = 0; slot < p.buffers.size(); ++slot) {
    const SetVertexBufferCmd& v = *r.vertex_buffers[slot];
    std::array<u64, 3> want{v.buffer.gl_name(), v.offset, p.buffers[slot].array_stride};
    if (bound.slots[slot] == want) continue;
    glVertexArrayVertexBuffer(r.vertex_array, static_cast<GLuint>(slot), v.buffer.gl_name(),
                              static_cast<GLintptr>(v.offset), static_cast<GLsizei>(p.buffers[slot].array_stride));
    bound.slots[slot] = want;
  }
  if (indexed && bound.index_buffer != r.index_buffer->buffer.gl_name()) {
    bound.index_buffer = r.index_buffer->buffer.gl_name();
    glVertexArrayElementBuffer(r.vertex_array, bound.index_buffer);
  }
  if (p.program.first_instance_location >= 0) {
    auto [it, inserted] = r.first_instance.try_emplace(p.program.program, first_instance);
    if (inserted || it->second != first_instance) {
      glProgramUniform1ui(p.program.program, p.program.first_instance_location, first_instance);
      it->second = first_instance;
    }
  }
}

void copy_texture_to_buffer(const CopyTextureToBufferCmd& c) {
  const Texture& t = c.source.texture;
  const Buffer& b = c.destination.buffer;
  if (c.size.width == 0 || c.size.height == 0) return;
  GlFormat f = gl_format(t.format());
  const u32 bs = block_size(t.format());
  const u64 bpr = c.destination.layout.bytes_per_row.value_or(c.size.width * bs);
  const u64 offset = c.destination.layout.offset;
  const Extent3d mip = t.create_view({.base_mip_level = c.source.mip_level, .mip_level_count = 1}).size();
  const auto level = static_cast<GLint>(c.source.mip_level);
  const auto x = static_cast<GLint>(c.source.origin.x);
  const auto w = static_cast<GLsizei>(c.size.width);
  // The buffer's GL storage is at least its size, rounded up to 4 bytes.
  const auto room = [&](u64 at) { return static_cast<GLsizei>(std::min<u64>((b.size() + 3) / 4 * 4 - at, 0x7fffffff)); };
  glBindBuffer(GL_PIXEL_PACK_BUFFER, b.gl_name());
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(bpr / bs));
  if (!t.stored_bottom_up()) {
    glGetTextureSubImage(t.gl_name(), level, x, static_cast<GLint>(c.source.origin.y), 0, w,
                         static_cast<GLsizei>(c.size.height), 1, f.pixel_format, f.pixel_type, room(offset),
                         reinterpret_cast<void*>(static_cast<uintptr_t>(offset)));
  } else {
    // Bottom-up storage: row r of the copy is GL row (height - 1 - y - r).
    for (u32 r = 0; r < c.size.height; ++r) {
      auto gl_y = static_cast<GLint>(mip.height - 1 - c.source.origin.y - r);
      u64 at = offset + r * bpr;
      glGetTextureSubImage(t.gl_name(), level, x, gl_y, 0, w, 1, 1, f.pixel_format, f.pixel_type, room(at),
                           reinterpret_cast<void*>(static_cast<uintptr_t>(at)));
    }
  }
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void copy_buffer_to_texture(const CopyBufferToTextureCmd& c) {
  const Texture& t = c.destination.texture;
  const Buffer& b = c.source.buffer;
  if (c.size.width == 0 || c.size.height == 0) return;
  GlFormat f = gl_format(t.format());
  const u32 bs = block_size(t.format());
  const u64 bpr = c.source.layout.bytes_per_row.value_or(c.size.width * bs);
  const u64 offset = c.source.layout.offset;
  const Extent3d mip = t.create_view({.base_mip_level = c.destination.mip_level, .mip_level_count = 1}).size();
  const auto level = static_cast<GLint>(c.destination.mip_level);
  const auto x = static_cast<GLint>(c.destination.origin.x);
  const auto w = static_cast<GLsizei>(c.size.width);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, b.gl_name());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(bpr / bs));
  if (!t.stored_bottom_up()) {
    glTextureSubImage2D(t.gl_name(), level, x, static_cast<GLint>(c.destination.origin.y), w,
                        static_cast<GLsizei>(c.size.height), f.pixel_format, f.pixel_type,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
  } else {
    for (u32 r = 0; r < c.size.height; ++r) {
      auto gl_y = static_cast<GLint>(mip.height - 1 - c.destination.origin.y - r);
      glTextureSubImage2D(t.gl_name(), level, x, gl_y, w, 1, f.pixel_format, f.pixel_type,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + r * bpr)));
    }
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

GLenum gl_index_type(IndexFormat f) { return f == IndexFormat::Uint16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }

}  // namespace

void detail::replay(DeviceShared& device, const CommandList& list) {
  Replay r;
  r.context = &current_context_state(device);
  r.context->sweep();
  {
    std::lock_guard lock(device.mutex);
    r.timed = device.time_passes;
  }
  if (r.timed || !r.context->timed_passes.empty()) {
    GLint bits = 0;
    glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
    r.stamps = bits > 0;
    fold_pass_stamps(device, *r.context);
  }
  for (const Command& cmd : list.commands) {
    if (const auto* begin = std::get_if<BeginPassCmd>(&cmd)) {
      start_pass_timing(r);
      begin_pass(r, *begin);
    } else if (std::holds_alternative<EndPassCmd>(cmd)) {
      const BeginPassCmd& pass = *r.pass;
      end_pass(r);
      end_pass_timing(device, r, pass.label);
    } else if (const auto* copy = std::get_if<CopyTextureToBufferCmd>(&cmd)) {
      const auto start = std::chrono::steady_clock::now();
      copy_texture_to_buffer(*copy);
      time_copy(device, r, "copies out of textures", start);
    } else if (const auto* upload = std::get_if<CopyBufferToTextureCmd>(&cmd)) {
      const auto start = std::chrono::steady_clock::now();
      copy_buffer_to_texture(*upload);
      time_copy(device, r, "copies into textures", start);
    } else if (const auto* sp = std::get_if<SetPipelineCmd>(&cmd)) {
      set_pipeline(r, sp->pipeline);
    } else if (const auto* sg = std::get_if<SetBindGroupCmd>(&cmd)) {
      r.groups[sg->index] = sg->group;
      r.group_dirty[sg->index] = true;
    } else if (const auto* sv = std::get_if<SetVertexBufferCmd>(&cmd)) {
      if (r.vertex_buffers.size() <= sv->slot) r.vertex_buffers.resize(sv->slot + 1);
      r.vertex_buffers[sv->slot] = *sv;
    } else if (const auto* si = std::get_if<SetIndexBufferCmd>(&cmd)) {
      r.index_buffer = *si;
    } else if (const auto* vp = std::get_if<SetViewportCmd>(&cmd)) {
      glViewportIndexedf(0, vp->x, static_cast<f32>(r.height) - vp->y - vp->height, vp->width, vp->height);
      glDepthRangeIndexed(0, vp->min_depth, vp->max_depth);
    } else if (const auto* sc = std::get_if<SetScissorCmd>(&cmd)) {
      glScissorIndexed(0, static_cast<GLint>(sc->x), static_cast<GLint>(r.height - sc->y - sc->height),
                       static_cast<GLsizei>(sc->width), static_cast<GLsizei>(sc->height));
    } else if (const auto* d = std::get_if<DrawCmd>(&cmd)) {
      if (d->vertices.count() == 0 || d->instances.count() == 0) continue;
      prepare_draw(r, d->instances.start, false);
      glDrawArraysInstancedBaseInstance(gl_topology(r.pipeline->primitive.topology),
                                        static_cast<GLint>(d->vertices.start),
                                        static_cast<GLsizei>(d->vertices.count()),
                                        static_cast<GLsizei>(d->instances.count()), d->instances.start);
    } else if (const auto* di = std::get_if<DrawIndexedCmd>(&cmd)) {
      if (di->indices.count() == 0 || di->instances.count() == 0) continue;
      prepare_draw(r, di->instances.start, true);
      const u64 at = r.index_buffer->offset + u64{di->indices.start} * (r.index_buffer->format == IndexFormat::Uint16 ? 2 : 4);
      glDrawElementsInstancedBaseVertexBaseInstance(
          gl_topology(r.pipeline->primitive.topology), static_cast<GLsizei>(di->indices.count()),
          gl_index_type(r.index_buffer->format), reinterpret_cast<const void*>(static_cast<uintptr_t>(at)),
          static_cast<GLsizei>(di->instances.count()), di->base_vertex, di->instances.start);
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
  set_srgb(false);
}

void Queue::submit(std::vector<CommandBuffer> buffers) const {
  device_->collect_garbage();
  for (const CommandBuffer& cb : buffers) {
    if (!cb.list_) validation_error("a command buffer is submitted twice");
    for (const Command& cmd : cb.list_->commands) {
      const Buffer* used = nullptr;
      if (const auto* copy = std::get_if<CopyTextureToBufferCmd>(&cmd)) used = &copy->destination.buffer;
      if (const auto* upload = std::get_if<CopyBufferToTextureCmd>(&cmd)) used = &upload->source.buffer;
      if (!used) continue;
      const BufferObj& b = *used->obj_;
      std::lock_guard lock(device_->mutex);
      if (b.map_state != MapState::Unmapped)
        validation_error(fmt::format("buffer \"{}\" is used by a submit while mapped", b.label));
    }
  }
  for (CommandBuffer& cb : buffers) {
    replay(*device_, *cb.list_);
    cb.list_.reset();
  }
}

void Queue::submit(CommandBuffer buffer) const {
  std::vector<CommandBuffer> one;
  one.push_back(std::move(buffer));
  submit(std::move(one));
}

}  // namespace wq::render::gpu
