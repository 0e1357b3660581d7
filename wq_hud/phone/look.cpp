#include "wq_hud/phone/look.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud::phone {

void bar_panel(ui::Ui& ui, ui::Rect rect, f32 s) {
  const ui::CornerRadius r = ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(10 * s), 0.0f, 255.0f)));
  ui.painter().rect_filled(rect, r, BAR_FILL);
  ui.painter().rect_stroke(rect, r, {1.5f, SLATE});
}

ui::Color32 glyph_colour(bool highlighted) { return highlighted ? GOLD : TEXT; }

ButtonTap bar_button(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label, bool highlighted) {
  const ui::Response r = ui.interact(rect, id, ui::Sense::click());
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
  ButtonTap tap{.response = r};
  tap.hovered = r.hovered();
  tap.held = r.is_pointer_button_down_on();
  const ui::InputState& in = ui.ctx().input();
  const bool released_over = tap.hovered && in.pointer.button_released(ui::PointerButton::Primary) &&
                             in.pointer.interact_pos && rect.contains(*in.pointer.interact_pos);
  tap.tapped = r.clicked() || released_over;
  const f32 radius = std::round(std::min(8.0f, rect.height() / 2));
  const ui::CornerRadius corner = ui::CornerRadius::same(static_cast<u8>(std::clamp(radius, 0.0f, 255.0f)));
  ui.painter().rect_filled(rect, corner, tap.hovered || tap.held ? BUTTON_HOVERED : BUTTON_FILL);
  if (highlighted)
    ui.painter().rect_stroke(rect, corner, {2, GOLD});
  else if (tap.hovered)
    ui.painter().rect_stroke(rect, corner, {1, HOVER_OUTLINE});
  return tap;
}

}  // namespace wq::hud::phone
