#include "wq_hud/front/frame.h"

#include "wq_hud/front/body.h"
#include "wq_hud/front/seams.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::hud {

ui::UiMetrics menu_ui_metrics(std::optional<f32> touch_scale, u8 layout_class) {
  if (touch_scale && (layout_class == 1 || layout_class == 2)) return ui::UiMetrics::touch(*touch_scale);
  return ui::UiMetrics::desktop();
}

void main_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  update_ui_upkeep(hud);
  const bool at_rest = hud.menu_page == 0 && !(hud.net && hud.net->view) && !hud.culture_screen && !hud.farewell &&
                       !hud.menu_disabled && !hud.board_open;
  poll_upkeep(hud, at_rest, ctx.input().time);
  ui::focus_keys_enable(ctx);
  // The veil plays over the backdrop only; the keep-clear list is made anew by the home page.
  const bool veil = hud.backdrop_scene && !hud.culture_screen;
  hud.menu_keep_clear.reset();
  const ui::Rect screen = ctx.screen_rect();
  if (veil) {
    paint_backdrop_veil(ctx, hud, 0, hud.menu_page == 0);
  } else {
    ctx.layer_painter({ui::Order::Background, ui::Id::make("menu_panel")}).rect_filled(screen, ui::CornerRadius{}, MENU_NAVY);
  }
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("front_page")};
  ui::Ui body(ctx, layer, layer.id, screen);
  if (hud.menu_disabled) {
    body.disable();
    body.painter().set_opacity(body.painter().opacity() * 0.5f);
  }
  main_menu_body(body, hud, now, actions);
  if (hud.menu_page == 0 && !(hud.net && hud.net->view) && !hud.culture_screen) show_updates_button(ctx, hud);
  show_updates_sheet(ctx, hud);
}

}  // namespace wq::hud
