// Capture targets, their readback and PNG files; the pipeline cache file.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_render/testing/gl_test_context.h"

namespace wq::render {
namespace {

using test::GpuTest;
namespace fs = std::filesystem;

fs::path output_dir(std::string_view name) {
  fs::path dir = fs::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / name;
  fs::remove_all(dir);
  return dir;
}

void clear(const GpuHandles& g, const CaptureTarget& target, gpu::Color colour) {
  gpu::CommandEncoder encoder = g.device.create_command_encoder("capture frame");
  encoder
      .begin_render_pass({.label = "scene",
                          .color_attachments = {gpu::RenderPassColorAttachment{
                              target.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::clear(colour)}}},
                          .depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{
                              target.depth_view,
                              gpu::Operations<f32>{gpu::LoadOp<f32>::clear(0.0f), gpu::StoreOp::Discard}}})
      .end();
  copy_capture_to_readback(encoder, target);
  g.queue.submit(encoder.finish());
}

TEST_F(GpuTest, CaptureTargetsPadTheirRowsTo256Bytes) {
  struct Case {
    u32 w, h;
    u32 width, height, padded_row;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 256}, {0, 0, 1, 1, 256}, {64, 2, 64, 2, 256}, {65, 3, 65, 3, 512}, {129, 1, 129, 1, 768},
  };
  for (const Case& c : cases) {
    CaptureTarget t = capture_target(device(), c.w, c.h);
    EXPECT_EQ(t.width, c.width);
    EXPECT_EQ(t.height, c.height);
    EXPECT_EQ(t.padded_row, c.padded_row) << c.w << "x" << c.h;
    EXPECT_EQ(t.readback.size(), u64{c.padded_row} * c.height);
    EXPECT_EQ(t.color.format(), gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_EQ(t.color.label(), "capture color");
    EXPECT_EQ(t.depth.format(), gpu::TextureFormat::Depth32Float);
    EXPECT_EQ(t.readback.label(), "capture readback");

    clear(gpu_, t, {0.5, 0.5, 0.5, 1.0});
    auto pixels = read_back(t, gpu_);
    ASSERT_TRUE(pixels) << pixels.error().chained();
    ASSERT_EQ(pixels->size(), usize{c.width} * c.height * 4);
    for (usize i = 0; i < pixels->size(); i += 4) {
      // Linear 0.5 grey, stored sRGB-encoded.
      ASSERT_NEAR((*pixels)[i], 188, 1) << "pixel " << i / 4;
      ASSERT_NEAR((*pixels)[i + 1], 188, 1);
      ASSERT_NEAR((*pixels)[i + 2], 188, 1);
      ASSERT_EQ((*pixels)[i + 3], 255);
    }
  }
}

TEST_F(GpuTest, TheSameTargetServesFrameAfterFrame) {
  CaptureTarget t = capture_target(device(), 65, 2);
  for (double v : {0.0, 1.0, 0.2140}) {
    clear(gpu_, t, {v, v, v, 1.0});
    auto pixels = read_back(t, gpu_);
    ASSERT_TRUE(pixels) << pixels.error().chained();
    int expected = v == 0.0 ? 0 : v == 1.0 ? 255 : 127;
    EXPECT_NEAR((*pixels)[0], expected, 1);
    EXPECT_NEAR((*pixels)[pixels->size() - 4], expected, 1);
  }
}

TEST_F(GpuTest, ReadCaptureWritesAPng) {
  CaptureTarget t = capture_target(device(), 37, 21);
  clear(gpu_, t, {0.8, 0.3, 0.05, 1.0});
  // The folder must be there: a capture makes none.
  const fs::path dir = output_dir("capture");
  auto nowhere = read_capture(t, gpu_, dir / "made" / "by" / "read_capture.png");
  ASSERT_FALSE(nowhere);
  EXPECT_FALSE(fs::exists(dir / "made"));
  fs::create_directories(dir);
  fs::path path = dir / "read_capture.png";
  auto written = read_capture(t, gpu_, path);
  ASSERT_TRUE(written) << written.error().chained();
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  // sRGB encodings of 0.8, 0.3, 0.05.
  EXPECT_NEAR(png[0], 231, 1);
  EXPECT_NEAR(png[1], 149, 1);
  EXPECT_NEAR(png[2], 63, 1);
  EXPECT_EQ(png[3], 255);
  stbi_image_free(png);
}

TEST_F(GpuTest, AReadbackBufferThatIsAlreadyMappedFailsTheReadback) {
  CaptureTarget t = capture_target(device(), 4, 4);
  clear(gpu_, t, {1, 1, 1, 1});
  t.readback.map_async(gpu::MapMode::Read, nullptr);
  ASSERT_TRUE(device().poll(gpu::Maintain::Wait));
  auto pixels = read_back(t, gpu_);
  ASSERT_FALSE(pixels);
  EXPECT_EQ(pixels.error().chained(), "mapping readback buffer: buffer \"capture readback\" is already mapped");
}

TEST(WritePng, RefusesShortPixelListsAndReportsFileErrors) {
  fs::path dir = output_dir("write-png");
  fs::create_directories(dir);
  std::vector<u8> pixels(3 * 2 * 4, 200);

  auto short_list = write_png(dir / "short.png", 3, 3, pixels);
  ASSERT_FALSE(short_list);
  EXPECT_EQ(short_list.error().chained(), "capture pixel buffer has the wrong size");
  auto huge = write_png(dir / "huge.png", 0xffffffff, 0xffffffff, pixels);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().chained(), "capture pixel buffer has the wrong size");

