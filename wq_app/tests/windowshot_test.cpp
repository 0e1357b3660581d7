// Window shots: the surface texture copied in the frame's own submission and
// written as a PNG.
#include "wq_app/window/windowshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/window/frame.h"
#include "wq_base/testing/log_capture.h"
#include "wq_render/testing/gl_test_context.h"

namespace wq::app {
namespace {

using test_support::TempDir;
using ::testing::HasSubstr;
using wq::test_support::LogCapture;
namespace gpu = render::gpu;

class WindowShot : public render::test::GpuTest {
 protected:
  // A 70 x 3 texture, cleared to a colour given in display bytes.
  gpu::Texture frame(gpu::TextureFormat format, gpu::TextureUsages usage, std::array<f64, 4> linear) {
    gpu::Texture t = device().create_texture(
        {.label = "surface", .size = {70, 3, 1}, .format = format, .usage = usage | gpu::TextureUsage::RenderAttachment});
    gpu::CommandEncoder e = device().create_command_encoder("clear");
    {
      gpu::RenderPass p = e.begin_render_pass(
          {.label = "hud",
           .color_attachments = {gpu::RenderPassColorAttachment{
               t.create_view(), std::nullopt,
               {gpu::LoadOp<gpu::Color>::clear({linear[0], linear[1], linear[2], linear[3]})}}}});
    }
    queue().submit(e.finish());
    return t;
  }
};

TEST_F(WindowShot, TheFrameIsSavedAsShownWithOpaqueAlpha) {
  TempDir dir;
  const gpu::Texture t = frame(gpu::TextureFormat::Rgba8Unorm, gpu::TextureUsage::CopySrc, {1.0, 0.5, 0.0, 0.25});
  gpu::CommandEncoder e = device().create_command_encoder("frame");
  auto copy = plan_window_shot(device(), e, t);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->padded_row, 512u);  // 70 x 4 rounded up to 256
  EXPECT_EQ(copy->buffer.label(), "window shot");
  queue().submit(e.finish());
  const auto path = dir / "shot.png";
  ASSERT_TRUE(save_window_shot(*copy, device(), path));
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 70);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_NEAR(pixels[1], 128, 1);
  EXPECT_EQ(pixels[2], 0);
  EXPECT_EQ(pixels[3], 255);
  stbi_image_free(pixels);
}

TEST_F(WindowShot, SurfacesThatCannotBeReadBackTakeNoShot) {
  LogCapture log;
  const gpu::Texture plain = frame(gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureUsage::TextureBinding, {0, 0, 0, 1});
  gpu::CommandEncoder e = device().create_command_encoder("frame");
  EXPECT_FALSE(plan_window_shot(device(), e, plain));
  const gpu::Texture r8 = frame(gpu::TextureFormat::R8Unorm, gpu::TextureUsage::CopySrc, {0, 0, 0, 1});
  EXPECT_FALSE(plan_window_shot(device(), e, r8));
  queue().submit(e.finish());
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::windowshot] window shot: this surface cannot be read back"));
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::windowshot] window shot: the surface's format R8Unorm is not one this saves"));
}

TEST_F(WindowShot, AFileThatCannotBeWrittenIsAnErrorWithItsPath) {
  TempDir dir;
  const gpu::Texture t = frame(gpu::TextureFormat::Rgba8UnormSrgb, gpu::TextureUsage::CopySrc, {0, 0, 0, 1});
  for (const std::filesystem::path& path : {dir / "shot.bmp", dir / "a-file" / "shot.png"}) {
    test_support::write_text(dir / "a-file", "x");
    gpu::CommandEncoder e = device().create_command_encoder("frame");
    auto copy = plan_window_shot(device(), e, t);
    ASSERT_TRUE(copy);
    queue().submit(e.finish());
    Result<void> saved = save_window_shot(*copy, device(), path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message(), "saving " + path.string());
  }
}

TEST(WindowShotFrame, TheNthPresentedFrameCountingFromOne) {
  Options o;
  EXPECT_FALSE(window_shot_due(o, 119));
  o.window_shot = "shot.png";
  EXPECT_FALSE(window_shot_due(o, 118));
  EXPECT_EQ(window_shot_due(o, 119), std::filesystem::path("shot.png"));  // the 120th frame by default
  o.window_shot_frame = 1;
  EXPECT_TRUE(window_shot_due(o, 0));
  EXPECT_FALSE(window_shot_due(o, 1));
  o.window_shot_frame = 0;
  EXPECT_FALSE(window_shot_due(o, 0));
}

TEST(WindowShotFrame, TheWidgetsBesideTheShotNameTheirTypeAndLabel) {
  EXPECT_EQ(window_shot_widgets({}), "none");
  std::vector<ui::WidgetReport> widgets(3);
  widgets[0].info = ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Singleplayer");
  widgets[1].info = ui::WidgetInfo::labeled(ui::WidgetType::Label, true, "");
  widgets[2].info = ui::WidgetInfo::labeled(ui::WidgetType::Label, true, "Velmora 1.0");
  EXPECT_EQ(window_shot_widgets(widgets), "button \"Singleplayer\", label \"Velmora 1.0\"");
}

}  // namespace
}  // namespace wq::app
