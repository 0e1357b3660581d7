#include "wq_hud/front/home/frame.h"

#include <algorithm>

#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/seams.h"
#include "wq_hud/front/home/veil.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

ui::UiMetrics menu_ui_metrics(std::optional<f32> touch_scale, u8 layout_class) {
  if (touch_scale && (layout_class == 1 || layout_class == 2)) return ui::UiMetrics::touch(*touch_scale);
  return ui::UiMetrics::desktop();
}

VeilAnchor menu_veil_anchor(ui::Rect screen, const Hud& hud) {
  if (!menu_is_touch(hud.layout_class)) {
    if (menu_layout(screen, false).mode != MENU_NARROW) return {};
    return {1, screen.center().x, screen.min.y + 0.47f * screen.height()};
  }
  const f32 p = phone_page_scale(hud.touch_scale, hud.layout_class);
  const PhoneMenuLayout layout = phone_menu_layout(phone_page_column(screen, p), p, hud.layout_class == 1);
  return {2, layout.card_rects[0].min.y, 300 * layout.scale, layout.title_x + 70 * layout.scale,
          layout.title_y + 30 * layout.scale};
}

}  // namespace wq::hud
