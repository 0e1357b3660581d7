#pragma once
// What the GPU layer needs of the window system: an OpenGL 4.5 core context it can
// make current, swap, measure, and share objects with from another thread. The
// window code implements it (with SDL), and so do the tests (SDL's offscreen
// driver); the renderer itself never sees the window system.

#include <memory>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::render::gpu {

struct DrawableSize {
  u32 width = 0;
  u32 height = 0;
};

class GlContextProvider {
 public:
  virtual ~GlContextProvider() = default;

  // Makes this context current on the calling thread.
  virtual Result<void> make_current() = 0;
  // Whether this context is current on the calling thread.
  virtual bool is_current() const = 0;
  // Shows the default framebuffer (a window's back buffer); nothing for an offscreen context.
  virtual void swap_buffers() = 0;
  // Pixel size of the default framebuffer.
  virtual DrawableSize drawable_size() const = 0;
  // A new context in the same share group (buffers, textures, samplers, programs and
  // fences are shared; framebuffers and vertex arrays are not), for another thread.
  // It is current nowhere when returned, and this context stays current here.
  virtual Result<std::unique_ptr<GlContextProvider>> create_shared_context() = 0;
  // Sets how many vertical blanks a swap waits for (0 none, 1 each, -1 each unless
  // late); false when the window system refuses it. Offscreen contexts ignore it.
  virtual bool set_swap_interval(int /*interval*/) { return false; }
};

}  // namespace wq::render::gpu
