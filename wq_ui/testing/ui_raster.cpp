#include "wq_ui/testing/ui_raster.h"

#include <stb/stb_image_write.h>

namespace wq::ui::testing {

bool write_png(const Image& img, const std::string& path) {
  std::vector<u8> bytes(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color32 c = img.at(x, y);
      u8* p = &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  return stbi_write_png(path.c_str(), img.width, img.height, 4, bytes.data(), img.width * 4) != 0;
}

}  // namespace wq::ui::testing
