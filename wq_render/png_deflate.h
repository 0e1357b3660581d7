#pragma once
// The deflate of the PNG writer (stb_image_write's STBIW_ZLIB_COMPRESS): zlib
// at its default level. stb's own compressor searches its match lists at
// length and took most of a window shot's saving; the pixels are the same.
// Include it before <stb/stb_image_write.h> in the source that defines
// STB_IMAGE_WRITE_IMPLEMENTATION.

#include <cstdlib>

#include <zlib.h>

namespace wq::render {

// The zlib stream of `data` in memory from malloc (stb frees it), or null.
inline unsigned char* png_deflate(const unsigned char* data, int size, int* out_size, int /*stb's level*/) {
  if (size < 0) return nullptr;
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *out_size = static_cast<int>(bound);
  return out;
}

}  // namespace wq::render

#define STBIW_ZLIB_COMPRESS(data, size, out_size, level) ::wq::render::png_deflate(data, size, out_size, level)
