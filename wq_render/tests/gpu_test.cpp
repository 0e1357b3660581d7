// The GPU layer on a real GL context (Mesa under SDL's offscreen driver): opening,
// resources, queue writes, passes, copies with padded rows and mapped readback.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_base/log.h"
#include "wq_render/gpu.h"
#include "wq_render/testing/gl_test_context.h"

namespace wq::render {
namespace {

using gpu::BufferUsage;
using gpu::Extent3d;
using gpu::Origin3d;
using gpu::TextureFormat;
using gpu::TextureUsage;
using test::GpuTest;

// Copies a rectangle of a texture into a buffer with 256-byte rows, maps it and
// returns the rows packed tightly, top row first.
std::vector<u8> read_region(const GpuHandles& g, const gpu::Texture& texture, u32 level, Origin3d origin,
                            Extent3d size) {
  const u32 row = size.width * gpu::block_size(texture.format());
  const u32 padded = (row + 255) / 256 * 256;
  gpu::Buffer buffer = g.device.create_buffer(
      {.label = "region readback", .size = u64{padded} * size.height, .usage = BufferUsage::MapRead | BufferUsage::CopyDst});
  gpu::CommandEncoder encoder = g.device.create_command_encoder("read region");
  encoder.copy_texture_to_buffer({.texture = texture, .mip_level = level, .origin = origin},
                                 {.buffer = buffer, .layout = {.bytes_per_row = padded}}, size);
  g.queue.submit(encoder.finish());
  bool mapped = false;
  buffer.map_async(gpu::MapMode::Read, [&](Result<void> r) { mapped = r.has_value(); });
  EXPECT_TRUE(g.device.poll(gpu::Maintain::Wait).has_value());
  EXPECT_TRUE(mapped);
  std::vector<u8> out(usize{row} * size.height);
  std::span<const u8> bytes = buffer.mapped_range();
  for (u32 y = 0; y < size.height; ++y) std::memcpy(out.data() + y * row, bytes.data() + y * padded, row);
  buffer.unmap();
  return out;
}

// A CPU copy of one texture, level by level, kept in step with the writes.
struct Model {
  TextureFormat format;
  std::vector<Extent3d> sizes;
  std::vector<std::vector<u8>> levels;

