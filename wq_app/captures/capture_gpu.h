#pragma once
// The GPU of an offscreen capture: an OpenGL 4.5 core context that no window
// shows, on SDL's offscreen driver (EGL: no display is needed, and a display
// that is set is not used), and the device and queue opened on it. Held for one
// run on its calling thread.

#include <memory>

#include "wq_base/error.h"
#include "wq_render/gpu.h"

namespace wq::app {

class CaptureGpu {
 public:
  // Fails with "no suitable GPU adapter: {}" and the cause (SDL's text when the
  // offscreen driver or its context cannot be had).
  static Result<std::unique_ptr<CaptureGpu>> open();
  ~CaptureGpu();
  CaptureGpu(const CaptureGpu&) = delete;
  CaptureGpu& operator=(const CaptureGpu&) = delete;

  const render::GpuHandles& gpu() const { return gpu_; }

 private:
  CaptureGpu() = default;
  bool video_started_ = false;
  std::shared_ptr<render::gpu::GlContextProvider> context_;
  render::GpuHandles gpu_;
};

}  // namespace wq::app
