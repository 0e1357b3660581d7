#pragma once
// The start circles of the spawn phase over the world: a tinted fill, an
// outline (dashed for the player's own) and the label above, all fading with
// the start view. The plan is a plain function of the view; the painter follows it.

#include <array>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_view/start_view.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// One zone as painted: alphas are whole bytes, colours straight (not premultiplied).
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

// Nothing when the fade is 0 or less, or the view holds no label, zone or pointer check.
std::vector<ZonePaint> start_zone_paints(const view::StartView& view, f32 scale);

void draw_start_zones(ui::Painter& painter, const view::StartView& view, f32 scale);

}  // namespace wq::hud
