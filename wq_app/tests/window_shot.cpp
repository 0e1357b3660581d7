#include <stb/stb_image.h>

#include "wq_app/testing/window_fixture.h"

namespace wq::app::test_support {

Shot read_shot(const fs::path& path) {
  Shot s;
  int n = 0;
  u8* px = stbi_load(path.c_str(), &s.width, &s.height, &n, 4);
  if (px) s.rgba.assign(px, px + static_cast<usize>(s.width) * s.height * 4), stbi_image_free(px);
  return s;
}

}  // namespace wq::app::test_support
