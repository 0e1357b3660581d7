#include "wq_render/capture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_render/png_deflate.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "wq_base/panic.h"

namespace wq::render {

u32 capture_padded_row(u32 width) { return (width + 63) / 64 * 256; }

CaptureTarget capture_target(const gpu::Device& device, u32 w, u32 h) {
  return make_capture_target(device, w, h, gpu::TextureFormat::Rgba8UnormSrgb);
}

CaptureTarget make_capture_target(const gpu::Device& device, u32 w, u32 h, gpu::TextureFormat format) {
  using gpu::TextureUsage;
  WQ_ASSERT(gpu::block_size(format) == 4 && !gpu::is_depth(format) && !gpu::is_integer(format),
            "a capture target needs a four-byte colour format");
  CaptureTarget t;
  t.width = std::max(w, 1u);
  t.height = std::max(h, 1u);
  t.padded_row = capture_padded_row(t.width);
  t.color = device.create_texture({.label = "capture color",
                                   .size = {t.width, t.height, 1},
                                   .mip_level_count = 1,
                                   .sample_count = 1,
                                   .format = format,
                                   .usage = TextureUsage::CopySrc | TextureUsage::RenderAttachment});
  t.color_view = t.color.create_view();
  t.depth = device.create_texture({.label = "depth",
                                   .size = {t.width, t.height, 1},
                                   .mip_level_count = 1,
                                   .sample_count = 1,
                                   .format = gpu::TextureFormat::Depth32Float,
                                   .usage = TextureUsage::RenderAttachment});
  t.depth_view = t.depth.create_view();
  t.readback = device.create_buffer({.label = "capture readback",
                                     .size = u64{t.padded_row} * t.height,
                                     .usage = gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst});
  return t;
}

void copy_capture_to_readback(gpu::CommandEncoder& encoder, const CaptureTarget& target) {
  encoder.copy_texture_to_buffer({.texture = target.color},
                                 {.buffer = target.readback,
                                  .layout = {.offset = 0, .bytes_per_row = target.padded_row, .rows_per_image = target.height}},
                                 {target.width, target.height, 1});
}

Result<std::vector<u8>> read_back(const CaptureTarget& target, const GpuHandles& gpu) {
  // The map's outcome comes back through a one-slot channel.
  auto slot = std::make_shared<std::optional<Result<void>>>();
  target.readback.map_async(gpu::MapMode::Read, [slot](Result<void> r) { *slot = std::move(r); });
  auto polled = gpu.device.poll(gpu::Maintain::Wait);
  if (!polled) return tl::unexpected(std::move(polled).error().context("polling device for readback"));
  if (!slot->has_value()) return fail("readback callback dropped");
  if (!**slot) return tl::unexpected(std::move(**slot).error().context("mapping readback buffer"));

  const usize row = usize{target.width} * 4;
  std::vector<u8> pixels(row * target.height);
  std::span<const u8> mapped = target.readback.mapped_range();
  for (u32 i = 0; i < target.height; ++i)
    std::memcpy(pixels.data() + i * row, mapped.data() + usize{i} * target.padded_row, row);
  target.readback.unmap();
  return pixels;
}

Result<void> write_png(const std::filesystem::path& path, u32 w, u32 h, std::span<const u8> pixels) {
  const u64 row = u64{w} * 4;
  if ((h != 0 && row > std::numeric_limits<u64>::max() / h) || pixels.size() < row * h)
    return fail("capture pixel buffer has the wrong size");
  std::string saving = fmt::format("saving {}", path.string());
  if (row > INT_MAX || h > INT_MAX)
    return tl::unexpected(Error(fmt::format("a {}x{} picture is too large to encode", w, h)).context(saving));
  std::vector<u8> png;
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<u8>*>(ctx);
    const auto* p = static_cast<const u8*>(data);
    out->insert(out->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(sink, &png, static_cast<int>(w), static_cast<int>(h), 4, pixels.data(),
                              static_cast<int>(w * 4)))
    return tl::unexpected(Error("the PNG encoder failed").context(saving));
  // Only a regular file (or a path where one can be made) is written: a
  // device, a pipe, a folder or a link at the path is refused, never replaced.
  // The picture goes to a file of its own made beside it ("{path}.part"),
  // renamed over the path once whole: a failed write leaves no part of a
  // picture at the path, and nothing at the temporary name is written through.
  return with_context(replace_file(path, png), saving);
}

Result<void> read_capture(const CaptureTarget& target, const GpuHandles& gpu, const std::filesystem::path& path) {
  std::vector<u8> pixels = WQ_TRY(read_back(target, gpu));
  return write_png(path, target.width, target.height, pixels);
}

}  // namespace wq::render
