// The renderer's CPU side: the Globals block's bytes and values, the stored settings,
// the render scale rules and the scene size.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/renderer.h"

// g++ 12 wrongly reports the handles inside emplaced optionals below as used uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace wq::render {
namespace {

constexpr f32 RendererSettingsNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 INF = std::numeric_limits<f32>::infinity();

FrameView a_view() {
  FrameView v;
  v.camera.target = {40.0f, 0.0f, 30.0f};
  v.camera.distance = 50.0f;
  v.camera.yaw = 0.3f;
  v.camera.pitch = 0.8f;
  v.seconds = 12.5f;
  v.tick = 777;
  v.sun = {0.0f, 3.0f, 4.0f};
  return v;
}

// The block as the GPU reads it: f32 or u32 at byte offsets.
struct Bytes {
  std::array<u8, 256> b{};
  explicit Bytes(const Globals& g) { std::memcpy(b.data(), &g, sizeof g); }
  f32 f(usize offset) const { return std::bit_cast<f32>(u(offset)); }
  u32 u(usize offset) const {
    u32 v;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
  }
};

TEST(Globals, FieldsLieAtTheirOffsetsInTheBlock) {
  EXPECT_EQ(sizeof(Globals), 256u);
  EXPECT_EQ(offsetof(Globals, view_proj), 0u);
  EXPECT_EQ(offsetof(Globals, inv_view_proj), 64u);
  EXPECT_EQ(offsetof(Globals, eye), 128u);
  EXPECT_EQ(offsetof(Globals, sun_dir), 144u);
  EXPECT_EQ(offsetof(Globals, params), 160u);
  EXPECT_EQ(offsetof(Globals, climate), 176u);
  EXPECT_EQ(offsetof(Globals, sky_horizon), 192u);
  EXPECT_EQ(offsetof(Globals, sky_zenith), 208u);
  EXPECT_EQ(offsetof(Globals, haze_color), 224u);
  EXPECT_EQ(offsetof(Globals, map_size), 240u);

  Renderer r;
  r.set_latitudes(55.0f, 45.0f);
  r.art_pixel_size = 0.5f;
  r.high_detail = true;
  r.closed_dark = true;
  r.map.emplace();
  r.map->width = 300;
  r.map->height = 200;
  r.map->own_climate = true;
  FrameView v = a_view();
  const std::array<f32, 16> m = view_proj_for_aspect(v.camera, 1.5f);
  Bytes g(r.globals_for(v, m));
  // Column-major: element (row 3, column 2) of the projection product sits at byte 4 × (2 × 4 + 3).
  for (usize i = 0; i < 16; ++i) EXPECT_EQ(g.f(4 * i), m[i]) << i;
  const Vec3 eye = v.camera.eye();
  EXPECT_EQ(g.f(128), eye.x);
  EXPECT_EQ(g.f(132), eye.y);
  EXPECT_EQ(g.f(136), eye.z);
  EXPECT_FLOAT_EQ(g.f(140), 1.6f * 50.0f);
  EXPECT_FLOAT_EQ(g.f(144), 0.0f);
  EXPECT_FLOAT_EQ(g.f(148), 0.6f);
  EXPECT_FLOAT_EQ(g.f(152), 0.8f);
  EXPECT_EQ(g.f(156), 1.0f);  // the map's own climate
  EXPECT_EQ(g.f(160), 12.5f);
  EXPECT_EQ(g.f(164), 0.035f);
  EXPECT_EQ(g.f(168), 0.28f);
  EXPECT_EQ(g.f(172), 0.5f);
  EXPECT_EQ(g.f(176), 55.0f);
  EXPECT_EQ(g.f(180), 45.0f);
  EXPECT_FLOAT_EQ(g.f(184), 150.0f);
  EXPECT_EQ(g.f(188), 0.2f);
  const f32 colours[12] = {0.16f, 0.20f, 0.26f, 1.0f, 0.07f, 0.09f, 0.13f, 1.0f, 0.55f, 0.62f, 0.72f, 1.0f};
  for (usize i = 0; i < 12; ++i) EXPECT_EQ(g.f(192 + 4 * i), colours[i]) << i;
  EXPECT_EQ(g.u(240), 300u);
  EXPECT_EQ(g.u(244), 200u);
  EXPECT_EQ(g.u(248), 3u);
  EXPECT_EQ(g.u(252), 777u);
}

TEST(Globals, TheInverseUndoesTheViewProjection) {
  Renderer r;
  FrameView v = a_view();
  const std::array<f32, 16> m = view_proj_for_aspect(v.camera, 16.0f / 9.0f);
  Globals g = r.globals_for(v, m);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      f64 s = 0;
      for (int k = 0; k < 4; ++k) s += f64{m[k * 4 + row]} * f64{g.inv_view_proj[col * 4 + k]};
      EXPECT_NEAR(s, row == col ? 1.0 : 0.0, 1e-5) << row << "," << col;
    }
}

