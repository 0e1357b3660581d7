#pragma once
// The start circles of the start phase over the world: a tinted fill, an
// outline (dashed for the player's own) and the label above, all fading with
// the start view. The plan is a plain function of the view; the painter follows it.

#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::ui {
class Painter;
}
namespace wq::view {
struct StartView;
}

namespace wq::hud {

// One zone as painted: alphas are whole bytes of the zone's straight colour.
struct ZonePaint {
  u8 fill_alpha = 0;
  u8 outline_alpha = 0;
  bool dashed = false;
  f32 outline_width = 1.5f;
  std::string label;
  u8 text_alpha = 0;
  u8 shadow_alpha = 0;
  friend bool operator==(const ZonePaint&, const ZonePaint&) = default;
};

// One plan per zone, in the view's order; none at all when the fade is 0 or
// less, or the view holds no label, no zone and no pointer check.
std::vector<ZonePaint> start_zone_paints(const view::StartView& view, f32 scale);

// The zones of the view at UI scale `scale` into the HUD layer's painter.
void draw_start_zones(ui::Painter& painter, const view::StartView& view, f32 scale);

}  // namespace wq::hud
