#include "wq_hud/frame/menu.h"

#include <algorithm>
#include <utility>

#include "wq_hud/frame/farewell.h"
#include "wq_hud/front/home/body.h"
#include "wq_hud/front/home/frame.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/home/seams.h"
#include "wq_hud/front/home/veil.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/polls/poll_state.h"
#include "wq_hud/help/window.h"
#include "wq_platform/update/apk.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

void main_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  const u8 page = hud.menu_page;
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
  // A page left in this frame is drawn anew without waiting for input.
  if (hud.menu_page != page) ctx.request_repaint();
  hud_help_sheet(ctx, hud, false);
  ui::menu_focus_step(ctx);
  // The farewell over the menu, centred on the home page's open area.
  if (hud.farewell) {
    const ui::Pos2 centre = hud.menu_open_area ? hud.menu_open_area->center() : ctx.screen_rect().center();
    draw_farewell(ctx, hud, std::max(0.0f, now - *hud.farewell), centre);
  }
}

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  // The touch wording holds for this frame only: nothing drawn after it inherits it.
  const ui::CellScope<bool> touch_words(ui::touch_layout_flag(), hud.touch_scale.has_value());
  ui::set_ui_metrics(ctx, menu_ui_metrics(hud.touch_scale, hud.layout_class));
  main_menu_frame(ctx, hud, now, actions);
  // The settings' full-screen switch and the update's hand-over, each once.
  if (const std::optional<bool> full = std::exchange(hud.fullscreen_request, std::nullopt))
    actions.push_back(hud_action::SetFullScreen{*full});
  if (hud.update_section.phone) platform::ask_installer_when_ready(*hud.update_section.phone, true);
  if (std::exchange(hud.update_section.close_requested, false)) actions.push_back(hud_action::Quit{});
}

}  // namespace wq::hud
