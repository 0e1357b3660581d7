#pragma once
// Helpers of the GPU tests that draw: reading a texture back and looking at its pixels.

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "wq_render/gpu.h"

namespace wq::render::test {

// A picture read back from a texture: rows top first, `texel` bytes a pixel.
struct Picture {
  u32 width = 0;
  u32 height = 0;
  u32 texel = 4;
  std::vector<u8> bytes;

  const u8* at(u32 x, u32 y) const { return bytes.data() + (usize{y} * width + x) * texel; }
  std::array<u8, 4> rgba(u32 x, u32 y) const {
    const u8* p = at(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
};

// Submits the encoder's commands. Mesa's software driver keeps a few small blocks of the
// code it generates for draws and multisample blits past the end of the context, so the
// leak check looks away while they are made.
void submit(const GpuHandles& gpu, gpu::CommandEncoder& encoder);

// Copies level 0 of the texture into a buffer, waits and returns its pixels.
Picture read_texture(const GpuHandles& gpu, const gpu::Texture& texture);

// Level 0 of a four-byte render attachment that the game never copies (no copy-source
// usage), read through GL: GL keeps an attachment's rows bottom-up, so they are turned
// to come top first as in `read_texture`.
Picture read_attachment(const gpu::Texture& texture);

// The folder of this test binary's pictures for one topic, made if missing.
std::filesystem::path picture_dir(std::string_view topic);

// Writes an RGBA picture as a PNG file for a person to look at.
void save_picture(const Picture& picture, const std::filesystem::path& path);

// sRGB encoding and decoding of one channel, 0..1.
f64 srgb_to_linear(f64 x);
f64 linear_to_srgb(f64 x);

}  // namespace wq::render::test
