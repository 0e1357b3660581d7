#include "wq_hud/front/frame.h"

#include <algorithm>

#include "wq_hud/front/body.h"
#include "wq_hud/front/news.h"
#include "wq_hud/front/seams.h"
#include "wq_hud/polls/poll_state.h"
#include "wq_platform/update/apk.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::hud {

ui::UiMetrics menu_ui_metrics(std::optional<f32> touch_scale, u8 layout_class) {
  if (touch_scale && (layout_class == 1 || layout_class == 2)) return ui::UiMetrics::touch(*touch_scale);
  return ui::UiMetrics::desktop();
}

void main_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  release_notes_upkeep(ctx, hud);
  const bool at_rest = hud.menu_page == 0 && !(hud.net && hud.net->view) && !hud.culture_screen && !hud.farewell &&
                       !hud.menu_disabled && !hud.board_open;
  const f64 time = ctx.input().time;
  const bool focused = ctx.input().focused;
  poll_upkeep(hud.poll, at_rest && focused, time);
  // A due refresh happens without input while the window has focus.
  if (at_rest && focused && hud.poll.endpoint)
    ctx.request_repaint_after(hud.poll.request ? 0.1 : std::clamp(hud.poll.next_refresh - time, 0.1, 15.0));
  if (hud.update_section.phone) platform::ask_installer_when_ready(*hud.update_section.phone, true);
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
