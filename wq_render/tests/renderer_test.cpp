// The renderer on real GL (Mesa under SDL's offscreen driver): creation, the pipelines
// of every target format and ground level, buffer growth, and offscreen frames checked
// at known pixels: the sky, world lines, the render scale with both blits, multisampling
// and mesh instances over a small hand-made map. The pictures go to
// build/<preset>/test-output/wq_render/renderer.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_render/capture.h"
#include "wq_render/renderer.h"
#include "wq_render/testing/gl_test_context.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::render {
namespace {

using gpu::TextureFormat;
using test::linear_to_srgb;
using test::Picture;
using test::read_texture;
using test::srgb_to_linear;

using Rgb64 = std::array<f64, 3>;

f64 smoothstep(f64 e0, f64 e1, f64 x) {
  f64 t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

constexpr Rgb64 HORIZON{0.16, 0.20, 0.26};
constexpr Rgb64 ZENITH{0.07, 0.09, 0.13};

// The sky's display colour at a pixel centre.
Rgb64 sky_at(const Camera& cam, u32 w, u32 h, f64 x, f64 y) {
  Ray ray = screen_ray(cam, w, h, static_cast<f32>(x + 0.5), static_cast<f32>(y + 0.5));
  f64 dy = ray.direction.y;
  f64 t = std::max(smoothstep(0.02, 0.5, dy), smoothstep(-0.35, -0.85, dy));
  return {HORIZON[0] + (ZENITH[0] - HORIZON[0]) * t, HORIZON[1] + (ZENITH[1] - HORIZON[1]) * t,
          HORIZON[2] + (ZENITH[2] - HORIZON[2]) * t};
}

f64 byte_of(f64 display) { return std::round(std::clamp(display, 0.0, 1.0) * 255.0); }

// Largest difference of r, g, b from a display colour, in bytes.
f64 off_by(std::array<u8, 4> px, const Rgb64& want) {
  f64 d = 0;
  for (usize i = 0; i < 3; ++i) d = std::max(d, std::fabs(px[i] - byte_of(want[i])));
  return d;
}

// Display result of linear blending `alpha` of `src` over `dst` on an sRGB target.
Rgb64 blend_srgb(const Rgb64& src, f64 alpha, const Rgb64& dst) {
  Rgb64 out;
  for (usize i = 0; i < 3; ++i)
    out[i] = linear_to_srgb(alpha * srgb_to_linear(src[i]) + (1 - alpha) * srgb_to_linear(dst[i]));
  return out;
}

ScreenPoint project(const Camera& cam, u32 w, u32 h, Vec3 p) {
  auto s = project_to_screen(cam, w, h, p);
  EXPECT_TRUE(s);
  return s.value_or(ScreenPoint{});
}

// The pixel at or next to a projected point that comes closest to the colour.
f64 best_near(const Picture& pic, ScreenPoint at, const Rgb64& want) {
  f64 best = 1e9;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      auto x = static_cast<i64>(std::floor(at.x)) + dx;
      auto y = static_cast<i64>(std::floor(at.y)) + dy;
      if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) continue;
      best = std::min(best, off_by(pic.rgba(static_cast<u32>(x), static_cast<u32>(y)), want));
    }
  return best;
}

std::array<u8, 4> pixel_at(const Picture& pic, ScreenPoint at) {
  return pic.rgba(static_cast<u32>(std::floor(at.x)), static_cast<u32>(std::floor(at.y)));
}

FrameTarget frame_target(const CaptureTarget& t) { return {t.color_view, t.depth_view, t.width, t.height}; }

class RendererTest : public test::GpuTest {
 protected:
  Renderer make(TextureFormat format = TextureFormat::Rgba8UnormSrgb) { return create_renderer(gpu_, format); }

  // Draws the world (finished at full size) into a new capture target and reads it back.
  Picture frame(Renderer& r, u32 w, u32 h, const FrameView& view) {
    CaptureTarget t = make_capture_target(device(), w, h, r.target_format);
    gpu::CommandEncoder encoder = device().create_command_encoder("test frame");
    r.render_scene(encoder, frame_target(t), view);
    submit(encoder);
    return read_texture(gpu_, t.color);
  }

  void submit(gpu::CommandEncoder& encoder) { test::submit(gpu_, encoder); }