  u32 bs() const { return gpu::block_size(format); }
  void put(u32 level, Origin3d o, Extent3d s, const std::vector<u8>& tight) {
    u32 w = sizes[level].width;
    for (u32 y = 0; y < s.height; ++y)
      std::memcpy(levels[level].data() + ((o.y + y) * w + o.x) * bs(), tight.data() + y * s.width * bs(), s.width * bs());
  }
  std::vector<u8> get(u32 level, Origin3d o, Extent3d s) const {
    std::vector<u8> out(usize{s.width} * s.height * bs());
    u32 w = sizes[level].width;
    for (u32 y = 0; y < s.height; ++y)
      std::memcpy(out.data() + y * s.width * bs(), levels[level].data() + ((o.y + y) * w + o.x) * bs(), s.width * bs());
    return out;
  }
};

std::vector<u8> pattern(usize n, u32 seed) {
  std::vector<u8> v(n);
  for (usize i = 0; i < n; ++i) v[i] = static_cast<u8>((i * 37 + seed * 101 + 11) & 0xff);
  return v;
}

// Writes tight rows through the queue with `extra` unused bytes after each row.
void write_rows(const gpu::Queue& queue, const gpu::Texture& t, u32 level, Origin3d o, Extent3d s,
                const std::vector<u8>& tight, u32 extra) {
  const u32 row = s.width * gpu::block_size(t.format());
  const u32 bpr = row + extra;
  std::vector<u8> data(3 + usize{bpr} * s.height, 0xEE);  // an offset of 3 before the first row
  for (u32 y = 0; y < s.height; ++y) std::memcpy(data.data() + 3 + y * bpr, tight.data() + y * row, row);
  queue.write_texture({.texture = t, .mip_level = level, .origin = o}, data, {.offset = 3, .bytes_per_row = bpr}, s);
}

TEST_F(GpuTest, OpensTheContextsRenderer) {
  const gpu::AdapterInfo& info = gpu_.adapter.info();
  EXPECT_FALSE(info.name.empty());
  EXPECT_EQ(adapter_name(gpu_.adapter), info.name);
  EXPECT_EQ(info.backend, "OpenGL");
  EXPECT_FALSE(transient_saves_memory(gpu_.adapter));
  EXPECT_FALSE(has_pipeline_cache(device()));
  EXPECT_FALSE(gpu_.adapter.pipeline_cache_key());
  // The device takes the adapter's own limits.
  EXPECT_EQ(device().limits().max_texture_dimension_2d, gpu_.adapter.limits().max_texture_dimension_2d);
  EXPECT_GE(device().limits().max_texture_dimension_2d, 8192u);
  EXPECT_GE(device().limits().max_uniform_buffer_binding_size, 16384u);
  EXPECT_GE(device().limits().max_color_attachments, 4u);
  for (TextureFormat f : {TextureFormat::Depth32Float, TextureFormat::Rgba8UnormSrgb}) {
    std::vector<u32> counts = gpu_.adapter.texture_format_sample_counts(f);
    EXPECT_THAT(counts, ::testing::Contains(1u)) << gpu::format_name(f);
    EXPECT_THAT(counts, ::testing::Contains(4u)) << gpu::format_name(f);
  }
}

TEST(GpuOpen, LogsTheAdapterAtInfo) {
  std::vector<std::string> lines;
  log::set_writer([&](std::string_view l) { lines.emplace_back(l); });
  log::set_filter(log::Filter::parse("info"));
  auto context = test::make_test_context();
  auto opened = open_gpu(make_gpu_instance(context));
  log::set_writer(nullptr);
  log::set_filter(log::Filter::defaults());
  ASSERT_TRUE(opened) << opened.error().chained();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("INFO  wq_render::gpu] GPU adapter: " + opened->adapter.info().name));
}

class NoContext final : public gpu::GlContextProvider {
 public:
  Result<void> make_current() override { return fail("the display went away"); }
  bool is_current() const override { return false; }
  void swap_buffers() override {}
  gpu::DrawableSize drawable_size() const override { return {}; }
  Result<std::unique_ptr<gpu::GlContextProvider>> create_shared_context() override { return fail("no context"); }
};

TEST(GpuOpen, AnAdapterThatCannotBeHadIsReportedWithItsReason) {
  auto opened = open_gpu(make_gpu_instance(std::make_shared<NoContext>()));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().chained(), "no suitable GPU adapter: making the GL context current: the display went away");
}

TEST_F(GpuTest, WithoutThePipelineCacheFeatureNothingIsCachedOrWritten) {
  std::optional<gpu::PipelineCache> cache;
  const u8 stored[] = {1, 2, 3};
  EXPECT_FALSE(make_pipeline_cache(cache, device(), std::span<const u8>(stored)));
  EXPECT_FALSE(cache);
  EXPECT_FALSE(pipeline_cache_data(cache));
  auto dir = std::filesystem::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / "no-cache";
  std::filesystem::remove_all(dir);
  auto saved = save_pipeline_cache(cache, dir / "key.bin");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, 0u);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

// ---------------------------------------------------------------------------------
// Textures

struct FormatCase {
  TextureFormat format;
  bool attachment;  // stored bottom-up
};

std::string case_name(const ::testing::TestParamInfo<FormatCase>& info) {
  return std::string(gpu::format_name(info.param.format)) + (info.param.attachment ? "Attachment" : "");
}

class TextureRoundTrip : public GpuTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureRoundTrip, WrittenRowsReadBackUnchanged) {
  const FormatCase c = GetParam();
  // Odd sizes, three mip levels: 7x5, 3x2, 1x1.
  gpu::TextureUsages usage = TextureUsage::CopySrc | TextureUsage::CopyDst | TextureUsage::TextureBinding;
  if (c.attachment) usage = usage | TextureUsage::RenderAttachment;
  gpu::Texture t = device().create_texture(
      {.label = "round trip", .size = {7, 5, 1}, .mip_level_count = 3, .format = c.format, .usage = usage});
  ASSERT_EQ(t.stored_bottom_up(), c.attachment);
  Model m{c.format, {{7, 5, 1}, {3, 2, 1}, {1, 1, 1}}, {}};
  for (const Extent3d& s : m.sizes) m.levels.emplace_back(usize{s.width} * s.height * m.bs(), 0);

