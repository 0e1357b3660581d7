#include "wq_hud/frame/menu.h"

#include <algorithm>

#include "wq_hud/campaign/page.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_hud/frame/farewell.h"
#include "wq_hud/menus/home.h"
#include "wq_hud/menus/multiplayer.h"
#include "wq_hud/menus/page_frame.h"
#include "wq_hud/help/window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::hud {

namespace {

void main_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("front_page")};
  const ui::Rect screen = ctx.screen_rect();
  const FarewellView farewell = farewell_view_of(hud, now);
  // An open culture choice screen covers the front end's pages.
  if (culture_screen_driver(ctx, hud, actions)) return;
  switch (hud.menu_page) {
    case 1:
    case 2:
    case 3: {
      ui::Ui page(ctx, layer, layer.id.with(static_cast<u64>(hud.menu_page)), screen);
      if (hud.menu_page == 1) single_page(page, hud, actions);
      else if (hud.menu_page == 2) multiplayer_page_body(page, hud, actions);
      else settings_page(page, hud);
      break;
    }
    case 4: {
      ui::Ui page(ctx, layer, layer.id.with(u64{4}), screen);
      campaign::campaign_page(page, hud, actions);
      break;
    }
    default: {
      hud.menu_page = 0;
      // The narrow home page, centred, at every width (the wide layouts come
      // with the main menu).
      const f32 width = std::min(HOME_COLUMN_WIDTH, screen.width() - 24);
      const ui::Rect column{{screen.center().x - width / 2, screen.min.y}, {screen.center().x + width / 2, screen.max.y}};
      ui::Ui home(ctx, layer, layer.id, column, screen, ui::Layout::top_down(ui::Align::Center));
      home_page(home, home_fade(farewell), hud, farewell, false, now);
      break;
    }
  }
}

}  // namespace

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions) {
  ui::focus_keys_enable(ctx);
  const u8 page = hud.menu_page;
  main_menu_frame(ctx, hud, now, actions);
  // A page left in this frame is drawn anew without waiting for input.
  if (hud.menu_page != page) ctx.request_repaint();
  help_sheet(ctx, hud);
  ui::focus_tab_step(ctx);
  if (hud.farewell) draw_farewell(ctx, hud, std::max(0.0f, now - *hud.farewell), ctx.screen_rect().center());
}

}  // namespace wq::hud
