// The drawing half of the GPU layer on real GL: shader modules with entry points and
// override constants, the fixed binding plan, pipelines and their state, passes with
// viewport and scissor, indexed and instanced draws, the stand-in for the first
// instance, sRGB per pipeline, multisampling, buffer-to-texture copies, pipelines used
// from a second context, and the misuse that stops the program.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/gpu.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::render {
namespace {

using gpu::BufferUsage;
using gpu::TextureFormat;
using gpu::TextureUsage;
using test::GpuTest;
using test::Picture;
using test::read_texture;

template <class T>
std::span<const u8> bytes_of(const std::vector<T>& v) {
  return {reinterpret_cast<const u8*>(v.data()), v.size() * sizeof(T)};
}

gpu::Texture make_target(const gpu::Device& device, u32 w, u32 h, TextureFormat format, u32 samples = 1) {
  gpu::TextureUsages usage = TextureUsage::RenderAttachment;
  if (samples == 1) usage = usage | TextureUsage::CopySrc;
  return device.create_texture(
      {.label = "target", .size = {w, h, 1}, .sample_count = samples, .format = format, .usage = usage});
}

gpu::RenderPassDescriptor clear_pass(const gpu::Texture& target, gpu::Color colour = {0, 0, 0, 0},
                                     std::optional<gpu::TextureView> resolve = std::nullopt) {
  return {.label = "test pass",
          .color_attachments = {gpu::RenderPassColorAttachment{target.create_view(), std::move(resolve),
                                                               {gpu::LoadOp<gpu::Color>::clear(colour)}}}};
}

// A program that fills what it draws with a uniform colour; positions come in clip space.
constexpr const char* FILL_PROGRAM = R"(#version 450
layout(std140, binding = 0) uniform Fill { vec4 colour; } fill;
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 pos;
void main() { gl_Position = vec4(pos, 0.0, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(location = 0) out vec4 out_colour;
void main() { out_colour = fill.colour; }
#endif
)";

struct Fill {
  gpu::BindGroupLayout layout;
  gpu::PipelineLayout pipeline_layout;
  gpu::ShaderModule module;

  explicit Fill(const gpu::Device& device) {
    layout = device.create_bind_group_layout(
        {.label = "fill", .entries = {{0, gpu::ShaderStage::Fragment, gpu::BufferBindingLayout{}}}});
    pipeline_layout = device.create_pipeline_layout({.label = "fill", .bind_group_layouts = {layout}});
    module = device.create_shader_module({.label = "fill", .source = FILL_PROGRAM});
  }

  gpu::RenderPipeline pipeline(const gpu::Device& device, TextureFormat format,
                               std::optional<gpu::BlendState> blend = std::nullopt, u32 samples = 1,
                               std::optional<gpu::DepthStencilState> depth = std::nullopt) const {
    return device.create_render_pipeline(
        {.label = "fill",
         .layout = pipeline_layout,
         .vertex = {module, "vs_main", {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
         .depth_stencil = depth,
         .multisample = {.count = samples},
         .fragment = gpu::FragmentState{module, "fs_main", {}, {gpu::ColorTargetState{format, blend}}}});
  }

  gpu::BindGroup colour(const GpuHandles& g, std::array<f32, 4> c) const {
    gpu::Buffer b = g.device.create_buffer_init("fill colour", BufferUsage::Uniform,
                                               {reinterpret_cast<const u8*>(c.data()), sizeof c});
    return g.device.create_bind_group({.label = "fill", .layout = layout, .entries = {{0, gpu::BufferBinding{b}}}});
  }
};

gpu::Buffer vertices(const GpuHandles& g, const std::vector<f32>& xy) {
  return g.device.create_buffer_init("vertices", BufferUsage::Vertex, bytes_of(xy));
}

// Clip-space quad corners (two triangles).
std::vector<f32> quad(f32 x0, f32 y0, f32 x1, f32 y1) { return {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}; }

// ---------------------------------------------------------------------------------

TEST_F(GpuTest, ADrawFillsWhatItCoversWithTheTopRowFirstOnReadback) {
  Fill fill(device());
  gpu::Texture target = make_target(device(), 8, 8, TextureFormat::Rgba8Unorm);
  gpu::Buffer vb = vertices(gpu_, quad(-1, 0, 1, 1));  // the upper half of clip space
  gpu::CommandEncoder encoder = device().create_command_encoder();
  {
    gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
    pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8Unorm));
    pass.set_bind_group(0, fill.colour(gpu_, {1.0f, 0.5f, 0.0f, 1.0f}));
    pass.set_vertex_buffer(0, vb);
    pass.draw({0, 6}, {0, 1});
  }
  test::submit(gpu_, encoder);
  Picture p = read_texture(gpu_, target);
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) {
      std::array<u8, 4> want = y < 4 ? std::array<u8, 4>{255, 128, 0, 255} : std::array<u8, 4>{0, 0, 0, 0};
      ASSERT_EQ(p.rgba(x, y), want) << x << "," << y;
    }
}

TEST_F(GpuTest, OverrideConstantsReachTheFragmentStageAsDefines) {
  const char* program = R"(#version 450
#ifndef LEVEL
#define LEVEL 1
#endif
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 pos;
void main() { gl_Position = vec4(pos, 0.0, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(location = 0) out vec4 out_colour;
void main() { out_colour = vec4(float(LEVEL) / 4.0, 0.0, 0.0, 1.0); }
#endif
)";
  gpu::ShaderModule module = device().create_shader_module({.label = "levels", .source = program});
  gpu::PipelineLayout layout = device().create_pipeline_layout({.label = "empty"});
  gpu::Buffer vb = vertices(gpu_, quad(-1, -1, 1, 1));
  struct Case {
    std::vector<gpu::ConstantEntry> constants;
    std::array<u8, 4> colour;
  };
  const Case cases[] = {
      {{}, {64, 0, 0, 255}},  // the text's default
      {{{"LEVEL", 2.0}}, {128, 0, 0, 255}},
      {{{"LEVEL", 0.5}}, {32, 0, 0, 255}},
      {{{"LEVEL", 3.0}}, {191, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    gpu::RenderPipeline p = device().create_render_pipeline(
        {.label = "levels",
         .layout = layout,
         .vertex = {module, "vs_main", {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
         .fragment = gpu::FragmentState{module, "fs_main", c.constants, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
    gpu::Texture target = make_target(device(), 2, 2, TextureFormat::Rgba8Unorm);
    gpu::CommandEncoder encoder = device().create_command_encoder();
    {
      gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
      pass.set_pipeline(p);
      pass.set_vertex_buffer(0, vb);
      pass.draw({0, 6}, {0, 1});
    }
    test::submit(gpu_, encoder);
    Picture pic = read_texture(gpu_, target);
    EXPECT_THAT(pic.rgba(1, 1), ::testing::ElementsAreArray(c.colour)) << c.constants.size();
  }
  // Equal stages and constants share one program.
  auto make = [&](double level) {
    return device().create_render_pipeline(
        {.label = "again",
         .layout = layout,
         .vertex = {module, "vs_main", {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
         .fragment = gpu::FragmentState{module, "fs_main", {{"LEVEL", level}}, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
  };
  EXPECT_EQ(make(2.0).gl_program(), make(2.0).gl_program());
  EXPECT_NE(make(2.0).gl_program(), make(3.0).gl_program());
}

TEST(ShaderVariantSource, PutsTheEntryAndConstantsAfterTheVersionLine) {
  const std::string text = "#version 450\nvoid f();\n";
  const gpu::ConstantEntry constants[] = {{"TARGET_SRGB", 1.0}, {"GROUND", 0.0}, {"SCALE", 0.25}};
  EXPECT_EQ(gpu::shader_variant_source(text, "fs_main", constants),
            "#version 450\n#define WQ_ENTRY_fs_main\n#define TARGET_SRGB 1\n#define GROUND 0\n#define SCALE 0.25\n"
            "#line 2\nvoid f();\n");
  EXPECT_EQ(gpu::shader_variant_source("#version 450", "vs_main", {}), "#version 450\n#define WQ_ENTRY_vs_main\n#line 2\n");
}

// Instance attributes start at the draw's first instance (GL's base instance), and
// `wq_first_instance` gives programs the same first instance that gl_InstanceID lacks.
TEST_F(GpuTest, InstancedDrawsSeeTheirFirstInstanceAndIntegerAttributes) {
  const char* program = R"(#version 450
uniform uint wq_first_instance;
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 pos;
layout(location = 1) in uint tag;
layout(location = 0) flat out uvec2 v_data;
void main() {
  uint instance = uint(gl_InstanceID) + wq_first_instance;
  // One pixel column per instance of an 8-pixel-wide target.
  gl_Position = vec4(pos.x * 0.125 - 1.0 + 0.25 * float(instance) + 0.125, pos.y, 0.0, 1.0);
  v_data = uvec2(instance, tag);
}
#endif
#ifdef WQ_ENTRY_fs_main
layout(location = 0) flat in uvec2 v_data;
layout(location = 0) out vec4 out_colour;
void main() { out_colour = vec4(float(v_data.x) * 10.0, float(v_data.y), 0.0, 255.0) / 255.0; }
#endif
)";
  gpu::ShaderModule module = device().create_shader_module({.label = "instances", .source = program});
  gpu::RenderPipeline p = device().create_render_pipeline(
      {.label = "instances",
       .layout = device().create_pipeline_layout({.label = "empty"}),
       .vertex = {module,
                  "vs_main",
                  {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}},
                   {4, gpu::VertexStepMode::Instance, {{gpu::VertexFormat::Uint32, 0, 1}}}}},
       .fragment = gpu::FragmentState{module, "fs_main", {}, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
  gpu::Buffer vb = vertices(gpu_, quad(-1, -1, 1, 1));
  std::vector<u32> tags{100, 101, 102, 103, 104, 105, 106, 107};
  gpu::Buffer ib = device().create_buffer_init("tags", BufferUsage::Vertex, bytes_of(tags));
  std::vector<u16> indices{0, 1, 2, 3, 4, 5};
  gpu::Buffer index = device().create_buffer_init("indices", BufferUsage::Index, bytes_of(indices));
  gpu::Texture target = make_target(device(), 8, 1, TextureFormat::Rgba8Unorm);
  gpu::CommandEncoder encoder = device().create_command_encoder();
  {
    gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
    pass.set_pipeline(p);
    pass.set_vertex_buffer(0, vb);
    pass.set_vertex_buffer(1, ib);
    pass.draw({0, 6}, {1, 3});  // instances 1 and 2
    pass.set_index_buffer(index, gpu::IndexFormat::Uint16);
    pass.draw_indexed({0, 6}, 0, {5, 7});  // instances 5 and 6
  }
  test::submit(gpu_, encoder);
  Picture pic = read_texture(gpu_, target);
  for (u32 x = 0; x < 8; ++x) {
    bool drawn = x == 1 || x == 2 || x == 5 || x == 6;
    std::array<u8, 4> want = drawn ? std::array<u8, 4>{static_cast<u8>(10 * x), static_cast<u8>(100 + x), 0, 255}
                                   : std::array<u8, 4>{0, 0, 0, 0};
    EXPECT_EQ(pic.rgba(x, 0), want) << "column " << x;
  }
}

// What the GUI renderer needs: premultiplied blending, a plain-format pipeline that
// writes display values raw into an sRGB attachment next to one that encodes, a scissor
// per draw given from the top-left corner, 16-bit indices with a base vertex, and a
// texture written again between frames.
TEST_F(GpuTest, GuiDrawsBlendPremultipliedScissoredAndRawIntoAnSrgbTarget) {
  const char* program = R"(#version 450
layout(std140, binding = 0) uniform Locals { vec2 screen_size; vec2 _pad; } locals;
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 0) out vec2 v_uv;
layout(location = 1) out vec4 v_colour;
void main() {
  gl_Position = vec4(2.0 * a_pos.x / locals.screen_size.x - 1.0, 1.0 - 2.0 * a_pos.y / locals.screen_size.y, 0.0, 1.0);
  v_uv = a_uv;
  v_colour = a_colour;
}
#endif
#ifdef WQ_ENTRY_fs_main
layout(binding = 0) uniform sampler2D u_texture;
layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_colour;
layout(location = 0) out vec4 out_colour;
void main() { out_colour = v_colour * texture(u_texture, v_uv); }
#endif
)";
  struct Vertex {
    f32 x, y, u, v;
    u32 rgba;
  };
  static_assert(sizeof(Vertex) == 20);
  gpu::BindGroupLayout layout = device().create_bind_group_layout(
      {.label = "gui",
       .entries = {{0, gpu::ShaderStage::Vertex, gpu::BufferBindingLayout{}},
                   {1, gpu::ShaderStage::Fragment, gpu::TextureBindingLayout{}},
                   {2, gpu::ShaderStage::Fragment, gpu::SamplerBindingLayout{}}}});
  gpu::ShaderModule module = device().create_shader_module({.label = "gui", .source = program});
  gpu::RenderPipeline gui = device().create_render_pipeline(
      {.label = "gui",
       .layout = device().create_pipeline_layout({.label = "gui", .bind_group_layouts = {layout}}),
       .vertex = {module,
                  "vs_main",
                  {{20,
                    gpu::VertexStepMode::Vertex,
                    {{gpu::VertexFormat::Float32x2, 0, 0},
                     {gpu::VertexFormat::Float32x2, 8, 1},
                     {gpu::VertexFormat::Unorm8x4, 16, 2}}}}},
       .fragment = gpu::FragmentState{module,
                                      "fs_main",
                                      {},
                                      {gpu::ColorTargetState{TextureFormat::Rgba8Unorm, gpu::BLEND_PREMULTIPLIED_ALPHA}}}});
  Fill fill(device());
  gpu::RenderPipeline encoded = fill.pipeline(device(), TextureFormat::Rgba8UnormSrgb);

  const f32 screen[4] = {16, 16, 0, 0};
  gpu::Buffer locals = device().create_buffer_init("locals", BufferUsage::Uniform, {reinterpret_cast<const u8*>(screen), sizeof screen});
  gpu::Texture font = device().create_texture({.label = "font",
                                               .size = {1, 1, 1},
                                               .format = TextureFormat::Rgba8Unorm,
                                               .usage = TextureUsage::TextureBinding | TextureUsage::CopyDst});
  gpu::Sampler sampler = device().create_sampler({.label = "gui"});
  gpu::BindGroup group = device().create_bind_group({.label = "gui",
                                                     .layout = layout,
                                                     .entries = {{0, gpu::BufferBinding{locals}},
                                                                 {1, font.create_view()},
                                                                 {2, sampler}}});
  // Two whole-screen quads: half-strength premultiplied red, then green.
  const u32 red = 0x8000'0080u;    // (128, 0, 0, 128)
  const u32 green = 0xFF00'FF00u;  // (0, 255, 0, 255)
  std::vector<Vertex> verts = {{0, 0, 0, 0, red},   {16, 0, 1, 0, red},   {16, 16, 1, 1, red},   {0, 16, 0, 1, red},
                               {0, 0, 0, 0, green}, {16, 0, 1, 0, green}, {16, 16, 1, 1, green}, {0, 16, 0, 1, green}};
  std::vector<u16> indices = {0, 1, 2, 0, 2, 3};
  gpu::Buffer vb = device().create_buffer_init("gui vertices", BufferUsage::Vertex, bytes_of(verts));
  gpu::Buffer ib = device().create_buffer_init("gui indices", BufferUsage::Index, bytes_of(indices));
  gpu::Buffer full = vertices(gpu_, quad(-1, -1, 1, 1));
  gpu::BindGroup grey = fill.colour(gpu_, {0.5f, 0.5f, 0.5f, 1.0f});

  gpu::Texture target = make_target(device(), 16, 16, TextureFormat::Rgba8UnormSrgb);
  auto frame = [&](std::array<u8, 4> texel) {
#if defined(__SANITIZE_ADDRESS__)
    // The software driver compiles these draws when the picture is read back and
    // keeps two small blocks of that code past the end of the context.
    __lsan::ScopedDisabler driver_leak;
#endif
    queue().write_texture({.texture = font}, texel, {}, {1, 1, 1});
    gpu::CommandEncoder encoder = device().create_command_encoder();
    {
      gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
      // An encoding draw first: display 0.5 stored as sRGB 0.5 (188) where the GUI
      // leaves the picture alone.
      pass.set_pipeline(encoded);
      pass.set_bind_group(0, grey);
      pass.set_vertex_buffer(0, full);
      pass.draw({0, 6}, {0, 1});
      pass.set_pipeline(gui);
      pass.set_bind_group(0, group);
      pass.set_vertex_buffer(0, vb);
      pass.set_index_buffer(ib, gpu::IndexFormat::Uint16);
      pass.set_scissor_rect(0, 0, 8, 4);  // the top-left corner
      pass.draw_indexed({0, 6}, 0, {0, 1});
      pass.set_scissor_rect(8, 12, 8, 4);  // the bottom-right corner
      pass.draw_indexed({0, 6}, 4, {0, 1});
    }
    test::submit(gpu_, encoder);
    return read_texture(gpu_, target);
  };

  Picture first = frame({255, 255, 255, 255});
  save_picture(first, test::picture_dir("gpu") / "gui_capabilities.png");
  // Untouched by the GUI: the encoded grey.
  EXPECT_NEAR(first.rgba(12, 2)[0], 188, 1);
  EXPECT_NEAR(first.rgba(2, 10)[1], 188, 1);
  // Red over the stored 188, blended as stored numbers: 128 + 188 × (1 − 128/255).
  auto tl = first.rgba(3, 1);
  EXPECT_NEAR(tl[0], 128 + 188 * (1 - 128.0 / 255), 1.5);
  EXPECT_NEAR(tl[1], 188 * (1 - 128.0 / 255), 1.5);
  // The second quad came from vertices 4..7 through the base vertex.
  EXPECT_THAT(first.rgba(12, 14), ::testing::ElementsAre(0, 255, 0, 255));
  EXPECT_NEAR(first.rgba(7, 3)[0], tl[0], 0);
  EXPECT_NEAR(first.rgba(8, 3)[0], 188, 1);  // just right of the first scissor

  // The texture written again before the next frame: green now takes half its texel.
  Picture second = frame({255, 128, 255, 255});
  EXPECT_NEAR(second.rgba(12, 14)[1], 128, 1);
}

TEST_F(GpuTest, IntegerTexturesAreReadWithoutASamplerAndSamplersServeTheTextureBelowThem) {
  const char* program = R"(#version 450
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 pos;
void main() { gl_Position = vec4(pos, 0.0, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(binding = 0) uniform usampler2D codes;
layout(binding = 1) uniform sampler2D ramp;
layout(location = 0) out vec4 out_colour;
void main() {
  out_colour = vec4(float(texelFetch(codes, ivec2(1, 0), 0).r) / 255.0, texture(ramp, vec2(0.3, 0.5)).g,
                    texture(ramp, vec2(0.7, 0.5)).g, 1.0);
}
#endif
)";
  gpu::BindGroupLayout layout = device().create_bind_group_layout(
      {.label = "textures",
       .entries = {{0, gpu::ShaderStage::Fragment, gpu::TextureBindingLayout{gpu::TextureSampleType::Uint}},
                   {1, gpu::ShaderStage::Fragment, gpu::TextureBindingLayout{}},
                   {2, gpu::ShaderStage::Fragment, gpu::SamplerBindingLayout{}}}});
  gpu::ShaderModule module = device().create_shader_module({.label = "textures", .source = program});
  gpu::RenderPipeline p = device().create_render_pipeline(
      {.label = "textures",
       .layout = device().create_pipeline_layout({.label = "textures", .bind_group_layouts = {layout}}),
       .vertex = {module, "vs_main", {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
       .fragment = gpu::FragmentState{module, "fs_main", {}, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
  gpu::Texture codes = device().create_texture({.label = "codes",
                                                .size = {2, 1, 1},
                                                .format = TextureFormat::R8Uint,
                                                .usage = TextureUsage::TextureBinding | TextureUsage::CopyDst});
  const u8 code_bytes[2] = {7, 99};
  queue().write_texture({.texture = codes}, code_bytes, {}, {2, 1, 1});
  gpu::Texture ramp = device().create_texture({.label = "ramp",
                                               .size = {2, 1, 1},
                                               .format = TextureFormat::Rgba8Unorm,
                                               .usage = TextureUsage::TextureBinding | TextureUsage::CopyDst});
  const u8 ramp_bytes[8] = {0, 0, 0, 255, 0, 255, 0, 255};
  queue().write_texture({.texture = ramp}, ramp_bytes, {}, {2, 1, 1});
  gpu::Buffer vb = vertices(gpu_, quad(-1, -1, 1, 1));
  struct Case {
    gpu::FilterMode filter;
    u8 at_03, at_07;
  };
  for (Case c : {Case{gpu::FilterMode::Nearest, 0, 255}, Case{gpu::FilterMode::Linear, 26, 230}}) {
    gpu::Sampler sampler = device().create_sampler({.label = "ramp", .mag_filter = c.filter, .min_filter = c.filter});
    gpu::BindGroup group = device().create_bind_group(
        {.label = "textures", .layout = layout, .entries = {{0, codes.create_view()}, {1, ramp.create_view()}, {2, sampler}}});
    gpu::Texture target = make_target(device(), 1, 1, TextureFormat::Rgba8Unorm);
    gpu::CommandEncoder encoder = device().create_command_encoder();
    {
      gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
      pass.set_pipeline(p);
      pass.set_bind_group(0, group);
      pass.set_vertex_buffer(0, vb);
      pass.draw({0, 6}, {0, 1});
    }
    test::submit(gpu_, encoder);
    auto px = read_texture(gpu_, target).rgba(0, 0);
    EXPECT_EQ(px[0], 99);
    EXPECT_NEAR(px[1], c.at_03, 1);
    EXPECT_NEAR(px[2], c.at_07, 1);
  }
}

// Reverse depth: cleared to 0, the nearer fragment has the greater depth.
TEST_F(GpuTest, DepthTestsKeepTheGreaterDepth) {
  const char* program = R"(#version 450
layout(std140, binding = 0) uniform Fill { vec4 colour; } fill;
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec3 pos;
void main() { gl_Position = vec4(pos, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(location = 0) out vec4 out_colour;
void main() { out_colour = fill.colour; }
#endif
)";
  Fill fill(device());
  gpu::ShaderModule module = device().create_shader_module({.label = "depth", .source = program});
  gpu::RenderPipeline p = device().create_render_pipeline(
      {.label = "depth",
       .layout = fill.pipeline_layout,
       .vertex = {module, "vs_main", {{12, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x3, 0, 0}}}}},
       .depth_stencil = gpu::DepthStencilState{TextureFormat::Depth32Float, true, gpu::CompareFunction::Greater},
       .fragment = gpu::FragmentState{module, "fs_main", {}, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
  auto at_depth = [&](f32 z) {
    std::vector<f32> v;
    std::vector<f32> q = quad(-1, -1, 1, 1);
    for (usize i = 0; i < q.size(); i += 2) v.insert(v.end(), {q[i], q[i + 1], z});
    return device().create_buffer_init("quad", BufferUsage::Vertex, bytes_of(v));
  };
  gpu::Texture target = make_target(device(), 2, 2, TextureFormat::Rgba8Unorm);
  gpu::Texture depth = device().create_texture(
      {.label = "depth", .size = {2, 2, 1}, .format = TextureFormat::Depth32Float, .usage = TextureUsage::RenderAttachment});
  gpu::RenderPassDescriptor desc = clear_pass(target);
  desc.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
      depth.create_view(), gpu::Operations<f32>{gpu::LoadOp<f32>::clear(0.0f), gpu::StoreOp::Discard}};
  gpu::CommandEncoder encoder = device().create_command_encoder();
  {
    gpu::RenderPass pass = encoder.begin_render_pass(desc);
    pass.set_pipeline(p);
    const std::pair<f32, std::array<f32, 4>> quads[] = {
        {0.3f, {1, 0, 0, 1}}, {0.6f, {0, 1, 0, 1}}, {0.4f, {0, 0, 1, 1}}};
    for (const auto& [z, colour] : quads) {
      pass.set_bind_group(0, fill.colour(gpu_, colour));
      pass.set_vertex_buffer(0, at_depth(z));
      pass.draw({0, 6}, {0, 1});
    }
  }
  test::submit(gpu_, encoder);
  EXPECT_THAT(read_texture(gpu_, target).rgba(0, 0), ::testing::ElementsAre(0, 255, 0, 255));
}

TEST_F(GpuTest, AMultisampledDrawResolvesWithPartlyCoveredEdgePixels) {
  Fill fill(device());
  gpu::Texture msaa = make_target(device(), 16, 16, TextureFormat::Rgba8Unorm, 4);
  gpu::Texture resolved = make_target(device(), 16, 16, TextureFormat::Rgba8Unorm);
  gpu::Buffer vb = vertices(gpu_, {-1, -1, 1, -1, -1, 1});  // the lower-left half, cut along the diagonal
  gpu::CommandEncoder encoder = device().create_command_encoder();
  {
    gpu::RenderPassDescriptor desc = clear_pass(msaa, {0, 0, 0, 1}, resolved.create_view());
    desc.color_attachments[0]->ops.store = gpu::StoreOp::Discard;
    gpu::RenderPass pass = encoder.begin_render_pass(desc);
    pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8Unorm, std::nullopt, 4));
    pass.set_bind_group(0, fill.colour(gpu_, {1, 1, 1, 1}));
    pass.set_vertex_buffer(0, vb);
    pass.draw({0, 3}, {0, 1});
  }
  test::submit(gpu_, encoder);
  Picture p = read_texture(gpu_, resolved);
  u32 partial = 0;
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) {
      u8 v = p.rgba(x, y)[0];
      if (x > y + 1) {
        EXPECT_EQ(v, 0) << x << "," << y;  // above the diagonal (top right)
      } else if (x + 1 < y) {
        EXPECT_EQ(v, 255) << x << "," << y;  // below it
      }
      if (v != 0 && v != 255) ++partial;
    }
  EXPECT_GT(partial, 0u);
}

TEST_F(GpuTest, BufferToTextureCopiesPlaceRowsTopFirst) {
  for (TextureUsage extra : {TextureUsage::TextureBinding, TextureUsage::RenderAttachment}) {
    gpu::Texture t = device().create_texture({.label = "copied",
                                              .size = {5, 4, 1},
                                              .format = TextureFormat::R16Uint,
                                              .usage = TextureUsage::CopyDst | TextureUsage::CopySrc | extra});
    std::vector<u8> staged(512 + 256 * 2, 0);
    for (u32 r = 0; r < 3; ++r)
      for (u32 i = 0; i < 6; ++i) staged[256 + r * 256 + i] = static_cast<u8>(10 * r + i + 1);
    gpu::Buffer b = device().create_buffer_init("staged", BufferUsage::CopySrc, staged);
    gpu::CommandEncoder encoder = device().create_command_encoder();
    encoder.copy_buffer_to_texture({.buffer = b, .layout = {.offset = 256, .bytes_per_row = 256}},
                                   {.texture = t, .origin = {1, 1, 0}}, {3, 3, 1});
    test::submit(gpu_, encoder);
    Picture p = read_texture(gpu_, t);
    for (u32 y = 0; y < 4; ++y)
      for (u32 x = 0; x < 5; ++x) {
        const u8* px = p.at(x, y);
        bool inside = x >= 1 && x <= 3 && y >= 1;
        u8 want0 = inside ? static_cast<u8>(10 * (y - 1) + 2 * (x - 1) + 1) : 0;
        EXPECT_EQ(px[0], want0) << x << "," << y << (extra == TextureUsage::RenderAttachment ? " bottom-up" : "");
      }
  }
}

// Vertex arrays and framebuffers belong to one context: a pipeline made on the main
// context draws from another thread's shared context too.
TEST_F(GpuTest, APipelineDrawsFromASharedContextOnAnotherThread) {
  Fill fill(device());
  gpu::RenderPipeline p = fill.pipeline(device(), TextureFormat::Rgba8Unorm);
  gpu::BindGroup blue = fill.colour(gpu_, {0, 0, 1, 1});
  gpu::Buffer vb = vertices(gpu_, quad(-1, -1, 1, 1));
  gpu::Texture target = make_target(device(), 4, 4, TextureFormat::Rgba8Unorm);
  auto draw = [&](std::array<f32, 4> clear) {
    gpu::CommandEncoder encoder = device().create_command_encoder();
    {
      gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target, {clear[0], clear[1], clear[2], clear[3]}));
      pass.set_pipeline(p);
      pass.set_bind_group(0, blue);
      pass.set_vertex_buffer(0, vb);
      pass.draw({0, 6}, {0, 1});
    }
    test::submit(gpu_, encoder);
  };
  draw({1, 0, 0, 1});  // the main context makes its vertex array and framebuffer first
  glFinish();
  auto shared = context_->create_shared_context();
  ASSERT_TRUE(shared) << shared.error().chained();
  std::thread worker([&] {
    {
#if defined(__SANITIZE_ADDRESS__)
      __lsan::ScopedDisabler sdl_thread_state;  // SDL's per-thread block, as in gpu_test.cpp
#endif
      ASSERT_TRUE((*shared)->make_current());
    }
    device().prepare_current_context();
    draw({0, 1, 0, 1});
    glFinish();
    SDL_GL_MakeCurrent(nullptr, nullptr);
  });
  worker.join();
  EXPECT_THAT(read_texture(gpu_, target).rgba(1, 1), ::testing::ElementsAre(0, 0, 255, 255));
}

// ---------------------------------------------------------------------------------
// Misuse

class GpuPipelineDeathTest : public GpuTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GpuTest::SetUp();
  }
};

TEST_F(GpuPipelineDeathTest, ProgramsThatDoNotFitTheirLayoutOrBuffersStopTheProgram) {
  Fill fill(device());
  auto pipeline = [&](const char* source, gpu::PipelineLayout layout, gpu::VertexFormat format) {
    gpu::ShaderModule m = device().create_shader_module({.label = "bad", .source = source});
    return device().create_render_pipeline(
        {.label = "bad",
         .layout = layout,
         .vertex = {m, "vs_main", {{16, gpu::VertexStepMode::Vertex, {{format, 0, 0}}}}},
         .fragment = gpu::FragmentState{m, "fs_main", {}, {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}});
  };
  gpu::PipelineLayout empty = device().create_pipeline_layout({.label = "empty"});
  EXPECT_DEATH(pipeline("#version 450\nvoid main() { nonsense; }\n", empty, gpu::VertexFormat::Float32x2),
               "entry point vs_main of shader module \"bad\" does not compile");
  EXPECT_DEATH(pipeline(FILL_PROGRAM, empty, gpu::VertexFormat::Float32x2),
               "reads uniform block binding 0, which layout \"empty\" does not provide");
  const char* uint_input = R"(#version 450
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in uint kind;
void main() { gl_Position = vec4(float(kind), 0.0, 0.0, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(location = 0) out vec4 c;
void main() { c = vec4(1.0); }
#endif
)";
  EXPECT_DEATH(pipeline(uint_input, empty, gpu::VertexFormat::Float32), "differ in kind");
  const char* samples_unit_3 = R"(#version 450
#ifdef WQ_ENTRY_vs_main
layout(location = 0) in vec2 pos;
void main() { gl_Position = vec4(pos, 0.0, 1.0); }
#endif
#ifdef WQ_ENTRY_fs_main
layout(binding = 3) uniform usampler2D t;
layout(location = 0) out vec4 c;
void main() { c = vec4(texelFetch(t, ivec2(0), 0)); }
#endif
)";
  EXPECT_DEATH(pipeline(samples_unit_3, empty, gpu::VertexFormat::Float32x2),
               "samples texture unit 3 \\(t\\), which layout \"empty\" does not provide");
  EXPECT_DEATH(device().create_render_pipeline(
                   {.label = "constant",
                    .layout = fill.pipeline_layout,
                    .vertex = {fill.module, "vs_main", {{8, gpu::VertexStepMode::Vertex, {{gpu::VertexFormat::Float32x2, 0, 0}}}}},
                    .fragment = gpu::FragmentState{fill.module, "fs_main", {{"TARGET_SRGB", 1.0}},
                                                   {gpu::ColorTargetState{TextureFormat::Rgba8Unorm}}}}),
               "override constant TARGET_SRGB is not in shader module \"fill\"");
  EXPECT_DEATH(device().create_bind_group_layout(
                   {.label = "lonely", .entries = {{4, gpu::ShaderStage::Fragment, gpu::SamplerBindingLayout{}}}}),
               "the sampler at binding 4 of layout \"lonely\" has no texture at binding 3");
}

TEST_F(GpuPipelineDeathTest, PassCommandsThatDoNotFitTheirPassStopTheProgram) {
  Fill fill(device());
  gpu::Texture target = make_target(device(), 4, 4, TextureFormat::Rgba8Unorm);
  gpu::Buffer vb = vertices(gpu_, quad(-1, -1, 1, 1));
  auto in_pass = [&](auto&& record) {
    gpu::CommandEncoder encoder = device().create_command_encoder();
    gpu::RenderPass pass = encoder.begin_render_pass(clear_pass(target));
    record(pass);
  };
  EXPECT_DEATH(in_pass([&](gpu::RenderPass& pass) { pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8UnormSrgb)); }),
               "colour target 0 of pipeline \"fill\" \\(Rgba8UnormSrgb\\) does not fit the attachment \\(Rgba8Unorm\\)");
  EXPECT_DEATH(in_pass([&](gpu::RenderPass& pass) {
                 pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8Unorm));
                 pass.set_vertex_buffer(0, vb);
                 pass.draw({0, 6}, {0, 1});
               }),
               "pipeline \"fill\" draws without bind group 0");
  EXPECT_DEATH(in_pass([&](gpu::RenderPass& pass) {
                 pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8Unorm));
                 pass.set_bind_group(0, fill.colour(gpu_, {1, 1, 1, 1}));
                 pass.set_vertex_buffer(0, vb);
                 pass.draw({0, 7}, {0, 1});
               }),
               "a draw reads 56 bytes of vertex buffer 0 \\(\"vertices\"\\), which has 48");
  EXPECT_DEATH(in_pass([&](gpu::RenderPass& pass) { pass.set_scissor_rect(2, 2, 3, 1); }),
               "scissor \\(2, 2, 3, 1\\) does not fit the 4x4 attachments");
  EXPECT_DEATH(in_pass([&](gpu::RenderPass& pass) {
                 pass.set_pipeline(fill.pipeline(device(), TextureFormat::Rgba8Unorm, std::nullopt, 4));
               }),
               "pipeline \"fill\" has 4 samples, the attachments 1");
}

}  // namespace
}  // namespace wq::render
