// The window's surface on GL: an offscreen texture, copied into the default
// framebuffer at present.

#include <algorithm>

#include <fmt/format.h>

#include "wq_render/gpu/gl_internal.h"
#include "wq_render/gpu/surface.h"

namespace wq::render::gpu {

namespace detail {

struct SurfaceObj {
  std::shared_ptr<GlContextProvider> context;
  Device device;
  std::optional<SurfaceConfiguration> config;
  Texture texture;
  // The framebuffer that reads the texture at present; it belongs to the window's
  // context, the only one that presents.
  GLuint read_framebuffer = 0;

  ~SurfaceObj() {
    if (read_framebuffer != 0 && context && context->is_current()) glDeleteFramebuffers(1, &read_framebuffer);
  }
};

}  // namespace detail

using detail::SurfaceObj;
using detail::validation_error;

std::string_view present_mode_name(PresentMode mode) {
  switch (mode) {
    case PresentMode::AutoVsync: return "AutoVsync";
    case PresentMode::AutoNoVsync: return "AutoNoVsync";
    case PresentMode::Fifo: return "Fifo";
    case PresentMode::Immediate: return "Immediate";
  }
  return "?";
}

Surface Instance::create_surface() const {
  auto obj = std::make_shared<SurfaceObj>();
  obj->context = context_;
  return Surface(std::move(obj));
}

namespace {

// What every GL window offers: the surface is a texture of the layer's own.
SurfaceCapabilities gl_surface_capabilities() {
  return SurfaceCapabilities{
      .formats = {TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm},
      .present_modes = {PresentMode::AutoVsync, PresentMode::AutoNoVsync, PresentMode::Fifo, PresentMode::Immediate},
      .alpha_modes = {CompositeAlphaMode::Opaque},
      .usages = TextureUsage::RenderAttachment | TextureUsage::CopySrc | TextureUsage::CopyDst |
                TextureUsage::TextureBinding,
  };
}

}  // namespace

SurfaceCapabilities Surface::capabilities(const Adapter& /*adapter*/) const { return gl_surface_capabilities(); }

void Surface::configure(const Device& device, const SurfaceConfiguration& config) {
  SurfaceObj& s = *obj_;
  const SurfaceCapabilities caps = gl_surface_capabilities();
  if (config.width == 0 || config.height == 0)
    validation_error(fmt::format("the surface is configured at {}x{}", config.width, config.height));
  if (std::find(caps.formats.begin(), caps.formats.end(), config.format) == caps.formats.end())
    validation_error(fmt::format("the surface does not offer the format {}", format_name(config.format)));
  if (!config.usage.contains(TextureUsage::RenderAttachment) || (config.usage.bits & ~caps.usages.bits) != 0)
    validation_error("the surface's usage must hold render attachment and nothing it does not offer");
  s.device = device;
  s.config = config;
  s.texture = device.create_texture({.label = "surface",
                                     .size = {config.width, config.height, 1},
                                     .format = config.format,
                                     .usage = config.usage});
  if (s.read_framebuffer == 0) glCreateFramebuffers(1, &s.read_framebuffer);
  glNamedFramebufferTexture(s.read_framebuffer, GL_COLOR_ATTACHMENT0, s.texture.gl_name(), 0);
  glNamedFramebufferReadBuffer(s.read_framebuffer, GL_COLOR_ATTACHMENT0);
  int interval = 1;
  switch (config.present_mode) {
    case PresentMode::AutoVsync: interval = -1; break;
    case PresentMode::Fifo: interval = 1; break;
    case PresentMode::AutoNoVsync:
    case PresentMode::Immediate: interval = 0; break;
  }
  // Late frames are shown at once where the window system can do it, else at the
  // next blank.
  if (!s.context->set_swap_interval(interval) && interval == -1) s.context->set_swap_interval(1);
}

SurfaceTexture Surface::get_current_texture() const {
  const SurfaceObj& s = *obj_;
  if (!s.config) return {};
  DrawableSize d = s.context->drawable_size();
  bool fits = d.width == s.config->width && d.height == s.config->height;
  return {s.texture, fits ? SurfaceStatus::Success : SurfaceStatus::Suboptimal};
}

void Surface::present() const {
  const SurfaceObj& s = *obj_;
  if (!s.config) return;
  DrawableSize d = s.context->drawable_size();
  if (d.width > 0 && d.height > 0) {
    // The texture's bytes are already what the window shows: no sRGB conversion,
    // no scissor (both would change a blit).
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    auto sw = static_cast<GLint>(s.config->width), sh = static_cast<GLint>(s.config->height);
    auto dw = static_cast<GLint>(d.width), dh = static_cast<GLint>(d.height);
    GLenum filter = sw == dw && sh == dh ? GL_NEAREST : GL_LINEAR;
    glBlitNamedFramebuffer(s.read_framebuffer, 0, 0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, filter);
  }
  s.context->swap_buffers();
}

}  // namespace wq::render::gpu
