#include "wq_hud/front/home/multiplayer.h"

#include <algorithm>

#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/multiplayer.h"
#include "wq_hud/front/pages/page_frame.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

// Whether a widget drawn this frame holds the keyboard focus.
bool focus_on_screen(const ui::Context& ctx) {
  const std::optional<ui::Id> focused = ctx.focused_id();
  if (!focused) return false;
  const std::vector<ui::Id>& drawn = ctx.focus().focusable_order();
  return std::find(drawn.begin(), drawn.end(), *focused) != drawn.end();
}

void desktop_page(ui::Ui& ui, Hud& hud, MultiplayerFlags& flags) {
  ui.add_space(multiplayer_top_space(ui.available_height()));
  ui.with_layout(ui::Layout::top_down(ui::Align::Center), [&](ui::Ui& block) {
    headline_label(block, MULTIPLAYER_HEADING, false, 1);
    online_intro_line(block);
  });
  ui.add_space(12);
  multiplayer_form(ui, hud, multiplayer_form_width(ui.available_width()), flags);
}

}  // namespace

f32 multiplayer_form_width(f32 available) {
  f32 w = std::max(0.72f * available, 560.0f);
  w = std::min(w, 1100.0f);
  w = std::min(w, available - 32);
  return std::clamp(w, 320.0f, 680.0f);
}

f32 multiplayer_top_space(f32 available_height) { return space_q(std::max(0.12f * available_height, 22.0f)); }

void multiplayer_page(ui::Ui& ui, Hud& hud, HudActions& actions) {
  MultiplayerFlags flags;
  if (menu_is_touch(hud.layout_class))
    multiplayer_title_page(ui, hud, phone_page_scale(hud.touch_scale, hud.layout_class), flags);
  else
    desktop_page(ui, hud, flags);
  if (enter_pressed(ui.ctx()) && !focus_on_screen(ui.ctx())) flags.connect = true;
  if (flags.leave) {
    hud.menu_page = 0;
    if (hud.net) {
      hud.net->form.error.reset();
      hud.net->form.advanced_open = false;
      hud.net->name_focused = false;
    }
    hud.multiplayer_page_state = 0;
    return;
  }
  if (flags.connect) actions.push_back(hud_action::GoOnline{});
}

}  // namespace wq::hud