  // A map of w × h land tiles with the given height byte per tile, and no chunks drawn.
  void install_map(Renderer& r, u32 w, u32 h, const std::function<u8(u32, u32)>& height_byte) {
    using gpu::TextureUsage;
    auto texture = [&](const char* label, u32 tw, u32 th, TextureFormat f) {
      return device().create_texture({.label = label,
                                      .size = {tw, th, 1},
                                      .format = f,
                                      .usage = TextureUsage::CopyDst | TextureUsage::TextureBinding});
    };
    MapState m;
    m.width = w;
    m.height = h;
    m.bytes.assign(usize{w} * h, TERRAIN_LAND_BIT);
    m.heightfield = *Heightfield::build(w, h, m.bytes);
    m.textures.terrain_bytes = texture("terrain bytes", w, h, TextureFormat::R8Uint);
    m.textures.heights = texture("heights", w, h, TextureFormat::R8Uint);
    m.textures.owners = texture("owners", w, h, TextureFormat::R16Uint);
    m.textures.flags = texture("flags", w, h, TextureFormat::R32Uint);
    m.textures.shore = texture("shore distance", w, h, TextureFormat::Rg8Uint);
    m.textures.climate = texture("climate", 1, 1, TextureFormat::R8Unorm);
    m.textures.colour = texture("colour", 1, 1, TextureFormat::Rgba8UnormSrgb);
    std::vector<u8> heights(usize{w} * h);
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) heights[usize{y} * w + x] = height_byte(x, y);
    queue().write_texture({.texture = m.textures.terrain_bytes}, m.bytes, {.bytes_per_row = w}, {w, h, 1});
    queue().write_texture({.texture = m.textures.heights}, heights, {.bytes_per_row = w}, {w, h, 1});
    m.terrain_group = make_terrain_bind_group(r, device(), m.textures);
    const u32 none[1] = {0};
    m.chunk_indices = device().create_buffer_init("terrain chunk indices", gpu::BufferUsage::Index,
                                                  {reinterpret_cast<const u8*>(none), sizeof none});
    r.map = std::move(m);
  }
};

FrameView renderer_looking_at(Vec3 target, f32 distance, f32 pitch, f32 yaw = 0.0f) {
  FrameView v;
  v.camera.target = target;
  v.camera.distance = distance;
  v.camera.pitch = pitch;
  v.camera.yaw = yaw;
  v.sun = {0.0f, 1.0f, 0.0f};
  return v;
}

// ---------------------------------------------------------------------------------

TEST_F(RendererTest, CreationMakesTheBuffersAndUploadsTheLowMeshSet) {
  Renderer r = make();
  EXPECT_EQ(r.globals_buffer.label(), "globals");
  EXPECT_EQ(r.globals_buffer.size(), 256u);
  EXPECT_EQ(r.palette.size(), 16384u);
  EXPECT_EQ(r.instances.buffer.label(), "instances");
  EXPECT_EQ(r.instances.capacity, 65536u);
  EXPECT_EQ(r.lines.buffer.label(), "lines");
  EXPECT_EQ(r.lines.capacity, 16384u);
  const MeshSet low = build_all_meshes(false);
  EXPECT_EQ(r.mesh_low.vertices.label(), "mesh low vertices");
  EXPECT_EQ(r.mesh_low.vertices.size(), 40 * low.vertices.size());
  EXPECT_EQ(r.mesh_low.indices.label(), "mesh low indices");
  EXPECT_EQ(r.mesh_low.indices.size(), 4 * low.indices.size());
  EXPECT_TRUE(std::equal(r.mesh_low.ranges.begin(), r.mesh_low.ranges.end(), low.ranges.begin()));
  EXPECT_EQ(r.mesh_low.shadow, low.shadow_range());
  EXPECT_FALSE(r.mesh_high);
  EXPECT_FALSE(r.pipelines);
  EXPECT_EQ(r.sample_count, 1u);

  r.load_meshes(true);
  ASSERT_TRUE(r.mesh_high);
  EXPECT_EQ(r.mesh_high->vertices.label(), "mesh high vertices");
  EXPECT_TRUE(r.high_detail);
  EXPECT_TRUE(r.shadows);
  const gpu::Buffer high = r.mesh_high->vertices;
  r.load_meshes(false);
  EXPECT_FALSE(r.high_detail);
  EXPECT_FALSE(r.shadows);
  r.load_meshes(true);
  EXPECT_EQ(r.mesh_high->vertices, high);  // built once
}

// Every program variant compiles and links on Mesa, for both kinds of target and all
// three ground levels; the blit comes with a scale below 1 and goes with a changed switch.
TEST_F(RendererTest, PipelinesBuildForEveryTargetFormatAndGroundLevel) {
  for (TextureFormat format : {TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm}) {
    for (u8 ground : {Renderer::GROUND_FULL, Renderer::GROUND_MOBILE, Renderer::GROUND_BUDGET}) {
      Renderer r = make(format);
      r.ground_level = ground;
      r.prepare_pipelines();
      ASSERT_TRUE(r.pipelines);
      EXPECT_EQ(r.pipelines->terrain.label(), "terrain");
      // The three instance pipelines share one program.
      EXPECT_EQ(r.pipelines->instances_opaque.gl_program(), r.pipelines->instances_glow.gl_program());
      EXPECT_FALSE(r.blit);
    }
    Renderer r = make(format);
    r.set_render_scale(0.5f);
    r.prepare_pipelines();
    ASSERT_TRUE(r.blit);
    r.set_one_tap_blit(true);
    EXPECT_FALSE(r.blit);
    r.prepare_pipelines();
    ASSERT_TRUE(r.blit);
  }
  Renderer budget = make();
  budget.pixel_budget = 1'152'000;
  budget.prepare_pipelines();
  EXPECT_TRUE(budget.blit);
}

