#pragma once
// The window's surface: what a frame is drawn into and then shown in the window.
//
// On GL the surface is an offscreen colour texture of the configured size and
// format; presenting copies it into the window's default framebuffer (scaled when
// the window has another size) and swaps the window's buffers. So every target of
// the layer, the window's included, is a texture: it takes the window's own depth
// texture in the same pass, and a window shot is a copy of the surface texture.

#include <optional>
#include <string_view>
#include <vector>

#include "wq_render/gpu/device.h"

namespace wq::render::gpu {

enum class PresentMode : u8 { AutoVsync, AutoNoVsync, Fifo, Immediate };
// "AutoVsync", "AutoNoVsync", "Fifo", "Immediate".
std::string_view present_mode_name(PresentMode mode);

enum class CompositeAlphaMode : u8 { Auto, Opaque };

struct SurfaceCapabilities {
  std::vector<TextureFormat> formats;  // sRGB first
  std::vector<PresentMode> present_modes;
  std::vector<CompositeAlphaMode> alpha_modes;
  TextureUsages usages;
};

struct SurfaceConfiguration {
  TextureUsages usage = TextureUsage::RenderAttachment;
  TextureFormat format = TextureFormat::Rgba8UnormSrgb;
  u32 width = 1;
  u32 height = 1;
  PresentMode present_mode = PresentMode::AutoVsync;
  u32 desired_maximum_frame_latency = 2;
  CompositeAlphaMode alpha_mode = CompositeAlphaMode::Opaque;
};

enum class SurfaceStatus : u8 {
  Success,
  Suboptimal,  // a texture, but of another size than the window's drawable
  Timeout,
  Occluded,
  Outdated,  // not configured
  Lost,
};

struct SurfaceTexture {
  Texture texture;  // empty unless the status is Success or Suboptimal
  SurfaceStatus status = SurfaceStatus::Outdated;
};

namespace detail {
struct SurfaceObj;
}

class Surface {
 public:
  Surface() = default;
  explicit operator bool() const { return obj_ != nullptr; }

  SurfaceCapabilities capabilities(const Adapter& adapter) const;
  // (Re)makes the surface texture "surface" with the configuration and sets the
  // swap interval for the present mode. A size of 0, a format or usage the
  // capabilities do not offer, or a usage without render attachment stops the
  // program.
  void configure(const Device& device, const SurfaceConfiguration& config);
  // The texture to draw this frame into (the same texture until the next configure).
  SurfaceTexture get_current_texture() const;
  // Copies the surface texture into the window's framebuffer, scaled to its size,
  // and swaps the window's buffers. Commands drawing into the texture must have
  // been submitted. Does nothing before the first configure.
  void present() const;

 private:
  friend class Instance;
  explicit Surface(std::shared_ptr<detail::SurfaceObj> obj) : obj_(std::move(obj)) {}
  std::shared_ptr<detail::SurfaceObj> obj_;
};

}  // namespace wq::render::gpu
