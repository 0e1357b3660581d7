// The renderer made on its own thread, its slot, and the hand-over to a match.
#include "wq_app/window/worldrenderer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_base/testing/log_capture.h"
#include "wq_render/testing/gl_test_context.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using wq::test_support::LogCapture;
using namespace std::chrono_literals;
namespace gpu = render::gpu;

class WorldRenderer : public render::test::GpuTest {
 protected:
  RendererThreadInput input(RenderSettings settings = {}) {
    return RendererThreadInput{.gpu = gpu_, .settings = settings};
  }
};

TEST(RenderSettingsOf, TheChoicesTheRendererTakes) {
  game::GraphicsChoices c;
  c.render_scale = 0.5f;
  c.ground_shading = game::GroundShading::Budget;
  c.blit = game::BlitFilter::OneTap;
  c.reduced_surface = true;
  c.models = false;
  const RenderSettings s = render_settings(c);
  EXPECT_EQ(s.render_scale, 0.5f);
  EXPECT_EQ(s.ground_shading, game::GroundShading::Budget);
  EXPECT_TRUE(s.one_tap_blit && s.pixel_cap);
  EXPECT_FALSE(s.high_models);
}

TEST_F(WorldRenderer, TheThreadsWorkAppliesTheSettingsAndSaysSo) {
  LogCapture log;
  RenderSettings s;
  s.render_scale = 0.5f;
  s.ground_shading = game::GroundShading::Budget;
  s.one_tap_blit = true;
  s.pixel_cap = true;
  RendererThreadInput in = input(s);
  in.pipeline_cache = "unused.bin";  // GL keeps no cache of the program's own
  render::Renderer r = renderer_thread_main(in);
  EXPECT_EQ(r.render_scale, 0.5f);
  EXPECT_EQ(r.ground_level, render::Renderer::GROUND_BUDGET);
  EXPECT_TRUE(r.one_tap_blit);
  EXPECT_EQ(r.pixel_budget, REDUCED_SURFACE_PIXELS);
  EXPECT_TRUE(r.pipelines);
  EXPECT_FALSE(r.mesh_high);
  EXPECT_THAT(log.text(), MatchesRegex(".*INFO  wq_app::worldrenderer\\] renderer made on its own thread in [0-9]+ ms: "
                                       "1 sample\\(s\\) a pixel, scale 0.50, Low models, depth in memory, discarded; "
                                       "no pipeline cache on this device\n"));
}

TEST_F(WorldRenderer, GlNamesNoPipelineCacheFile) {
  // The device keeps no cache of the program's own: no file, roaming folder or not.
  EXPECT_EQ(pipeline_cache_path(gpu_, std::filesystem::path("/roaming")), std::nullopt);
  EXPECT_EQ(pipeline_cache_path(gpu_, std::nullopt), std::nullopt);
}

TEST_F(WorldRenderer, ASlotPolledAfterTheThreadHandsItsRendererOverWithoutAWait) {
  LogCapture log;
  RendererSlot slot = start_renderer_thread(input(), context_->create_shared_context());
  ASSERT_TRUE(slot.pending());
  render::Renderer* ready = nullptr;
  for (int i = 0; i < 1000 && !ready; ++i) {
    ready = slot.poll_renderer();
    if (!ready) std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(ready);
  EXPECT_TRUE(slot.ready());
  EXPECT_EQ(slot.poll_renderer(), ready);  // polling again gives the same renderer
  render::Renderer taken = slot.take(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  EXPECT_TRUE(taken.pipelines);
  EXPECT_FALSE(slot.ready() || slot.pending());
  EXPECT_THAT(log.text(), Not(HasSubstr("waited")));
  // A view gives it back; the next match takes the same one.
  slot.put_back(std::move(taken));
  EXPECT_TRUE(slot.ready());
  EXPECT_TRUE(slot.take(gpu_, gpu::TextureFormat::Rgba8UnormSrgb).pipelines);
}

TEST_F(WorldRenderer, AMatchBeforeTheThreadIsPolledWaitsForIt) {
  LogCapture log;
  RendererSlot slot = start_renderer_thread(input(), context_->create_shared_context());
  render::Renderer r = slot.take(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  EXPECT_TRUE(r.pipelines);
  EXPECT_THAT(log.text(), MatchesRegex("(.|\n)*INFO  wq_app::worldrenderer\\] renderer: the match waited [0-9]+ ms for it\n"));
}

TEST_F(WorldRenderer, NoThreadIsNotAnErrorTheFirstMatchMakesIt) {
  LogCapture log;
  RendererSlot slot = start_renderer_thread(input(), fail("no context for it"));
  EXPECT_FALSE(slot.pending() || slot.ready());
  EXPECT_EQ(slot.poll_renderer(), nullptr);
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::worldrenderer] renderer: no thread to make it on (no context for it); "
                                    "the first match makes it"));
  // The bare renderer made here has no pipelines until its first frame.
  render::Renderer bare = slot.take(gpu_, gpu::TextureFormat::Rgba8UnormSrgb);
  EXPECT_FALSE(bare.pipelines);
}

}  // namespace
}  // namespace wq::app