TEST_F(RendererTest, AntialiasingDropsThePipelinesOnlyWhenTheCountChanges) {
  Renderer r = make();
  r.prepare_pipelines();
  ASSERT_TRUE(r.set_antialias(gpu_.adapter, true));  // llvmpipe offers 4x for both formats
  EXPECT_EQ(r.sample_count, 4u);
  EXPECT_FALSE(r.pipelines);
  r.prepare_pipelines();
  EXPECT_TRUE(r.set_antialias(gpu_.adapter, true));
  EXPECT_TRUE(r.pipelines);
  EXPECT_FALSE(r.set_antialias(gpu_.adapter, false));
  EXPECT_EQ(r.sample_count, 1u);
  EXPECT_FALSE(r.pipelines);
}

TEST_F(RendererTest, InstanceAndLineBuffersGrowByHalfWhenTooSmall) {
  Renderer r = make();
  const gpu::Buffer initial = r.instances.buffer;
  r.set_instances(std::vector<Instance>(1365));  // 65520 bytes fit
  EXPECT_EQ(r.instances.buffer, initial);
  EXPECT_EQ(r.instances.capacity, 65536u);
  r.set_instances(std::vector<Instance>(1366));  // 65568 bytes do not
  EXPECT_EQ(r.instances.capacity, 98352u);
  EXPECT_EQ(r.instances.buffer.size(), 98352u);
  EXPECT_EQ(r.instances.buffer.label(), "instances");
  const gpu::Buffer grown = r.instances.buffer;
  r.set_instances({});
  EXPECT_EQ(r.instances.buffer, grown);  // never shrinks
  EXPECT_EQ(r.instance_draws.total, 0u);

  r.set_lines(std::vector<WorldLine>(292));
  EXPECT_EQ(r.lines.capacity, 16384u);
  EXPECT_EQ(r.line_vertex_count, 584u);
  r.set_lines(std::vector<WorldLine>(293));
  EXPECT_EQ(r.lines.capacity, 24612u);
  r.set_lines({});
  EXPECT_EQ(r.line_vertex_count, 0u);

  GrowableBuffer small = GrowableBuffer::make(device(), "small", 16);
  const u8 bytes[20] = {};
  small.write(device(), queue(), bytes);
  EXPECT_EQ(small.capacity, 1024u);  // the floor
}

// The sky follows the elevation of each pixel's view ray: the horizon colour from
// d.y = -0.35 up to 0.02, the zenith colour from 0.5 up and from -0.85 down. An sRGB
// target (TARGET_SRGB on) and a plain one (off) store the same display values.
TEST_F(RendererTest, SkyColoursFollowTheViewRayOnBothKindsOfTarget) {
  const u32 w = 160, h = 100;
  struct View {
    const char* name;
    FrameView view;
  };
  const View views[] = {
      {"low", renderer_looking_at({0, 0, 0}, 100, 0.25f)},     // the horizon band across the middle
      {"down", renderer_looking_at({0, 0, 0}, 100, 1.5f)},     // steeply down: zenith colour
      {"up", renderer_looking_at({0, 0, 0}, 100, -0.9f, 1.0f)},  // from below the target: up into the zenith
  };
  for (TextureFormat format : {TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm}) {
    Renderer r = make(format);
    for (const View& v : views) {
      Picture pic = frame(r, w, h, v.view);
      test::save_picture(pic, test::picture_dir("renderer") /
                                  fmt::format("sky_{}_{}.png", v.name, gpu::is_srgb(format) ? "srgb" : "plain"));
      u32 horizon = 0, zenith = 0;
      for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
          const Rgb64 want = sky_at(v.view.camera, w, h, x, y);
          ASSERT_LE(off_by(pic.rgba(x, y), want), 1.5) << v.name << " " << x << "," << y;
          horizon += want == HORIZON;
          zenith += want == ZENITH;
        }
      const bool low = std::string_view(v.name) == "low";
      if (low) {
        EXPECT_GT(horizon, w * 20) << "the horizon band is in view";
      } else {
        EXPECT_GT(zenith, w * h / 2) << v.name;
        EXPECT_THAT(pic.rgba(w / 2, h / 2), ::testing::ElementsAre(18, 23, 33, 255));
      }
      if (low) {
        const u32 row = [&] {
          for (u32 y = 0; y < h; ++y)
            if (sky_at(v.view.camera, w, h, w / 2, y) == HORIZON) return y;
          return 0u;
        }();
        EXPECT_THAT(pic.rgba(w / 2, row), ::testing::ElementsAre(41, 51, 66, 255));
      }
    }
  }
}

