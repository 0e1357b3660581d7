#include "wq_hud/phone/goal_row.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_hud/gauges/clock_highlight.h"
#include "wq_hud/phone/look.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::phone {

void goal_row(ui::Painter& painter, ui::Rect rect, std::string_view caption, std::string_view value, f32 progress,
              bool alarm, f32 s) {
  const ui::Color32 ink = alarm ? RED : TEXT;
  ui::Context& ctx = painter.ctx();
  const auto cap = painter.layout_no_wrap(std::string(caption), ui::body_font(11 * s), DIM_TEXT);
  auto val = ctx.layout(highlight_clocks(value, ui::display_font(16 * s), ink));
  const f32 width = rect.width();
  const auto fits = [&] { return val->size().x + cap->size().x + 6 * s <= width; };
  if (!fits()) val = ctx.layout(highlight_clocks(value, ui::display_font(11 * s), ink));
  ui::Painter p = painter.with_clip_rect(rect.intersect(painter.clip_rect()));
  const f32 line = rect.min.y + 0.34f * rect.height();
  if (fits()) p.galley({rect.min.x, line - cap->size().y / 2}, cap, DIM_TEXT);
  p.galley({rect.max.x - val->size().x, line - val->size().y / 2}, val, ink);
  // The bar under the text: its track, the part done, then its rim.
  const f32 top = rect.min.y + 0.62f * rect.height();
  const ui::Rect bar{{rect.min.x, top}, {rect.max.x, top + 6 * s}};
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(3 * s));
  p.rect_filled(bar, round, BUTTON_FILL);
  if (const f32 done = std::clamp(progress, 0.0f, 1.0f); done > 0)
    p.rect_filled({bar.min, {bar.min.x + std::max(done * width, 4 * s), bar.max.y}}, round, ink);
  p.rect_stroke(bar, round, {1, SLATE});
}

}  // namespace wq::hud::phone
