// The Budget ground's own helpers, run on Mesa through a probe program made of the
// terrain text and one small fragment entry: the shore texel's Budget coding read back
// as tiles to the coast, and the biome zones blended at their temperature edges.

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "wq_render/renderer.h"
#include "wq_render/shaders.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::render {
namespace {

// Each pixel of a row of 8 writes one probe: 0 and 1 the coast distance (in tiles,
// as a byte) of the water tiles (49, 3) and (50, 3), 2 and 3 the zone colour at the
// edges 0.26 and 0.18 with no moisture and no climate of the map's own, 4 the same
// well inside zone 1, 5 and 6 just below and just above the edge 0.26, inside its band.
// Drawn by one triangle over the row.
constexpr std::string_view PROBE = R"(
#ifdef WQ_ENTRY_vs_probe
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef WQ_ENTRY_fs_probe
layout(location = 0) out vec4 out_colour;
void main() {
  int i = int(gl_FragCoord.x);
  vec3 c = vec3(0.0);
  if (i == 0) c = vec3(abs(budget_coast(ivec2(49, 3)).x) / 255.0);
  if (i == 1) c = vec3(abs(budget_coast(ivec2(50, 3)).x) / 255.0);
  if (i == 2) c = budget_zone_colour(0.26, 0.0, false);
  if (i == 3) c = budget_zone_colour(0.18, 0.0, false);
  if (i == 4) c = budget_zone_colour(0.22, 0.0, false);
  if (i == 5) c = budget_zone_colour(0.255, 0.0, false);
  if (i == 6) c = budget_zone_colour(0.265, 0.0, false);
  out_colour = vec4(c, 1.0);
}
#endif
)";

class BudgetProbe : public test::GpuTest {};

TEST_F(BudgetProbe, CoastDistancesRoundTripAndZonesBlendAtTheirEdges) {
  // Land in columns 0 to 9, water to the east: water tile x lies x - 9 tiles from land.
  constexpr u32 W = 64, H = 8;
  std::vector<u8> bytes(usize{W} * H, 0x20);
  for (u32 y = 0; y < H; ++y)
    for (u32 x = 0; x < 10; ++x) bytes[y * W + x] = 0x80 | 5;
  Renderer r = create_renderer(gpu_, gpu::TextureFormat::Rgba8Unorm);
  r.set_ground_detail(Renderer::GROUND_BUDGET);
  r.upload_map(W, H, bytes);
  ASSERT_TRUE(r.map->shore_budget);
  FrameView view;
  view.camera = fit_camera(W, H);
  const Globals g = r.globals_for(view, view_proj(view.camera, 8, 1).matrix);
  r.queue.write_buffer(r.globals_buffer, 0, {reinterpret_cast<const u8*>(&g), sizeof g});

  const std::string text = std::string(terrain_program()) + std::string(PROBE);
  gpu::ShaderModule module = device().create_shader_module({.label = "budget probe", .source = text});
  gpu::PipelineLayout layout =
      device().create_pipeline_layout({.label = "budget probe", .bind_group_layouts = {r.globals_layout, r.terrain_layout}});
  gpu::RenderPipeline pipeline = device().create_render_pipeline(
      {.label = "budget probe",
       .layout = layout,
       .vertex = {module, "vs_probe", {}},
       .fragment = gpu::FragmentState{module,
                                      "fs_probe",
                                      {{"WQ_BUDGET_FRAGMENT", 1.0}, {"TARGET_SRGB", 0.0}, {"GROUND", 0.0}},
                                      {gpu::ColorTargetState{gpu::TextureFormat::Rgba8Unorm, std::nullopt}}}});
  gpu::Texture target = device().create_texture({.label = "probe",
                                                 .size = {8, 1, 1},
                                                 .format = gpu::TextureFormat::Rgba8Unorm,
                                                 .usage = gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc});
  gpu::CommandEncoder encoder = device().create_command_encoder("probe");
  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "probe",
         .color_attachments = {gpu::RenderPassColorAttachment{
             target.create_view(), std::nullopt, {gpu::LoadOp<gpu::Color>::clear({0, 0, 0, 1})}}}});
    pass.set_pipeline(pipeline);
    pass.set_bind_group(0, r.globals_group);
    pass.set_bind_group(1, r.map->terrain_group);
    pass.draw({0, 3}, {0, 1});
  }
  test::submit(gpu_, encoder);
  const test::Picture p = test::read_texture(gpu_, target);

  // 40 tiles are 80 half tiles, coded 64 + (80 - 64) / 4 = 68 and read back as 80;
  // 41 tiles (82) are coded 69 and read back as 84 half tiles: 42 tiles.
  EXPECT_EQ(p.rgba(0, 0)[0], 40);
  EXPECT_EQ(p.rgba(1, 0)[0], 42);
  // A temperature on an edge takes half of each zone's colour: tundra and cold steppe,
  // then snow and tundra.
  auto byte = [](f64 v) { return static_cast<int>(v * 255.0 + 0.5); };
  const std::array<int, 3> tundra_steppe{byte((0.64 + 0.64) / 2), byte((0.64 + 0.62) / 2), byte((0.54 + 0.48) / 2)};
  const std::array<int, 3> snow_tundra{byte((0.92 + 0.64) / 2), byte((0.94 + 0.64) / 2), byte((0.96 + 0.54) / 2)};
  for (usize c = 0; c < 3; ++c) {
    EXPECT_NEAR(p.rgba(2, 0)[c], tundra_steppe[c], 1) << "channel " << c;
    EXPECT_NEAR(p.rgba(3, 0)[c], snow_tundra[c], 1) << "channel " << c;
  }
  const std::array<int, 3> tundra{byte(0.64), byte(0.64), byte(0.54)};
  for (usize c = 0; c < 3; ++c) EXPECT_EQ(p.rgba(4, 0)[c], tundra[c]) << "inside a zone its own colour";
  // Within the band either side of an edge the two zones blend by the smoothstep across
  // the band, whichever zone the pixel lies in: 0.255 sits in zone 1 near its upper
  // edge, 0.265 in zone 2 near its lower one.
  const std::array<f64, 3> tundra_f{0.64, 0.64, 0.54}, steppe_f{0.64, 0.62, 0.48};
  for (const auto& [x, temp] : {std::pair{5u, 0.255}, std::pair{6u, 0.265}}) {
    const f64 u = (temp - (0.26 - 0.012)) / 0.024, s = u * u * (3 - 2 * u);
    for (usize c = 0; c < 3; ++c)
      EXPECT_NEAR(p.rgba(x, 0)[c], byte(tundra_f[c] + s * (steppe_f[c] - tundra_f[c])), 1)
          << "temperature " << temp << ", channel " << c;
  }
}

}  // namespace
}  // namespace wq::render
