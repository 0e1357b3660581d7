#include "wq_hud/front/home/frame.h"

#include <algorithm>

#include "wq_hud/front/home/body.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/home/seams.h"
#include "wq_hud/front/home/veil.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/polls/poll_state.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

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
  ui::focus_keys_enable(ctx);
  // The set-up panel's tab, section and popover belong to the page (or lobby) they were chosen on.
  sync_match_panel_page(hud);
  // The veil plays over the backdrop only; the keep-clear list is made anew by the home page.
  const bool veil = hud.backdrop_scene && !hud.culture_screen;
  hud.menu_keep_clear.reset();
  const ui::Rect screen = ctx.screen_rect();
  if (veil) {
    // Light on the home page, where the battle is meant to show; full elsewhere.
    const bool home = hud.menu_page == 0 && !(hud.net && hud.net->view);
    const f32 strength = ctx.animate_value_with_time(ui::Id::make("backdrop_veil"), home ? 0.0f : 1.0f, 0.25f);
    const bool touch = menu_is_touch(hud.layout_class);
    ui::Painter painter = ctx.layer_painter({ui::Order::Background, ui::Id::make("menu_panel")});
    paint_backdrop_veil(painter, screen, *hud.backdrop_scene, menu_veil_anchor(screen, hud), strength, touch ? 40.0f : 48.0f,
                        home);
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
