// The command encoder: commands are checked and recorded here, and replayed on the
// current context when their command buffer is submitted.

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
  in_pass_ = true;
  return RenderPass(this);
}

void CommandEncoder::end_pass() {
  list_->commands.emplace_back(EndPassCmd{});
  in_pass_ = false;
}

void RenderPass::end() {
  if (encoder_) std::exchange(encoder_, nullptr)->end_pass();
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

GLuint framebuffer_for(const BeginPassCmd& pass) {
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  std::vector<GLenum> draw(pass.colors.size(), GL_NONE);
  for (usize i = 0; i < pass.colors.size(); ++i) {
    if (!pass.colors[i]) continue;
    const TextureView& v = pass.colors[i]->view;
    GLenum at = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    glNamedFramebufferTexture(fbo, at, v.texture().gl_name(), static_cast<GLint>(v.base_mip_level()));
    draw[i] = at;
  }
  if (pass.depth) {
    const TextureView& v = pass.depth->view;
    glNamedFramebufferTexture(fbo, GL_DEPTH_ATTACHMENT, v.texture().gl_name(), static_cast<GLint>(v.base_mip_level()));
  }
  if (draw.empty())
    glNamedFramebufferDrawBuffer(fbo, GL_NONE);
  else
    glNamedFramebufferDrawBuffers(fbo, static_cast<GLsizei>(draw.size()), draw.data());
  glNamedFramebufferReadBuffer(fbo, GL_NONE);
  GLenum status = glCheckNamedFramebufferStatus(fbo, GL_DRAW_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    validation_error(fmt::format("the attachments of pass \"{}\" do not make a complete framebuffer (GL status {:#x})",
                                 pass.label, status));
  return fbo;
}

void begin_pass(const BeginPassCmd& pass, GLuint fbo) {
  glDisable(GL_SCISSOR_TEST);
  for (usize i = 0; i < pass.colors.size(); ++i) {
    const auto& a = pass.colors[i];
    if (!a || !a->ops.load.clears) continue;
    auto idx = static_cast<GLint>(i);
    glColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    TextureFormat format = a->view.texture().format();
    const Color& c = a->ops.load.clear_value;
    if (is_integer(format)) {
      const GLuint v[4] = {sat_cast<u32>(c.r), sat_cast<u32>(c.g), sat_cast<u32>(c.b), sat_cast<u32>(c.a)};
      glClearNamedFramebufferuiv(fbo, GL_COLOR, idx, v);
    } else {
      // Clear values are linear; an sRGB attachment stores them encoded.
      set_srgb(is_srgb(format));
      const GLfloat v[4] = {static_cast<GLfloat>(c.r), static_cast<GLfloat>(c.g), static_cast<GLfloat>(c.b),
                            static_cast<GLfloat>(c.a)};
      glClearNamedFramebufferfv(fbo, GL_COLOR, idx, v);
    }
  }
  if (pass.depth && pass.depth->depth_ops && pass.depth->depth_ops->load.clears) {
    glDepthMask(GL_TRUE);
    const GLfloat d = pass.depth->depth_ops->load.clear_value;
    glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &d);
  }
}

void end_pass(const BeginPassCmd& pass, GLuint fbo) {
  std::vector<GLenum> discard;
  for (usize i = 0; i < pass.colors.size(); ++i) {
    const auto& a = pass.colors[i];
    if (!a) continue;
    GLenum at = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    if (a->resolve_target) {
      const TextureView& r = *a->resolve_target;
      GLuint dst = 0;
      glCreateFramebuffers(1, &dst);
      glNamedFramebufferTexture(dst, GL_COLOR_ATTACHMENT0, r.texture().gl_name(), static_cast<GLint>(r.base_mip_level()));
      glNamedFramebufferDrawBuffer(dst, GL_COLOR_ATTACHMENT0);
      glNamedFramebufferReadBuffer(fbo, at);
      // Samples are averaged in linear space when the format is sRGB.
      set_srgb(is_srgb(r.texture().format()));
      Extent3d s = r.size();
      auto w = static_cast<GLint>(s.width);
      auto h = static_cast<GLint>(s.height);
      glBlitNamedFramebuffer(fbo, dst, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glNamedFramebufferReadBuffer(fbo, GL_NONE);
      glDeleteFramebuffers(1, &dst);
    }
    if (a->ops.store == StoreOp::Discard) discard.push_back(at);
  }
  if (pass.depth && pass.depth->depth_ops && pass.depth->depth_ops->store == StoreOp::Discard)
    discard.push_back(GL_DEPTH_ATTACHMENT);
  if (!discard.empty())
    glInvalidateNamedFramebufferData(fbo, static_cast<GLsizei>(discard.size()), discard.data());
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

}  // namespace

void detail::replay(const CommandList& list) {
  const BeginPassCmd* pass = nullptr;
  GLuint fbo = 0;
  for (const Command& cmd : list.commands) {
    if (const auto* begin = std::get_if<BeginPassCmd>(&cmd)) {
      pass = begin;
      fbo = framebuffer_for(*begin);
      begin_pass(*begin, fbo);
    } else if (std::holds_alternative<EndPassCmd>(cmd)) {
      end_pass(*pass, fbo);
      glDeleteFramebuffers(1, &fbo);
      pass = nullptr;
      fbo = 0;
    } else if (const auto* copy = std::get_if<CopyTextureToBufferCmd>(&cmd)) {
      copy_texture_to_buffer(*copy);
    }
  }
  set_srgb(false);
}

void Queue::submit(std::vector<CommandBuffer> buffers) const {
  device_->collect_garbage();
  for (const CommandBuffer& cb : buffers) {
    if (!cb.list_) validation_error("a command buffer is submitted twice");
    for (const Command& cmd : cb.list_->commands) {
      const auto* copy = std::get_if<CopyTextureToBufferCmd>(&cmd);
      if (!copy) continue;
      const BufferObj& b = *copy->destination.buffer.obj_;
      std::lock_guard lock(device_->mutex);
      if (b.map_state != MapState::Unmapped)
        validation_error(fmt::format("buffer \"{}\" is used by a submit while mapped", b.label));
    }
  }
  for (CommandBuffer& cb : buffers) {
    replay(*cb.list_);
    cb.list_.reset();
  }
}

void Queue::submit(CommandBuffer buffer) const {
  std::vector<CommandBuffer> one;
  one.push_back(std::move(buffer));
  submit(std::move(one));
}

}  // namespace wq::render::gpu
