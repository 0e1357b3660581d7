#pragma once
// What the main menu reads of the backdrop's mock battle: whether it shows, how
// far it has faded in, the leading realm, the front line, the event banner, the
// captions over the map and the culture badge. The backdrop writes it; the menu
// only reads it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/front/home/status_line.h"
#include "wq_ui/gui/color.h"

namespace wq::hud {

struct MenuBackdrop {
  struct Light {
    f32 x = 0, y = 0, radius = 0;
    ui::Color32 colour;
    f32 alpha = 0;
  };
  struct Leader {
    std::string name;
    f32 share = 0;     // of the land, 0..1
    f32 progress = 0;  // the bar's fill, 0..1
    std::array<u8, 3> colour{};
  };
  struct FrontLine {
    std::string text;
    ui::Color32 colour;
    std::optional<std::string> previous;
    ui::Color32 previous_colour;
    f32 mix = 1;  // 0 shows the previous text, 1 the current one
  };
  struct Caption {
    f32 x = 0, y = 0, age = 0;
    u8 kind = 0;
  };
  struct CulturePop {
    f32 x = 0, y = 0, age = 0;
    u8 culture = 255;  // 1 to 6; 255 none
  };
  u8 hidden = 0;
  f32 fade = 0;
  f32 page_veil = 0;
  std::vector<Light> lights;
  std::optional<Leader> leader;
  std::optional<FrontLine> front_line;
  // The MOCK BATTLE line's scene, clock and latest message.
  BackdropStatus status;
  std::vector<Caption> captions;
  std::optional<CulturePop> culture_pop;
};

}  // namespace wq::hud
