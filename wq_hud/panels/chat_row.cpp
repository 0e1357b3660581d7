#include "wq_hud/panels/chat_row.h"

#include <string>

#include "wq_base/text.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/text_field.h"

namespace wq::hud {

void chat_row(ui::Ui& ui, Hud& hud, bool touch, f32 scale, HudActions& actions) {
  bool send = false;
  ui.horizontal([&](ui::Ui& row) {
    const ui::Response field =
        ui::text_field(row, hud.chat_text,
                       {.touch = touch, .scale = scale, .id = ui::Id::make("match_chat"),
                        .hint = "say something\u2026", .width = 300});
    if (field.lost_focus() && enter_pressed(row.ctx())) send = true;
    const ui::Response button = ui::lit_button(row, {.label = "Send"});
    if (button.clicked()) send = true;
    if (touch) {
      hud.touch_zones.push_back({CHAT_FIELD_TARGET, field.rect()});
      hud.touch_zones.push_back({CHAT_SEND_TARGET, button.rect()});
    }
  });
  if (!send) return;
  const std::string line(trim_unicode_space(hud.chat_text));
  if (line.empty()) return;
  actions.push_back(hud_action::Order{sim::Action{sim::actions::Emote{line}}});
  hud.chat_text.clear();
}

}  // namespace wq::hud
