// The window's surface: an offscreen texture shown in the window's framebuffer.

#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/gpu/surface.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::render {
namespace {

using gpu::SurfaceStatus;
using gpu::TextureFormat;
using gpu::TextureUsage;

// The test's window context, which reads the back buffer just before each swap
// (what the window would show).
class ShownContext final : public gpu::GlContextProvider {
 public:
  explicit ShownContext(std::shared_ptr<gpu::GlContextProvider> inner) : inner_(std::move(inner)) {}
  Result<void> make_current() override { return inner_->make_current(); }
  bool is_current() const override { return inner_->is_current(); }
  void swap_buffers() override {
    gpu::DrawableSize d = inner_->drawable_size();
    shown.width = d.width;
    shown.height = d.height;
    shown.bytes.assign(usize{d.width} * d.height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height), GL_RGBA, GL_UNSIGNED_BYTE,
                 shown.bytes.data());
    ++swaps;
    inner_->swap_buffers();
  }
  gpu::DrawableSize drawable_size() const override { return inner_->drawable_size(); }
  Result<std::unique_ptr<gpu::GlContextProvider>> create_shared_context() override {
    return inner_->create_shared_context();
  }
  bool set_swap_interval(int interval) override {
    intervals.push_back(interval);
    return interval != -1;  // as a window system without late swaps
  }

  test::Picture shown;  // bottom row first, as GL reads
  int swaps = 0;
  std::vector<int> intervals;

 private:
  std::shared_ptr<gpu::GlContextProvider> inner_;
};

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto inner = test::make_test_context();  // a 16 x 16 window
    ASSERT_TRUE(inner);
    context_ = std::make_shared<ShownContext>(inner);
    instance_.emplace(context_);
    auto opened = open_gpu(*instance_);
    ASSERT_TRUE(opened) << opened.error().chained();
    gpu_ = *opened;
    surface_ = instance_->create_surface();
  }
  void TearDown() override {
    surface_ = {};
    gpu_ = {};
    instance_.reset();
    context_.reset();
  }

  // Clears the frame's texture to a display colour (bytes as stored).
  void clear(const gpu::Texture& texture, std::array<f64, 4> c) {
    gpu::CommandEncoder encoder = gpu_.device.create_command_encoder("frame");
    {
      gpu::RenderPass pass = encoder.begin_render_pass(
          {.label = "hud",
           .color_attachments = {gpu::RenderPassColorAttachment{
               texture.create_view(), std::nullopt, {gpu::LoadOp<gpu::Color>::clear({c[0], c[1], c[2], c[3]})}}}});
    }
    test::submit(gpu_, encoder);
  }

  // Presents; Mesa's software driver keeps the code it generates for the blit past
  // the end of the context (as for the draws of test::submit).
  void present() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_leak;
#endif
    surface_.present();
  }

  std::shared_ptr<ShownContext> context_;
  std::optional<gpu::Instance> instance_;
  GpuHandles gpu_;
  gpu::Surface surface_;
};

TEST_F(SurfaceTest, CapabilitiesOfferSrgbFirstAndEveryPresentMode) {
  gpu::SurfaceCapabilities caps = surface_.capabilities(gpu_.adapter);
  EXPECT_EQ(caps.formats.front(), TextureFormat::Rgba8UnormSrgb);
  EXPECT_THAT(caps.present_modes, ::testing::Contains(gpu::PresentMode::AutoVsync));
  EXPECT_TRUE(caps.usages.contains(TextureUsage::CopySrc));
  EXPECT_EQ(gpu::present_mode_name(gpu::PresentMode::AutoVsync), "AutoVsync");
}

TEST_F(SurfaceTest, BeforeItsFirstConfigurationTheSurfaceHasNoTextureAndPresentsNothing) {
  gpu::SurfaceTexture t = surface_.get_current_texture();
  EXPECT_EQ(t.status, SurfaceStatus::Outdated);
  EXPECT_FALSE(t.texture);
  surface_.present();
  EXPECT_EQ(context_->swaps, 0);
}

