#pragma once
// The GPU for the ui tests: an OpenGL 4.5 core debug context from SDL's
// offscreen driver (no display needed), the GPU opened on it, and canvases that
// draw GUI frames through the GUI renderer into an offscreen target and read
// the picture back. `Canvas` draws with either rasteriser, so a gallery test
// runs one body, with the same checks, in software and on the GPU.

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/testing/ui_raster.h"

namespace wq::ui::testing {

// The GPU opened on a new context; the handles are empty (and the test has
// failed) when that is impossible.
struct TestGpu {
  std::shared_ptr<render::gpu::GlContextProvider> context;
  render::GpuHandles gpu;
  explicit operator bool() const { return static_cast<bool>(gpu.device); }
};
TestGpu open_test_gpu();

// sRGB encoding and decoding of one channel, 0..1.
f64 srgb_to_linear(f64 x);

// Draws GUI frames into an offscreen colour target (made at each frame's size)
// through a `GuiRenderer` and reads them back.
class GpuCanvas {
 public:
  explicit GpuCanvas(render::gpu::TextureFormat format = render::gpu::TextureFormat::Rgba8UnormSrgb);

  bool ok() const { return static_cast<bool>(gpu_); }
  const render::GpuHandles& gpu() const { return gpu_.gpu; }
  GuiRenderer& renderer() { return *renderer_; }

  // One frame as the window draws it: the output's textures and buffers are
  // uploaded, then a pass that clears to `clear` (a display colour) draws the
  // GUI, and the commands are submitted.
  void draw(const FullOutput& output, Color32 clear = BLACK);
  // The last frame's draws again, without any upload (a skipped GUI pass).
  void redraw(Color32 clear = BLACK);
  // The target's pixels as stored, top row first.
  Image picture();

 private:
  void pass(Color32 clear);

  TestGpu gpu_;
  render::gpu::TextureFormat format_;
  std::unique_ptr<GuiRenderer> renderer_;
  render::CaptureTarget target_;
};

enum class Backend : u8 { Software, Gpu };
std::string backend_name(Backend backend);  // "software", "gpu"

// The gallery tests' parameters: each rasteriser at 1 and 1.5 pixels per
// point, named "software_100", "gpu_150" and so on.
inline auto rasterisers_and_scales() {
  return ::testing::Combine(::testing::Values(Backend::Software, Backend::Gpu), ::testing::Values(1.0f, 1.5f));
}
struct RasteriserCaseName {
  std::string operator()(const ::testing::TestParamInfo<std::tuple<Backend, f32>>& param) const;
};

// Runs frames of a headless runner and draws each one with the backend (the
// software rasteriser draws only the frame a picture is asked of).
class Canvas {
 public:
  Canvas(Backend backend, HeadlessRunner& runner);
  ~Canvas();

  FullOutput run(const std::function<void(Context&)>& frame);
  // Frames until none is wanted at once, as `HeadlessRunner::run_until_settled`.
  FullOutput settle(const std::function<void(Context&)>& frame, int max_frames = 10);
  // The last frame's picture, over opaque black.
  Image picture();

 private:
  Backend backend_;
  HeadlessRunner& runner_;
  FullOutput last_;
  std::unique_ptr<GpuCanvas> gpu_;
};

}  // namespace wq::ui::testing