  // A folder, a pipe or a link where the file should be: refused, never replaced.
  fs::create_directories(dir / "taken.png");
  fs::remove(dir / "pipe.png");
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  fs::remove(dir / "link.png");
  fs::create_symlink(dir / "fine.png", dir / "link.png");
  for (const auto& [name, kind] : {std::pair{"taken.png", "a folder"}, {"pipe.png", "a FIFO"}, {"link.png", "a link"}}) {
    auto taken = write_png(dir / name, 3, 2, pixels);
    ASSERT_FALSE(taken) << name;
    EXPECT_EQ(taken.error().chained(), "saving " + (dir / name).string() + ": " + (dir / name).string() + " is " + kind);
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".part"))) << "no part of a picture is left";
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.png"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));

  // A folder that cannot be: nothing is written at all.
  { std::ofstream(dir / "plain") << "a file"; }
  auto nowhere = write_png(dir / "plain" / "x.png", 3, 2, pixels);
  ASSERT_FALSE(nowhere);
  EXPECT_FALSE(fs::exists(dir / "plain" / "x.png.part"));

  ASSERT_TRUE(write_png(dir / "fine.png", 3, 2, pixels));
  EXPECT_FALSE(fs::exists(dir / "fine.png.part"));
  // What stands at the temporary name is never written through nor waited on:
  // the picture is made in a file of its own and renamed into place.
  { std::ofstream(dir / "victim.txt") << "victim"; }
  for (const std::string_view left : {"link", "fifo"}) {
    const fs::path planted = dir / "planted.png.part";
    fs::remove(planted);
    if (left == "link") {
      fs::create_symlink(dir / "victim.txt", planted);
    } else {
      ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
    }
    ASSERT_TRUE(write_png(dir / "planted.png", 3, 2, pixels)) << left;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "planted.png"))) << left;
    EXPECT_GT(fs::file_size(dir / "planted.png"), 0u) << left;
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted))) << left;
    std::ifstream victim(dir / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "victim") << left;
  }
  // A picture written again is replaced whole.
  std::vector<u8> other(4 * 4 * 4, 10);
  ASSERT_TRUE(write_png(dir / "fine.png", 4, 4, other));
  EXPECT_GT(fs::file_size(dir / "fine.png"), 0u);
}

// ---------------------------------------------------------------------------------
// The pipeline cache file

std::vector<u8> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PipelineCacheFile, MakesTheFolderAndRenamesThePartFileIntoPlace) {
  fs::path dir = output_dir("pipeline-cache");
  fs::path path = dir / "roaming" / "velmora" / "gl-key.bin";
  const std::vector<u8> bytes = {9, 8, 7, 6, 5};
  auto saved = write_pipeline_cache_file(bytes, path);
  ASSERT_TRUE(saved) << saved.error().chained();
  EXPECT_EQ(*saved, 5u);
  EXPECT_EQ(read_all(path), bytes);
  EXPECT_FALSE(fs::exists(dir / "roaming" / "velmora" / "gl-key.part"));
  // A link left at the ".part" name is taken away, never written through.
  const fs::path victim = dir / "victim.bin";
  { std::ofstream(victim) << "victim"; }
  fs::create_symlink(victim, dir / "roaming" / "velmora" / "gl-key.part");
  const std::vector<u8> grown = {9, 8, 7, 6, 5, 4};
  ASSERT_TRUE(write_pipeline_cache_file(grown, path));
  EXPECT_EQ(read_all(path), grown);
  EXPECT_EQ(read_all(victim), (std::vector<u8>{'v', 'i', 'c', 't', 'i', 'm'}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "roaming" / "velmora" / "gl-key.part")));
}

TEST(PipelineCacheFile, AnUnchangedCacheIsNotRewritten) {
  fs::path dir = output_dir("pipeline-cache-same");
  fs::create_directories(dir);
  fs::path path = dir / "key.bin";
  const std::vector<u8> bytes = {1, 2, 3};
  ASSERT_TRUE(write_pipeline_cache_file(bytes, path));
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(path, old_time);

  auto same = write_pipeline_cache_file(bytes, path);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, 3u);
  EXPECT_EQ(fs::last_write_time(path), old_time);

  const std::vector<u8> grown = {1, 2, 3, 4};
  ASSERT_TRUE(write_pipeline_cache_file(grown, path));
  EXPECT_EQ(read_all(path), grown);
  EXPECT_NE(fs::last_write_time(path), old_time);
}

TEST(PipelineCacheFile, ErrorsComeBackToTheCaller) {
  fs::path dir = output_dir("pipeline-cache-error");
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  // The parent "folder" is a file.
  auto r = write_pipeline_cache_file(std::vector<u8>{1}, dir / "file" / "key.bin");
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().message(), ::testing::StartsWith("creating folder "));
}

}  // namespace
}  // namespace wq::render
