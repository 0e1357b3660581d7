#include "wq_render/testing/gpu_test_util.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include "wq_render/capture.h"

namespace wq::render::test {

void submit(const GpuHandles& gpu, gpu::CommandEncoder& encoder) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler driver_blocks;
#endif
  gpu.queue.submit(encoder.finish());
}

Picture read_texture(const GpuHandles& gpu, const gpu::Texture& texture) {
  Picture p;
  p.width = texture.width();
  p.height = texture.height();
  p.texel = gpu::block_size(texture.format());
  const u32 row = p.width * p.texel;
  const u32 padded = (row + 255) / 256 * 256;
  gpu::Buffer buffer = gpu.device.create_buffer({.label = "test readback",
                                                 .size = u64{padded} * p.height,
                                                 .usage = gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst});
  gpu::CommandEncoder encoder = gpu.device.create_command_encoder("test readback");
  encoder.copy_texture_to_buffer({.texture = texture}, {.buffer = buffer, .layout = {.bytes_per_row = padded}},
                                 {p.width, p.height, 1});
  gpu.queue.submit(encoder.finish());
  bool mapped = false;
  buffer.map_async(gpu::MapMode::Read, [&](Result<void> r) { mapped = r.has_value(); });
  EXPECT_TRUE(gpu.device.poll(gpu::Maintain::Wait).has_value());
  EXPECT_TRUE(mapped);
  p.bytes.resize(usize{row} * p.height);
  if (!mapped) return p;
  std::span<const u8> bytes = buffer.mapped_range();
  for (u32 y = 0; y < p.height; ++y) std::memcpy(p.bytes.data() + usize{y} * row, bytes.data() + usize{y} * padded, row);
  buffer.unmap();
  return p;
}

Picture read_attachment(const gpu::Texture& texture) {
  Picture p;
  p.width = texture.width();
  p.height = texture.height();
  p.texel = 4;
  EXPECT_EQ(gpu::block_size(texture.format()), 4u);
  const usize row = usize{p.width} * 4;
  std::vector<u8> stored(row * p.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTextureImage(texture.gl_name(), 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stored.size()), stored.data());
  p.bytes.resize(stored.size());
  for (u32 y = 0; y < p.height; ++y)
    std::memcpy(p.bytes.data() + usize{y} * row, stored.data() + usize{p.height - 1 - y} * row, row);
  return p;
}

std::filesystem::path picture_dir(std::string_view topic) {
  std::filesystem::path dir = std::filesystem::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / topic;
  std::filesystem::create_directories(dir);
  return dir;
}

void save_picture(const Picture& picture, const std::filesystem::path& path) {
  ASSERT_EQ(picture.texel, 4u);
  auto written = write_png(path, picture.width, picture.height, picture.bytes);
  ASSERT_TRUE(written) << written.error().chained();
}

f64 srgb_to_linear(f64 x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }
f64 linear_to_srgb(f64 x) { return x <= 0.0031308 ? x * 12.92 : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055; }

}  // namespace wq::render::test
