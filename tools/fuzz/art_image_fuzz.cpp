// Fuzz target: the culture picture decoder. The first two bytes are the wanted
// width and height (1 to 256 pixels), the rest is taken as a PNG file; the
// answer is nothing or a premultiplied picture of exactly that size, never a
// crash.
//
//   build/fuzz/tools/fuzz/art_image_fuzz -max_total_time=600 -max_len=8192 tools/fuzz/corpus/art_image

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "wq_ui/widgets/culture_art.h"

using namespace wq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const u32 width = u32{data[0]} + 1;
  const u32 height = u32{data[1]} + 1;
  const auto picture = ui::decode_art_image(std::span<const u8>(data + 2, size - 2), width, height);
  if (!picture) return 0;
  if (picture->width != width || picture->height != height || picture->rgba.size() != usize{width} * height * 4)
    std::abort();
  for (usize i = 0; i < picture->rgba.size(); i += 4)
    for (usize c = 0; c < 3; ++c)
      if (picture->rgba[i + c] > picture->rgba[i + 3]) std::abort();
  return 0;
}
