#include "wq_ui/testing/ui_gpu_harness.h"

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include "wq_render/testing/gl_test_context.h"

namespace wq::ui::testing {

namespace gpu = render::gpu;

TestGpu open_test_gpu() {
  TestGpu t;
  t.context = render::test::make_test_context();
  if (!t.context) return t;
  auto opened = render::open_gpu(render::make_gpu_instance(t.context));
  if (!opened) {
    ADD_FAILURE() << opened.error().chained();
    return t;
  }
  t.gpu = *opened;
  return t;
}

f64 srgb_to_linear(f64 x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

// ---- GpuCanvas

GpuCanvas::GpuCanvas(gpu::TextureFormat format) : gpu_(open_test_gpu()), format_(format) {
  if (gpu_) renderer_ = std::make_unique<GuiRenderer>(gpu_.gpu.device, format);
}

void GpuCanvas::draw(const FullOutput& output, Color32 clear) {
  if (!gpu_) return;
  const GuiFrame frame = plan_gui_frame(output);
  if (!target_.color || target_.width != frame.width || target_.height != frame.height)
    target_ = render::make_capture_target(gpu_.gpu.device, frame.width, frame.height, format_);
  renderer_->update_textures(gpu_.gpu.queue, output);
  renderer_->update_buffers(gpu_.gpu.queue, frame);
  pass(clear);
}

void GpuCanvas::redraw(Color32 clear) {
  if (gpu_ && target_.color) pass(clear);
}

void GpuCanvas::pass(Color32 clear) {
  // Clear values are linear; on an sRGB target the display colour is decoded first.
  auto channel = [&](u8 v) { return gpu::is_srgb(format_) ? srgb_to_linear(v / 255.0) : v / 255.0; };
  const gpu::Color colour{channel(clear.r), channel(clear.g), channel(clear.b), clear.a / 255.0};
  gpu::CommandEncoder encoder = gpu_.gpu.device.create_command_encoder("gui test");
  {
    gpu::RenderPass p = encoder.begin_render_pass(
        {.label = "hud",
         .color_attachments = {gpu::RenderPassColorAttachment{
             target_.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::clear(colour)}}}});
    renderer_->render(p);
  }
  {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software driver keeps two small blocks of its draws past the end of
    // the context (wq_render's GPU tests meet the same).
    __lsan::ScopedDisabler driver_leak;
#endif
    gpu_.gpu.queue.submit(encoder.finish());
  }
}

Image GpuCanvas::picture() {
  Image img;
  if (!gpu_ || !target_.color) {
    ADD_FAILURE() << "nothing was drawn on the GPU";
    return img;
  }
  gpu::CommandEncoder encoder = gpu_.gpu.device.create_command_encoder("gui test readback");
  render::copy_capture_to_readback(encoder, target_);
  gpu_.gpu.queue.submit(encoder.finish());
  auto bytes = render::read_back(target_, gpu_.gpu);
  if (!bytes) {
    ADD_FAILURE() << bytes.error().chained();
    return img;
  }
  img.width = static_cast<int>(target_.width);
  img.height = static_cast<int>(target_.height);
  img.rgba.resize(bytes->size());
  for (usize i = 0; i < bytes->size(); ++i) img.rgba[i] = (*bytes)[i] / 255.0f;
  return img;
}

// ---- Canvas

std::string backend_name(Backend backend) { return backend == Backend::Software ? "software" : "gpu"; }

std::string RasteriserCaseName::operator()(const ::testing::TestParamInfo<std::tuple<Backend, f32>>& param) const {
  return backend_name(std::get<0>(param.param)) + "_" + std::to_string(static_cast<int>(std::get<1>(param.param) * 100));
}

Canvas::Canvas(Backend backend, HeadlessRunner& runner) : backend_(backend), runner_(runner) {
  if (backend == Backend::Gpu) gpu_ = std::make_unique<GpuCanvas>();
}

Canvas::~Canvas() = default;

FullOutput Canvas::run(const std::function<void(Context&)>& frame) {
  last_ = runner_.run(frame);
  if (gpu_) gpu_->draw(last_);
  return last_;
}

FullOutput Canvas::settle(const std::function<void(Context&)>& frame, int max_frames) {
  run(frame);
  for (int i = 1; i < max_frames && last_.repaint_after && *last_.repaint_after == 0; ++i) run(frame);
  return last_;
}

Image Canvas::picture() {
  if (gpu_) return gpu_->picture();
  const int w = static_cast<int>(last_.screen_size_px.x);
  const int h = static_cast<int>(last_.screen_size_px.y);
  return rasterize(last_.meshes(), &runner_.ctx().fonts().image(), w, h, BLACK);
}

}  // namespace wq::ui::testing
