// The world pipelines, multisampling, the render scale with its targets, and the blit.

#include <algorithm>
#include <cmath>

#include "wq_base/numeric.h"
#include "wq_render/renderer.h"
#include "wq_render/shaders.h"

namespace wq::render {

namespace {

using gpu::TextureFormat;
using gpu::TextureUsage;
using gpu::VertexFormat;

gpu::DepthStencilState depth_state(bool write, gpu::CompareFunction compare) {
  return {TextureFormat::Depth32Float, write, compare};
}

const std::vector<gpu::VertexBufferLayout>& instance_buffers() {
  static const std::vector<gpu::VertexBufferLayout> layouts = {
      {40,
       gpu::VertexStepMode::Vertex,
       {{VertexFormat::Float32x3, 0, 0},
        {VertexFormat::Float32x3, 12, 1},
        {VertexFormat::Float32x3, 24, 2},
        {VertexFormat::Float32, 36, 3}}},
      {48,
       gpu::VertexStepMode::Instance,
       {{VertexFormat::Float32x3, 0, 4},
        {VertexFormat::Float32, 12, 5},
        {VertexFormat::Float32x4, 16, 6},
        {VertexFormat::Float32, 32, 7},
        {VertexFormat::Uint32, 36, 8},
        {VertexFormat::Uint32x2, 40, 9}}},
  };
  return layouts;
}

const std::vector<gpu::VertexBufferLayout>& line_buffers() {
  static const std::vector<gpu::VertexBufferLayout> layouts = {
      {28, gpu::VertexStepMode::Vertex, {{VertexFormat::Float32x3, 0, 0}, {VertexFormat::Float32x4, 12, 1}}},
  };
  return layouts;
}

const gpu::BlendState BLEND_ADDITIVE{
    {gpu::BlendFactor::SrcAlpha, gpu::BlendFactor::One, gpu::BlendOperation::Add},
    {gpu::BlendFactor::Zero, gpu::BlendFactor::One, gpu::BlendOperation::Add}};

}  // namespace

void Renderer::prepare_pipelines() {
  if (pipelines) return prepare_blit();
  const gpu::PipelineCache* cache = pipeline_cache ? &*pipeline_cache : nullptr;
  const gpu::ConstantEntry srgb{"TARGET_SRGB", gpu::is_srgb(target_format) ? 1.0 : 0.0};
  auto make = [&](std::string label, const gpu::PipelineLayout& layout, const gpu::ShaderModule& module,
                  std::string vs, std::string fs, std::vector<gpu::ConstantEntry> constants,
                  std::vector<gpu::VertexBufferLayout> buffers, gpu::PrimitiveState primitive,
                  gpu::DepthStencilState depth, std::optional<gpu::BlendState> blend) {
    return device.create_render_pipeline(
        {.label = std::move(label),
         .layout = layout,
         .vertex = {module, std::move(vs), std::move(buffers)},
         .primitive = primitive,
         .depth_stencil = depth,
         .multisample = {.count = sample_count},
         .fragment = gpu::FragmentState{module, std::move(fs), std::move(constants),
                                        {gpu::ColorTargetState{target_format, blend}}},
         .cache = cache});
  };
  const gpu::PrimitiveState list{};
  const gpu::PrimitiveState culled{.cull_mode = gpu::Face::Back};

  Pipelines p;
  gpu::PipelineLayout globals_only =
      device.create_pipeline_layout({.label = "globals only", .bind_group_layouts = {globals_layout}});
  gpu::ShaderModule sky = device.create_shader_module({.label = "sky", .source = std::string(sky_program())});
  // Drawn first, without writing depth: everything else lies in front of it.
  p.sky = make("sky", globals_only, sky, "vs_main", "fs_main", {srgb}, {}, list,
               depth_state(false, gpu::CompareFunction::Always), std::nullopt);

  gpu::ShaderModule terrain =
      device.create_shader_module({.label = "terrain", .source = std::string(terrain_program())});
  gpu::PipelineLayout terrain_layout_all =
      device.create_pipeline_layout({.label = "terrain", .bind_group_layouts = {globals_layout, terrain_layout}});
  const bool budget = ground_level == GROUND_BUDGET;
  p.terrain = make("terrain", terrain_layout_all, terrain, budget ? "vs_budget" : "vs_main",
                   budget ? "fs_budget" : "fs_main", {srgb, {"GROUND", ground_level == GROUND_MOBILE ? 1.0 : 0.0}},
                   {}, {.topology = gpu::PrimitiveTopology::TriangleStrip, .strip_index_format = gpu::IndexFormat::Uint32},
                   depth_state(true, gpu::CompareFunction::Greater), std::nullopt);

  gpu::ShaderModule inst =
      device.create_shader_module({.label = "instances", .source = std::string(instances_program())});
  gpu::PipelineLayout instances_layout =
      device.create_pipeline_layout({.label = "instances", .bind_group_layouts = {globals_layout, terrain_layout}});
  p.instances_opaque = make("instances opaque", instances_layout, inst, "vs_main", "fs_main", {srgb},
                            instance_buffers(), culled, depth_state(true, gpu::CompareFunction::Greater),
                            gpu::BLEND_ALPHA_BLENDING);
  p.instances_translucent = make("instances translucent", instances_layout, inst, "vs_main", "fs_main", {srgb},
                                 instance_buffers(), culled, depth_state(false, gpu::CompareFunction::Greater),
                                 gpu::BLEND_ALPHA_BLENDING);
  p.instances_glow = make("instances glow", instances_layout, inst, "vs_main", "fs_main", {srgb}, instance_buffers(),
                          culled, depth_state(false, gpu::CompareFunction::Greater), BLEND_ADDITIVE);

  gpu::ShaderModule lines_module =
      device.create_shader_module({.label = "lines", .source = std::string(lines_program())});
  p.lines = make("lines", globals_only, lines_module, "vs_main", "fs_main", {srgb}, line_buffers(),
                 {.topology = gpu::PrimitiveTopology::LineList}, depth_state(false, gpu::CompareFunction::Greater),
                 gpu::BLEND_ALPHA_BLENDING);
  pipelines = std::move(p);
  prepare_blit();
}

void Renderer::prepare_blit() {
  if ((render_scale < 1.0f || pixel_budget != 0) && !blit)
    blit = blit_scene(device, target_format, pipeline_cache, one_tap_blit);
}

bool Renderer::set_antialias(const gpu::Adapter& adapter, bool on) {
  auto offers_4x = [&](TextureFormat f) {
    std::vector<u32> counts = adapter.texture_format_sample_counts(f);
    return std::find(counts.begin(), counts.end(), 4u) != counts.end();
  };
  const u32 wanted = on && offers_4x(target_format) && offers_4x(TextureFormat::Depth32Float) ? 4 : 1;
  if (wanted != sample_count) {
    sample_count = wanted;
    pipelines.reset();
    msaa.reset();
  }
  return sample_count > 1;
}

f32 Renderer::set_render_scale(f32 value) {
  const f32 stored = !std::isfinite(value) || value >= 0.995f ? 1.0f : std::max(value, 0.4f);
  if (stored != render_scale) {
    render_scale = stored;
    scene.reset();
    msaa.reset();
  }
  return render_scale;
}

f32 Renderer::effective_render_scale(u32 w, u32 h) const {
  const f32 s = render_scale;
  if (pixel_budget == 0 || !std::isfinite(s)) return !std::isfinite(s) || s >= 0.995f ? 1.0f : std::max(s, 0.4f);
  const f64 pixels = static_cast<f64>(std::max(h, 1u)) * static_cast<f64>(std::max(w, 1u));
  const f64 e = f64{s} * std::sqrt(static_cast<f64>(pixel_budget) / pixels);
  if (!std::isfinite(e) || e >= 0.995) return 1.0f;
  return static_cast<f32>(std::max(e, 0.4));
}

void Renderer::set_one_tap_blit(bool on) {
  if (on == one_tap_blit) return;
  one_tap_blit = on;
  blit.reset();
  scene.reset();
}

void Renderer::drop_scaled_targets() {
  msaa.reset();
  scene.reset();
}

TargetSize scene_size(u32 w, u32 h, f32 s) {
  auto side = [s](u32 n) {
    const u32 full = std::max(n, 1u);
    return std::clamp(sat_cast<u32>(std::round(static_cast<f64>(n) * f64{s})), 1u, full);
  };
  return {side(w), side(h)};
}

Blit blit_scene(const gpu::Device& device, TextureFormat format, const std::optional<gpu::PipelineCache>& cache,
                bool one_tap) {
  Blit b;
  b.layout = device.create_bind_group_layout(
      {.label = "blit layout",
       .entries = {{0, gpu::ShaderStage::Fragment, gpu::TextureBindingLayout{gpu::TextureSampleType::Float}},
                   {1, gpu::ShaderStage::Fragment, gpu::SamplerBindingLayout{gpu::SamplerBindingType::Filtering}}}});
  b.sampler = device.create_sampler({.label = "blit",
                                     .mag_filter = gpu::FilterMode::Linear,
                                     .min_filter = gpu::FilterMode::Linear,
                                     .mipmap_filter = gpu::FilterMode::Nearest,
                                     .lod_min_clamp = 0.0f,
                                     .lod_max_clamp = 32.0f});
  gpu::ShaderModule module = device.create_shader_module({.label = "blit", .source = std::string(blit_program())});
  b.pipeline = device.create_render_pipeline(
      {.label = "blit",
       .layout = device.create_pipeline_layout({.label = "blit", .bind_group_layouts = {b.layout}}),
       .vertex = {module, "vs_main", {}},
       .fragment = gpu::FragmentState{module, one_tap ? "fs_one_tap" : "fs_main", {}, {gpu::ColorTargetState{format}}},
       .cache = cache ? &*cache : nullptr});
  return b;
}

SceneTarget make_scene_target(const Blit& blit, const gpu::Device& device, TextureFormat format, u32 sw, u32 sh,
                              u32 w, u32 h) {
  SceneTarget t;
  t.scaled_width = std::max(sw, 1u);
  t.scaled_height = std::max(sh, 1u);
  t.full_width = w;
  t.full_height = h;
  t.color = device.create_texture({.label = "scene",
                                   .size = {t.scaled_width, t.scaled_height, 1},
                                   .format = format,
                                   .usage = TextureUsage::TextureBinding | TextureUsage::RenderAttachment});
  t.color_view = t.color.create_view();
  t.blit_group = device.create_bind_group(
      {.label = "blit", .layout = blit.layout, .entries = {{0, t.color_view}, {1, blit.sampler}}});
  t.depth = device.create_texture({.label = "depth",
                                   .size = {t.scaled_width, t.scaled_height, 1},
                                   .format = TextureFormat::Depth32Float,
                                   .usage = TextureUsage::RenderAttachment});
  t.depth_view = t.depth.create_view();
  return t;
}

MsaaTarget make_msaa_target(const gpu::Device& device, TextureFormat format, u32 sw, u32 sh, u32 samples) {
  MsaaTarget t;
  t.width = std::max(sw, 1u);
  t.height = std::max(sh, 1u);
  t.samples = samples;
  t.format = format;
  t.color = device.create_texture({.label = "msaa color",
                                   .size = {t.width, t.height, 1},
                                   .sample_count = samples,
                                   .format = format,
                                   .usage = TextureUsage::RenderAttachment});
  t.color_view = t.color.create_view();
  t.depth = device.create_texture({.label = "depth",
                                   .size = {t.width, t.height, 1},
                                   .sample_count = samples,
                                   .format = TextureFormat::Depth32Float,
                                   .usage = TextureUsage::RenderAttachment});
  t.depth_view = t.depth.create_view();
  return t;
}

DepthTarget depth_target(const GpuHandles& gpu, u32 w, u32 h, u32 samples) {
  DepthTarget t;
  t.texture = gpu.device.create_texture({.label = "depth",
                                         .size = {std::max(w, 1u), std::max(h, 1u), 1},
                                         .sample_count = samples,
                                         .format = TextureFormat::Depth32Float,
                                         .usage = TextureUsage::RenderAttachment});
  t.view = t.texture.create_view();
  return t;
}

}  // namespace wq::render