// Without a map only the sky and the lines are drawn: each segment at its projected
// place, lifted by 0.25, opaque colours exact and alpha 0.5 blended half over the sky.
TEST_F(RendererTest, ALinesOnlyFrameDrawsEachSegmentWhereItProjects) {
  const u32 w = 240, h = 160;
  Renderer r = make();
  const FrameView view = renderer_looking_at({0, 0, 0}, 20, 0.9f);
  const std::vector<WorldLine> lines = {
      {{-6, 0, -3}, {6, 0, -3}, {1, 0, 0, 1}},
      {{4, 0, -1}, {4, 0, 5}, {0, 1, 0, 1}},
      {{-5, 0, 3}, {2, 0, 3}, {0, 0, 1, 0.5f}},
      {{-4, 1, -1}, {1, 1, 2}, {1, 1, 0, 1}},
  };
  r.set_lines(lines);
  EXPECT_EQ(r.line_vertex_count, 8u);
  Picture pic = frame(r, w, h, view);
  test::save_picture(pic, test::picture_dir("renderer") / "lines_only.png");
  for (const WorldLine& l : lines) {
    for (f32 t : {0.2f, 0.5f, 0.8f}) {
      Vec3 p{l.from.x + (l.to.x - l.from.x) * t, l.from.y + (l.to.y - l.from.y) * t + 0.25f,
             l.from.z + (l.to.z - l.from.z) * t};
      ScreenPoint s = project(view.camera, w, h, p);
      const Rgb64 colour{l.colour[0], l.colour[1], l.colour[2]};
      const Rgb64 want = blend_srgb(colour, l.colour[3], sky_at(view.camera, w, h, s.x - 0.5, s.y - 0.5));
      EXPECT_LE(best_near(pic, s, want), 3.0) << "line of colour " << l.colour[0] << l.colour[1] << l.colour[2]
                                              << " at " << t;
    }
  }
  // Nowhere near a line: the sky.
  EXPECT_LE(off_by(pic.rgba(5, 5), sky_at(view.camera, w, h, 5, 5)), 1.5);
}

// The Catmull-Rom filter of the blit, on the CPU: five bilinear taps of a picture
// (rows top first, values linear) at uv, y down.
struct Linear {
  u32 w, h;
  std::vector<Rgb64> px;
  explicit Linear(const Picture& p) : w(p.width), h(p.height), px(usize{p.width} * p.height) {
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        auto c = p.rgba(x, y);
        px[usize{y} * w + x] = {srgb_to_linear(c[0] / 255.0), srgb_to_linear(c[1] / 255.0),
                                srgb_to_linear(c[2] / 255.0)};
      }
  }
  Rgb64 texel(i64 x, i64 y) const {
    x = std::clamp<i64>(x, 0, w - 1);
    y = std::clamp<i64>(y, 0, h - 1);
    return px[static_cast<usize>(y) * w + static_cast<usize>(x)];
  }
  Rgb64 bilinear(f64 u, f64 v) const {
    f64 tx = u * w - 0.5, ty = v * h - 0.5;
    f64 x0 = std::floor(tx), y0 = std::floor(ty);
    f64 fx = tx - x0, fy = ty - y0;
    auto ix = static_cast<i64>(x0);
    auto iy = static_cast<i64>(y0);
    Rgb64 out;
    for (usize c = 0; c < 3; ++c) {
      f64 top = texel(ix, iy)[c] * (1 - fx) + texel(ix + 1, iy)[c] * fx;
      f64 bottom = texel(ix, iy + 1)[c] * (1 - fx) + texel(ix + 1, iy + 1)[c] * fx;
      out[c] = top * (1 - fy) + bottom * fy;
    }
    return out;
  }
  Rgb64 catmull_rom(f64 u, f64 v) const {
    f64 size[2] = {f64(w), f64(h)}, uv[2] = {u, v};
    f64 w0[2], w3[2], w12[2], c0[2], c3[2], c12[2];
    for (int a = 0; a < 2; ++a) {
      f64 p = uv[a] * size[a];
      f64 t1 = std::floor(p - 0.5) + 0.5;
      f64 f = p - t1;
      w0[a] = f * (-0.5 + f * (1 - 0.5 * f));
      f64 w1 = 1 + f * f * (-2.5 + 1.5 * f);
      f64 w2 = f * (0.5 + f * (2 - 1.5 * f));
      w3[a] = f * f * (-0.5 + 0.5 * f);
      w12[a] = w1 + w2;
      c0[a] = (t1 - 1) / size[a];
      c3[a] = (t1 + 2) / size[a];
      c12[a] = (t1 + w2 / w12[a]) / size[a];
    }
    const std::pair<std::array<f64, 2>, f64> taps[] = {{{c12[0], c0[1]}, w12[0] * w0[1]},
                                                        {{c0[0], c12[1]}, w0[0] * w12[1]},
                                                        {{c12[0], c12[1]}, w12[0] * w12[1]},
                                                        {{c3[0], c12[1]}, w3[0] * w12[1]},
                                                        {{c12[0], c3[1]}, w12[0] * w3[1]}};
    Rgb64 sum{};
    f64 total = 0;
    for (const auto& [at, weight] : taps) {
      Rgb64 t = bilinear(at[0], at[1]);
      for (usize c = 0; c < 3; ++c) sum[c] += t[c] * weight;
      total += weight;
    }
    for (f64& c : sum) c = std::max(c / total, 0.0);
    return sum;
  }
};

