#include "wq_hud/touchaim/reticle.h"

#include <array>

#include "wq_hud/hud.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hud_zoom.h"

namespace wq::hud {

namespace {

const ui::Color32 RETICLE_SHADOW = ui::Color32::from_rgba_premultiplied(0, 0, 0, 210);

}  // namespace

ui::Color32 touch_reticle_colour(bool live, bool foreign) {
  if (live && foreign) return ui::Color32::from_rgb(255, 92, 92);
  if (live) return ui::Color32::from_rgb(255, 205, 82);
  return ui::Color32::from_rgba_premultiplied(199, 201, 204, 210);
}

void paint_touch_reticle(ui::Context& ctx, const Hud& hud) {
  if (!hud.touch_aim) return;
  const f32 s = hud.touch_scale.value_or(1.0f);
  const ui::Pos2 c{hud.touch_aim->first, hud.touch_aim->second};
  const ui::Color32 colour = touch_reticle_colour(hud.target.confirm, hud.target.foreign);
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("reticle"), ui::Order::Background);
  p.circle_stroke(c, 12 * s, {4, RETICLE_SHADOW});
  p.circle_stroke(c, 12 * s, {2, colour});
  constexpr std::array<ui::Vec2, 4> directions{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  for (const ui::Vec2 d : directions) {
    p.line_segment(c + d * (8 * s), c + d * (17 * s), {4, RETICLE_SHADOW});
    p.line_segment(c + d * (8 * s), c + d * (17 * s), {2, colour});
  }
  p.circle_filled(c, 2, colour);
}

void draw_drag_box(ui::Context& ctx, ui::Rect box) {
  const ui::Rect r = ui::Rect::from_min_max({std::min(box.min.x, box.max.x), std::min(box.min.y, box.max.y)},
                                            {std::max(box.min.x, box.max.x), std::max(box.min.y, box.max.y)});
  ui::Painter p = ui::hud_layer_ui(ctx, ui::Id::make("drag_box"), ui::Order::Foreground);
  p.rect(r, ui::CornerRadius::same(4), ui::Color32::from_rgba_premultiplied(28, 20, 8, 28),
         {1.5f, ui::Color32::from_rgb(255, 179, 71)});
}

}  // namespace wq::hud