  // A new texture reads as zeros.
  EXPECT_EQ(read_region(gpu_, t, 0, {}, {7, 5, 1}), m.get(0, {}, {7, 5, 1}));

  struct Write {
    u32 level;
    Origin3d origin;
    Extent3d size;
    u32 extra;  // bytes after each row: a multiple of the texel, or not
  };
  const Write writes[] = {
      {0, {0, 0, 0}, {7, 5, 1}, 3 * m.bs()},
      {1, {0, 0, 0}, {3, 2, 1}, 1},
      {2, {0, 0, 0}, {1, 1, 1}, 0},
      {0, {2, 1, 0}, {3, 2, 1}, 5},
      {0, {6, 4, 0}, {1, 1, 1}, 0},
  };
  u32 seed = 1;
  for (const Write& w : writes) {
    std::vector<u8> tight = pattern(usize{w.size.width} * w.size.height * m.bs(), seed++);
    write_rows(queue(), t, w.level, w.origin, w.size, tight, w.extra);
    m.put(w.level, w.origin, w.size, tight);
  }

  struct Read {
    u32 level;
    Origin3d origin;
    Extent3d size;
  };
  const Read reads[] = {
      {0, {0, 0, 0}, {7, 5, 1}}, {1, {0, 0, 0}, {3, 2, 1}}, {2, {0, 0, 0}, {1, 1, 1}},
      {0, {1, 2, 0}, {4, 3, 1}}, {0, {0, 4, 0}, {7, 1, 1}}, {1, {2, 1, 0}, {1, 1, 1}},
  };
  for (const Read& r : reads)
    EXPECT_EQ(read_region(gpu_, t, r.level, r.origin, r.size), m.get(r.level, r.origin, r.size))
        << "level " << r.level << " at (" << r.origin.x << ", " << r.origin.y << ") " << r.size.width << "x"
        << r.size.height;