Rgb64 encoded(const Rgb64& linear) {
  return {linear_to_srgb(std::min(linear[0], 1.0)), linear_to_srgb(std::min(linear[1], 1.0)),
          linear_to_srgb(std::min(linear[2], 1.0))};
}

// A grid of coloured lines over the sky gives the filter sharp edges to work on.
std::vector<WorldLine> line_grid() {
  std::vector<WorldLine> lines;
  for (int i = -6; i <= 6; ++i) {
    const f32 k = static_cast<f32>(i + 6) / 12.0f;
    lines.push_back({{-8, 0, f32(i)}, {8, 0, f32(i)}, {1, k, 0.2f, 1}});
    lines.push_back({{f32(i), 0, -8}, {f32(i), 0, 8}, {0.2f, k, 1, 1}});
  }
  return lines;
}

TEST_F(RendererTest, AtHalfScaleTheWorldIsDrawnSmallAndFilteredUpByTheBlit) {
  const u32 w = 1001, h = 601;
  const FrameView view = renderer_looking_at({0, 0, 0}, 24, 0.7f, 0.4f);
  for (bool one_tap : {false, true}) {
    Renderer r = make();
    EXPECT_EQ(r.set_render_scale(0.5f), 0.5f);
    r.set_one_tap_blit(one_tap);
    r.set_lines(line_grid());
    CaptureTarget target = capture_target(device(), w, h);
    gpu::CommandEncoder encoder = device().create_command_encoder("scaled frame");
    EXPECT_TRUE(r.encode_world_frame(encoder, frame_target(target), view));
    EXPECT_TRUE(r.scaled_this_frame);
    ASSERT_TRUE(r.scene);
    EXPECT_EQ(r.scene->color.width(), 501u);
    EXPECT_EQ(r.scene->color.height(), 301u);
    {
      gpu::RenderPass pass = encoder.begin_render_pass(
          {.label = "gui",
           .color_attachments = {gpu::RenderPassColorAttachment{
               target.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::clear({1, 0, 0, 1})}}}});
      r.draw_blit(pass);
    }
    submit(encoder);
    const Picture out = read_texture(gpu_, target.color);
    // The reduced scene is never copied by the game: it is read through GL, which reads
    // the copyable frame alike.
    const Picture small = test::read_attachment(r.scene->color);
    ASSERT_EQ(test::read_attachment(target.color).bytes, out.bytes);
    const std::string name = one_tap ? "one_tap" : "catmull_rom";
    test::save_picture(small, test::picture_dir("renderer") / "scaled_scene_501x301.png");
    test::save_picture(out, test::picture_dir("renderer") / ("scaled_drawn_up_" + name + ".png"));

    const Linear scene(small);
    f64 worst = 0, total = 0;
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        const f64 u = (x + 0.5) / w, v = (y + 0.5) / h;
        const Rgb64 want = encoded(one_tap ? scene.bilinear(u, v) : scene.catmull_rom(u, v));
        const f64 d = off_by(out.rgba(x, y), want);
        worst = std::max(worst, d);
        total += d;
      }
    EXPECT_LE(worst, 3.0) << name;
    EXPECT_LE(total / (f64{w} * h), 0.5) << name;
  }
}

