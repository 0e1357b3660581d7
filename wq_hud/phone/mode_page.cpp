#include "wq_hud/phone/mode_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/phone/frame.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

f32 mode_page_gap(f32 s) { return std::round(6 * s * 32) / 32; }

void phone_mode_page(ui::Ui& ui, const ModePageInputs& in) {
  const ui::Rect page = ui::Rect::from_min_size(ui.available_rect_before_wrap().min, {in.width, in.height});
  ui::Ui body = ui.child_ui_with_id(page, ui::Layout::top_down(ui::Align::Min), ui::Id::make("phone_mode_page"));
  // The page stands in the pause window, whose title is the mode's name while
  // the rules card is open: the page does not say the name a second time.
  const f32 top = page.min.y + mode_page_gap(in.s);
  const ui::Rect room{{page.min.x, top}, {page.min.x + std::max(in.width, 1.0f), std::max(page.max.y, top + 20)}};
  ui::vertical_scroll_area(body, room, ui::Id::make("phone_how"), [&](ui::Ui& inner) {
    mode_rules_sheet_body(inner, in.width, in.s, in.mode, in.map, in.close);
  });
  ui.advance_cursor_after_rect(page);
}

}  // namespace wq::hud
