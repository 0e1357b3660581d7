#include "wq_app/window/windowshot.h"

#include <memory>

#include <fmt/format.h>

#include "wq_app/window/gpu_idle.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_render/capture.h"
#include "wq_view/lists.h"

namespace wq::app {

namespace gpu = render::gpu;

std::optional<WindowShotCopy> plan_window_shot(const gpu::Device& device, gpu::CommandEncoder& encoder,
                                               const gpu::Texture& surface_texture) {
  constexpr std::string_view LOG_SHOT = "wq_app::windowshot";
  const gpu::TextureFormat format = surface_texture.format();
  if (format != gpu::TextureFormat::Rgba8Unorm && format != gpu::TextureFormat::Rgba8UnormSrgb) {
    log::warn(LOG_SHOT, "window shot: the surface's format {} is not one this saves", gpu::format_name(format));
    return std::nullopt;
  }
  if (!surface_texture.usage().contains(gpu::TextureUsage::CopySrc)) {
    log::warn(LOG_SHOT, "window shot: this surface cannot be read back");
    return std::nullopt;
  }
  WindowShotCopy copy;
  copy.width = surface_texture.width();
  copy.height = surface_texture.height();
  copy.padded_row = (copy.width + 63) / 64 * 256;
  // Blue first is a BGRA surface's order; this GPU layer's surfaces are RGBA
  // (OpenGL's), so the bytes keep their order.
  copy.swap = false;
  copy.buffer = device.create_buffer({.label = "window shot",
                                      .size = u64{copy.padded_row} * copy.height,
                                      .usage = gpu::BufferUsage::MapRead | gpu::BufferUsage::CopyDst});
  encoder.copy_texture_to_buffer({.texture = surface_texture},
                                 {.buffer = copy.buffer, .layout = {.bytes_per_row = copy.padded_row, .rows_per_image = copy.height}},
                                 {copy.width, copy.height, 1});
  return copy;
}

Result<void> save_window_shot(const WindowShotCopy& copy, const gpu::Device& device, const std::filesystem::path& path) {
  auto mapped = std::make_shared<std::optional<Result<void>>>();
  copy.buffer.map_async(gpu::MapMode::Read, [mapped](Result<void> r) { *mapped = std::move(r); });
  if (!wait_gpu_idle(device)) return fail("the GPU did not finish the copy");
  if (!mapped->has_value()) return fail("the copy's callback was dropped");
  if (!**mapped) return tl::unexpected(std::move(**mapped).error().context("mapping the copy"));

  const usize row = usize{copy.width} * 4;
  std::vector<u8> pixels;
  pixels.reserve(row * copy.height);
  std::span<const u8> bytes = copy.buffer.mapped_range();
  for (u32 y = 0; y < copy.height; ++y) {
    auto from = bytes.begin() + static_cast<std::ptrdiff_t>(usize{y} * copy.padded_row);
    pixels.insert(pixels.end(), from, from + static_cast<std::ptrdiff_t>(row));
  }
  copy.buffer.unmap();
  for (usize i = 0; i + 3 < pixels.size(); i += 4) {
    if (copy.swap) std::swap(pixels[i], pixels[i + 2]);
    // The surface's bytes are display values already; only alpha is made opaque.
    pixels[i + 3] = 255;
  }
  if (pixels.size() < row * copy.height) return fail("the shot has the wrong size");
  if (!ascii_iequals(path.extension().string(), ".png"))
    return view::saving_context(fail(fmt::format("no image format is known for the extension \"{}\"", path.extension().string())),
                                path.string());
  return render::write_png(path, copy.width, copy.height, pixels);
}

}  // namespace wq::app
