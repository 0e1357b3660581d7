#pragma once
// The cached picture and facts of one map, as every map choice shows them (the
// set-up page's map grid, the mode choice's cards): the picture as a GUI
// texture with its size in pixels, and the facts the captions print.

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::hud {

// A registered GUI picture: its texture id and its size in pixels (each at
// least 1).
struct ThumbTexture {
  ui::TextureId id;
  u32 width = 1;
  u32 height = 1;
  friend bool operator==(const ThumbTexture&, const ThumbTexture&) = default;
};

struct MapThumbnail {
  std::optional<ThumbTexture> thumb_texture;  // none when the grid could not be read or is empty
  std::string display_name;
  std::array<std::pair<u32, u32>, 3> grid_sizes{};  // width and height by detail: full, quarter, sixteenth
  u32 nation_count = 0;
  bool uses_colour_picture = false;  // the choice the picture was made with
  bool has_colour_picture = false;   // the map's folder holds a colour picture
};

}  // namespace wq::hud