TEST_F(RendererTest, RenderSceneFinishesAScaledFrameAndABlitAfterAFullFrameDrawsNothing) {
  const u32 w = 120, h = 80;
  const FrameView view = renderer_looking_at({0, 0, 0}, 20, 0.7f);
  Renderer r = make();
  r.set_lines(line_grid());
  const Picture full = frame(r, w, h, view);
  r.set_render_scale(0.5f);
  const Picture drawn_up = frame(r, w, h, view);
  EXPECT_FALSE(r.scaled_this_frame);  // cleared after the blit
  // Half the pixels, filtered up: close to the full picture away from the lines.
  EXPECT_LE(off_by(drawn_up.rgba(3, 3), sky_at(view.camera, w, h, 3, 3)), 2.0);

  // Back at full scale: the frame is not scaled and the blit records nothing.
  r.set_render_scale(1.0f);
  CaptureTarget target = capture_target(device(), w, h);
  gpu::CommandEncoder encoder = device().create_command_encoder();
  EXPECT_FALSE(r.encode_world_frame(encoder, frame_target(target), view));
  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "gui",
         .color_attachments = {gpu::RenderPassColorAttachment{
             target.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::load()}}}});
    r.draw_blit(pass);
  }
  submit(encoder);
  EXPECT_EQ(read_texture(gpu_, target.color).bytes, full.bytes);
}

// 4x multisampling: the resolve goes straight into the frame's colour (not scaled) or
// into the scene target (scaled); edges of lines get partly covered pixels.
TEST_F(RendererTest, MultisampledFramesResolveWithSoftEdges) {
  const u32 w = 200, h = 120;
  const FrameView view = renderer_looking_at({0, 0, 0}, 20, 0.7f, 0.4f);
  auto intermediate = [&](const Picture& pic) {
    u32 n = 0;
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        auto px = pic.rgba(x, y);
        const Rgb64 sky = sky_at(view.camera, w, h, x, y);
        const bool is_sky = off_by(px, sky) <= 1.5;
        // Opaque line pixels are exactly a line colour: blue 51 (0.2) or red 255.
        const bool is_line = (px[0] == 255 && px[2] == 51) || (px[0] == 51 && px[2] == 255);
        n += !is_sky && !is_line;
      }
    return n;
  };
  Renderer r = make();
  r.set_lines(line_grid());
  const Picture plain = frame(r, w, h, view);
  EXPECT_EQ(intermediate(plain), 0u);

  ASSERT_TRUE(r.set_antialias(gpu_.adapter, true));
  CaptureTarget target = capture_target(device(), w, h);
  gpu::CommandEncoder encoder = device().create_command_encoder();
  EXPECT_FALSE(r.encode_world_frame(encoder, frame_target(target), view));
  submit(encoder);
  ASSERT_TRUE(r.msaa);
  EXPECT_EQ(r.msaa->color.sample_count(), 4u);
  EXPECT_EQ(r.msaa->color.width(), w);
  const Picture soft = read_texture(gpu_, target.color);
  test::save_picture(soft, test::picture_dir("renderer") / "msaa_4x.png");
  EXPECT_GT(intermediate(soft), w);
  EXPECT_LE(off_by(soft.rgba(2, 2), sky_at(view.camera, w, h, 2, 2)), 1.5);

  // Scaled and multisampled: the resolve fills the scene target, which the blit draws up.
  r.set_render_scale(0.5f);
  const Picture both = frame(r, w, h, view);
  ASSERT_TRUE(r.msaa);
  EXPECT_EQ(r.msaa->color.width(), 100u);
  ASSERT_TRUE(r.scene);
  EXPECT_LE(off_by(both.rgba(2, 2), sky_at(view.camera, w, h, 2, 2)), 2.0);
}

// ---------------------------------------------------------------------------------
// Instances (drawn only with a map)

Instance instance(Mesh kind, Vec3 at, std::array<f32, 4> colour, f32 scale) {
  Instance i;
  i.position = at;
  i.colour = colour;
  i.scale = scale;
  i.mesh = mesh_number(kind);
  return i;
}

// Colour and tint of the upward face of a kind (low set) at mesh height y, or of its
// highest upward face.
std::pair<Rgb64, f64> upward_face(Mesh kind, std::optional<f32> y = std::nullopt) {
  const MeshSet set = build_all_meshes(false);
  const MeshRange& range = set.range(kind);
  f32 best = -1e9f;
  std::pair<Rgb64, f64> out{};
  for (u32 i = 0; i < range.index_count; ++i) {
    const MeshVertex& v =
        set.vertices[static_cast<usize>(range.base_vertex + static_cast<i32>(set.indices[range.first_index + i]))];
    if (v.normal[1] < 0.999f) continue;
    if (y ? std::fabs(v.pos[1] - *y) < 1e-4f : v.pos[1] > best) {
      best = v.pos[1];
      out = {Rgb64{v.color[0], v.color[1], v.color[2]}, v.tint};
    }
  }
  EXPECT_GT(best, -1e9f) << "no upward face";
  return out;
}