TEST(Globals, EdgeValuesAreAbsorbed) {
  Renderer r;
  FrameView v = a_view();
  const std::array<f32, 16> m = view_proj_for_aspect(v.camera, 1.0f);

  // Without a map: map size 0 × 0 and no climate of its own; the flags and the tick stay.
  r.high_detail = true;
  Globals g = r.globals_for(v, m);
  EXPECT_THAT(g.map_size, ::testing::ElementsAre(0u, 0u, 1u, 777u));
  EXPECT_EQ(g.sun_dir[3], 0.0f);

  // max(distance, 1) for the haze start and length.
  v.camera.distance = 0.5f;
  g = r.globals_for(v, m);
  EXPECT_FLOAT_EQ(g.eye[3], 1.6f);
  EXPECT_FLOAT_EQ(g.climate[2], 3.0f);

  // A sun of no usable length gives a zero direction.
  for (Vec3 sun : {Vec3{0, 0, 0}, Vec3{RendererSettingsNaN, 1, 0}, Vec3{INF, 0, 0}, Vec3{1e-30f, 0, 0}}) {
    v.sun = sun;
    g = r.globals_for(v, m);
    EXPECT_THAT(g.sun_dir, ::testing::ElementsAre(0.0f, 0.0f, 0.0f, 0.0f)) << sun.x;
  }
}

TEST(RendererSettings, LatitudesAreClampedToTheGlobe) {
  Renderer r;
  EXPECT_EQ(r.latitude_top, 70.0f);
  EXPECT_EQ(r.latitude_bottom, -60.0f);
  r.set_latitudes(120.0f, -200.0f);
  EXPECT_EQ(r.latitude_top, 90.0f);
  EXPECT_EQ(r.latitude_bottom, -90.0f);
  r.set_latitudes(12.5f, -3.0f);
  EXPECT_EQ(r.latitude_top, 12.5f);
  EXPECT_EQ(r.latitude_bottom, -3.0f);
}

TEST(RendererSettings, RenderScaleIsStoredAsOneOrBetweenPointFourAndJustBelowOne) {
  struct Case {
    f32 asked, stored;
  };
  const Case cases[] = {{0.996f, 1.0f}, {0.995f, 1.0f}, {0.994f, 0.994f}, {0.3f, 0.4f}, {0.7f, 0.7f},
                        {RendererSettingsNaN, 1.0f},    {INF, 1.0f},    {-INF, 1.0f},     {-2.0f, 0.4f}, {2.0f, 1.0f}};
  for (const Case& c : cases) {
    Renderer r;
    EXPECT_EQ(r.set_render_scale(c.asked), c.stored) << c.asked;
  }
}

TEST(RendererSettings, AChangedScaleDropsTheSizedTargetsOnce) {
  Renderer r;
  r.scene.emplace();
  r.msaa.emplace();
  r.set_render_scale(0.7f);
  EXPECT_FALSE(r.scene);
  EXPECT_FALSE(r.msaa);
  r.scene.emplace();
  r.msaa.emplace();
  r.set_render_scale(0.7f);  // unchanged: kept
  EXPECT_TRUE(r.scene);
  EXPECT_TRUE(r.msaa);
}

