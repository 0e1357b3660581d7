#include "wq_hud/phone/air_focus_line.h"

#include <algorithm>

#include "wq_hud/areas/framed.h"
#include "wq_hud/hud.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/hud_zoom.h"

namespace wq::hud {

void phone_air_focus_order(ui::Context& ctx, Hud& hud, const sim::Match& match, u16 local, const AirFocusStrip& strip,
                           HudActions& actions) {
  // A phone sheet or side panel covers the line's place.
  if (hud.sheet != SHEET_NONE || hud.open_sheet != 0) return;
  const std::optional<std::pair<u16, AirFocusSummary>> focus = cached_air_focus(hud.air_focus_cache, match, local);
  if (!focus) return;
  const AirFocusLine line = air_focus_line_of(match, focus->first, focus->second);
  const ui::Area area = ui::Area(ui::Id::make("phone_air_focus_order"))
                            .order(ui::Order::Middle)
                            .fixed_pos({strip.left, strip.anchor_y + 6 * strip.scale})
                            .max_width(std::max(strip.right - strip.left, 0.0f))
                            .sense(ui::Sense::hover());
  ui::note_hud_layer(ctx, area.layer());
  const auto [r, g, b, a] = line.colour;
  phone_air_focus_order_area(area, ctx, line.text, ui::Color32::from_rgba_unmultiplied(r, g, b, a), strip.scale,
                             actions);
}

}  // namespace wq::hud