  // What GL (and so a shader) sees as row 0: the top row, or the bottom one for an attachment.
  const u32 row_bytes = 7 * m.bs();
  std::vector<u8> gl_row0(row_bytes);
  {
    GLenum fmt = 0, type = 0;
    switch (c.format) {
      case TextureFormat::R8Uint: fmt = GL_RED_INTEGER; type = GL_UNSIGNED_BYTE; break;
      case TextureFormat::R16Uint: fmt = GL_RED_INTEGER; type = GL_UNSIGNED_SHORT; break;
      case TextureFormat::R32Uint: fmt = GL_RED_INTEGER; type = GL_UNSIGNED_INT; break;
      case TextureFormat::Rg8Uint: fmt = GL_RG_INTEGER; type = GL_UNSIGNED_BYTE; break;
      case TextureFormat::R8Unorm: fmt = GL_RED; type = GL_UNSIGNED_BYTE; break;
      default: fmt = GL_RGBA; type = GL_UNSIGNED_BYTE; break;
    }
    glGetTextureSubImage(t.gl_name(), 0, 0, 0, 0, 7, 1, 1, fmt, type, static_cast<GLsizei>(row_bytes), gl_row0.data());
  }
  EXPECT_EQ(gl_row0, m.get(0, {0, c.attachment ? 4u : 0u, 0}, {7, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, TextureRoundTrip,
    ::testing::Values(FormatCase{TextureFormat::R8Uint, false}, FormatCase{TextureFormat::R16Uint, false},
                      FormatCase{TextureFormat::R32Uint, false}, FormatCase{TextureFormat::Rg8Uint, false},
                      FormatCase{TextureFormat::R8Unorm, false}, FormatCase{TextureFormat::Rgba8Unorm, false},
                      FormatCase{TextureFormat::Rgba8UnormSrgb, false}, FormatCase{TextureFormat::R8Uint, true},
                      FormatCase{TextureFormat::R32Uint, true}, FormatCase{TextureFormat::Rgba8Unorm, true},
                      FormatCase{TextureFormat::Rgba8UnormSrgb, true}),
    case_name);

TEST_F(GpuTest, DepthClearsReadBackAsFloats) {
  gpu::Texture depth = device().create_texture({.label = "depth",
                                                .size = {9, 3, 1},
                                                .format = TextureFormat::Depth32Float,
                                                .usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc});
  for (f32 value : {0.0f, 0.25f, 1.0f}) {
    gpu::CommandEncoder encoder = device().create_command_encoder("depth clear");
    {
      gpu::RenderPass pass = encoder.begin_render_pass(
          {.label = "clear",
           .depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
               depth.create_view(), gpu::Operations<f32>{gpu::LoadOp<f32>::clear(value), gpu::StoreOp::Store}}});
    }
    queue().submit(encoder.finish());
    std::vector<u8> bytes = read_region(gpu_, depth, 0, {}, {9, 3, 1});
    ASSERT_EQ(bytes.size(), 9u * 3 * 4);
    for (usize i = 0; i < 27; ++i) {
      f32 v;
      std::memcpy(&v, bytes.data() + i * 4, 4);
      ASSERT_EQ(v, value) << "texel " << i;
    }
  }
}

// Clear values are linear colours; an sRGB target stores them encoded, a plain one as they are.
TEST_F(GpuTest, ClearPassesStoreTheirValuesInTheAttachmentsEncoding) {
  struct Case {
    TextureFormat format;
    gpu::Color clear;
    std::vector<u8> texel;
    int tolerance;
  };
  const Case cases[] = {
      {TextureFormat::Rgba8UnormSrgb, {0.5, 0.5, 0.5, 1.0}, {188, 188, 188, 255}, 1},
      {TextureFormat::Rgba8UnormSrgb, {1.0, 0.0, 0.2140, 0.5}, {255, 0, 128, 128}, 1},
      {TextureFormat::Rgba8Unorm, {0.5, 0.5, 0.5, 1.0}, {128, 128, 128, 255}, 1},
      {TextureFormat::R8Unorm, {0.2, 0.0, 0.0, 0.0}, {51}, 0},
      {TextureFormat::R16Uint, {1234.0, 0, 0, 0}, {1234 & 0xff, 1234 >> 8}, 0},
      {TextureFormat::Rg8Uint, {7.0, 250.0, 0, 0}, {7, 250}, 0},
      {TextureFormat::R32Uint, {4000000000.0, 0, 0, 0}, {0x00, 0x28, 0x6B, 0xEE}, 0},
  };
  for (const Case& c : cases) {
    gpu::Texture t = device().create_texture({.label = "cleared",
                                              .size = {5, 3, 1},
                                              .format = c.format,
                                              .usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc});
    gpu::CommandEncoder encoder = device().create_command_encoder("clear");
    encoder
        .begin_render_pass({.label = "clear",
                            .color_attachments = {gpu::RenderPassColorAttachment{
                                t.create_view(), std::nullopt, {gpu::LoadOp<gpu::Color>::clear(c.clear)}}}})
        .end();
    queue().submit(encoder.finish());
    std::vector<u8> bytes = read_region(gpu_, t, 0, {}, {5, 3, 1});
    const usize bs = c.texel.size();
    for (usize i = 0; i < bytes.size(); ++i)
      ASSERT_NEAR(bytes[i], c.texel[i % bs], c.tolerance) << gpu::format_name(c.format) << " byte " << i;
  }
}

TEST_F(GpuTest, AMultisampledClearResolvesIntoItsTarget) {
  gpu::Texture msaa = device().create_texture({.label = "msaa",
                                               .size = {6, 4, 1},
                                               .sample_count = 4,
                                               .format = TextureFormat::Rgba8UnormSrgb,
                                               .usage = TextureUsage::RenderAttachment});
  gpu::Texture resolved = device().create_texture({.label = "resolved",
                                                   .size = {6, 4, 1},
                                                   .format = TextureFormat::Rgba8UnormSrgb,
                                                   .usage = TextureUsage::RenderAttachment | TextureUsage::CopySrc});
  gpu::CommandEncoder encoder = device().create_command_encoder("resolve");
  encoder
      .begin_render_pass({.label = "scene",
                          .color_attachments = {gpu::RenderPassColorAttachment{
                              msaa.create_view(), resolved.create_view(),
                              {gpu::LoadOp<gpu::Color>::clear({0.5, 0.0, 1.0, 1.0}), gpu::StoreOp::Discard}}}})
      .end();
  {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software driver keeps two small blocks of its multisample blit past the
    // end of the context.
    __lsan::ScopedDisabler driver_leak;
#endif
    queue().submit(encoder.finish());
  }
  std::vector<u8> bytes = read_region(gpu_, resolved, 0, {}, {6, 4, 1});
  for (usize i = 0; i < bytes.size(); i += 4) {
    ASSERT_NEAR(bytes[i], 188, 1);
    ASSERT_EQ(bytes[i + 1], 0);
    ASSERT_EQ(bytes[i + 2], 255);
    ASSERT_EQ(bytes[i + 3], 255);
  }
}

// ---------------------------------------------------------------------------------
// Ordering and maps

// Encoders only record: a queue write made before the submit is seen by the copy,
// one made after it is not.
TEST_F(GpuTest, QueueWritesLandBeforeTheNextSubmission) {
  gpu::Texture t = device().create_texture(
      {.label = "source", .size = {3, 1, 1}, .format = TextureFormat::R8Uint, .usage = TextureUsage::CopySrc | TextureUsage::CopyDst});
  gpu::Buffer out = device().create_buffer(
      {.label = "out", .size = 4, .usage = BufferUsage::MapRead | BufferUsage::CopyDst});
  auto write = [&](u8 v) {
    const u8 d[3] = {v, v, v};
    queue().write_texture({.texture = t}, d, {}, {3, 1, 1});
  };
  write(1);
  gpu::CommandEncoder encoder = device().create_command_encoder("copy");
  encoder.copy_texture_to_buffer({.texture = t}, {.buffer = out}, {3, 1, 1});
  gpu::CommandBuffer recorded = encoder.finish();
  write(2);
  queue().submit(std::move(recorded));
  write(3);
  bool ok = false;
  out.map_async(gpu::MapMode::Read, [&](Result<void> r) { ok = r.has_value(); });
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  ASSERT_TRUE(ok);
  EXPECT_THAT(out.mapped_range(0, 4), ::testing::ElementsAre(2, 2, 2, 0));
  out.unmap();
}

TEST_F(GpuTest, BuffersStartZeroedAndTakeQueueWrites) {
  gpu::Buffer b = device().create_buffer(
      {.label = "plain", .size = 16, .usage = BufferUsage::MapRead | BufferUsage::CopyDst});
  const u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  queue().write_buffer(b, 4, data);
  std::optional<Result<void>> got;
  b.map_async(gpu::MapMode::Read, 0, 16, [&](Result<void> r) { got = std::move(r); });
  EXPECT_FALSE(got) << "callbacks run inside a poll";
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  ASSERT_TRUE(got && *got);
  EXPECT_THAT(b.mapped_range(), ::testing::ElementsAre(0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0));
  EXPECT_THAT(b.mapped_range(8, 4), ::testing::ElementsAre(5, 6, 7, 8));
  b.unmap();

  gpu::Buffer init = device().create_buffer_init("init", BufferUsage::MapRead | BufferUsage::CopyDst, data);
  EXPECT_EQ(init.size(), 8u);
  init.map_async(gpu::MapMode::Read, [](Result<void> r) { ASSERT_TRUE(r); });
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  EXPECT_THAT(init.mapped_range(4, 4), ::testing::ElementsAre(5, 6, 7, 8));
}

TEST_F(GpuTest, MapsThatCannotCompleteReportWhy) {
  auto make = [&] {
    return device().create_buffer({.label = "m", .size = 8, .usage = BufferUsage::MapRead | BufferUsage::CopyDst});
  };
  std::vector<std::string> errors;
  auto record = [&](Result<void> r) { errors.push_back(r ? std::string("ok") : r.error().chained()); };

  gpu::Buffer mapped = make();
  mapped.map_async(gpu::MapMode::Read, record);
  mapped.map_async(gpu::MapMode::Read, record);  // pending already
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  mapped.map_async(gpu::MapMode::Read, record);  // mapped already

  gpu::Buffer cancelled = make();
  cancelled.map_async(gpu::MapMode::Read, record);
  cancelled.unmap();

  gpu::Buffer dropped = make();
  dropped.map_async(gpu::MapMode::Read, record);
  dropped = {};

  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  // In the order the maps were asked for.
  EXPECT_THAT(errors, ::testing::ElementsAre("ok", "buffer \"m\" already has a map pending",
                                             "buffer \"m\" is already mapped",
                                             "the map of buffer \"m\" was cancelled by unmap",
                                             "the buffer was dropped before its map completed"));
  // The cancelled buffer can be mapped again.
  bool again = false;
  cancelled.map_async(gpu::MapMode::Read, [&](Result<void> r) { again = r.has_value(); });
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  EXPECT_TRUE(again);
}

TEST_F(GpuTest, PollingWithoutWaitingFinishesInTime) {
  gpu::Buffer b = device().create_buffer({.label = "p", .size = 4, .usage = BufferUsage::MapRead | BufferUsage::CopyDst});
  bool done = false;
  b.map_async(gpu::MapMode::Read, [&](Result<void> r) { done = r.has_value(); });
  for (int i = 0; i < 1000 && !done; ++i) {
    auto idle = device().poll(gpu::Maintain::Poll);
    ASSERT_TRUE(idle);
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(done);
  EXPECT_TRUE(*device().poll(gpu::Maintain::Poll));
}

// Objects are shared with a second context, which another thread drives.
TEST_F(GpuTest, ASharedContextOnAnotherThreadSeesTheSameObjects) {
  gpu::Texture t = device().create_texture(
      {.label = "shared", .size = {4, 2, 1}, .format = TextureFormat::Rgba8Unorm, .usage = TextureUsage::CopySrc | TextureUsage::CopyDst});
  std::vector<u8> data = pattern(32, 9);
  queue().write_texture({.texture = t}, data, {.bytes_per_row = 16}, {4, 2, 1});
  glFinish();
  auto shared = context_->create_shared_context();
  ASSERT_TRUE(shared) << shared.error().chained();
  EXPECT_TRUE(context_->is_current());
  std::vector<u8> seen;
  std::thread worker([&] {
    {
#if defined(__SANITIZE_ADDRESS__)
      // SDL keeps a small per-thread block for threads it did not start.
      __lsan::ScopedDisabler sdl_thread_state;
#endif
      ASSERT_TRUE((*shared)->make_current());
    }
    device().prepare_current_context();
    seen = read_region(gpu_, t, 0, {}, {4, 2, 1});
    SDL_GL_MakeCurrent(nullptr, nullptr);
  });
  worker.join();
  EXPECT_EQ(seen, data);
}

// ---------------------------------------------------------------------------------
// What stops the program

class GpuDeathTest : public GpuTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GpuTest::SetUp();
  }
};

TEST_F(GpuDeathTest, AnErrorReportedByGlStopsTheProgram) {
  EXPECT_DEATH(glBindTexture(GL_TEXTURE_2D, 0xdeadbeef), "GL error: ");
}

TEST_F(GpuDeathTest, MisuseStopsTheProgramWithTheReason) {
  gpu::Texture t = device().create_texture(
      {.label = "t", .size = {4, 4, 1}, .format = TextureFormat::Rgba8Unorm, .usage = TextureUsage::CopySrc});
  gpu::Buffer b = device().create_buffer({.label = "b", .size = 4096, .usage = BufferUsage::CopyDst});
  EXPECT_DEATH(
      {
        gpu::CommandEncoder e = device().create_command_encoder();
        e.copy_texture_to_buffer({.texture = t}, {.buffer = b, .layout = {.bytes_per_row = 16}}, {4, 4, 1});
      },
      "16 bytes per row; rows need 16 bytes and a multiple of 256");
  EXPECT_DEATH(
      {
        gpu::CommandEncoder e = device().create_command_encoder();
        e.copy_texture_to_buffer({.texture = t}, {.buffer = b, .layout = {.offset = 1024, .bytes_per_row = 1024}},
                                 {4, 4, 1});
      },
      "copy needs 4112 bytes of buffer \"b\", which has 4096");
  EXPECT_DEATH(b.map_async(gpu::MapMode::Read, [](Result<void>) {}), "without the map-read usage");
  EXPECT_DEATH(
      {
        const u8 d[4] = {};
        queue().write_texture({.texture = t}, d, {}, {1, 1, 1});
      },
      "without the copy-destination usage");
}

}  // namespace
}  // namespace wq::render