TEST(RendererSettings, TheOneTapSwitchDropsTheBlitAndTheSceneTarget) {
  Renderer r;
  r.blit.emplace();
  r.scene.emplace();
  r.msaa.emplace();
  r.set_one_tap_blit(false);  // unchanged
  EXPECT_TRUE(r.blit);
  r.set_one_tap_blit(true);
  EXPECT_TRUE(r.one_tap_blit);
  EXPECT_FALSE(r.blit);
  EXPECT_FALSE(r.scene);
  EXPECT_TRUE(r.msaa);
  r.drop_scaled_targets();
  EXPECT_FALSE(r.msaa);
}

TEST(RendererSettings, AChangedTerrainStyleDropsThePipelines) {
  Renderer r;
  r.pipelines.emplace();
  r.set_terrain_style(0);  // unchanged: kept
  EXPECT_TRUE(r.pipelines);
  r.set_terrain_style(3);
  EXPECT_EQ(r.terrain_style, 3);
  EXPECT_FALSE(r.pipelines);
  r.pipelines.emplace();
  r.set_terrain_style(3);
  EXPECT_TRUE(r.pipelines);
}

TEST(RendererSettings, TheEffectiveScaleAppliesThePixelBudget) {
  struct Case {
    f32 scale;
    u32 budget, w, h;
    f32 effective;
    f32 tolerance;
  };
  const Case cases[] = {
      {1.0f, 1'152'000, 1600, 900, 0.894427f, 1e-5f},  // sqrt(0.8)
      {1.0f, 1'152'000, 1280, 900, 1.0f, 0.0f},
      {1.0f, 1'152'000, 640, 480, 1.0f, 0.0f},         // e above 0.995
      {0.5f, 1'152'000, 1600, 900, 0.447214f, 1e-5f},
      {0.5f, 1'152'000, 8000, 8000, 0.4f, 0.0f},        // floor
      {1.0f, 1'152'000, 0, 0, 1.0f, 0.0f},              // sides of 0 count as 1
      {0.7f, 0, 1600, 900, 0.7f, 0.0f},
      {1.0f, 0, 1600, 900, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Renderer r;
    r.render_scale = c.scale;
    r.pixel_budget = c.budget;
    EXPECT_NEAR(r.effective_render_scale(c.w, c.h), c.effective, c.tolerance)
        << c.scale << " " << c.budget << " " << c.w << "x" << c.h;
  }
}

TEST(RendererSettings, SceneSizesRoundHalfAwayFromZeroAndStayAtLeastOnePixel) {
  EXPECT_EQ(scene_size(1001, 601, 0.5f), (TargetSize{501, 301}));
  EXPECT_EQ(scene_size(1, 1, 0.4f), (TargetSize{1, 1}));
  EXPECT_EQ(scene_size(0, 0, 0.5f), (TargetSize{1, 1}));
  EXPECT_EQ(scene_size(1600, 900, 0.894427f), (TargetSize{1431, 805}));
}

TEST(RendererSettings, WithoutAMapTheChunkFiguresAreZero) {
  Renderer r;
  EXPECT_EQ(r.chunk_stats(), ChunkStats{});
  EXPECT_EQ(r.index_list_bytes(), 0u);
  r.rebind_terrain();  // nothing to rebind
  r.map.emplace();
  r.map->chunks.chunk_count = 4;
  r.map->chunks.index_count = 1000;
  r.map->chunks.draws.resize(3);
  r.map->chunks.triangles_drawn = 5000;
  EXPECT_EQ(r.chunk_stats(), (ChunkStats{3, 4, 5000}));
  EXPECT_EQ(r.index_list_bytes(), 4000u);
}

}  // namespace
}  // namespace wq::render