Rgb64 tinted(const std::pair<Rgb64, f64>& face, const Rgb64& instance_colour, f64 shade) {
  Rgb64 out;
  for (usize c = 0; c < 3; ++c)
    out[c] = std::clamp((face.first[c] + (instance_colour[c] - face.first[c]) * std::max(face.second, 0.0)) * shade,
                        0.0, 1.0);
  return out;
}

TEST_F(RendererTest, WithoutAMapNoInstanceIsDrawn) {
  Renderer r = make();
  const FrameView view = renderer_looking_at({8, 0, 8}, 12, 1.5f);
  const Picture sky = frame(r, 64, 48, view);
  r.set_instances(std::vector<Instance>{instance(Mesh::Slab, {8, 0, 8}, {1, 0, 0, 1}, 2)});
  EXPECT_EQ(frame(r, 64, 48, view).bytes, sky.bytes);
}

TEST_F(RendererTest, OpaqueMeshesAreLitAndGlowAddsLight) {
  const u32 w = 160, h = 120;
  const FrameView view = renderer_looking_at({8, 0, 8}, 12, 1.5f);
  for (TextureFormat format : {TextureFormat::Rgba8UnormSrgb, TextureFormat::Rgba8Unorm}) {
    const char* kind = gpu::is_srgb(format) ? "srgb" : "plain";
    Renderer r = make(format);
    install_map(r, 16, 16, [](u32, u32) { return 0; });
    // Sun straight above: upward faces get the brightest band, shade 0.45 + 0.65.
    r.set_instances(std::vector<Instance>{instance(Mesh::Slab, {8, 0, 8}, {1, 0, 0, 1}, 2)});
    const Picture lit = frame(r, w, h, view);
    test::save_picture(lit, test::picture_dir("renderer") / fmt::format("instance_lit_{}.png", kind));
    // The top of the upper block, and the top of the lower block beside it.
    const Vec3 top{8, 0.24f * 2, 8};
    EXPECT_LE(off_by(pixel_at(lit, project(view.camera, w, h, top)), tinted(upward_face(Mesh::Slab, 0.24f), {1, 0, 0}, 1.1)),
              1.5) << kind;
    const Vec3 step{8 + 0.55f * 2, 0.18f * 2, 8};
    EXPECT_LE(off_by(pixel_at(lit, project(view.camera, w, h, step)), tinted(upward_face(Mesh::Slab, 0.18f), {1, 0, 0}, 1.1)),
              1.5) << kind;
    EXPECT_LE(off_by(lit.rgba(2, 2), ZENITH), 1.5);  // the sky around it

    // Glow: a disc of alpha -0.6 adds 0.6 × facing² × its colour to what is there, unconverted.
    const Rgb64 orange{1, 0.5, 0};
    r.set_instances(std::vector<Instance>{instance(Mesh::Disc, {8, 0, 8}, {1, 0.5f, 0, -0.6f}, 3)});
    const Picture glow = frame(r, w, h, view);
    test::save_picture(glow, test::picture_dir("renderer") / fmt::format("instance_glow_{}.png", kind));
    const Vec3 centre{8, 0.1f, 8};
    const Vec3 eye = view.camera.eye();
    const f64 dx = eye.x - centre.x, dy = eye.y - centre.y, dz = eye.z - centre.z;
    const f64 facing = dy / std::sqrt(dx * dx + dy * dy + dz * dz);
    const f64 k = 0.6 * facing * facing;
    Rgb64 want;
    for (usize c = 0; c < 3; ++c)
      want[c] = gpu::is_srgb(format) ? linear_to_srgb(srgb_to_linear(ZENITH[c]) + k * orange[c]) : ZENITH[c] + k * orange[c];
    EXPECT_LE(off_by(pixel_at(glow, project(view.camera, w, h, centre)), want), 1.5) << kind;
  }
}

TEST_F(RendererTest, OpaqueInstancesCastBlobShadowsOnTheGroundWhenShadowsAreOn) {
  const u32 w = 160, h = 120;
  const FrameView view = renderer_looking_at({8, 0, 8}, 14, 0.8f);
  Renderer r = make();
  install_map(r, 16, 16, [](u32, u32) { return 8; });  // flat at 0.28
  const std::vector<Instance> flying = {instance(Mesh::Slab, {8, 5, 8}, {1, 1, 1, 1}, 2)};
  const ScreenPoint shadow_at = project(view.camera, w, h, {8, 0.28f + 0.12f, 8});
  const Rgb64 sky = sky_at(view.camera, w, h, shadow_at.x - 0.5, shadow_at.y - 0.5);

  r.set_instances(flying);
  const Picture off = frame(r, w, h, view);
  EXPECT_LE(off_by(pixel_at(off, shadow_at), sky), 1.5);

  r.shadows = true;
  r.set_instances(flying);
  EXPECT_EQ(r.instance_draws.shadows, 1u);
  const Picture on = frame(r, w, h, view);
  test::save_picture(on, test::picture_dir("renderer") / "instance_shadow.png");
  // Black at alpha 0.42 over the sky at the disc's centre, which lies on the ground
  // 0.12 above it whatever the instance's own height.
  EXPECT_LE(off_by(pixel_at(on, shadow_at), blend_srgb({0, 0, 0}, 0.42, sky)), 1.5);
}

