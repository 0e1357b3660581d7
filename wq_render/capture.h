#pragma once
// Offscreen capture targets: a colour texture, a depth texture and a mappable buffer
// of one size, the readback of a drawn frame as tightly packed RGBA rows, and the
// writing of that frame as a PNG file.

#include <filesystem>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/gpu.h"
#include "wq_render/gpu/device.h"

namespace wq::render {

struct CaptureTarget {
  gpu::Texture color;  // "capture color"
  gpu::TextureView color_view;
  gpu::Texture depth;  // "depth"
  gpu::TextureView depth_view;
  gpu::Buffer readback;  // "capture readback": padded_row x height bytes
  u32 width = 1;
  u32 height = 1;
  u32 padded_row = 256;
};

// Bytes of one readback row: 4 x width rounded up to a multiple of 256.
u32 capture_padded_row(u32 width);

// A target of w x h (each side at least 1) in Rgba8UnormSrgb.
CaptureTarget capture_target(const gpu::Device& device, u32 w, u32 h);
// The same in another four-byte colour format.
CaptureTarget make_capture_target(const gpu::Device& device, u32 w, u32 h, gpu::TextureFormat format);

// Records the copy of the whole colour texture into the readback buffer; the capture
// frame does this after drawing and before its submit.
void copy_capture_to_readback(gpu::CommandEncoder& encoder, const CaptureTarget& target);

// Maps the readback buffer once the submitted work is done and returns w x h x 4 bytes,
// top row first, as stored (sRGB-encoded for an sRGB target).
Result<std::vector<u8>> read_back(const CaptureTarget& target, const GpuHandles& gpu);

// `read_back`, then the pixels as an 8-bit RGBA PNG at `path` (its folders made first).
Result<void> read_capture(const CaptureTarget& target, const GpuHandles& gpu, const std::filesystem::path& path);

// Writes w x h RGBA pixels as a PNG file, whole or not at all (`replace_file`:
// under the name "{path}.part", made afresh, renamed over the path once
// written); errors come wrapped in "saving {path}".
Result<void> write_png(const std::filesystem::path& path, u32 w, u32 h, std::span<const u8> pixels);

}  // namespace wq::render
