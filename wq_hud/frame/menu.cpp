#include "wq_hud/frame/menu.h"

#include <algorithm>
#include <utility>

#include "wq_hud/frame/farewell.h"
#include "wq_hud/front/home/frame.h"
#include "wq_hud/help/window.h"
#include "wq_platform/update/apk.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  // The touch wording holds for this frame only: nothing drawn after it inherits it.
  const ui::CellScope<bool> touch_words(ui::touch_layout_flag(), hud.touch_scale.has_value());
  ui::set_ui_metrics(ctx, menu_ui_metrics(hud.touch_scale, hud.layout_class));
  const u8 page = hud.menu_page;
  main_menu_frame(ctx, hud, now, actions);
  // A page left in this frame is drawn anew without waiting for input.
  if (hud.menu_page != page) ctx.request_repaint();
  help_window(ctx, hud);
  ui::menu_focus_step(ctx);
  // The settings' full-screen switch and the update's hand-over, each once.
  if (const std::optional<bool> full = std::exchange(hud.fullscreen_request, std::nullopt))
    actions.push_back(hud_action::SetFullScreen{*full});
  if (hud.update_section.phone) platform::ask_installer_when_ready(*hud.update_section.phone, true);
  if (std::exchange(hud.update_section.close_requested, false)) actions.push_back(hud_action::Quit{});
  // The farewell over the menu, centred on the home page's open area.
  if (hud.farewell) {
    const ui::Pos2 centre = hud.menu_open_area ? hud.menu_open_area->center() : ctx.screen_rect().center();
    draw_farewell(ctx, hud, std::max(0.0f, now - *hud.farewell), centre);
  }
}

}  // namespace wq::hud