TEST_F(RendererTest, RingsTakeTheirWidthFromTheInstance) {
  const u32 w = 160, h = 160;
  const FrameView view = renderer_looking_at({8, 0, 8}, 20, 1.5f);
  Renderer r = make();
  install_map(r, 16, 16, [](u32, u32) { return 0; });
  auto colour_at = [&](const Picture& pic, f32 radius) {
    return pixel_at(pic, project(view.camera, w, h, {8 + radius, 0.15f, 8}));
  };
  const Rgb64 green{0, 1, 0};
  // Share 0.25 of radius 4: the inner edge at 3.
  r.set_instances(std::vector<Instance>{Instance::ring({8, 0, 8}, {0, 1, 0, 1}, 4, 1)});
  const Picture wide = frame(r, w, h, view);
  test::save_picture(wide, test::picture_dir("renderer") / "ring_share_0.25.png");
  EXPECT_LE(off_by(colour_at(wide, 3.5f), green), 1.5);
  EXPECT_LE(off_by(colour_at(wide, 3.2f), green), 1.5);
  EXPECT_LE(off_by(colour_at(wide, 2.7f), ZENITH), 1.5);
  // A share of 0 keeps the width the mesh was built with (inner radius 0.96).
  Instance built = Instance::ring({8, 0, 8}, {0, 1, 0, 1}, 4, 1);
  built.attitude = {0, 0};
  r.set_instances(std::vector<Instance>{built});
  const Picture thin = frame(r, w, h, view);
  EXPECT_LE(off_by(colour_at(thin, 3.92f), green), 1.5);
  EXPECT_LE(off_by(colour_at(thin, 3.5f), ZENITH), 1.5);
}

// Ground marks follow the ground under each vertex: on a slope rising eastwards a disc's
// east rim lies higher and its west rim lower than its centre, where a flat disc would
// not reach.
TEST_F(RendererTest, GroundMarksAreDrapedOverTheHeights) {
  const u32 w = 200, h = 150;
  const FrameView view = renderer_looking_at({8, 2, 8}, 15, 0.6f);
  Renderer r = make();
  install_map(r, 16, 16, [](u32 x, u32) { return static_cast<u8>(8 * x); });  // 0.28 a tile
  auto ground = [](f32 x) { return (x - 0.5f) * 0.28f; };
  r.set_instances(std::vector<Instance>{instance(Mesh::Disc, {8, ground(8), 8}, {1, 0, 1, 1}, 4)});
  const Picture pic = frame(r, w, h, view);
  test::save_picture(pic, test::picture_dir("renderer") / "draped_disc.png");
  const Rgb64 magenta{1, 0, 1};
  for (f32 x : {11.9f, 4.1f, 8.0f}) {
    const ScreenPoint at = project(view.camera, w, h, {x, ground(x) + 0.1f, 8});
    EXPECT_LE(off_by(pixel_at(pic, at), magenta), 1.5) << "x = " << x;
  }
}

// In the translucent pass ground paint (discs, rings) comes first, so a translucent
// mesh drawn over it blends over it whatever their order in the list.
TEST_F(RendererTest, TranslucentMeshesBlendOverGroundPaint) {
  const u32 w = 120, h = 120;
  const FrameView view = renderer_looking_at({8, 0, 8}, 12, 1.5f);
  Renderer r = make();
  install_map(r, 16, 16, [](u32, u32) { return 0; });
  r.set_instances(std::vector<Instance>{instance(Mesh::Slab, {8, 0, 8}, {1, 1, 1, 0.5f}, 2),
                                        instance(Mesh::Disc, {8, 0, 8}, {0, 0, 1, 0.999f}, 4)});
  const Picture pic = frame(r, w, h, view);
  test::save_picture(pic, test::picture_dir("renderer") / "translucent_over_disc.png");
  // Where only the slab's lower block covers the disc.
  const ScreenPoint at = project(view.camera, w, h, {8 + 0.55f * 2, 0.36f, 8});
  const Rgb64 disc = blend_srgb({0, 0, 1}, 0.999, ZENITH);
  const Rgb64 want = blend_srgb(tinted(upward_face(Mesh::Slab, 0.18f), {1, 1, 1}, 1.1), 0.5, disc);
  EXPECT_LE(off_by(pixel_at(pic, at), want), 2.0);
}

}  // namespace
}  // namespace wq::render