// The window shows the texture's bytes unchanged: the sRGB texture holds display
// values, and the present copy neither decodes nor encodes them.
TEST_F(SurfaceTest, PresentShowsTheStoredBytesAndSwaps) {
  surface_.configure(gpu_.device, {.usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc,
                                   .format = TextureFormat::Rgba8UnormSrgb,
                                   .width = 16,
                                   .height = 16});
  gpu::SurfaceTexture t = surface_.get_current_texture();
  ASSERT_EQ(t.status, SurfaceStatus::Success);
  EXPECT_EQ(t.texture.label(), "surface");
  // Linear 0.2 is stored as sRGB 124.
  clear(t.texture, {0.2, 0.2, 0.2, 1.0});
  test::Picture stored = test::read_texture(gpu_, t.texture);
  present();
  ASSERT_EQ(context_->swaps, 1);
  ASSERT_EQ(context_->shown.width, 16u);
  EXPECT_EQ(stored.rgba(3, 3)[0], 124);
  const u8* shown = context_->shown.bytes.data() + (3 * 16 + 3) * 4;
  EXPECT_EQ(shown[0], stored.rgba(3, 3)[0]);
  EXPECT_EQ(shown[1], stored.rgba(3, 3)[1]);
  EXPECT_EQ(shown[2], stored.rgba(3, 3)[2]);
  // AutoVsync asks for late swaps, and takes plain vertical sync when refused.
  EXPECT_EQ(context_->intervals, (std::vector<int>{-1, 1}));
}

// A surface of another size than the window still delivers its texture; the
// present scales it to the window, keeping the picture's orientation.
TEST_F(SurfaceTest, ASurfaceOfAnotherSizeIsSuboptimalAndScaledToTheWindow) {
  surface_.configure(gpu_.device, {.usage = TextureUsage::RenderAttachment | TextureUsage::CopyDst,
                                   .width = 8,
                                   .height = 4,
                                   .present_mode = gpu::PresentMode::Immediate});
  EXPECT_EQ(context_->intervals, (std::vector<int>{0}));
  gpu::SurfaceTexture t = surface_.get_current_texture();
  ASSERT_EQ(t.status, SurfaceStatus::Suboptimal);
  EXPECT_EQ(t.texture.width(), 8u);
  // Top half red, bottom half blue (a pass with a scissor would do; two clears of
  // two textures are simpler: clear blue, then copy red rows into the top).
  clear(t.texture, {0.0, 0.0, 1.0, 1.0});
  gpu::Texture red = gpu_.device.create_texture({.label = "red",
                                                  .size = {8, 2, 1},
                                                  .format = TextureFormat::Rgba8UnormSrgb,
                                                  .usage = TextureUsage::CopyDst | TextureUsage::CopySrc});
  std::vector<u8> red_rows(8 * 2 * 4);
  for (usize i = 0; i < red_rows.size(); i += 4) red_rows[i] = 255, red_rows[i + 3] = 255;
  gpu_.queue.write_texture({.texture = red}, red_rows, {.bytes_per_row = 32}, {8, 2, 1});
  gpu::Buffer staging = gpu_.device.create_buffer(
      {.label = "rows", .size = 256 * 2, .usage = gpu::BufferUsage::CopyDst | gpu::BufferUsage::CopySrc});
  gpu::CommandEncoder encoder = gpu_.device.create_command_encoder("top");
  encoder.copy_texture_to_buffer({.texture = red}, {.buffer = staging, .layout = {.bytes_per_row = 256}}, {8, 2, 1});
  encoder.copy_buffer_to_texture({.buffer = staging, .layout = {.bytes_per_row = 256}}, {.texture = t.texture},
                                 {8, 2, 1});
  test::submit(gpu_, encoder);
  present();
  const test::Picture& shown = context_->shown;
  ASSERT_EQ(shown.width, 16u);
  auto at = [&](u32 x, u32 row_from_top) { return shown.bytes.data() + ((15 - row_from_top) * 16 + x) * 4; };
  EXPECT_EQ(at(8, 1)[0], 255);  // the window's top is the picture's top
  EXPECT_EQ(at(8, 1)[2], 0);
  EXPECT_EQ(at(8, 14)[0], 0);
  EXPECT_EQ(at(8, 14)[2], 255);
}

TEST_F(SurfaceTest, WaitingForTheQueueWithATimeoutCompletesTheMaps) {
  gpu::Buffer b = gpu_.device.create_buffer(
      {.label = "read", .size = 256, .usage = gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst});
  bool mapped = false;
  b.map_async(gpu::MapMode::Read, [&](Result<void> r) { mapped = r.has_value(); });
  auto done = gpu_.device.poll_with_timeout(1'000'000'000);
  ASSERT_TRUE(done) << done.error().chained();
  EXPECT_TRUE(*done);
  EXPECT_TRUE(mapped);
}

}  // namespace
}  // namespace wq::render
