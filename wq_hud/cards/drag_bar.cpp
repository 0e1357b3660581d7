#include "wq_hud/cards/drag_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "wq_hud/cards/card_helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"

namespace wq::hud {

namespace {

// A touch this far above or below the bar still moves it.
constexpr f32 BAR_SLACK = 4;
// Changes smaller than this are not sent.
constexpr f32 SHARE_STEP = 0.004f;

bool on_bar(ui::Pos2 p, ui::Rect r) {
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y - BAR_SLACK && p.y <= r.max.y + BAR_SLACK;
}

}  // namespace

std::string percent_text(f32 share) { return fmt::format("{:.0f}%", 100 * share); }

f32 share_at(f32 x, f32 left, f32 right, f32 minimum) {
  const f32 span = right - left;
  const f32 across = span > 0 ? (x - left) / span : 1;
  return std::clamp(across, std::min(minimum, 1.0f), 1.0f);
}

bool percent_drag_bar(ui::Ui& ui, const TouchHold& touch, bool pointer_check, f32& share, f32 minimum,
                      ui::Color32 fill, std::string_view label, std::string_view hover, f32 width, f32 height,
                      bool marker) {
  const ui::Response bar = info_card(ui, width, height, share, fill, label, percent_text(share), marker);
  ui::hover_text(bar, hover);
  // The widget log lists the bar as the slider it is, with the share it shows.
  bar.widget_info(ui::WidgetInfo::slider(ui.is_enabled(), share, std::string(label)));
  const ui::Rect r = bar.rect();
  const ui::PointerState& pointer = ui.ctx().input().pointer;
  if (pointer_check) {
    // A tall bar keeps a drag on it from moving what lies under it.
    if (r.height() > 30) ui.interact(r, bar.id().with("drag"), ui::Sense::drag());
    const std::optional<ui::Pos2> at = pointer.interact_pos;
    if (!at || !on_bar(*at, r) || !pointer.any_down() || !touch.held) return false;
  } else if (!pointer.any_down() || !touch.held) {
    return false;
  }
  if (!on_bar(touch.at, r)) return false;
  const f32 next = share_at(touch.at.x, r.min.x, r.max.x, minimum);
  if (std::abs(next - share) <= SHARE_STEP) return false;
  share = next;
  return true;
}

}  // namespace wq::hud
