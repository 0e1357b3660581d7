#include "wq_hud/gauges/goal_row.h"

#include <algorithm>
#include <string>

#include "wq_hud/gauges/clock_highlight.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 GOAL_ROW_BAR_FILL = ui::Color32::from_rgb(30, 37, 54);

}  // namespace

GoalRowFit goal_row_fit(f32 caption_width, f32 value_width, f32 small_value_width, f32 row_width, f32 scale) {
  const f32 gap = 6 * scale;
  GoalRowFit fit;
  fit.small_value = value_width + caption_width + gap > row_width;
  const f32 value = fit.small_value ? small_value_width : value_width;
  fit.caption_shown = value + caption_width + gap <= row_width;
  return fit;
}

std::optional<f32> goal_bar_fill(f32 progress, f32 row_width, f32 scale) {
  const f32 p = std::clamp(progress, 0.0f, 1.0f);
  if (!(p > 0)) return std::nullopt;
  return std::max(p * row_width, 4 * scale);
}

void goal_gauge_row(ui::Painter& outer, ui::Rect row, std::string_view caption, std::string_view value, f32 progress,
                    bool alarm, f32 scale) {
  ui::Painter p = outer.with_clip_rect(row);
  ui::Context& ctx = p.ctx();
  const ui::Color32 colour = alarm ? ui::ALERT_RED : ui::LIGHT_TEXT;
  const std::shared_ptr<const ui::Galley> label =
      p.layout_no_wrap(std::string(caption), ui::body_font(11 * scale), ui::DIM_TEXT);
  std::shared_ptr<const ui::Galley> figure = ctx.layout(highlight_clocks(value, ui::display_font(16 * scale), colour));
  const f32 width = row.width();
  const f32 big = figure->size().x;
  // The small value is laid out only when the row needs it.
  f32 small = big;
  if (big + label->size().x + 6 * scale > width) {
    figure = ctx.layout(highlight_clocks(value, ui::display_font(11 * scale), colour));
    small = figure->size().x;
  }
  const GoalRowFit fit = goal_row_fit(label->size().x, big, small, width, scale);
  const f32 mid = row.min.y + 0.34f * row.height();
  if (fit.caption_shown) {
    const ui::Rect at = ui::Align2::left_center().anchor_size({row.min.x, mid}, label->size());
    p.galley(at.min - label->rect.min.to_vec2(), label, ui::DIM_TEXT);
  }
  const ui::Rect at = ui::Align2::right_center().anchor_size({row.max.x, mid}, figure->size());
  p.galley(at.min - figure->rect.min.to_vec2(), figure, colour);

  const f32 y0 = row.min.y + 0.62f * row.height();
  const ui::Rect bar{{row.min.x, y0}, {row.max.x, y0 + 6 * scale}};
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(3 * scale));
  p.rect_filled(bar, round, GOAL_ROW_BAR_FILL);
  if (const std::optional<f32> fill = goal_bar_fill(progress, width, scale))
    p.rect_filled(ui::Rect{bar.min, {bar.min.x + *fill, bar.max.y}}, round, colour);
  p.rect_stroke(bar, round, {1, ui::RIM});
}

}  // namespace wq::hud
