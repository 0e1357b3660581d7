#pragma once
// A window shot: the frame the window presents, copied from its surface texture
// in the frame's own submission and written as a PNG file.

#include <filesystem>
#include <optional>

#include "wq_base/error.h"
#include "wq_render/gpu/device.h"

namespace wq::app {

struct WindowShotCopy {
  render::gpu::Buffer buffer;  // "window shot": padded_row x height bytes
  u32 width = 0;
  u32 height = 0;
  u32 padded_row = 0;  // width x 4 rounded up to a multiple of 256
  bool swap = false;   // blue stored first
};

// Records the copy of the whole surface texture into a new buffer, after the
// frame is drawn and before the encoder is finished. None, with a warning, for a
// format other than 8-bit RGBA or a texture that cannot be copied from.
std::optional<WindowShotCopy> plan_window_shot(const render::gpu::Device& device, render::gpu::CommandEncoder& encoder,
                                               const render::gpu::Texture& surface_texture);

// After the frame's submission: waits for the copy and writes the picture, its
// alpha made opaque, to `path` (PNG; its folders made when missing).
Result<void> save_window_shot(const WindowShotCopy& copy, const render::gpu::Device& device,
                              const std::filesystem::path& path);

}  // namespace wq::app
